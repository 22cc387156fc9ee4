// The Corvane List scan against the local test server: which symbols it asks for, its
// progress and payload, symbols without history, a missing asset list, and the completion
// bookkeeping it never touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "market_fixtures.h"
#include "sim_rig.h"
#include "support/scanner_rig.h"

namespace corvane {
namespace {

using test::Route;
using test::StockFixture;

// Keeps the order in which the object yields its keys, so the comparisons below fix the order of
// the payload's keys as well as their names.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// The conversion throws when the value is not an array of strings, so a wrong type fails the test
// too.
std::vector<std::string> texts(const Json& list) { return list.get<std::vector<std::string>>(); }

class FavoritesScan : public ::testing::Test {
protected:
    // Declared before the rig, so it exists before the rig is built and until after the rig is
    // gone.
    test::LogWatch log;
    test::ScannerRig rig;
};

// A list opening with five symbols the service has no data for (answered null) still has its
// feed and its other symbols.
TEST_F(FavoritesScan, AListOpeningWithSymbolsWithoutDataStillScansTheOthers) {
    market_sim::MarketSimOptions options;
    options.symbols = 50;
    options.plain_listing = true;
    options.null_snapshots = 5;
    test::SimRig sim(options);
    std::vector<std::string> listed;
    // Rejected tickers are left out, so that only missing data can keep a saved symbol from being
    // scored.
    for (const auto& asset : sim.sim->model().universe().assets())
        if (!asset.rejected) listed.push_back(asset.symbol);
    std::sort(listed.begin(), listed.end());
    // Eight symbols in sorted order: the first five are those answered with null, the last three
    // have data.
    const std::vector<std::string> saved(listed.begin(), listed.begin() + 8);
    const Json payload = sim.scanner()->scan_favorites(saved);

    EXPECT_EQ(payload["market_data"]["feed"], "sip");
    std::set<std::string> scored;
    for (const Json& row : payload["scanner_results"]) scored.insert(row["symbol"].get<std::string>());
    // Starts behind the five symbols without data, so saved[5], saved[6] and saved[7] must each
    // have a row.
    for (std::size_t i = 5; i < saved.size(); ++i) EXPECT_TRUE(scored.contains(saved[i])) << saved[i];
}

TEST_F(FavoritesScan, CleansTheListAndRequestsEachValidSymbolOnce) {
    market_sim::MarketSimOptions options;
    options.symbols = 50;
    // BRK.B exists in this market, so a scan that turned the slash of BRK/B into a dot would
    // request a third symbol and fail the comparison below.
    options.tickers = {"AAPL", "MSFT", "BRK.B"};
    test::SimRig sim(options);
    test::ProgressLog progress;
    // Four entries become two symbols: spaces are trimmed, letters are raised, the second MSFT is
    // dropped, and BRK/B is left out as invalid.
    const Json payload = sim.scanner()->scan_favorites({"AAPL", "msft", " MSFT ", "BRK/B"}, test::record_to(progress));

    // Covers the feed probe as well: with only two symbols it names the same ones as the batch.
    for (const char* path : {"/v2/stocks/snapshots", "/v2/stocks/bars"})
        for (const auto& request : test::requests_to(*sim.sim, path))
            EXPECT_EQ(test::symbols_of(request), (std::vector<std::string>{"AAPL", "MSFT"})) << path;
    EXPECT_EQ(test::requests_to(*sim.sim, "/v2/stocks/snapshots").size(), 2u);  // feed probe, then the batch

    const std::string history = "First scan: preparing the 320-day historical market database";
    // Two symbols fit in one batch, so both counters read 1/1 and each download goes to the end of
    // its range in a single step, from 8 to 35 and from 38 to 84.
    EXPECT_EQ(progress, (test::ProgressLog{
                            {3, "Loading exchange identification for saved symbols\u2026"},
                            {8, "Checking snapshots for 2 saved symbols\u2026"},
                            {35, "Loaded Corvane List snapshots 1/1\u2026"},
                            {38, history + " for 2 symbols\u2026"},
                            {84, history + " 1/1 \u2022 0s elapsed\u2026"},
                            {88, "Calculating VornScore for 2 saved symbols\u2026"},
                            {100, "Corvane List scan complete: 2 of 2 saved symbols analyzed."},
                        }));

    EXPECT_EQ(keys_of(payload),
              (std::vector<std::string>{"generated_at", "scan_type", "market_data", "requested_symbols",
                                        "unavailable_symbols", "market", "scanner_results"}));
    EXPECT_EQ(payload["scan_type"], "portfolio_favorites");
    EXPECT_EQ(payload["generated_at"], "2025-06-13T22:00:00+00:00");
    // Both fields must carry the same completion time instead of two separate readings of the
    // clock.
    EXPECT_EQ(payload["market_data"]["scan_completed_at"], payload["generated_at"]);
    EXPECT_EQ(texts(payload["requested_symbols"]), (std::vector<std::string>{"AAPL", "MSFT"}));
    EXPECT_EQ(texts(payload["unavailable_symbols"]), std::vector<std::string>{});
    EXPECT_EQ(keys_of(payload["market"]),
              (std::vector<std::string>{"name", "universe_symbols_checked", "stocks_analyzed", "scan_results_count",
                                        "market_data_feed", "market_data_feed_label", "market_data_as_of",
                                        "market_data_disclaimer", "stale_price_count"}));
    const Json& rows = payload["scanner_results"];
    // The next line reads both rows by index, so any other count has to end the test here.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GE(rows[0]["vorn_score"].get<int>(), rows[1]["vorn_score"].get<int>());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Ranks start at 1 in row order. Rows of the full exchange scan carry no rank, so this key
        // belongs to the list scan.
        EXPECT_EQ(rows[i]["rank"], i + 1);
        const auto* asset = sim.sim->model().universe().find(rows[i]["symbol"].get<std::string>());
        ASSERT_NE(asset, nullptr);
        // Only the AMEX code is given another label; the other exchange names are passed on
        // unchanged.
        EXPECT_EQ(rows[i]["exchange"], asset->exchange == "AMEX" ? "NYSE American" : asset->exchange);
    }
    EXPECT_EQ(log.lines_with("Corvane List isolated scan complete requested=2 results=2 unavailable=0").size(), 1u);
}

TEST_F(FavoritesScan, ListsThatCannotBeScannedFailBeforeAnyRequest) {
    // S0 to S100 are 101 distinct symbols, one more than the limit.
    std::vector<std::string> hundred_and_one;
    for (int i = 0; i < 101; ++i) hundred_and_one.push_back("S" + std::to_string(i));
    // The second list is not empty, but cleaning leaves nothing of it, so it ends with the same
    // message as the empty one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "The Corvane List does not contain any valid stock symbols."},
        {{"", "BRK/B", "TOOLONG", "  "}, "The Corvane List does not contain any valid stock symbols."},
        {hundred_and_one, "The Corvane List can scan up to 100 symbols at a time."},
    };
    for (const auto& [symbols, message] : cases) {
        SCOPED_TRACE(message);
        test::ProgressLog progress;
        EXPECT_EQ(test::scan_failure([&] { rig.scanner()->scan_favorites(symbols, test::record_to(progress)); }),
                  message);
        // The refusal comes before the first progress report.
        EXPECT_TRUE(progress.empty());
    }
    // Checked once after the loop: the cases share one server, so a request from any of them would
    // show here.
    EXPECT_TRUE(rig.server.requests().empty());

    // A hundred distinct symbols are within the limit, however often they repeat.
    std::vector<std::string> repeated(hundred_and_one.begin(), hundred_and_one.begin() + 100);
    // This makes 101 entries but still 100 distinct symbols, since s0 is S0 once its letter is
    // raised. The limit must therefore be applied after cleaning, not to the raw list.
    repeated.push_back("s0");
    // No market is staged, so the scan still fails, but with the message about missing snapshots,
    // which shows that it got past the limit. Only the start is compared because details follow
    // it.
    EXPECT_EQ(test::scan_failure([&] {
                  rig.scanner()->scan_favorites(repeated);
              }).rfind("Alpaca returned no usable snapshots for the saved Corvane List symbols. Details: ", 0),
              0u);
    EXPECT_FALSE(rig.server.requests(Route::Snapshots).empty());
}

TEST_F(FavoritesScan, SymbolsWithoutHistoryOrSnapshotAreListedUnavailable) {
    // ZZZZ has a snapshot but no daily bars, and GONE is not staged at all, so the two become
    // unavailable at different steps of the scan.
    test::stage_market(rig.server, {{"AAPL", 60, 150.0}, {"ZZZZ", 0, 5.0}});
    const Json payload = rig.scanner()->scan_favorites({"AAPL", "aapl", "ZZZZ", "GONE"});
    // The repeated aapl is dropped and the others keep the order in which they were given.
    EXPECT_EQ(texts(payload["requested_symbols"]), (std::vector<std::string>{"AAPL", "ZZZZ", "GONE"}));
    EXPECT_EQ(texts(payload["unavailable_symbols"]), (std::vector<std::string>{"ZZZZ", "GONE"}));
    ASSERT_EQ(payload["scanner_results"].size(), 1u);
    EXPECT_EQ(payload["scanner_results"][0]["symbol"], "AAPL");
    EXPECT_EQ(payload["scanner_results"][0]["rank"], 1);
    // GONE had no snapshot, so its history was not asked for.
    for (const auto& request : rig.server.requests(Route::Bars))
        EXPECT_EQ(request.symbols(), (std::vector<std::string>{"AAPL", "ZZZZ"}));
    // Counts the distinct symbols asked for, including the two unavailable ones; the next figure
    // counts only those with usable history.
    EXPECT_EQ(payload["market"]["universe_symbols_checked"], 3);
    EXPECT_EQ(payload["market"]["stocks_analyzed"], 1);
}

TEST_F(FavoritesScan, AFailingAssetListOnlyCostsTheExchangeLabels) {
    test::stage_market(rig.server, {{"AAPL", 60, 150.0}});
    // Three failures use up every attempt for the list, so the scan has to go on without it.
    rig.server.queue(Route::PaperAssets, 500, R"({"message":"internal"})", 3);
    const Json payload = rig.scanner()->scan_favorites({"AAPL"});
    // The row is kept and only its exchange label stays blank.
    EXPECT_EQ(payload["scanner_results"][0]["exchange"], "");
    // One warning for the whole failure, not one for each attempt.
    EXPECT_EQ(log.lines_with("| WARNING | corvane_pro.live_scan | Favorites exchange metadata unavailable: HTTP 500: "
                             "{\"message\":\"internal\"}")
                  .size(),
              1u);
    // The other asset list is not asked as a substitute.
    EXPECT_TRUE(rig.server.requests(Route::LiveAssets).empty());
}

TEST_F(FavoritesScan, NeverRecordsCompletionSoEveryListScanDownloadsTheWholeWindow) {
    test::stage_market(rig.server, {{"AAPL", 60, 150.0}, {"NEW", 10, 5.0}});  // 50% coverage is accepted
    for (int scan = 0; scan < 2; ++scan) {
        // Clears the first scan's requests, so the check of the start date below sees only those
        // of the current pass.
        rig.server.clear_requests();
        const Json payload = rig.scanner()->scan_favorites({"AAPL", "NEW"});
        // The second pass uses the same cache and must still say "initial", because the first one
        // recorded no completion to catch up from.
        EXPECT_EQ(payload["market_data"]["historical_cache_mode"], "initial");
        // One of two symbols has enough history: AAPL with 60 bars counts, NEW with 10 does not.
        EXPECT_EQ(payload["market_data"]["historical_coverage_pct"], 50.0);
        for (const auto& request : rig.server.requests(Route::Bars))
            EXPECT_EQ(request.param("start"), "2025-04-30T00:00:00Z");
    }
    EXPECT_FALSE(rig.cache->last_complete_sync("sip").has_value());
}

TEST_F(FavoritesScan, NoRowFailsWithTheHistoryMessage) {
    // With 29 bars the symbol is one short of the 30 sessions a row needs. Its snapshot is found,
    // so the message speaks of history and not of missing snapshots.
    test::stage_market(rig.server, {{"NEW", 29, 5.0}});
    EXPECT_EQ(test::scan_failure([&] { rig.scanner()->scan_favorites({"NEW"}); }),
              "The saved symbols were found, but none had enough usable daily history to calculate VornScore.");
}

}  // namespace
}  // namespace corvane
