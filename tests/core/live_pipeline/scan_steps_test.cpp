// The scan's own steps against the local test server, where a market is staged symbol by
// symbol: candidate selection, snapshot batches that fail and the rounds of batches, short
// histories, equal scores and the failures that end a full scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "corvane_pro/services/live_scan_pipeline.h"
#include "corvane_pro/services/snapshot_loader.h"
#include "market_fixtures.h"
#include "sim_rig.h"
#include "support/scanner_rig.h"

namespace corvane {
namespace {

using test::Route;
using test::StockFixture;

std::vector<std::string> row_symbols(const Json& payload) {
    std::vector<std::string> symbols;
    for (const Json& row : payload["scanner_results"]) symbols.push_back(row["symbol"].get<std::string>());
    return symbols;
}

TEST(CandidateSelection, KeepsPricesInsideTheRangeWithVolumeHighestVolumeFirst) {
    Json snapshots = Json::object();
    snapshots["AT_MIN"] = test::snapshot_json(2.00, 2.10, 500);  // trade exactly at the minimum
    snapshots["BELOW"] = test::snapshot_json(1.99, 2.50, 900);   // the trade wins over the close
    snapshots["NO_VOLUME"] = test::snapshot_json(10.0, 10.0, 0);
    snapshots["ZERO_TRADE"] = test::snapshot_json(0.0, 12.0, 700);        // falls back to the daily close
    snapshots["NO_TRADE"] = {{"dailyBar", {{"c", "20.5"}, {"v", 700}}}};  // numeric text is read
    snapshots["AT_MAX"] = test::snapshot_json(50.00, 49.0, 700);
    snapshots["ABOVE"] = test::snapshot_json(50.01, 49.0, 800);
    snapshots["NULL"] = nullptr;
    snapshots["LIST"] = Json::array({1, 2});
    snapshots["EMPTY"] = Json::object();

    const auto candidates = select_opportunity_candidates(snapshots, ScanPreferences{});  // $2.00 to $50.00
    // Equal volumes keep the map's order.
    EXPECT_EQ(candidates,
              (std::vector<OpportunityCandidate>{
                  {"ZERO_TRADE", 700, 12.0}, {"NO_TRADE", 700, 20.5}, {"AT_MAX", 700, 50.0}, {"AT_MIN", 500, 2.0}}));

    const auto open_ended = select_opportunity_candidates(snapshots, ScanPreferences{2.0, std::nullopt});
    ASSERT_EQ(open_ended.size(), 5u);
    EXPECT_EQ(open_ended[0].symbol, "ABOVE");
}

TEST(SnapshotBatch, ASplitBatchNeverFailsButASingleSymbolPassesItsErrorOn) {
    test::ScannerRig rig;
    test::stage_market(rig.server, test::numbered_stocks(3));
    auto parts = rig.parts();
    ASSERT_EQ(parts->snapshots._load_snapshot_batch({"S000"}).size(), 1u);  // selects the feed
    rig.server.clear_requests();

    // Refused for its symbols every time: every node of the halving tree is asked, 3, then 1
    // and 2 (at once), then 1 and 1, and the batch comes back empty.
    rig.server.queue(Route::Snapshots, 400, R"({"message":"invalid symbol"})", test::MarketServer::ALWAYS);
    EXPECT_EQ(parts->snapshots._load_snapshot_batch({"S000", "S001", "S002"}), Json::object());
    std::vector<std::size_t> sizes;
    for (const auto& request : rig.server.requests(Route::Snapshots)) sizes.push_back(request.symbols().size());
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 2, 1, 1, 1}));
    EXPECT_EQ(test::scan_failure([&] { parts->snapshots._load_snapshot_batch({"S001"}); }),
              "HTTP 400: {\"message\":\"invalid symbol\"}");
}

// Halving helps only against a refused ticker: a failure that concerns the whole request
// would fail every half again, so it is passed on after the batch's own attempts.
TEST(SnapshotBatch, OtherFailuresArePassedOnWithoutHalving) {
    struct Case {
        int status;
        int times;
        std::string message;
        std::size_t requests;
    };
    const std::vector<Case> cases = {
        {401, 1, "HTTP 401: Alpaca rejected the saved API key and secret. {\"message\":\"forbidden\"}", 1},
        {429, 3, "HTTP 429: {\"message\":\"forbidden\"}", 3},
        {503, 3, "HTTP 503: {\"message\":\"forbidden\"}", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        test::ScannerRig rig;
        test::stage_market(rig.server, test::numbered_stocks(3));
        auto parts = rig.parts();
        ASSERT_EQ(parts->snapshots._load_snapshot_batch({"S000"}).size(), 1u);  // selects the feed
        rig.server.clear_requests();
        rig.server.queue(Route::Snapshots, c.status, R"({"message":"forbidden"})", c.times);
        EXPECT_EQ(test::scan_failure([&] {
                      parts->snapshots._load_snapshot_batch({"S000", "S001", "S002"});
                  }),
                  c.message);
        EXPECT_EQ(rig.server.requests(Route::Snapshots).size(), c.requests);
    }
}

TEST(SnapshotBatch, ANullAnswerIsAnEmptyMap) {
    test::ScannerRig rig;
    test::stage_market(rig.server, test::numbered_stocks(3));
    auto parts = rig.parts();
    ASSERT_EQ(parts->snapshots._load_snapshot_batch({"S000"}).size(), 1u);  // selects the feed

    rig.server.queue(Route::Snapshots, 200, "null");
    EXPECT_EQ(parts->snapshots._load_snapshot_batch({"S000", "S001"}), Json::object());
}

TEST(SnapshotRound, ALaterEntryForASymbolReplacesTheEarlierOneInItsPlace) {
    SnapshotRound round;
    round.merge(Json::parse(R"({"AAA":{"n":1},"BBB":{"n":2}})"));
    round.merge(Json::parse(R"({"BBB":{"n":3},"CCC":null})"));
    EXPECT_EQ(round.snapshots.dump(), R"({"AAA":{"n":1},"BBB":{"n":3},"CCC":null})");
    ASSERT_NE(round.find("BBB"), nullptr);
    EXPECT_EQ(*round.find("BBB"), Json::parse(R"({"n":3})"));
    EXPECT_EQ(round.find("DDD"), nullptr);
}

// The batches of a round go out a few at once; the round still merges them in batch order,
// notes a batch that failed for a reason of its own and reports each batch as it is taken.
TEST(SnapshotRounds, AFailedBatchIsNotedWhileTheOthersMergeInBatchOrder) {
    test::ScannerRig rig;
    test::LogWatch log;
    const std::vector<StockFixture> stocks = test::numbered_stocks(160);
    test::stage_market(rig.server, stocks);
    rig.server.fail_symbol("S100", 404, R"({"message":"not found"})");  // in the second batch of 75
    std::vector<std::string> symbols;
    for (const StockFixture& stock : stocks) symbols.push_back(stock.symbol);

    test::ProgressLog progress;
    const SnapshotRound round =
        rig.parts()->snapshots.load_snapshots(symbols, test::record_to(progress), "Round batch", 30, "Loaded");
    EXPECT_EQ(round.failures, (std::vector<std::string>{R"(HTTP 404: {"message":"not found"})"}));
    std::vector<std::string> expected(symbols.begin(), symbols.begin() + 75);
    expected.insert(expected.end(), symbols.begin() + 150, symbols.end());
    std::vector<std::string> merged;
    for (const auto& item : round.snapshots.items()) merged.push_back(item.key());
    EXPECT_EQ(merged, expected);
    EXPECT_NE(round.find("S150"), nullptr);
    EXPECT_EQ(round.find("S100"), nullptr);
    EXPECT_EQ(progress,
              (test::ProgressLog{{18, "Loaded 1/3\u2026"}, {28, "Loaded 2/3\u2026"}, {38, "Loaded 3/3\u2026"}}));
    EXPECT_EQ(log.lines_with("Round batch 2/3 failed: HTTP 404").size(), 1u);
}

TEST(FullScanRows, ACandidateNeeds30BarsAndEqualScoresKeepTheirVolumeOrder) {
    test::ScannerRig rig;
    std::vector<StockFixture> stocks = test::numbered_stocks(36);
    stocks.push_back({"SHORT", 29});
    stocks.push_back({"THIRTY", 30});
    // Two stocks alike in every bar and price; only the snapshot's daily volume differs.
    stocks.push_back({"TWINA", 60, 20.0, 0.0, 0.0, 3000.0});
    stocks.push_back({"TWINB", 60, 20.0, 0.0, 0.0, 9000.0});
    test::stage_market(rig.server, stocks);

    const Json payload = rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    const auto symbols = row_symbols(payload);
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "SHORT"), 0);
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "THIRTY"), 1);
    EXPECT_EQ(payload["market"]["exchange_universe_count"], 40);
    EXPECT_EQ(payload["market"]["stocks_analyzed"], 39);  // the short history is not analysed either
    EXPECT_EQ(payload["market"]["price_volume_candidates"], 40);

    const auto a = std::find(symbols.begin(), symbols.end(), "TWINA");
    const auto b = std::find(symbols.begin(), symbols.end(), "TWINB");
    ASSERT_TRUE(a != symbols.end() && b != symbols.end());
    EXPECT_EQ(payload["scanner_results"][a - symbols.begin()]["vorn_score"],
              payload["scanner_results"][b - symbols.begin()]["vorn_score"]);
    EXPECT_LT(b, a);  // higher volume first although TWINA comes first in the snapshot map
}

TEST(FullScanFailures, EndWithTheMessageForWhatIsMissing) {
    struct Case {
        std::string name;
        std::function<void(test::MarketServer&)> stage;
        std::string message;
        bool history_completed;  // the failure came after the history was synchronised
    };
    const std::vector<Case> cases = {
        {"no accepted assets",
         [](test::MarketServer& server) {
             test::stage_market(server, {{"NYONLY", 60, 10.0, 0.05, 0.0, 1000.0, "NYSE"}});
         },
         "No active tradable assets were returned for NASDAQ.", false},
        {"no candidate in the range",
         [](test::MarketServer& server) {
             test::stage_market(server, {{"RICH", 60, 80.0}, {"POOR", 60, 1.0, 0.0}});
         },
         "No candidates in the configured price range $2.00\u2013$50.00 with usable REAL-TIME SIP data were "
         "available for NASDAQ.",
         false},
        {"no candidate with 30 bars",
         [](test::MarketServer& server) {
             // Nine of ten symbols have history (90% coverage), but only the short one is priced in range.
             std::vector<StockFixture> stocks;
             for (int i = 0; i < 9; ++i) stocks.push_back({"EXP" + std::to_string(i), 60, 90.0});
             stocks.push_back({"NEW", 29, 10.0});
             test::stage_market(server, stocks);
         },
         "Full-exchange history was returned, but no filtered candidates had enough usable bars.", true},
        {"no positive closes",
         [](test::MarketServer& server) {
             test::stage_market(server, {{"ZERO", 40, 0.0, 0.0, 5.0}});
         },
         "No full-exchange history was usable for NASDAQ.", true},
        {"no snapshots at all",
         [](test::MarketServer& server) {
             test::stage_market(server, test::numbered_stocks(3));
             server.set_empty_snapshots("sip");
             server.set_empty_snapshots("delayed_sip");
             server.set_feed_status("iex", 422, R"({"message":"invalid feed"})");
         },
         "Alpaca returned no usable live snapshots for NASDAQ. The exchange contained 3 eligible symbols. Details: "
         "Alpaca did not provide an available stock market-data feed. sip: no snapshot data returned | "
         "delayed_sip: no snapshot data returned | iex: HTTP 422: {\"message\":\"invalid feed\"}",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScannerRig rig;
        c.stage(rig.server);
        EXPECT_EQ(test::scan_failure([&] { rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ)); }),
                  c.message);
        EXPECT_EQ(rig.cache->last_complete_sync("sip").has_value(), c.history_completed);
    }
}

}  // namespace
}  // namespace corvane
