/*
 * Tests a store that takes batches of daily bars and writes them to the SQLite cache in the
 * background. The cases cover write order and record counts, what the database file holds after
 * the store is gone, batches still waiting at destruction, and a failing write. Results are read
 * back with SQL from the cache's file, not from the store itself.
 */
#include "corvane_pro/services/background_bar_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Pads the day to two digits, which the bar times in close_of's query rely on.
DailyBar bar(int day, double close) {
    DailyBar b;
    b.t = BarTime("2026-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T05:00:00Z");
    b.c = close;
    return b;
}

class BackgroundBarStoreTest : public ::testing::Test {
protected:
    // Declared before the cache so that the directory exists when the database is opened and
    // outlives it on destruction.
    test::TempDir dir;
    HistoricalBarCache cache{dir / "market_history.sqlite3"};

    std::string count() const { return test::query_text(cache.path(), "SELECT count(*) FROM daily_bars"); }
    // The query writes the leading zero itself, so it finds only days 1 to 9.
    std::string close_of(const std::string& symbol, int day) const {
        return test::query_text(cache.path(), "SELECT close FROM daily_bars WHERE symbol = '" + symbol +
                                                  "' AND bar_time = '2026-01-0" + std::to_string(day) + "T05:00:00Z'");
    }
};

TEST_F(BackgroundBarStoreTest, WritesBatchesInTheOrderGivenAndCountsTheirRecords) {
    BackgroundBarStore writer(cache, "sip", 1);  // one waiting batch at most: hand-overs wait for room
    for (int round = 1; round <= 20; ++round)
        writer.submit({{"AAA", {bar(2, round), bar(3, round)}}, {"B" + std::to_string(round), {bar(2, 1.0)}}});
    // finish counts records handed over, not rows kept: 20 rounds of 3 bars make 60. The table
    // holds 22 rows, since AAA's two days are overwritten each round while B1 to B20 add one row
    // each.
    EXPECT_EQ(writer.finish(), 60U);
    EXPECT_EQ(count(), "22");
    EXPECT_EQ(close_of("AAA", 2), "20.0");  // the last batch written wins, as it was handed over last
    // finish does not end the store: it takes another batch afterwards, and the total carries on
    // from 60 to 61.
    writer.submit({{"CCC", {bar(4, 7.0)}}});
    EXPECT_EQ(writer.finish(), 61U);
}

TEST_F(BackgroundBarStoreTest, OnceTheStoreHasEndedTheDatabaseFileItselfHoldsEveryBatch) {
    {
        BackgroundBarStore writer(cache, "sip");
        for (int round = 1; round <= 5; ++round)
            writer.submit({{"S" + std::to_string(round), {bar(2, 1.0), bar(3, 2.0)}}});
        EXPECT_EQ(writer.finish(), 10U);
    }
    // Nothing is left only in the write-ahead log.
    const auto alone = dir / "file_alone.sqlite3";
    // Copies only the main file, without its -wal companion, so rows not yet moved into it would
    // be missing from the count of 10.
    std::filesystem::copy_file(cache.path(), alone);
    EXPECT_EQ(test::query_text(alone, "SELECT count(*) FROM daily_bars"), "10");
}

TEST_F(BackgroundBarStoreTest, BatchesStillWaitingAreWrittenWhenTheOwnerGivesUp) {
    // Another connection holds the write lock for a moment, so the batches are all still waiting
    // when the owner gives up.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(cache.path().c_str(), &blocker), SQLITE_OK);
    // IMMEDIATE takes the write lock at once rather than at the first write, so the lock is held
    // before the store exists.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(blocker, "COMMIT", nullptr, nullptr, nullptr);
    });
    {
        BackgroundBarStore writer(cache, "sip");
        for (int round = 1; round <= 4; ++round) writer.submit({{"S" + std::to_string(round), {bar(2, 1.0)}}});
        // No finish: the synchronisation failed on its next download.
    }
    // Joined before the close, because the thread still uses this connection for its COMMIT. The
    // four rows counted below can only come from batches written without a finish.
    release.join();
    sqlite3_close(blocker);
    EXPECT_EQ(count(), "4");
}

TEST_F(BackgroundBarStoreTest, AFailedWriteIsReportedAndNothingIsWrittenAfterIt) {
    // The trigger makes SQLite itself refuse symbol BAD, so the failure arises inside a real
    // insert with a known message.
    test::execute_sql(cache.path(),
                      "CREATE TRIGGER refuse BEFORE INSERT ON daily_bars WHEN NEW.symbol = 'BAD' BEGIN "
                      "SELECT RAISE(ABORT, 'disk is full'); END");
    BackgroundBarStore writer(cache, "sip");
    writer.submit({{"AAA", {bar(2, 1.0)}}});
    writer.submit({{"BAD", {bar(2, 1.0)}}});
    bool reported = false;
    try {
        // The write fails in the background, so the error may surface in any of these submits or
        // in finish; the try block covers both.
        for (int round = 0; round < 1000; ++round) writer.submit({{"ZZZ", {bar(3, round)}}});
        writer.finish();
    } catch (const HistoricalBarCacheError& error) {
        reported = true;
        EXPECT_STREQ(error.what(), "disk is full");
    }
    EXPECT_TRUE(reported);
    // The error is not cleared by being reported once: later calls to finish and submit throw as
    // well.
    EXPECT_THROW(writer.finish(), HistoricalBarCacheError);
    EXPECT_THROW(writer.submit({{"YYY", {bar(3, 1.0)}}}), HistoricalBarCacheError);
    // AAA was written before the failure and stays. No ZZZ batch may appear, although many could
    // have been accepted before the error surfaced.
    EXPECT_EQ(test::query_text(cache.path(), "SELECT group_concat(DISTINCT symbol) FROM daily_bars"), "AAA");
}

}  // namespace
}  // namespace corvane
