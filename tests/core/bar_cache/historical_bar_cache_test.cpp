/*
 * Checks the daily bar cache on SQLite files in temporary folders: opening, upgrading and refusing
 * a database, its bookkeeping in schema_meta, the storing, loading and pruning of bars, and their
 * JSON form. The tests work from two sides: they call the cache, and they reach the same file by
 * path through SQL helpers, to plant values or to see what was stored. A cache object often stays
 * open while a helper changes the file, so its getters have to read the database at the call.
 * Statement recorders and a log watch show what results alone cannot: which queries ran, and why a
 * check said no.
 */
#include "corvane_pro/services/historical_bar_cache.h"

#include <gtest/gtest.h>

#include <cmath>

#include "corvane_pro/services/daily_bar_json.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"
#include "support/log_watch.h"
#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Derives the prices from the close, so a single number identifies a bar: close 10 gives open 9,
// high 11, low 8 and vwap 9.5. With whole closes these values are exact in binary, which lets
// tests compare whole bars with ==.
DailyBar bar(const std::string& time, double close, std::int64_t trades = 10) {
    DailyBar b;
    b.t = BarTime(time);
    b.o = close - 1;
    b.h = close + 1;
    b.l = close - 2;
    b.c = close;
    b.v = 1000;
    b.n = trades;
    b.vw = close - 0.5;
    return b;
}

// Pads the day to two digits, so that text order is date order: day(9) sorts before day(20). It
// makes real dates for 1 to 31 only.
std::string day(int n) { return "2026-01-" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "T05:00:00Z"; }

// GoogleTest builds a new fixture for each test, so no rows pass from one test to the next.
class BarCacheTest : public ::testing::Test {
protected:
    // Must stay declared above file, whose initialiser uses it; members are initialised in order
    // of declaration.
    test::TempDir dir;
    // The "nested" folder does not exist yet, so opening a cache here also shows that it creates
    // missing parent folders.
    std::filesystem::path file = dir / "nested" / "market_history.sqlite3";
};

TEST_F(BarCacheTest, AFreshDatabaseHasTheSchemaAndNoBookkeeping) {
    const HistoricalBarCache cache(file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'schema_version'"), "2");
    // WAL mode is recorded in the database file itself, so the helper's own connection reports
    // what the cache has set.
    EXPECT_EQ(test::query_text(file, "PRAGMA journal_mode"), "wal");
    // Indexes that SQLite builds itself for a key have a NULL sql column; the filter leaves just
    // those made by CREATE INDEX.
    EXPECT_EQ(test::query_text(file, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
              "0");  // the primary key is the one index
    EXPECT_FALSE(cache.has_completed_sync());
    EXPECT_FALSE(cache.has_completed_sync(std::string("sip")));
    EXPECT_EQ(cache.foundation_days(), 0);
    EXPECT_EQ(cache.foundation_adjustment(), "");
    EXPECT_FALSE(cache.last_complete_sync("sip").has_value());
    EXPECT_FALSE(cache.has_current_foundation());
}

TEST_F(BarCacheTest, ReopeningKeepsRowsAndRewritesTheSchemaVersion) {
    HistoricalBarCache(file).store("sip", {{"AAPL", {bar(day(2), 10)}}});
    // Version 1 is below the 2 this code knows, so the open must succeed and raise it, unlike the
    // higher versions in the next test.
    test::execute_sql(file, "UPDATE schema_meta SET value = '1' WHERE key = 'schema_version'");
    const HistoricalBarCache reopened(file);
    EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'schema_version'"), "2");
    EXPECT_EQ(reopened.load({"AAPL"}, "sip", day(1)).at("AAPL").size(), 1u);
}

// A cache of a newer release is never downgraded: it is refused, byte for byte unchanged, and
// the message names the file and the way out.
TEST_F(BarCacheTest, ACacheOfANewerReleaseIsRefusedAndLeftUnchanged) {
    HistoricalBarCache(file).store("sip", {{"AAPL", {bar(day(2), 10)}}});
    // "10" sorts before "2" as text, so a plain string comparison would let it through. "2b"
    // starts with the known version, so a lenient number parse would take it for 2.
    for (const char* version : {"3", "10", "2b"}) {
        SCOPED_TRACE(version);
        test::execute_sql(file, std::string("UPDATE schema_meta SET value = '") + version + "' WHERE key = 'schema_version'");
        // Read after the version is planted, because that update changes the file too; from here
        // on the refused open is the one step that could alter it.
        const std::string before = test::read_file(file);
        try {
            HistoricalBarCache reopened(file);
            ADD_FAILURE() << "opened";
        } catch (const HistoricalBarCacheError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The bar cache " + file.string() + " was written by a newer release of Corvane Pro (its version " +
                          version + "; this release knows version 2). It was left unchanged. Use the newer release, "
                          "or remove that file to let this release download the history again.");
        }
        EXPECT_EQ(test::read_file(file), before);
        EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'schema_version'"), version);
    }
}

TEST_F(BarCacheTest, ADamagedCacheNamesTheFileAndTheWayOut) {
    // No cache has been opened in this test, so the parent folder has to be made by hand before
    // the file can be written.
    std::filesystem::create_directories(file.parent_path());
    // A page of "x" lacks the header that SQLite expects at the start of a non-empty database, so
    // reading it fails.
    test::write_file(file, std::string(4096, 'x'));
    try {
        HistoricalBarCache opened(file);
        ADD_FAILURE() << "opened";
    } catch (const HistoricalBarCacheError& error) {
        const std::string message = error.what();
        // Only the two ends of the message are fixed; the reason in the brackets between them is
        // left open.
        EXPECT_TRUE(message.starts_with("The bar cache " + file.string() + " could not be opened (")) << message;
        EXPECT_TRUE(message.ends_with("). Close Corvane Pro and remove that file; the next scan downloads the history "
                                      "again."))
            << message;
    }
}

// The two indexes earlier releases created, as they create them at every open.
constexpr const char* OLDER_RELEASE_INDEXES =
    "CREATE INDEX IF NOT EXISTS idx_daily_bars_feed_time ON daily_bars(feed, bar_time);"
    "CREATE INDEX IF NOT EXISTS idx_daily_bars_feed_symbol ON daily_bars(feed, symbol);";

std::string old_index_count(const std::filesystem::path& file) {
    return test::query_text(file,
                            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                            "('idx_daily_bars_feed_time', 'idx_daily_bars_feed_symbol')");
}

TEST_F(BarCacheTest, AnOlderReleasesCacheLosesItsExtraIndexesAndStaysReadableBothWays) {
    // A cache an older release wrote: its indexes, bars and bookkeeping.
    HistoricalBarCache(file).store("sip", {{"AAPL", {bar(day(2), 10), bar(day(3), 11)}}, {"MSFT", {bar(day(2), 20)}}});
    // Puts the file into the state an older release leaves behind. The next constructor call has
    // to remove both indexes, before mark_complete adds the bookkeeping that is checked at the
    // end.
    test::execute_sql(file, OLDER_RELEASE_INDEXES);
    HistoricalBarCache(file).mark_complete("sip", UtcTime{}, 320, std::string("split"));  // reopened: dropped
    ASSERT_EQ(old_index_count(file), "0");
    EXPECT_EQ(test::query_text(file, "PRAGMA integrity_check"), "ok");

    // The older release opens it again: its indexes come back over the rows stored meanwhile.
    HistoricalBarCache(file).store("sip", {{"AAPL", {bar(day(4), 12)}}, {"IBM", {bar(day(4), 30)}}});
    test::execute_sql(file, OLDER_RELEASE_INDEXES);
    EXPECT_EQ(old_index_count(file), "2");
    EXPECT_EQ(test::query_text(file, "PRAGMA integrity_check"), "ok");
    // INDEXED BY makes SQLite fail rather than choose another plan, so the count really comes
    // through the rebuilt index. It finds AAPL on days 3 and 4 and IBM on day 4; the two day 2
    // rows sort below '2026-01-03', while "2026-01-03T05:00:00Z" sorts above it as the longer
    // text.
    EXPECT_EQ(test::query_text(file,
                               "SELECT count(*) FROM daily_bars INDEXED BY idx_daily_bars_feed_time "
                               "WHERE feed = 'sip' AND bar_time >= '2026-01-03'"),
              "3");
    EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'schema_version'"), "2");

    const HistoricalBarCache reopened(file);
    EXPECT_EQ(old_index_count(file), "0");
    const BarHistory loaded = reopened.load({"AAPL", "MSFT", "IBM"}, "sip", day(1));
    EXPECT_EQ(loaded.at("AAPL").size(), 3u);
    EXPECT_EQ(loaded.at("MSFT").size(), 1u);
    EXPECT_EQ(loaded.at("IBM").size(), 1u);
    EXPECT_TRUE(reopened.has_current_foundation(std::string("sip")));
    // The cut-off itself is kept: the day 2 rows of AAPL and MSFT go, and AAPL's bar at exactly
    // day 3 stays.
    EXPECT_EQ(reopened.prune_before("sip", day(3)), 2u);
}

TEST(HistoryCacheIsInitialized, FollowsTheDefaultDatabaseBookkeeping) {
    test::TempDir dir;
    // Has to be set before the first call that looks up the default path, or the test would work
    // on the user's own data folder.
    test::ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    EXPECT_FALSE(history_cache_is_initialized());
    const auto file = writable_data_path("market_history.sqlite3");
    EXPECT_TRUE(std::filesystem::exists(file));  // created on the way
    // Built without a path, the cache must choose the same default file that the check above used;
    // otherwise the two would disagree about the history.
    const HistoricalBarCache cache;
    EXPECT_EQ(cache.path(), file);
    cache.mark_complete("sip", UtcTime{}, 250, std::string("split"));
    EXPECT_FALSE(history_cache_is_initialized());  // an older, shorter foundation
    cache.mark_complete("sip", UtcTime{}, 320, std::string("split"));
    EXPECT_TRUE(history_cache_is_initialized());
}

// Walks through the states of a cache in order: no file, no bookkeeping, too few days, and at last
// a full foundation. The order matters, as opening the cache creates the folder that the first
// step expects to be absent.
TEST_F(BarCacheTest, TheReadOnlyCheckFollowsTheBookkeepingAndCreatesNothing) {
    EXPECT_FALSE(history_cache_is_initialized_read_only(file));
    EXPECT_FALSE(std::filesystem::exists(file.parent_path())) << "a missing cache means no, and stays missing";
    const HistoricalBarCache cache(file);
    EXPECT_FALSE(history_cache_is_initialized_read_only(file));  // a fresh cache
    cache.mark_complete("sip", UtcTime{}, 250, std::string("split"));
    EXPECT_FALSE(history_cache_is_initialized_read_only(file));  // an older, shorter foundation
    // Only sip has the short foundation, so the yes below must come from iex: one complete feed is
    // enough. The adjustment also has to match despite its spaces and capital letter.
    cache.mark_complete("iex", UtcTime{}, 320, std::string(" Split "));
    // Started after mark_complete, so the writes of the set-up are not recorded and the loop below
    // sees the check's statements.
    const test::StatementRecorder recorder;
    EXPECT_TRUE(history_cache_is_initialized_read_only(file));
    // Lists by their first words the statements the check may run. A CREATE, an INSERT or a change
    // of the journal mode would fail here, even if it left the stored values as they were.
    for (const std::string& sql : recorder.statements())
        EXPECT_TRUE(sql.starts_with("SELECT") || sql.starts_with("BEGIN") || sql.starts_with("COMMIT") ||
                    sql.starts_with("PRAGMA busy_timeout"))
            << sql;
}

TEST_F(BarCacheTest, TheReadOnlyCheckAnswersWhileAnotherConnectionHoldsTheWriteLock) {
    const HistoricalBarCache cache(file);
    cache.mark_complete("sip", UtcTime{}, 320, std::string("split"));
    // An immediate transaction takes the write lock at once. In WAL mode readers can go on beside
    // it, so a check that only reads gets its answer without waiting.
    const test::HeldWriteLock held(file, test::HeldWriteLock::Kind::Immediate);
    // The check that sets the cache up first would wait out the busy time-out here, then fail.
    EXPECT_TRUE(history_cache_is_initialized_read_only(file));
}

TEST_F(BarCacheTest, TheReadOnlyCheckIsFalseForAFileThatIsNoCacheAndLeavesItAlone) {
    std::filesystem::create_directories(file.parent_path());
    // SQLite accepts an empty file as a database without tables, so there the answer must come
    // from the absent bookkeeping; the second content is no database at all. Both must give false
    // without an exception and without a byte written.
    for (const std::string& content :
         {std::string(), std::string("not a database, but long enough to be read as one")}) {
        test::write_file(file, content);
        EXPECT_FALSE(history_cache_is_initialized_read_only(file));
        EXPECT_EQ(test::read_file(file), content);
    }
}

TEST(HistoryCacheIsInitialized, IsFalseWhenTheDatabaseCannotBeOpenedAndTheLogSaysWhy) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    // A folder where the database file should be.
    std::filesystem::create_directories(writable_data_path("market_history.sqlite3") / "blocked");
    // Has to exist before the call, to catch the line which that call logs.
    const test::LogWatch log;
    EXPECT_FALSE(history_cache_is_initialized());
    const std::vector<std::string> lines = log.lines_with("The bar cache could not say whether it holds a history: ");
    // Stops the test unless there is exactly one line, as lines[0] is read next.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("market_history.sqlite3"), std::string::npos) << lines[0];
}

TEST_F(BarCacheTest, MarkCompleteRecordsTimeDaysAndNormalisedAdjustment) {
    const HistoricalBarCache cache(file);
    using namespace std::chrono;
    // 535 microseconds test the padding of the fraction: it must be written as .000535, not .535.
    // The later time without a fraction must be written with none.
    const UtcTime when = UtcTime(sys_days(2026y / 3 / 14)) + hours(15) + minutes(9) + seconds(26) + microseconds(535);
    cache.mark_complete("sip", when, 320, std::string(" Split "));
    EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'last_complete_sync:sip'"),
              "2026-03-14T15:09:26.000535+00:00");
    EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'foundation_days:sip'"), "320");
    EXPECT_EQ(cache.foundation_adjustment(std::string("sip")), "split");
    // Current means enough days and the split adjustment on the same feed. Without a feed, one
    // that qualifies is enough; iex was never marked, so asking for it by name gives false.
    EXPECT_TRUE(cache.has_current_foundation(std::string("sip")));
    EXPECT_TRUE(cache.has_current_foundation());
    EXPECT_FALSE(cache.has_current_foundation(std::string("iex")));
    EXPECT_TRUE(cache.has_completed_sync());
    EXPECT_EQ(cache.last_complete_sync("sip"), when);

    const UtcTime whole = UtcTime(sys_days(2026y / 3 / 15));
    // The short form of the call moves only the time. If it reset the days, a routine
    // synchronisation would make a complete foundation look absent.
    cache.mark_complete("sip", whole);  // days and adjustment untouched
    EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'last_complete_sync:sip'"),
              "2026-03-15T00:00:00+00:00");
    EXPECT_EQ(cache.foundation_days(std::string("sip")), 320);
}

TEST_F(BarCacheTest, RefusedTickersAreKeptBesideTheBookkeepingAndReadTidied) {
    const HistoricalBarCache cache(file);
    EXPECT_TRUE(cache.refused_tickers().empty());  // a cache that never recorded any
    cache.set_refused_tickers({"KTHG", "WGPD"});
    EXPECT_EQ(test::query_text(file, "SELECT value FROM schema_meta WHERE key = 'refused_tickers'"), "KTHG,WGPD");
    EXPECT_EQ(HistoricalBarCache(file).refused_tickers(), (std::set<std::string>{"KTHG", "WGPD"}));
    // Plants a list as a person might leave it. Split at the commas it has four parts, " kthg",
    // "", "WGPD " and "": blanks are trimmed, letters raised and empty parts dropped, which leaves
    // two tickers.
    test::execute_sql(file, "UPDATE schema_meta SET value = ' kthg,,WGPD ,' WHERE key = 'refused_tickers'");
    EXPECT_EQ(cache.refused_tickers(), (std::set<std::string>{"KTHG", "WGPD"}));
    cache.set_refused_tickers({});
    EXPECT_TRUE(cache.refused_tickers().empty());
    // The refused list lives in the same table as the synchronisation times, but recording it must
    // not count as a completed synchronisation.
    EXPECT_FALSE(cache.has_completed_sync());
}

TEST_F(BarCacheTest, FoundationBookkeepingReadsEveryStoredForm) {
    // One set of planted schema_meta rows, the feed to ask for (nullopt asks across feeds) and the
    // three answers expected.
    struct Case {
        std::vector<std::pair<std::string, std::string>> meta;
        std::optional<std::string> feed;
        int days;
        std::string adjustment;
        bool current;
    };
    // Across feeds the longest foundation counts, and values that cannot be used are passed over:
    // "abc" gives way to iex's 300, and a blank adjustment to "all". In the sixth case the days
    // (320, from sip) and the adjustment ("split", from iex) come from different feeds, so both
    // getters give good values and yet the foundation is not current: one feed must have both.
    const std::vector<Case> cases = {
        {{{"foundation_days:sip", "250"}}, std::nullopt, 250, "", false},
        {{{"foundation_days:sip", "250"}, {"foundation_adjustment:sip", "split"}},
         std::string("sip"),
         250,
         "split",
         false},
        {{{"foundation_days:sip", "320"}, {"foundation_adjustment:sip", "raw"}}, std::string("sip"), 320, "raw", false},
        {{{"foundation_days:sip", " 320 "}, {"foundation_adjustment:sip", "SPLIT"}},
         std::string("sip"),
         320,
         "split",
         true},
        {{{"foundation_days:sip", "abc"}, {"foundation_days:iex", "300"}}, std::nullopt, 300, "", false},
        // The feed with the long foundation has no adjustment of its own.
        {{{"foundation_days:sip", "320"}, {"foundation_days:iex", "100"}, {"foundation_adjustment:iex", "split"}},
         std::nullopt,
         320,
         "split",
         false},
        {{{"foundation_days:sip", "100"},
          {"foundation_days:iex", "320"},
          {"foundation_adjustment:iex", "split"},
          {"foundation_adjustment:sip", "raw"}},
         std::nullopt,
         320,
         "split",
         true},
        {{{"foundation_adjustment:sip", "  "}, {"foundation_adjustment:iex", "all"}}, std::nullopt, 0, "all", false},
        // "_" in a LIKE pattern matches any character; such keys are not bookkeeping.
        {{{"foundationXdays:sip", "400"}, {"foundationXadjustment:sip", "split"}}, std::nullopt, 0, "", false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A database for each case, since rows left by an earlier one would take part in the
        // answers across feeds.
        const auto path = dir / ("case" + std::to_string(i) + ".sqlite3");
        const HistoricalBarCache cache(path);
        // Runs after the cache is opened, because that creates schema_meta. The values are joined
        // into the SQL text, so a case must not contain a single quote.
        for (const auto& [key, value] : cases[i].meta)
            test::execute_sql(path, "INSERT INTO schema_meta VALUES('" + key + "', '" + value + "')");
        EXPECT_EQ(cache.foundation_days(cases[i].feed), cases[i].days);
        EXPECT_EQ(cache.foundation_adjustment(cases[i].feed), cases[i].adjustment);
        EXPECT_EQ(cache.has_current_foundation(cases[i].feed), cases[i].current);
    }
}

TEST_F(BarCacheTest, LastCompleteSyncReadsOffsetsAndRejectsGarbage) {
    const HistoricalBarCache cache(file);
    using namespace std::chrono;
    const UtcTime noon = UtcTime(sys_days(2026y / 3 / 14)) + hours(12);
    // The forms that can be read all name the same instant, apart from the one with half a second:
    // 08:00 at -04:00 is 12:00 UTC. 30 February has the right shape but is no date, so it must
    // give nullopt instead of rolling over into March.
    const std::vector<std::pair<std::string, std::optional<UtcTime>>> cases = {
        {"2026-03-14T12:00:00+00:00", noon},
        {"2026-03-14T12:00:00Z", noon},
        {"2026-03-14T12:00:00", noon},  // no offset: UTC
        {"2026-03-14T08:00:00-04:00", noon},
        {"2026-03-14T12:00:00.5+00:00", noon + milliseconds(500)},
        {"yesterday", std::nullopt},
        {"2026-02-30T12:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // The first pass inserts the key and the later ones overwrite it, so each text replaces
        // the one before.
        test::execute_sql(file, "INSERT INTO schema_meta VALUES('last_complete_sync:sip', '" + text +
                                    "') ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        EXPECT_EQ(cache.last_complete_sync("sip"), expected);
    }
}

TEST_F(BarCacheTest, StoringABarAgainReplacesIt) {
    const HistoricalBarCache cache(file);
    EXPECT_EQ(cache.store("sip", {{"AAPL", {bar(day(2), 10)}}}), 1u);
    // The result counts bars written, not rows added: a replacement returns 1 while the table
    // stays at one row.
    EXPECT_EQ(cache.store("sip", {{"AAPL", {bar(day(2), 12, 99)}}}), 1u);
    EXPECT_EQ(test::query_text(file, "SELECT count(*) FROM daily_bars"), "1");
    const BarHistory loaded = cache.load({"AAPL"}, "sip", day(1));
    ASSERT_EQ(loaded.at("AAPL").size(), 1u);
    // Compares the whole bar, so the trade count of 99 must have been replaced along with the
    // prices.
    EXPECT_EQ(loaded.at("AAPL")[0], bar(day(2), 12, 99));
}

TEST_F(BarCacheTest, StoreNormalisesSymbolsAndSkipsBarsWithoutTime) {
    const HistoricalBarCache cache(file);
    BarHistory bars;
    bars[" aapl "] = {bar(day(2), 10), bar("  ", 11), bar(" " + day(3) + " ", 12)};
    bars["  "] = {bar(day(2), 13)};
    // Four bars go in and two are written: the one with a blank time and the one under a blank
    // symbol are left out. The third AAPL bar counts, as its time is only padded and gets trimmed.
    EXPECT_EQ(cache.store("sip", bars), 2u);
    EXPECT_EQ(test::query_rows(file, "SELECT symbol, bar_time FROM daily_bars ORDER BY bar_time"),
              (std::vector<std::vector<std::string>>{{"AAPL", day(2)}, {"AAPL", day(3)}}));
    EXPECT_EQ(cache.symbols_with_bars({"aapl", "MSFT"}, "sip"), std::set<std::string>{"AAPL"});
}

TEST_F(BarCacheTest, StoreWithNothingToWriteDoesNotOpenTheDatabase) {
    const HistoricalBarCache cache(file);
    std::filesystem::remove(file);
    // A folder in place of the file makes an open fail, which turns "did not open the database"
    // into something the test can see.
    std::filesystem::create_directory(file);  // any open would now fail
    // Neither entry survives the tidying: one has no time, the other no symbol. The return value 0
    // must therefore be reached before the database is touched.
    EXPECT_EQ(cache.store("sip", {{"AAPL", {bar("", 10)}}, {"", {bar(day(2), 10)}}}), 0u);
    // The counter-check: with one real bar the same call does fail, so the line above passed
    // because nothing was opened.
    EXPECT_THROW(cache.store("sip", {{"AAPL", {bar(day(2), 10)}}}), HistoricalBarCacheError);
}

TEST_F(BarCacheTest, AbsentValuesRoundTripAsNull) {
    const HistoricalBarCache cache(file);
    DailyBar sparse;
    sparse.t = BarTime(day(2));
    sparse.c = 5.25;
    cache.store("sip", {{"AAPL", {sparse}}});
    EXPECT_EQ(test::query_rows(file, "SELECT open, close, trade_count, vwap FROM daily_bars"),
              (std::vector<std::vector<std::string>>{{"NULL", "5.25", "NULL", "NULL"}}));
    // Equality has to treat two absent values as equal, or a bar with gaps would never match its
    // own copy.
    EXPECT_EQ(cache.load({"AAPL"}, "sip", day(1)).at("AAPL")[0], sparse);
    // Absent values keep their keys and are written as null, and the keys keep this order, since
    // the text is compared as a whole.
    EXPECT_EQ(bar_to_json(sparse).dump(),
              R"({"t":")" + day(2) + R"(","o":null,"h":null,"l":null,"c":5.25,"v":null,"n":null,"vw":null})");
}

// Feeds each value to a price and to the trade count at once. 12.5 is a good price but no whole
// number, so as a count it is absent; text is trimmed and read as a number, and what cannot be
// read becomes absent rather than zero.
TEST(BarFromJson, ReadsValuesAsTheCacheStoresThem) {
    struct Case {
        Json value;
        double real;         // as o
        std::int64_t whole;  // as n
    };
    const double missing = MISSING_VALUE;
    const std::vector<Case> cases = {
        {12, 12.0, 12},
        {12.0, 12.0, 12},
        {12.5, 12.5, NO_TRADE_COUNT},
        {"12", 12.0, 12},
        {" 12.5 ", 12.5, NO_TRADE_COUNT},
        {"abc", missing, NO_TRADE_COUNT},
        {nullptr, missing, NO_TRADE_COUNT},
        {Json::array(), missing, NO_TRADE_COUNT},
        {"", missing, NO_TRADE_COUNT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const DailyBar read = bar_from_json(Json{{"t", " 2026-01-02T05:00:00Z "}, {"o", c.value}, {"n", c.value}});
        EXPECT_EQ(read.t.text(), "2026-01-02T05:00:00Z");
        // NaN is not equal even to itself, so EXPECT_EQ would fail for an absent price that was
        // read correctly.
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(read.o));
        else
            EXPECT_EQ(read.o, c.real);
        EXPECT_EQ(read.n, c.whole);
        EXPECT_TRUE(is_missing(read.h));  // absent keys stay absent
    }
    // The time is taken as text and not checked, so "x" passes. Prices and volume come back as
    // reals (300 becomes 300.0), while the trade count stays whole.
    const DailyBar all = bar_from_json(Json::parse(R"({"t":"x","o":1,"h":2,"l":0.5,"c":1.5,"v":300,"n":7,"vw":1.25})"));
    EXPECT_EQ(bar_to_json(all).dump(), R"({"t":"x","o":1.0,"h":2.0,"l":0.5,"c":1.5,"v":300.0,"n":7,"vw":1.25})");
}

TEST_F(BarCacheTest, LoadChunksNineHundredSymbolsIntoThreeQueriesAndKeepsTimeOrder) {
    const HistoricalBarCache cache(file);
    BarHistory bars;
    std::vector<std::string> symbols;
    for (int i = 0; i < 900; ++i) {
        const std::string symbol = "S" + std::to_string(i);
        // Every odd symbol is asked for in lower case with a leading space, but stored in its
        // plain form, so half the result depends on the tidying.
        symbols.push_back(i % 2 == 0 ? symbol : " " + to_lower_ascii(symbol));  // normalised on the way in
        // Stored out of time order, so the ascending result has to come from the load. Day 1 lies
        // before the day 2 asked for, which leaves three of the four bars.
        bars[symbol] = {bar(day(5), 5), bar(day(3), 3), bar(day(4), 4), bar(day(1), 1)};
    }
    cache.store("sip", bars);
    symbols.push_back("S0");  // a repeat is asked once
    symbols.push_back("NOBARS");
    const test::StatementRecorder recorder;
    const BarHistory loaded = cache.load(symbols, "sip", day(2));
    const auto queries = recorder.matching("FROM daily_bars WHERE feed = ? AND bar_time >= ?");
    // 902 names are asked for and 901 remain once the second S0 is dropped: 400 + 400 + 101. The
    // assertion also guards the indexing below.
    ASSERT_EQ(queries.size(), 3u);
    // Takes off the two placeholders for feed and start time, which leaves one for each symbol.
    const auto count_placeholders = [](const std::string& sql) { return std::count(sql.begin(), sql.end(), '?') - 2; };
    EXPECT_EQ(count_placeholders(queries[0]), 400);
    EXPECT_EQ(count_placeholders(queries[1]), 400);
    EXPECT_EQ(count_placeholders(queries[2]), 101);
    EXPECT_EQ(loaded.size(), 900u);
    EXPECT_FALSE(loaded.contains("NOBARS"));
    for (const auto& [symbol, series] : loaded) {
        ASSERT_EQ(series.size(), 3u) << symbol;
        EXPECT_EQ(series[0].t.text(), day(3));
        EXPECT_EQ(series[1].t.text(), day(4));
        EXPECT_EQ(series[2].t.text(), day(5));
        EXPECT_EQ(series[2].c, 5.0);
    }
    // Loading must not look up beforehand which symbols have bars; that would add queries to each
    // chunk.
    EXPECT_EQ(recorder.matching("SELECT DISTINCT symbol").size(), 0u);
    const test::StatementRecorder lookups;
    EXPECT_EQ(cache.symbols_with_bars(symbols, "sip").size(), 900u);
    EXPECT_EQ(lookups.matching("SELECT DISTINCT symbol FROM daily_bars WHERE feed = ? AND symbol IN").size(), 3u);
}

TEST_F(BarCacheTest, FeedsAreKeptApart) {
    const HistoricalBarCache cache(file);
    cache.store("sip", {{"AAPL", {bar(day(1), 1), bar(day(2), 2), bar(day(3), 3)}}});
    cache.store("iex", {{"AAPL", {bar(day(1), 11), bar(day(2), 12)}}, {"MSFT", {bar(day(1), 21)}}});
    // Days 1 and 2 of sip go. The repeat finds nothing more, and iex must still have its own two
    // bars for the same symbol and dates, told apart by closes of 11 and 12.
    EXPECT_EQ(cache.prune_before("sip", day(3)), 2u);
    EXPECT_EQ(cache.prune_before("sip", day(3)), 0u);
    EXPECT_EQ(cache.load({"AAPL", "MSFT"}, "sip", day(1)).at("AAPL").size(), 1u);
    const BarHistory iex = cache.load({"AAPL", "MSFT"}, "iex", day(1));
    EXPECT_EQ(iex.at("AAPL").size(), 2u);
    EXPECT_EQ(iex.at("AAPL")[0].c, 11.0);
    EXPECT_EQ(cache.symbols_with_bars({"AAPL", "MSFT"}, "sip"), std::set<std::string>{"AAPL"});
    EXPECT_EQ(cache.symbols_with_bars({"AAPL", "MSFT"}, "iex"), (std::set<std::string>{"AAPL", "MSFT"}));
}

// The newest AAPL bar is stored in the middle, so taking the last one stored would give day 5
// instead of day 9. The day 20 bar belongs to iex and must not show, and a symbol without bars
// gets no entry.
TEST_F(BarCacheTest, LatestBarTimesPerSymbol) {
    const HistoricalBarCache cache(file);
    cache.store("sip", {{"AAPL", {bar(day(3), 1), bar(day(9), 2), bar(day(5), 3)}}, {"MSFT", {bar(day(2), 1)}}});
    cache.store("iex", {{"AAPL", {bar(day(20), 1)}}});
    EXPECT_EQ(cache.latest_bar_times({" aapl", "MSFT", "NONE"}, "sip"),
              (std::map<std::string, std::string>{{"AAPL", day(9)}, {"MSFT", day(2)}}));
}

TEST_F(BarCacheTest, OutsideTextNeverBecomesSql) {
    const HistoricalBarCache cache(file);
    // Pasted into a quoted SQL value, this text would end the value and run the DROP. It is used
    // as feed, symbol and adjustment, and has to come through each call as plain data.
    const std::string hostile = "X'); DROP TABLE daily_bars; --";
    cache.store(hostile, {{hostile, {bar(day(1), 1)}}});
    cache.mark_complete(hostile, UtcTime{}, 320, hostile);
    EXPECT_EQ(cache.symbols_with_bars({hostile}, hostile).size(), 1u);
    EXPECT_EQ(cache.load({hostile}, hostile, day(1)).size(), 1u);
    EXPECT_EQ(cache.prune_before(hostile, day(2)), 1u);
    // The name is looked up in the schema, since the table has no rows left after the prune and a
    // row count could not tell.
    EXPECT_EQ(test::query_text(file, "SELECT count(*) FROM sqlite_master WHERE name = 'daily_bars'"), "1");
}

}  // namespace
}  // namespace corvane
