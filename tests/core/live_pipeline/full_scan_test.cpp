// The full exchange scan end to end against the simulated market: batches and progress, the
// payload's shape, refused tickers and failing batches, presets refused before any request,
// and the catch-up of the next session.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "sim_rig.h"
#include "support/key_orders.h"

namespace corvane {
namespace {

using test::ProgressLog;

constexpr const char* WINDOW_START = "2024-07-28T00:00:00Z";  // 2025-06-13 minus 320 days

// A fixed seed gives the same listings in each run, which keeps the counts and batch contents
// repeatable. Tests that need another market change the returned options before they build the
// rig.
market_sim::MarketSimOptions simulator(int symbols, int rejected) {
    market_sim::MarketSimOptions options;
    options.symbols = symbols;
    options.seed = 7;
    options.rejected = rejected;
    return options;
}

// The requests that opened a batch (not the follow-up pages), their symbol counts in order.
std::vector<std::size_t> batch_sizes(const std::vector<market_sim::SimRequest>& requests) {
    std::vector<std::size_t> sizes;
    for (const auto& request : requests)
        if (test::query_value(request, "page_token").empty()) sizes.push_back(test::symbols_of(request).size());
    return sizes;
}

// The same, largest first from `from` on: batches after the feed probe go out a few at a
// time, so the simulator sees them in any order.
std::vector<std::size_t> batch_sizes_after(const std::vector<market_sim::SimRequest>& requests, std::size_t from) {
    std::vector<std::size_t> sizes = batch_sizes(requests);
    // For example, {5, 10, 75, 75} sorted from index 1 becomes {5, 75, 75, 10}. The start is
    // capped at the size, so too few requests fail the comparison instead of running past the end.
    std::sort(sizes.begin() + static_cast<std::ptrdiff_t>(std::min(from, sizes.size())), sizes.end(), std::greater<>());
    return sizes;
}

// The order of the keys is part of what is checked, so they are returned as a list and not as a
// set.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// Plain stocks around a refused ticker: `before` that sort ahead of it and `after` behind it,
// so the refused one takes a known place in the scan's symbol order.
std::vector<std::string> around_refused(const market_sim::MarketSimServer& sim, std::size_t before, std::size_t after,
                                        std::string& refused) {
    // Takes the first refused ticker of the model. The caller has to pass an empty string, because
    // a filled one would be kept as it is.
    for (const auto& asset : sim.model().universe().assets())
        if (asset.rejected && refused.empty()) refused = asset.symbol;
    std::vector<std::string> lower, higher;
    // The number is far above the size of the markets used here, so in effect it asks for every
    // plain stock.
    for (const std::string& symbol : test::plain_stocks(sim, 100000)) {
        // Takes symbols from either side until each side is full. With 40 before and 34 after, the
        // refused ticker has index 40 among 75 symbols in sorted order.
        if (symbol < refused && lower.size() < before) lower.push_back(symbol);
        if (symbol > refused && higher.size() < after) higher.push_back(symbol);
    }
    // A refused ticker too close to either end of the alphabet leaves too few neighbours. That is
    // reported here, before it can show up as odd batch sizes later.
    EXPECT_EQ(lower.size(), before);
    EXPECT_EQ(higher.size(), after);
    lower.push_back(refused);
    lower.insert(lower.end(), higher.begin(), higher.end());
    return lower;
}

class FullScan : public ::testing::Test {
protected:
    test::LogWatch log;
};

TEST_F(FullScan, A160SymbolUniverseReportsEveryStepOfThreeSnapshotBatchesAndThreeBarTasks) {
    test::SimRig rig(simulator(400, 0));
    // 160 symbols split into batches of 75, 75 and 10, for snapshots and for bars alike.
    const auto universe = test::custom_universe(test::plain_stocks(*rig.sim, 160));
    ProgressLog progress;
    const Json payload = rig.scanner()->scan(universe, test::record_to(progress));

    const Json& market = payload["market"];
    const std::string history = "First scan: preparing the 320-day historical market database";
    // The percentages are equal shares of each stage, rounded: snapshots run from 8 to 40, so a
    // third gives 18.67, shown as 19, and two thirds give 29.33, shown as 29. Bars run from 42 to
    // 82 in the same way. The counts in the last two texts depend on the generated market, so they
    // are taken from the payload.
    const ProgressLog expected = {
        {3, "Loading the selected market universe\u2026"},
        {8, "Checking live snapshots for 160 symbols\u2026"},
        {19, "Loaded snapshots 1/3\u2026"},
        {29, "Loaded snapshots 2/3\u2026"},
        {40, "Loaded snapshots 3/3\u2026"},
        {42, history + " for 160 symbols\u2026"},
        {55, history + " 1/3 \u2022 0s elapsed\u2026"},
        {69, history + " 2/3 \u2022 0s elapsed\u2026"},
        {82, history + " 3/3 \u2022 0s elapsed\u2026"},
        {84, "Calculating full-exchange market intelligence\u2026"},
        {89,
         "Scoring " + std::to_string(market["price_volume_candidates"].get<int>()) + " filtered opportunities\u2026"},
        {100, "Live scan complete: " + std::to_string(market["scan_results_count"].get<int>()) +
                  " opportunities from " + std::to_string(market["stocks_analyzed"].get<int>()) + " exchange stocks."},
    };
    EXPECT_EQ(progress, expected);

    // The feed probe (first five symbols), then one request per batch of 75.
    const auto snapshots = test::requests_to(*rig.sim, "/v2/stocks/snapshots");
    // The three batches alone add up to 160, so the five probed symbols are asked for again with
    // their batch.
    EXPECT_EQ(batch_sizes_after(snapshots, 1), (std::vector<std::size_t>{5, 75, 75, 10}));
    for (const auto& request : snapshots) EXPECT_EQ(test::query_value(request, "feed"), "sip");
    const auto bars = test::requests_to(*rig.sim, "/v2/stocks/bars");
    // Sorted from index 0, because the history requests have no probe in front: the feed has been
    // chosen by then.
    EXPECT_EQ(batch_sizes_after(bars, 0), (std::vector<std::size_t>{75, 75, 10}));
    // Holds for follow-up pages too, which must repeat the start of the window.
    for (const auto& request : bars) EXPECT_EQ(test::query_value(request, "start"), WINDOW_START);
    EXPECT_EQ(payload["market_data"]["historical_cache_mode"], "initial");
    EXPECT_EQ(market["exchange_universe_count"], 160);
    EXPECT_EQ(market["universe_symbols_checked"], 160);
    // A full scan does record its completion, unlike the scan of a saved list. The next session's
    // catch-up depends on this.
    EXPECT_TRUE(rig.cache->last_complete_sync("sip").has_value());
}

TEST_F(FullScan, PayloadCarriesOneCompletionTimeSortedRowsAndItsKeysInOrder) {
    test::SimRig rig(simulator(400, 1));
    const Json payload = rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ_NYSE));

    EXPECT_EQ(keys_of(payload), test::key_order("full_payload"));
    EXPECT_EQ(payload["generated_at"], "2025-06-13T22:00:00+00:00");
    EXPECT_EQ(payload["market"]["snapshot_updated_at"], payload["generated_at"]);
    EXPECT_EQ(payload["market_data"]["scan_completed_at"], payload["generated_at"]);
    EXPECT_EQ(payload["user_name"], "Tobren");
    EXPECT_EQ(keys_of(payload["market"]), (std::vector<std::string>{"name",
                                                                    "stocks_analyzed",
                                                                    "exchange_universe_count",
                                                                    "snapshot_analyzed_count",
                                                                    "snapshot_updated_at",
                                                                    "intelligence_scope",
                                                                    "breadth_pct",
                                                                    "above_20dma_pct",
                                                                    "above_50dma_pct",
                                                                    "new_highs",
                                                                    "new_lows",
                                                                    "up_volume_pct",
                                                                    "volatility_index",
                                                                    "index_trend_score",
                                                                    "institutional_participation_score",
                                                                    "universe_symbols_checked",
                                                                    "price_volume_candidates",
                                                                    "scan_results_count",
                                                                    "scan_min_price",
                                                                    "scan_max_price",
                                                                    "market_data_feed",
                                                                    "market_data_feed_label",
                                                                    "market_data_as_of",
                                                                    "market_data_disclaimer",
                                                                    "stale_price_count"}));
    EXPECT_EQ(keys_of(payload["market_data"]),
              (std::vector<std::string>{"provider", "feed", "feed_label", "scan_completed_at", "latest_price_as_of",
                                        "oldest_price_as_of", "stale_price_count", "disclaimer", "historical_feed",
                                        "historical_cache_mode", "historical_foundation_days", "historical_adjustment",
                                        "historical_cache_rows_updated", "historical_symbols_qualified",
                                        "historical_coverage_pct", "sma200_symbols_qualified", "sma200_coverage_pct"}));
    EXPECT_EQ(payload["market"]["name"], "NASDAQ + NYSE");
    EXPECT_EQ(payload["market"]["market_data_as_of"], payload["market_data"]["latest_price_as_of"]);

    const Json& rows = payload["scanner_results"];
    ASSERT_GT(rows.size(), 10u);
    EXPECT_EQ(payload["market"]["scan_results_count"], rows.size());
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1]["vorn_score"].get<int>(), rows[i]["vorn_score"].get<int>()) << i;
    std::set<std::string> exchanges;
    for (const Json& row : rows) {
        EXPECT_FALSE(row.contains("rank"));
        exchanges.insert(row["exchange"].get<std::string>());
        EXPECT_GE(row["history_sessions"].get<int>(), 30);
    }
    // Both exchanges of the preset label their rows.
    EXPECT_EQ(exchanges, (std::set<std::string>{"NASDAQ", "NYSE"}));
}

TEST_F(FullScan, RefusedTickerIsIsolatedAndEveryOtherSymbolOfItsBatchIsScanned) {
    test::SimRig rig(simulator(2000, 1));
    std::string refused;
    const auto symbols = around_refused(*rig.sim, 40, 34, refused);  // one batch of 75, refused at index 40
    const Json payload = rig.scanner()->scan(test::custom_universe(symbols));

    // 75 refused; 37 answered; 38 refused, its 19 refused, 9 refused, 4 refused, 2 answered,
    // 2 refused, 1 answered, the ticker alone refused; and 5, 10 and 19 answered. The halves of
    // each split are asked at once, so only the probe and the batch come in a fixed order.
    std::vector<std::size_t> sizes;
    std::set<std::string> answered;
    // The ticker starts at index 40. The first half takes 37 symbols, which leaves it at index 3
    // of the second, and it stays at 3 while that half shrinks from 38 to 19, 9 and 4. It is then
    // second in the last pair. Six splits make twelve requests, and with the probe and the whole
    // batch there are fourteen.
    const auto snapshots = test::requests_to(*rig.sim, "/v2/stocks/snapshots");
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const auto batch = test::symbols_of(snapshots[i]);
        sizes.push_back(batch.size());
        // One refused name makes the whole request fail with 400, and a request without it
        // succeeds. That is why halving finds the ticker.
        const bool names_refused = std::find(batch.begin(), batch.end(), refused) != batch.end();
        EXPECT_EQ(snapshots[i].status, names_refused ? 400 : 200) << i;
        // The probe at index 0 is left out, so its five symbols must be answered again as part of
        // the batch to count.
        if (i > 0 && !names_refused) answered.insert(batch.begin(), batch.end());
    }
    // Sorting starts after the probe and the batch, the only two with a fixed place. The halves
    // that follow may arrive in any order.
    std::sort(sizes.begin() + 2, sizes.end(), std::greater<>());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 75, 38, 37, 19, 19, 10, 9, 5, 4, 2, 2, 1, 1}));
    std::set<std::string> others(symbols.begin(), symbols.end());
    others.erase(refused);
    EXPECT_EQ(answered, others);
    EXPECT_EQ(log.lines_with("Skipping rejected snapshot symbol/batch " + refused + ": HTTP 400").size(), 1u);
    // The history download meets the same refusal and isolates the ticker on its own, so it is
    // logged once for each stage.
    EXPECT_EQ(log.lines_with("Skipping rejected history symbol " + refused + ": HTTP 400").size(), 1u);

    // The refused ticker still belongs to the universe of 75 but can never be analysed, which
    // leaves at most 74.
    EXPECT_EQ(payload["market"]["exchange_universe_count"], 75);
    EXPECT_LE(payload["market"]["stocks_analyzed"].get<int>(), 74);
    for (const Json& row : payload["scanner_results"]) EXPECT_NE(row["symbol"], refused);
}

// The snapshots already isolated the refused ticker: its bar batch goes out without it and
// the ticker alone, instead of being refused whole and halved down to it again.
TEST_F(FullScan, ATickerRefusedForSnapshotsIsAskedForBarsOnItsOwn) {
    test::SimRig rig(simulator(2000, 1));
    std::string refused;
    const auto symbols = around_refused(*rig.sim, 40, 34, refused);
    const Json payload = rig.scanner()->scan(test::custom_universe(symbols));

    std::vector<std::vector<std::string>> naming_refused;
    std::set<std::string> answered;
    for (const auto& request : test::requests_to(*rig.sim, "/v2/stocks/bars")) {
        const auto batch = test::symbols_of(request);
        if (std::find(batch.begin(), batch.end(), refused) != batch.end()) {
            naming_refused.push_back(batch);
            EXPECT_EQ(request.status, 400);
        } else {
            EXPECT_EQ(request.status, 200);
            answered.insert(batch.begin(), batch.end());
        }
    }
    EXPECT_EQ(naming_refused, (std::vector<std::vector<std::string>>{{refused}}));
    std::set<std::string> others(symbols.begin(), symbols.end());
    others.erase(refused);
    EXPECT_EQ(answered, others);
    EXPECT_EQ(log.lines_with("Skipping rejected history symbol " + refused + ": HTTP 400").size(), 1u);
    EXPECT_GT(payload["scanner_results"].size(), 0u);
}

// The snapshot and bar requests that name the symbol, each as its list of symbols.
std::vector<std::vector<std::string>> requests_naming(const market_sim::MarketSimServer& sim,
                                                      const std::string& path, const std::string& symbol) {
    std::vector<std::vector<std::string>> naming;
    for (const auto& request : test::requests_to(sim, path)) {
        const auto batch = test::symbols_of(request);
        if (std::find(batch.begin(), batch.end(), symbol) != batch.end()) naming.push_back(batch);
    }
    return naming;
}

// The cache keeps the tickers the last full scan saw refused: the next scan asks for each of
// them on its own from its first request, and finds the same.
TEST_F(FullScan, ATickerRefusedInTheLastScanIsAskedForOnItsOwnFromTheStart) {
    test::SimRig rig(simulator(2000, 1));
    std::string refused;
    const auto universe = test::custom_universe(around_refused(*rig.sim, 40, 34, refused));
    const Json first = rig.scanner()->scan(universe);
    EXPECT_EQ(rig.cache->refused_tickers(), std::set<std::string>{refused});
    rig.sim->clear_requests();

    const Json again = rig.scanner()->scan(universe);
    const std::vector<std::vector<std::string>> alone{{refused}};
    EXPECT_EQ(requests_naming(*rig.sim, "/v2/stocks/snapshots", refused), alone);
    EXPECT_EQ(requests_naming(*rig.sim, "/v2/stocks/bars", refused), alone);
    EXPECT_EQ(log.lines_with("Skipping rejected snapshot symbol/batch " + refused + ": HTTP 400").size(), 2u);
    EXPECT_EQ(again["scanner_results"], first["scanner_results"]);
    EXPECT_EQ(rig.cache->refused_tickers(), std::set<std::string>{refused});
}

// A ticker the service takes again is scanned as if it had never been refused, and forgotten.
TEST_F(FullScan, ATickerNoLongerRefusedIsScannedAsBeforeAndForgotten) {
    test::SimRig rig(simulator(400, 0));
    const auto symbols = test::plain_stocks(*rig.sim, 75);
    const std::string taken = symbols[40];
    rig.cache->set_refused_tickers({taken});
    const Json payload = rig.scanner()->scan(test::custom_universe(symbols));

    test::SimRig fresh(simulator(400, 0));
    EXPECT_EQ(payload, fresh.scanner()->scan(test::custom_universe(symbols)));
    EXPECT_TRUE(rig.cache->refused_tickers().empty());
    EXPECT_TRUE(log.lines_with("Skipping rejected").empty());
}

// So many refusals say the service was failing: asking each alone would cost more than halving.
TEST_F(FullScan, AnOverlongListOfRefusedTickersIsIgnored) {
    test::SimRig rig(simulator(400, 0));
    const auto symbols = test::plain_stocks(*rig.sim, 300);
    rig.cache->set_refused_tickers(std::set<std::string>(symbols.begin(), symbols.begin() + 201));
    rig.scanner()->scan(test::custom_universe(symbols));
    EXPECT_EQ(test::requests_to(*rig.sim, "/v2/stocks/snapshots").size(), 1u + 4u);  // the probe and 4 batches
}

TEST_F(FullScan, RefusedTickerAmongTheFeedProbesCostsOnlyItself) {
    test::SimRig rig(simulator(2000, 1));
    std::string refused;
    // The refused ticker is among the five feed probes of the first batch: the service refuses
    // that probe for its symbols, which says nothing about the feed.
    const auto symbols = around_refused(*rig.sim, 2, 157, refused);
    // Two symbols sort before the refused ticker and 157 after it. That puts it third of 160,
    // inside the first five.
    const Json payload = rig.scanner()->scan(test::custom_universe(symbols));

    // A refused probe must not be taken for a failure of its batch, which would lose the 74 good
    // symbols beside the ticker.
    EXPECT_TRUE(log.lines_with("Snapshot batch 1/3 failed").empty());
    const auto snapshots = test::requests_to(*rig.sim, "/v2/stocks/snapshots");
    // Stops the test before the first two requests are read by index.
    ASSERT_GE(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].status, 400);
    EXPECT_EQ(test::symbols_of(snapshots[0]).size(), 5u);
    EXPECT_EQ(snapshots[1].status, 200);  // the next five choose the feed
    EXPECT_EQ(test::query_value(snapshots[1], "feed"), "sip");
    std::set<std::string> answered;
    // Starts behind both probes, so the symbols have to be answered by the batches themselves.
    for (std::size_t i = 2; i < snapshots.size(); ++i)
        if (snapshots[i].status == 200) {
            const auto batch = test::symbols_of(snapshots[i]);
            answered.insert(batch.begin(), batch.end());
        }
    std::set<std::string> others(symbols.begin(), symbols.end());
    others.erase(refused);
    EXPECT_EQ(answered, others);
    EXPECT_EQ(log.lines_with("Skipping rejected snapshot symbol/batch " + refused + ": HTTP 400").size(), 1u);
    EXPECT_GT(payload["scanner_results"].size(), 0u);
}

// Seeds whose listings put refused tickers among a batch's first five symbols lost that whole
// batch, or with seed 7 the scan.
TEST_F(FullScan, NoBatchIsLostToARefusedTicker) {
    // Each seed gives another market, with 12 refused tickers that fall at other places in the
    // batches.
    for (const std::uint64_t seed : {3, 6, 7}) {
        SCOPED_TRACE(seed);
        auto options = simulator(400, 12);
        options.seed = seed;
        test::SimRig rig(options);
        const auto universe = MarketUniverse::from_preset(UniversePreset::ALL_US);
        // A throw would mean that the whole scan was lost. It is reported as a failure, and the
        // remaining checks still run.
        EXPECT_NO_THROW(rig.scanner()->scan(universe));

        // The expectation comes from the simulator's own model: the symbols of the universe that
        // it does not refuse. Nothing has to be adapted when a seed is added.
        std::set<std::string> expected;
        for (const std::string& symbol : test::universe_symbols(*rig.sim, universe))
            if (!rig.sim->model().universe().find(symbol)->rejected) expected.insert(symbol);
        std::set<std::string> answered;
        // Refused requests are passed over, so a symbol counts only if some smaller request
        // finally brought it an answer.
        for (const auto& request : test::requests_to(*rig.sim, "/v2/stocks/snapshots"))
            if (request.status == 200) {
                const auto batch = test::symbols_of(request);
                answered.insert(batch.begin(), batch.end());
            }
        EXPECT_EQ(answered, expected);
        // Isolated tickers are logged under another text, so a line with this start would mean
        // that a whole batch had failed. The log covers the seeds before as well.
        EXPECT_TRUE(log.lines_with("Snapshot batch ").empty());
    }
}

TEST_F(FullScan, AllUsListedKeepsTheListingsTheAssetListWritesNyseArca) {
    test::SimRig rig(simulator(800, 0));
    // A minimum price of 0.01 and no maximum keep the price filter from removing the listings this
    // test looks for.
    const Json payload =
        rig.scanner(ScanPreferences{0.01, std::nullopt})->scan(MarketUniverse::from_preset(UniversePreset::ALL_US));
    std::set<std::string> arca;
    for (const auto& asset : rig.sim->model().universe().assets())
        if (asset.exchange == "NYSEARCA") arca.insert(asset.symbol);
    // Looks at what was asked for, not at the rows, so a listing dropped from the universe is told
    // apart from one that merely did not qualify.
    std::set<std::string> scanned;
    for (const auto& request : test::requests_to(*rig.sim, "/v2/stocks/snapshots"))
        for (const std::string& symbol : test::symbols_of(request))
            if (arca.contains(symbol)) scanned.insert(symbol);
    EXPECT_GT(scanned.size(), 10u);
    int arca_rows = 0;
    for (const Json& row : payload["scanner_results"])
        if (arca.contains(row["symbol"].get<std::string>())) {
            // The model writes NYSEARCA, and the row has to carry the label meant for display.
            EXPECT_EQ(row["exchange"], "NYSE Arca");
            ++arca_rows;
        }
    // Shows that the label check above ran at least once.
    EXPECT_GT(arca_rows, 0);
}

TEST_F(FullScan, FailedSnapshotBatchIsOnlyLoggedWhileOthersDeliver) {
    auto options = simulator(400, 0);
    // One snapshot batch answers 404, which concerns neither its symbols nor the service.
    options.faults.bursts = {market_sim::parse_burst_rule("404:1:1@/v2/stocks/snapshots")};
    test::SimRig rig(options);
    const auto symbols = test::plain_stocks(*rig.sim, 160);
    ProgressLog progress;
    const Json payload = rig.scanner()->scan(test::custom_universe(symbols), test::record_to(progress));

    const auto failed = log.lines_with("| WARNING | corvane_pro.live_scan | Snapshot batch ");
    // Must stop here when the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(failed.size(), 1u);
    // The batches run side by side, so any of the three may draw the 404. The text is therefore
    // matched from the slash on, without the batch number.
    EXPECT_NE(failed[0].find("/3 failed: HTTP 404: "), std::string::npos) << failed[0];
    const auto snapshots = test::requests_to(*rig.sim, "/v2/stocks/snapshots");
    EXPECT_EQ(batch_sizes_after(snapshots, 1), (std::vector<std::size_t>{5, 75, 75, 10}));  // not split, not retried
    // Which symbols were lost is read from the recorded requests, since it changes with the order
    // in which the batches arrive.
    std::set<std::string> lost;
    for (const auto& request : snapshots)
        if (request.status == 404) {
            const auto batch = test::symbols_of(request);
            lost.insert(batch.begin(), batch.end());
        }
    // An empty set would let the row check below pass without testing anything.
    ASSERT_FALSE(lost.empty());
    // The failed batch's symbols have no snapshot, so none of them is a candidate.
    for (const Json& row : payload["scanner_results"]) EXPECT_FALSE(lost.contains(row["symbol"].get<std::string>()));
    EXPECT_GT(payload["scanner_results"].size(), 0u);
    // The scan still has to reach its end, with one batch less.
    EXPECT_EQ(progress.back().first, 100);
}

// The service answers null for a listed symbol it has no data for. A first batch opening with
// five of them still proves the feed, and no batch is left out.
TEST_F(FullScan, AFirstBatchOpeningWithSymbolsWithoutDataIsStillFetched) {
    auto options = simulator(400, 0);
    options.plain_listing = true;
    options.null_snapshots = 5;
    test::SimRig rig(options);
    std::vector<std::string> listed = test::plain_stocks(*rig.sim, 400);
    std::sort(listed.begin(), listed.end());
    const MarketUniverse universe = test::custom_universe({listed.begin(), listed.begin() + 160});
    const std::vector<std::string> symbols = test::universe_symbols(*rig.sim, universe);
    ASSERT_EQ(symbols.size(), 160u);
    const Json payload = rig.scanner()->scan(universe);

    const auto requests = test::requests_to(*rig.sim, "/v2/stocks/snapshots");
    ASSERT_FALSE(requests.empty());
    const std::vector<std::string> probe = test::symbols_of(requests.front());
    ASSERT_EQ(probe, std::vector<std::string>(symbols.begin(), symbols.begin() + 5));
    for (const std::string& symbol : probe) EXPECT_TRUE(rig.sim->model().universe().find(symbol) != nullptr);
    EXPECT_EQ(test::query_value(requests.front(), "feed"), "sip") << "an answer of nulls proves the feed";
    std::set<std::string> fetched;
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const auto batch = test::symbols_of(requests[i]);
        fetched.insert(batch.begin(), batch.end());
    }
    EXPECT_EQ(fetched, std::set<std::string>(symbols.begin(), symbols.end()));
    EXPECT_EQ(payload["market"]["universe_symbols_checked"], 160);
    EXPECT_EQ(payload["market_data"]["feed"], "sip");
}

// A gateway in front of the service answers for it with an HTML page: the message names the
// status and the host, the page itself goes only to the log.
TEST_F(FullScan, AGatewaysHtmlErrorPageIsNamedNotShown) {
    auto options = simulator(400, 0);
    options.html_errors = true;
    options.faults.bursts = {market_sim::parse_burst_rule("502:3@/v2/stocks/snapshots")};
    test::SimRig rig(options);
    const std::string message = test::scan_failure(
        [&] { rig.scanner()->scan(test::custom_universe(test::plain_stocks(*rig.sim, 160))); });
    EXPECT_EQ(message,
              "Alpaca's market-data service kept failing during the snapshot download: snapshot batch 1/3 still "
              "failed after three attempts. Please try the scan again later. Details: HTTP 502 from 127.0.0.1 (an "
              "HTML error page)");
    const auto logged = log.lines_with("HTTP 502 from 127.0.0.1 came as an HTML error page: <html> ");
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged.front().find("<title>502 Bad Gateway</title>"), std::string::npos) << logged.front();
}

// Every batch failed the same way; the summary tells it once.
TEST_F(FullScan, SnapshotFailureSummaryNamesEachFailureOnce) {
    auto options = simulator(400, 0);
    options.faults.empty_snapshot_feeds = {"all"};
    test::SimRig rig(options);
    const auto universe = test::custom_universe(test::plain_stocks(*rig.sim, 160));
    EXPECT_EQ(test::scan_failure([&] { rig.scanner()->scan(universe); }),
              "Alpaca returned no usable live snapshots for Custom. The exchange contained 160 eligible symbols. "
              "Details: Alpaca did not provide an available stock market-data feed. sip: no snapshot data returned | "
              "delayed_sip: no snapshot data returned | iex: no snapshot data returned");
    // An empty answer may be the symbols' own, so every run of five symbols of the first batch
    // is probed on every feed; a service without data for a whole batch then ends the scan.
    EXPECT_EQ(test::requests_to(*rig.sim, "/v2/stocks/snapshots").size(), 3u * 15u);
    EXPECT_TRUE(test::requests_to(*rig.sim, "/v2/stocks/bars").empty());
}

// Feeds refused to the account stay refused: they are asked once and the scan ends there.
TEST_F(FullScan, FeedsRefusedToTheAccountAreAskedOnceAndToldOnce) {
    auto options = simulator(400, 0);
    // Two feeds are denied with 403 and the third with 422, so that both ways of reporting a
    // refusal appear in one summary.
    options.faults.snapshot_denials = {market_sim::parse_feed_denial("sip=403"),
                                       market_sim::parse_feed_denial("delayed_sip=403"),
                                       market_sim::parse_feed_denial("iex=422")};
    test::SimRig rig(options);
    const auto universe = test::custom_universe(test::plain_stocks(*rig.sim, 160));
    // The part shared by the two 403 messages. It stops where the service starts to name the feed,
    // and the endings are added below. The 422 is expected without this explanation, as the bare
    // status and body.
    const std::string refusal = R"(The Alpaca market-data plan of this account does not include this data (the saved )"
                                R"(keys were accepted). {"code":42210000,"message":"subscription does not permit )";
    EXPECT_EQ(test::scan_failure([&] { rig.scanner()->scan(universe); }),
              "Alpaca returned no usable live snapshots for Custom. The exchange contained 160 eligible symbols. "
              "Details: Alpaca did not provide an available stock market-data feed. sip: " +
                  refusal + R"(querying recent SIP data"} | delayed_sip: )" + refusal +
                  R"(querying delayed SIP data"} | iex: HTTP 422: {"code":42210000,"message":"subscription does not )"
                  R"(permit querying IEX data"})");
    // One request per feed. Three batches that each tried again would have made nine, as in the
    // test before.
    EXPECT_EQ(test::requests_to(*rig.sim, "/v2/stocks/snapshots").size(), 3u);
    // Only the first batch is reported as failed, because the scan ends there instead of repeating
    // a hopeless request.
    EXPECT_EQ(log.lines_with("Snapshot batch ").size(), 1u);
    for (const char* feed : {"sip", "delayed_sip", "iex"})
        EXPECT_EQ(log.lines_with(std::string("Alpaca feed ") + feed + " is not available").size(), 1u) << feed;
}

TEST_F(FullScan, ForexAndCryptoAreRefusedBeforeAnyRequest) {
    const std::vector<std::pair<UniversePreset, std::string>> cases = {
        {UniversePreset::FOREX, "Forex scanning is coming soon. Select NASDAQ, NYSE, NASDAQ + NYSE, or All US Listed."},
        {UniversePreset::CRYPTO,
         "Crypto scanning is not enabled in this prototype and is coming soon. Select NASDAQ, NYSE, NASDAQ + NYSE, or "
         "All US Listed."},
    };
    // The market is small because nothing is read from it. It is there to show that no request
    // arrives.
    test::SimRig rig(simulator(50, 0));
    for (const auto& [preset, message] : cases) {
        ProgressLog progress;
        EXPECT_EQ(test::scan_failure(
                      [&] { rig.scanner()->scan(MarketUniverse::from_preset(preset), test::record_to(progress)); }),
                  message);
        // The refusal comes before the first report, so the window never shows these presets as
        // loading.
        EXPECT_TRUE(progress.empty());
    }
    EXPECT_TRUE(rig.sim->requests().empty());
}

TEST_F(FullScan, RecentListingWith29BarsGivesNoRowAndIsNotAnalysedWhile30BarsDoes) {
    auto options = simulator(400, 0);
    options.plain_listing = true;
    // The two listings stand on either side of the limit of 30 sessions.
    options.recent_listing_bars = {29, 30};
    test::SimRig rig(options);
    std::string short_listing, thirty;
    for (const auto& asset : rig.sim->model().universe().assets()) {
        // A count of 0 marks a listing whose length was not set by the test, so it is passed over.
        if (!asset.listing || asset.listing->pinned_bars == 0) continue;
        (asset.listing->pinned_bars == 29 ? short_listing : thirty) = asset.symbol;
    }
    // If either listing were missing, the checks on its row would say nothing.
    ASSERT_FALSE(short_listing.empty() || thirty.empty());
    // No price limit, so every symbol with a snapshot and volume is a candidate.
    const Json payload =
        rig.scanner(ScanPreferences{0.01, std::nullopt})->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));

    std::set<std::string> rows;
    for (const Json& row : payload["scanner_results"]) rows.insert(row["symbol"].get<std::string>());
    // The listing had a snapshot and passed the price filter, so its missing row can be put down
    // to the one absent bar.
    EXPECT_FALSE(rows.contains(short_listing));
    EXPECT_TRUE(rows.contains(thirty));
    // The short listing still counts as part of the universe. It is left out only of what was
    // analysed.
    EXPECT_EQ(payload["market"]["exchange_universe_count"], 400);
    // Only listings with 30 sessions in the window take part in the exchange-wide reading.
    const auto& model = rig.sim->model();
    // The same day as WINDOW_START, so the model counts the bars that the scan could have
    // downloaded.
    const market_sim::Instant start{std::chrono::sys_days{std::chrono::year{2024} / 7 / 28}};
    // Counted from the model instead of written down, so the expected number follows the generated
    // market.
    int with_30 = 0;
    for (const auto& asset : model.universe().assets())
        if (model
                .daily_bars(asset, market_sim::Adjustment::Split, market_sim::Feed::Sip, start,
                            market_sim::Instant::max())
                .size() >= 30)
            ++with_30;
    // Proves that the limit removed somebody. With all 400 qualified, the equality below could not
    // tell a working limit from a missing one.
    EXPECT_LT(with_30, 400);
    EXPECT_EQ(payload["market"]["stocks_analyzed"], with_30);
    EXPECT_EQ(payload["market_data"]["historical_symbols_qualified"], with_30);
}

TEST_F(FullScan, NextSessionIsACatchUpThatRefetchesOnlyTheOverlapAndMatchesAFreshScan) {
    test::SimRig rig(simulator(400, 1));
    const auto universe = MarketUniverse::from_preset(UniversePreset::NASDAQ);
    // Run for its effect on the cache: it fills the window and records the completion that the
    // next scan starts from.
    rig.scanner()->scan(universe);
    rig.move_to(test::NEXT_SESSION);
    ProgressLog progress;
    // This is a new scanner object on the same rig, so what it knows of the first scan comes from
    // the stored cache.
    Json caught_up = rig.scanner()->scan(universe, test::record_to(progress));

    // Known symbols from a week before the first scan's completion, at midnight UTC.
    const auto bars = test::requests_to(*rig.sim, "/v2/stocks/bars");
    ASSERT_FALSE(bars.empty());
    // Counts only symbols asked for from the overlap on. Others may start elsewhere, such as those
    // the first scan could not complete.
    std::size_t caught_up_symbols = 0;
    for (const auto& request : bars) {
        // The overlap is short enough for each answer to fit on one page.
        EXPECT_TRUE(test::query_value(request, "page_token").empty());
        // The first scan completed on 2025-06-13, and seven days earlier is 2025-06-06.
        if (test::query_value(request, "start") == "2025-06-06T00:00:00Z")
            caught_up_symbols += test::symbols_of(request).size();
    }
    EXPECT_GT(caught_up_symbols, 100u);
    EXPECT_EQ(caught_up["market_data"]["historical_cache_mode"], "catch-up");
    // Index 5 is the first history report when the snapshots take three batches, as in the list of
    // the 160-symbol scan. Another number of batches would move it.
    EXPECT_EQ(progress[5].second.rfind("Updating new and missing historical market data for ", 0), 0u);
    const int catch_up_rows = caught_up["market_data"]["historical_cache_rows_updated"].get<int>();

    // The cache now holds what a first scan of the new session downloads.
    test::SimRig fresh(simulator(400, 1), test::NEXT_SESSION);
    Json first = fresh.scanner()->scan(universe);
    // The catch-up may write less than a tenth of the rows of a full download. Otherwise it would
    // be refetching the window.
    EXPECT_LT(catch_up_rows * 10, first["market_data"]["historical_cache_rows_updated"].get<int>());
    // These two fields describe how the data was fetched, so they differ by design. They are
    // removed from both payloads before the comparison.
    for (Json* payload : {&caught_up, &first}) {
        (*payload)["market_data"].erase("historical_cache_mode");
        (*payload)["market_data"].erase("historical_cache_rows_updated");
    }
    // Everything else has to match, including the order of the rows. A gap or a stale bar left in
    // the cache would change a score and show here.
    EXPECT_EQ(caught_up, first);
}

TEST_F(FullScan, AStopSendsNoFurtherRequestAndEndsTheScanAsStopped) {
    struct Case {
        const char* asked_at;  // the progress report during which the window asks to stop
        std::size_t snapshot_requests;
    };
    // In the first case the stop comes before the feed probe, so nothing is sent. In the second
    // the probe and the three batches are already done, which gives four.
    for (const Case c : {Case{"Checking live snapshots", 0}, Case{"First scan: preparing", 1 + 3}}) {
        test::SimRig rig(simulator(400, 0));
        const auto universe = test::custom_universe(test::plain_stocks(*rig.sim, 160));
        // Kept in a variable, unlike in the other tests, because the callback has to reach the
        // scanner while its scan is running.
        const std::unique_ptr<AlpacaLiveScanner> scanner = rig.scanner();
        const ScanProgress stop_when = [&](int, const std::string& text) {
            // The request comes from inside a progress report and only asks. The scan itself has
            // to notice it and end by throwing.
            if (text.rfind(c.asked_at, 0) == 0) scanner->request_stop();
        };
        EXPECT_THROW(scanner->scan(universe, stop_when), ScanStopped) << c.asked_at;
        EXPECT_EQ(test::requests_to(*rig.sim, "/v2/stocks/snapshots").size(), c.snapshot_requests) << c.asked_at;
        // Holds in the second case too, although the stop comes with the first history report: the
        // report is made before the first download, and the scan has to look at the stop in
        // between.
        EXPECT_TRUE(test::requests_to(*rig.sim, "/v2/stocks/bars").empty()) << c.asked_at;
    }
}

}  // namespace
}  // namespace corvane
