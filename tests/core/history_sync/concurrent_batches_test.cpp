// Batches under way at once: how many, and that the outcome is the one batches taken one after
// another would give, the first failure in batch order winning whatever finished first.
#include <gtest/gtest.h>

#include <algorithm>

#include "history_fixtures.h"
#include "support/sqlite_probe.h"

namespace corvane {
namespace {

using test::Route;

// 20 first-download batches of 75 symbols, each answered after a short wait.
std::vector<std::string> stage_slow_history(test::ScannerRig& rig) {
    // 75 symbols with 40 sessions each make 3,000 rows, which fit into one page of 10,000, so 20
    // batches mean exactly 20 requests.
    const auto symbols = test::numbered_symbols("S", 1500);
    const auto times = test::recent_sessions(40);
    for (const auto& symbol : symbols) rig.server.set_bars(symbol, test::bars_at(times, 20.0));
    // Without this wait a request could be answered before the next one is sent, and the measured
    // peak might stay at one even with several lanes.
    rig.server.set_delay(Route::Bars, 0.2);
    return symbols;
}

TEST(ConcurrentBatches, AFewBatchesAreUnderWayAtOnceAndNeverMoreThanTheLimit) {
    test::ScannerRig rig;
    const auto symbols = stage_slow_history(rig);
    test::ProgressLog progress;
    const HistorySyncResult result =
        rig.parts()->history._synchronize_history(symbols, progress.callback(), 42, 40, true);
    EXPECT_EQ(rig.server.requests(Route::Bars).size(), 20u);
    EXPECT_GE(rig.server.peak_in_flight(), 2);
    EXPECT_LE(rig.server.peak_in_flight(), static_cast<int>(AlpacaLiveScanner::MAX_REQUESTS_IN_FLIGHT));
    EXPECT_EQ(result.bars.size(), 1500u);
    // Progress still counts the batches in plan order.
    ASSERT_EQ(progress.entries.size(), 21u);
    for (std::size_t i = 1; i < progress.entries.size(); ++i)
        EXPECT_NE(progress.entries[i].second.find(" " + std::to_string(i) + "/20 "), std::string::npos)
            << progress.entries[i].second;

    test::ScannerRig one_at_a_time;
    const auto same = stage_slow_history(one_at_a_time);
    const HistorySyncResult sequential =
        one_at_a_time.parts(std::nullopt, std::nullopt, 1)->history._synchronize_history(same, {}, 42, 40, true);
    EXPECT_EQ(one_at_a_time.server.peak_in_flight(), 1);
    EXPECT_EQ(sequential.bars, result.bars);
    EXPECT_EQ(sequential.details, result.details);
}

TEST(ConcurrentBatches, AFirstDownloadIsReadBackBatchByBatchBehindTheWriter) {
    test::ScannerRig rig;
    const auto symbols = test::numbered_symbols("S", 225);  // three batches of 75
    const auto times = test::recent_sessions(40);
    for (const auto& symbol : symbols) rig.server.set_bars(symbol, test::bars_at(times, 20.0));
    const test::StatementRecorder recorder;
    const HistorySyncResult result = rig.parts()->history._synchronize_history(symbols, {}, 42, 40, true);
    // Each batch's window is read once the batch is stored: nothing is left to read at the end.
    const auto reads = recorder.matching("FROM daily_bars WHERE feed = ? AND bar_time >= ?");
    ASSERT_EQ(reads.size(), 3u);
    for (const std::string& sql : reads) EXPECT_EQ(std::count(sql.begin(), sql.end(), '?'), 2 + 75) << sql;
    EXPECT_EQ(result.bars.size(), 225u);
    EXPECT_EQ(result.bars, rig.cache->load(symbols, "sip", test::WINDOW_START));  // what one read gives
}

TEST(ConcurrentBatches, APlanAboveTheDefaultBudgetHasTwiceAsManyUnderWay) {
    struct Case {
        const char* announced;  // X-RateLimit-Limit; empty: none
        std::size_t lanes;
    };
    const std::vector<Case> cases = {{"", 8}, {"200", 8}, {"10000", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        test::ScannerRig rig;
        const auto symbols = test::numbered_symbols("S", 24 * 75);
        const auto times = test::recent_sessions(5);
        for (const auto& symbol : symbols) rig.server.set_bars(symbol, test::bars_at(times, 20.0));
        if (*c.announced != '\0') rig.server.set_answer_headers({{"X-RateLimit-Limit", c.announced}});
        const auto parts = rig.parts();
        EXPECT_EQ(parts->requests.requests_in_flight(),
                  AlpacaLiveScanner::MAX_REQUESTS_IN_FLIGHT);            // nothing heard yet
        parts->history._load_bar_batch({"S1"}, "2026-01-02T00:00:00Z");  // the service announces its limit
        EXPECT_EQ(parts->requests.requests_in_flight(), c.lanes);
        // Long enough answers that every lane is under way before the first one ends.
        rig.server.set_delay(Route::Bars, 0.5);
        parts->history._synchronize_history(symbols, {}, 42, 40, false);
        EXPECT_LE(rig.server.peak_in_flight(), static_cast<int>(c.lanes));
        EXPECT_GT(rig.server.peak_in_flight(), static_cast<int>(c.lanes / 2));
    }
}

TEST(ConcurrentBatches, TheFirstFailureInPlanOrderWinsEvenWhenALaterOneCameFirst) {
    test::ScannerRig rig;
    const auto symbols = test::numbered_symbols("S", 225);  // three batches of 75
    const auto times = test::recent_sessions(40);
    for (const auto& symbol : symbols) rig.server.set_bars(symbol, test::bars_at(times, 20.0));
    rig.server.fail_symbol("S080", 404, R"({"message":"second batch"})", 0.5);
    rig.server.fail_symbol("S160", 404, R"({"message":"third batch"})");
    test::ProgressLog progress;
    EXPECT_EQ(test::scan_failure(
                  [&] { rig.parts()->history._synchronize_history(symbols, progress.callback(), 42, 40, true); }),
              R"(HTTP 404: {"message":"second batch"})");
    // The first batch was taken and stored before the failure, as one batch after another would.
    ASSERT_EQ(progress.entries.size(), 2u);
    EXPECT_NE(progress.entries[1].second.find(" 1/3 "), std::string::npos);
    EXPECT_EQ(rig.cache->symbols_with_bars({"S000", "S074", "S075"}, "sip"), (std::set<std::string>{"S000", "S074"}));
    EXPECT_FALSE(rig.cache->last_complete_sync("sip").has_value());
}

TEST(ConcurrentBatches, SnapshotBatchesMergeInBatchOrderAndTheFirstFatalFailureWins) {
    test::ScannerRig rig;
    const auto symbols = test::numbered_symbols("S", 225);
    for (std::size_t i = 0; i < symbols.size(); ++i)
        rig.server.set_snapshot(symbols[i], {{"latestTrade", {{"p", 10.0 + static_cast<double>(i)}}}});
    Json assets = Json::array();
    for (const auto& symbol : symbols)
        assets.push_back(
            {{"symbol", symbol}, {"name", symbol + " Corp"}, {"exchange", "NASDAQ"}, {"status", "active"}});
    rig.server.set_assets(assets);
    // S080 falls into the second batch in both scans below. The first scan asks only for S000 to
    // S099 and never meets S160; in the other one the delay lets the third batch fail before the
    // second.
    rig.server.fail_symbol("S080", 503, R"({"message":"second batch"})", 0.3);
    rig.server.fail_symbol("S160", 503, R"({"message":"third batch"})");
    const std::string message = test::scan_failure(
        [&] { rig.scanner()->scan_favorites(std::vector<std::string>(symbols.begin(), symbols.begin() + 100)); });
    // A Corvane List of 100: two batches, the second fails three times.
    EXPECT_EQ(
        message,
        "Alpaca's market-data service kept failing during the snapshot download: snapshot batch 2/2 still failed "
        "after three attempts. Please try the scan again later. Details: HTTP 503: {\"message\":\"second batch\"}");

    // All 225 symbols make three batches, two of which fail, and the message must still name batch
    // 2/3.
    MarketUniverse universe = MarketUniverse::from_preset(UniversePreset::CUSTOM);
    universe.custom_symbols = symbols;
    rig.server.clear_requests();
    EXPECT_EQ(
        test::scan_failure([&] { rig.scanner()->scan(universe); }),
        "Alpaca's market-data service kept failing during the snapshot download: snapshot batch 2/3 still failed "
        "after three attempts. Please try the scan again later. Details: HTTP 503: {\"message\":\"second batch\"}");
}

}  // namespace
}  // namespace corvane
