// The screener figures both scans work out beside their payloads: from the snapshot's daily
// and previous daily bar, the synchronised bars and the asset list's name.
#include <gtest/gtest.h>

#include "market_fixtures.h"
#include "sim_rig.h"
#include "support/scanner_rig.h"

namespace corvane {
namespace {

using test::StockFixture;

// Sixty cached sessions closing 10.00 to 12.95 (high +1 %, low -1 %, volume 1,000 + 10 per
// session); today opens at 13.10, trades 12.90 to 13.50 and last trades at 13.20 on 3,000.
void stage_one_stock(test::MarketServer& server) {
    test::stage_market(server, {StockFixture{"ACME", 60, 10.0, 0.05, 0.0, 3000.0, "NASDAQ"}});
    server.set_snapshot(
        "ACME", {{"latestTrade", {{"p", 13.2}, {"t", "2026-03-16T14:29:30Z"}}},
                 {"dailyBar", {{"t", "2026-03-16T04:00:00Z"}, {"o", 13.1}, {"h", 13.5}, {"l", 12.9}, {"c", 13.2}, {"v", 3000}}},
                 {"prevDailyBar", {{"t", "2026-03-13T04:00:00Z"}, {"o", 12.9}, {"h", 13.0}, {"l", 12.8}, {"c", 12.95}, {"v", 1590}}}});
}

void expect_hand_worked_figures(const ScreenerFigures& figures, const Json& payload) {
    EXPECT_EQ(figures.company_name, "ACME Holdings Inc");
    EXPECT_EQ(figures.sector, "Broad Market");
    EXPECT_NEAR(*figures.change_pct, (13.2 / 12.95 - 1.0) * 100.0, 1e-9);
    EXPECT_NEAR(*figures.gap_pct, (13.1 / 12.95 - 1.0) * 100.0, 1e-9);
    EXPECT_EQ(*figures.volume, 3000.0);
    EXPECT_NEAR(*figures.avg_volume_20, 1495.0, 1e-9);  // sessions 40..59: 1,000 + 10 x 49.5
    EXPECT_NEAR(*figures.avg_volume_50, 1345.0, 1e-9);  // sessions 10..59: 1,000 + 10 x 34.5
    // Snapshots and bars both come from the SIP tape here, so their volumes compare.
    EXPECT_EQ(payload["market_data"]["feed"], "sip");
    EXPECT_EQ(payload["market_data"]["historical_feed"], "sip");
    EXPECT_NEAR(*figures.relative_volume, 3000.0 / 1495.0, 1e-9);
    const double price = payload["scanner_results"][0]["price"];
    EXPECT_EQ(price, 13.2);
    EXPECT_NEAR(*figures.from_52w_high_pct, (13.2 / 13.5 - 1.0) * 100.0, 1e-9);  // today's high
    EXPECT_NEAR(*figures.from_52w_low_pct, (13.2 / (10.0 * 0.99) - 1.0) * 100.0, 1e-9);
    // SMA 20: cached closes 10.00 + 0.05 x 41..59 and today's 13.20.
    double sum = 13.2;
    for (int i = 41; i < 60; ++i) sum += 10.0 + 0.05 * i;
    EXPECT_NEAR(*figures.from_sma20_pct, (13.2 / (sum / 20.0) - 1.0) * 100.0, 1e-9);
    EXPECT_TRUE(figures.atr_pct);
    EXPECT_FALSE(figures.from_sma200_pct);  // 61 sessions
}

TEST(ScanFigures, TheFullScanWorksOutEachRowsFiguresBesideThePayload) {
    test::ScannerRig rig;
    stage_one_stock(rig.server);
    const auto scanner = rig.scanner();
    EXPECT_TRUE(scanner->screener_figures().empty());
    const Json payload = scanner->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    ASSERT_EQ(payload["scanner_results"].size(), 1u);
    ASSERT_EQ(scanner->screener_figures().size(), 1u);
    expect_hand_worked_figures(scanner->screener_figures().at("ACME"), payload);
    EXPECT_FALSE(payload["scanner_results"][0].contains("relative_volume"));  // the payload is unchanged
}

TEST(ScanFigures, TheCorvaneListScanWorksThemOutToo) {
    test::ScannerRig rig;
    stage_one_stock(rig.server);
    const auto scanner = rig.scanner();
    const Json payload = scanner->scan_favorites({"ACME"});
    ASSERT_EQ(scanner->screener_figures().size(), 1u);
    expect_hand_worked_figures(scanner->screener_figures().at("ACME"), payload);
}

TEST(ScanFigures, EveryRowOfASimulatedExchangeHasFigures) {
    market_sim::MarketSimOptions options;
    options.symbols = 120;
    options.seed = 11;
    test::SimRig sim(options);
    const auto scanner = sim.scanner();
    const Json payload = scanner->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ_NYSE));
    const ScreenerFigureTable& figures = scanner->screener_figures();
    ASSERT_EQ(figures.size(), payload["scanner_results"].size());
    for (const Json& row : payload["scanner_results"]) {
        const auto found = figures.find(row["symbol"].get<std::string>());
        ASSERT_NE(found, figures.end()) << row["symbol"];
        EXPECT_FALSE(found->second.company_name.empty()) << row["symbol"];
        EXPECT_TRUE(found->second.volume) << row["symbol"];
        EXPECT_TRUE(found->second.from_sma20_pct) << row["symbol"];
    }
}

}  // namespace
}  // namespace corvane
