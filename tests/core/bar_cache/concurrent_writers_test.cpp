// Two processes on one bar cache (the app and a scheduled corvane-cli scan): a write that
// meets another process's write transaction waits for it, as the busy time-out promises,
// instead of failing at once with "database is locked".
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <string>

#include "corvane_pro/services/daily_bar_json.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Another process in the middle of a write transaction, until commit().
class OtherWriter final {
public:
    explicit OtherWriter(const std::filesystem::path& database) {
        sqlite3_open(database.string().c_str(), &m_db);
        run("BEGIN IMMEDIATE");
        run("INSERT INTO schema_meta(key, value) VALUES('other_writer', 'busy')");
    }
    ~OtherWriter() { sqlite3_close(m_db); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    void commit() { run("COMMIT"); }

private:
    void run(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    sqlite3* m_db = nullptr;
};

TEST(ConcurrentWriters, EveryWriteWaitsForAnotherProcesssTransaction) {
    test::TempDir dir;
    const auto database = dir / "market_history.sqlite3";
    HistoricalBarCache(database).mark_complete("sip", UtcTime{}, 320, "split");

    // Opening the cache reads the schema before it writes the version: the case that could
    // not wait. The other writes follow it.
    OtherWriter other(database);
    auto second = std::async(std::launch::async, [&]() -> std::string {
        try {
            const HistoricalBarCache cache(database);
            cache.store("sip", {{"AAA", {bar_from_json(Json::parse(R"({"t": "2026-03-13T04:00:00Z", "c": 1.5})"))}}});
            cache.mark_complete("sip", UtcTime{}, 320, "split");
            cache.prune_before("sip", "2025-01-01T00:00:00Z");
            return "done";
        } catch (const std::exception& error) {
            return error.what();
        }
    });
    // With the other transaction still open, the second writer can only be waiting.
    ASSERT_EQ(second.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout) << second.get();
    other.commit();
    EXPECT_EQ(second.get(), "done");
    EXPECT_EQ(test::query_text(database, "SELECT value FROM schema_meta WHERE key = 'other_writer'"), "busy");
    EXPECT_EQ(test::query_text(database, "SELECT COUNT(*) FROM daily_bars"), "1");
}

}  // namespace
}  // namespace corvane
