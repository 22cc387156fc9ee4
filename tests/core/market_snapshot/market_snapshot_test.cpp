/*
 * Builds small universes of made-up price histories, runs the snapshot service over them and
 * compares market readings, sector rows and scores with values worked out by hand. The Universe
 * helper gathers symbols, bars and names and passes them to the service with a fixed generation
 * time. The pulse and confidence tests skip that step and score a hand-written market object, so a
 * change in the analysis does not disturb them. The last test runs a build with logging sent to a
 * temporary directory and reads the file back.
 */
#include "corvane_pro/services/market_snapshot.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cmath>

#include "corvane_pro/utils/logging_config.h"
#include "support/bar_fixtures.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// A fixed offset of four hours behind UTC, so the expected text ends in -04:00 whatever time zone
// the machine uses.
const QDateTime GENERATED(QDate(2026, 7, 17), QTime(6, 42, 5), QTimeZone(-4 * 3600));

// Shapes of history with known readings (60 sessions each, latest volume 1000).
std::vector<double> rising() { return test::linear_closes(60, 100.0, 1.0); }    // advancer, above both averages
// Falls from 159 to 100, the mirror of rising(), which climbs from 100 to 159.
std::vector<double> falling() { return test::linear_closes(60, 159.0, -1.0); }  // decliner, below both
// Falls from 200 to 161, then restarts at 100 and climbs to 119. The last 20 closes average 109.5,
// and the last 50 average (30 x 175.5 + 20 x 109.5) / 50 = 149.1, so 119 lies between the two.
std::vector<double> rebounding() {  // advancer above its 20-day but below its 50-day average
    std::vector<double> closes = test::linear_closes(40, 200.0, -1.0);
    for (double close : test::linear_closes(20, 100.0, 1.0)) closes.push_back(close);
    return closes;
}

// The fields are open so that a test can alter a bar after add() and before build().
struct Universe {
    std::vector<std::string> symbols;
    BarHistory bars;
    AssetNames names;

    // The symbol is listed in any case, but empty closes or an empty name leave no entry in the
    // maps. That is how a test states that a history or a name is missing.
    void add(const std::string& symbol, const std::vector<double>& closes, const std::string& name = "") {
        symbols.push_back(symbol);
        if (!closes.empty()) bars[symbol] = test::bars_from_closes(closes);
        if (!name.empty()) names[symbol] = name;
    }
    MarketSnapshot build(const std::string& market = "NASDAQ") const {
        return MarketSnapshotService().build(market, symbols, bars, names, GENERATED);
    }
};

// Returns the keys in stored order, which lets a test fix the order in which the payload is
// written.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// Volatility is the only parameter because the other readings stay fixed while the adjustment is
// tested.
Json example_market(double volatility) {
    return {{"breadth_pct", 60},
            {"above_20dma_pct", 55},
            {"above_50dma_pct", 50},
            {"up_volume_pct", 58},
            {"volatility_index", volatility},
            {"index_trend_score", 53},
            {"institutional_participation_score", 50}};
}

TEST(MarketSnapshot, MarketMapKeysInOrderWithTheGenerationTime) {
    Universe universe;
    universe.add("AAA", rising());
    const MarketSnapshot snapshot = universe.build("NASDAQ + NYSE");
    const std::vector<std::string> expected = {"name",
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
                                               "institutional_participation_score"};
    EXPECT_EQ(keys_of(snapshot.market), expected);
    EXPECT_EQ(snapshot.market["name"], "NASDAQ + NYSE");
    EXPECT_EQ(snapshot.market["snapshot_updated_at"], "2026-07-17T06:42:05-04:00");
    EXPECT_EQ(snapshot.market["intelligence_scope"], "full_exchange");
    // rising() ends on its highest close, and both counts are still expected to be 0.
    EXPECT_EQ(snapshot.market["new_highs"], 0);
    EXPECT_EQ(snapshot.market["new_lows"], 0);
    EXPECT_EQ(keys_of(snapshot.sectors.at(0)), (std::vector<std::string>{"name", "relative_strength", "breadth_pct"}));
}

// Thirty closes are the least that count as usable: 20 symbols have 30, five have 29 and five have
// no history. The universe count is 30 while the analysed counts are 20.
TEST(MarketSnapshot, CountsTheWholeUniverseButAnalysesOnlyUsableHistories) {
    Universe universe;
    for (int i = 0; i < 20; ++i) universe.add("U" + std::to_string(i), test::flat_closes(30));
    for (int i = 0; i < 5; ++i) universe.add("S" + std::to_string(i), test::flat_closes(29));
    for (int i = 0; i < 5; ++i) universe.add("N" + std::to_string(i), {});
    const Json market = universe.build().market;
    EXPECT_EQ(market["exchange_universe_count"], 30);
    EXPECT_EQ(market["stocks_analyzed"], 20);
    EXPECT_EQ(market["snapshot_analyzed_count"], 20);
}

TEST(MarketSnapshot, BreadthSharesAndIndexTrendFromRoundedShares) {
    Universe universe;
    // Of 20 symbols, 10 rise, one rebounds and 9 fall. That gives 11 of 20 advancing and above the
    // 20-day average, and 10 of 20 above the 50-day one.
    for (int i = 0; i < 10; ++i) universe.add("A" + std::to_string(i), rising());
    universe.add("C0", rebounding());
    for (int i = 0; i < 9; ++i) universe.add("B" + std::to_string(i), falling());
    // With equal volumes the up-volume share would be 55, the same as breadth, and a mix-up of the
    // two would go unnoticed.
    universe.bars["C0"].back().v = 3000.0;  // advancers carry 13000 of 22000 latest volume
    const Json market = universe.build().market;
    EXPECT_EQ(market["breadth_pct"], 55);
    EXPECT_EQ(market["above_20dma_pct"], 55);
    EXPECT_EQ(market["above_50dma_pct"], 50);
    EXPECT_EQ(market["index_trend_score"], 53);  // 55 x 0.55 + 50 x 0.45 = 52.75
    EXPECT_EQ(market["up_volume_pct"], 59);      // 13000 / 22000 = 59.09 %
}

TEST(MarketSnapshot, CloseEqualToItsAveragesCountsAboveThemButScoresBelow) {
    Universe universe;
    // Forty closes are fewer than a full 50-session window, and the symbol is still expected to
    // count as above its 50-day average.
    universe.add("FLAT", test::flat_closes(40));
    const MarketSnapshot snapshot = universe.build();
    EXPECT_EQ(snapshot.market["above_20dma_pct"], 100);
    EXPECT_EQ(snapshot.market["above_50dma_pct"], 100);
    EXPECT_EQ(snapshot.market["breadth_pct"], 0);  // unchanged is neither advancing nor declining
    EXPECT_EQ(snapshot.market["institutional_participation_score"], 40);  // 45 + 0 - 5
    // Trend 50 - 10 - 10 = 30, below the 60 a sector member needs for breadth.
    EXPECT_EQ(snapshot.sectors[0]["breadth_pct"], 0);
    // Both returns are zero, so only the base of 50 remains.
    EXPECT_EQ(snapshot.sectors[0]["relative_strength"], 50);
}

TEST(MarketSnapshot, ReturnsLookNineteenSessionsBackAndToTheFirstLoadedClose) {
    std::vector<double> closes = test::flat_closes(80);
    closes[0] = 95.0;   // the oldest close of the window
    // The latest close has index 79, so index 60 lies 19 sessions back. Its neighbours stay at
    // 100, so looking back 18 or 20 sessions would lose the 6.1 points it brings and give 55
    // instead of 61.
    closes[60] = 98.0;  // the 20th close from the end
    Universe universe;
    universe.add("AAA", closes, "Alpha Software");
    // 50 + (100/98 - 1) x 300 + (100/95 - 1) x 100 = 61.4; trend 78.7 counts for breadth.
    EXPECT_EQ(universe.build().sectors[0],
              (Json{{"name", "Technology"}, {"relative_strength", 61}, {"breadth_pct", 100}}));
}

TEST(MarketSnapshot, VolatilityIndexIsTheMeanRoundedToOneDecimalThenBounded) {
    // Closes alternating up and down by r give daily returns of +r and -r: the realised
    // volatility is r x sqrt(252) x 100.
    const auto alternating = [](double annualised) {
        const double r = annualised / 100.0 / std::sqrt(252.0);
        std::vector<double> closes = {100.0};
        // Thirty steps hold 15 rises and 15 falls of the same size, so the mean daily return is
        // zero. With the first close this makes 31 closes, just over the 30 needed.
        for (int i = 0; i < 30; ++i) closes.push_back(closes.back() * (i % 2 == 0 ? 1 + r : 1 - r));
        return closes;
    };
    // 20.0 passes unchanged, 8.3 is raised to the lower bound of 10, 55.0 is cut to the upper
    // bound of 40, and 33.34 shows the rounding to one decimal.
    const std::vector<std::pair<double, double>> cases = {{20.0, 20.0}, {8.3, 10.0}, {55.0, 40.0}, {33.34, 33.3}};
    for (const auto& [annualised, expected] : cases) {
        Universe universe;
        universe.add("VOL", alternating(annualised));
        EXPECT_EQ(universe.build().market["volatility_index"], expected) << annualised;
    }
    Universe calm;
    calm.add("FLAT", test::flat_closes(60));
    // A flat history has no volatility at all and still reads as the lower bound.
    EXPECT_EQ(calm.build().market["volatility_index"], 10.0);
}

TEST(MarketSnapshot, SectorsStrongestFirstKeepingFirstAppearanceAmongEqualsAtMostFive) {
    Universe universe;
    universe.add("S1", rising(), "Alpha Software");   // Technology 100
    universe.add("S2", falling(), "Beta Bank Corp");  // Financials 0
    universe.add("S3", rising(), "Delta Retail");     // Consumer Discretionary (with S4) 50
    universe.add("S4", falling(), "Delta Apparel");
    universe.add("S5", rising(), "Gamma Pharma");  // Health Care 100
    universe.add("S6", rising(), "Echo Oil");      // Energy 100
    universe.add("S7", falling(), "Foxtrot Machinery");
    universe.add("S8", rising(), "Golf Media");  // Communication Services 100
    universe.add("S9", rising());                // no name: Broad Market 100
    // The nine symbols fall into eight sectors, five of them at 100. The tied ones must keep the
    // order S1, S5, S6, S8, S9, and the weaker three drop out at the limit of five.
    const Json sectors = universe.build().sectors;
    // ASSERT stops the test when the size is wrong, before the loop indexes the array.
    ASSERT_EQ(sectors.size(), 5u);
    const std::vector<std::string> names = {"Technology", "Health Care", "Energy", "Communication Services",
                                            "Broad Market"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(sectors[i]["name"], names[i]) << i;
        EXPECT_EQ(sectors[i]["relative_strength"], 100) << i;
        EXPECT_EQ(sectors[i]["breadth_pct"], 100) << i;
    }

    // The mixed sector was cut off above, so a smaller universe is needed to see its values. It
    // also shows that fewer than five sectors are returned as they are.
    Universe mixed;
    mixed.add("S3", rising(), "Delta Retail");
    mixed.add("S4", falling(), "Delta Apparel");
    mixed.add("S2", falling(), "Beta Bank Corp");
    const Json two = mixed.build().sectors;
    ASSERT_EQ(two.size(), 2u);
    // Members are bounded to 0 to 100 before they are averaged. rising() would score 50 + 40.7 +
    // 59 = 149.7 and falling() about -35, so the bounded mean is (100 + 0) / 2 = 50, while the raw
    // mean would round to 57.
    EXPECT_EQ(two[0], (Json{{"name", "Consumer Discretionary"}, {"relative_strength", 50}, {"breadth_pct", 50}}));
    EXPECT_EQ(two[1], (Json{{"name", "Financials"}, {"relative_strength", 0}, {"breadth_pct", 0}}));
}

TEST(MarketSnapshot, SectorGuessTakesTheFirstRuleWithAKeywordAnywhere) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Acme Biotech Inc", "Technology"},  // TECH is tested before BIO
        {"acme biopharma", "Health Care"},
        {"First Capital Bank", "Financials"},
        {"General Motors", "Consumer Discretionary"},
        {"Northern Petroleum", "Energy"},
        {"Las Vegas Sands", "Energy"},  // VEGAS contains GAS: plain substring tests
        {"Allied Aerospace", "Industrials"},
        {"Global Telecom", "Communication Services"},
        {"Coca-Cola", "Broad Market"},
        {"", "Broad Market"},
    };
    // The lower-case "acme biopharma" shows that letter case does not matter, and an empty name
    // falls through to Broad Market.
    for (const auto& [name, sector] : cases) EXPECT_EQ(MarketSnapshotService::guess_sector(name), sector) << name;
}

TEST(MarketSnapshot, NoUsableHistoryIsAnError) {
    Universe universe;
    universe.add("SHORT", test::flat_closes(29));
    universe.add("NONE", {});
    try {
        universe.build("NYSE");
        // FAIL returns from the test, so the check after the try block runs only once the expected
        // error was caught.
        FAIL() << "no error";
    } catch (const MarketSnapshotError& error) {
        // The market name passed to build() appears in the text, so the whole message is compared.
        EXPECT_STREQ(error.what(), "No full-exchange history was usable for NYSE.");
    }
    // Having no symbols at all is a caller's mistake and has its own exception type, unlike
    // symbols whose histories are all too short.
    EXPECT_THROW(Universe().build(), std::invalid_argument);
}

TEST(MarketPulse, ComponentsAndTotalsOfTheWorkedMarket) {
    const MarketSnapshotService service;
    const Json pulse = service.pulse_components(example_market(20.0));
    // Each reading is multiplied by its weight: 60 x 0.18 = 10.8, 55 x 0.16 = 8.8, 50 x 0.16 =
    // 8.0, 58 x 0.16 = 9.28, 53 x 0.18 = 9.54 and 50 x 0.16 = 8.0. The weights add up to 1, so a
    // market with 100 everywhere scores 100 before the volatility adjustment.
    EXPECT_EQ(pulse, (Json{{"breadth", 10.8},
                           {"above_20dma", 8.8},
                           {"above_50dma", 8.0},
                           {"up_volume", 9.28},
                           {"index_trend", 9.54},
                           {"institutional_participation", 8.0},
                           {"volatility_adjustment", 0}}));
    // Compares the key order on its own; the zeros are only placeholders.
    EXPECT_EQ(keys_of(pulse), keys_of(Json{{"breadth", 0},
                                           {"above_20dma", 0},
                                           {"above_50dma", 0},
                                           {"up_volume", 0},
                                           {"index_trend", 0},
                                           {"institutional_participation", 0},
                                           {"volatility_adjustment", 0}}));
    // The parts sum to 54.42, which rounds to 54.
    EXPECT_EQ(service.market_pulse(example_market(20.0)), 54);

    const Json confidence = service.confidence_components(example_market(20.0));
    // The pulse enters already rounded: 54 x 0.35 = 18.9, where 54.42 would give 19.05. The others
    // are 53 x 0.25, 50 x 0.20, 60 x 0.10 and 58 x 0.10.
    EXPECT_EQ(confidence, (Json{{"market_pulse", 18.9},
                                {"index_trend", 13.25},
                                {"institutional_participation", 10.0},
                                {"breadth", 6.0},
                                {"up_volume", 5.8}}));
    // The sum is 53.95, so this 54 comes from its own rounding and only happens to equal the
    // pulse.
    EXPECT_EQ(service.trading_confidence(example_market(20.0)), 54);
}

TEST(MarketPulse, VolatilityAdjustsThePulse) {
    const MarketSnapshotService service;
    // Both limits are exclusive: 25.0 and 18.0 leave the pulse at 54. Above 25 it loses 7 points,
    // and below 18 it gains 2, from 54.42 to 56.42.
    const std::vector<std::pair<double, int>> cases = {{26.0, 47}, {25.0, 54}, {18.0, 54}, {17.9, 56}};
    for (const auto& [volatility, pulse] : cases)
        EXPECT_EQ(service.market_pulse(example_market(volatility)), pulse) << volatility;
}

TEST(MarketPulse, AMarketWithoutAReadingCannotBeScored) {
    const MarketSnapshotService service;
    Json market = example_market(20.0);
    // A missing reading must raise an error and not count as zero, which would pass as a weak
    // market.
    market.erase("up_volume_pct");
    EXPECT_THROW(service.market_pulse(market), MarketSnapshotError);
    Json text = example_market(20.0);
    // Text that looks like a number is refused too, so readings are not converted from strings.
    text["breadth_pct"] = "60";
    EXPECT_THROW(service.trading_confidence(text), MarketSnapshotError);
    // Readings written as reals (older payloads) score like integers.
    Json reals = example_market(20.0);
    reals["breadth_pct"] = 60.0;
    EXPECT_EQ(service.market_pulse(reals), 54);
}

TEST(MarketSnapshot, LogsCompletionAndBothComponentMaps) {
    test::TempDir dir;
    // Must be set before configure_logging() so that the log goes to the temporary directory.
    // Being declared after dir, it is also destroyed first, while the directory still exists.
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    const auto path = configure_logging();
    Universe universe;
    universe.add("AAA", rising());
    universe.build("NASDAQ");
    // The log is closed before it is read, so that lines still held in a buffer cannot be missing
    // from the text.
    shutdown_logging();
    const std::string log = test::read_file(path);
    EXPECT_NE(log.find("| INFO | corvane_pro.market_snapshot | MarketSnapshot complete market=NASDAQ universe=1 "
                       "analyzed=1 updated=2026-07-17T06:42:05-04:00\n"),
              std::string::npos)
        << log;
    // The only symbol advances, so breadth is 100 and its part is 100 x 0.18 = 18.0.
    EXPECT_NE(log.find("| corvane_pro.market_snapshot | Verire Vivev components market=NASDAQ {'breadth': 18.0, "),
              std::string::npos)
        << log;
    // The steady climb has almost no volatility and reads as the lower bound of 10, which is under
    // 18 and adds 2. The closing brace and newline also show that this key comes last.
    EXPECT_NE(log.find("'volatility_adjustment': 2}\n"), std::string::npos) << log;
    EXPECT_NE(log.find("| corvane_pro.market_snapshot | Rizuzer Uzavazediz components market=NASDAQ {'market_pulse': "),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace corvane
