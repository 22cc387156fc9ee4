/*
 * Pins the row that SymbolScorer builds from daily bars and an optional live snapshot: which keys
 * it has, and the numbers at which each score or flag changes. Most tests start from a flat or
 * linear run of closes, change a value or two near the end and call score(), so the expected
 * numbers can be worked out by hand. A shared scorer with a fixed clock makes the staleness
 * results repeatable. When a snapshot carries a usable price, it stands in for the last close
 * before averages, returns and flags are computed.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/symbol_scoring.h"
#include "support/bar_fixtures.h"

namespace corvane {
namespace {

using namespace std::chrono;

// 15:00 UTC, which is 11:00 in New York under daylight saving time and so inside regular trading
// hours. The trade times in the snapshots below are measured against this moment: 14:59:30Z is 30
// seconds old.
const MarketTime TUESDAY_11_NY = MarketTime{sys_days{year{2026} / July / 14}.time_since_epoch()} + hours{15};
const SymbolScorer SIP_SCORER("sip", "REAL-TIME SIP", TUESDAY_11_NY);

// Turns a missing row into an exception, so a test that expects a row fails with a message instead
// of dereferencing an empty optional. Tests of the missing row itself call the scorer directly.
Json score(const BarSeries& bars, const Json* snapshot = nullptr) {
    auto row = SIP_SCORER.score_symbol("ACME", bars, snapshot);
    if (!row) throw std::runtime_error("no row");
    return *row;
}

// Keys in the order in which the object holds them, so that comparing the lists checks the order
// as well.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// The limit counts usable closes, not bars: 30 bars with one close of 0 leave 29 and give no row,
// while 30 good ones do. At that length SMA200 has too little history, so it is null and its
// adjustment is neutral, not a penalty.
TEST(ScoreSymbol, NeedsThirtyPositiveCloses) {
    std::vector<double> closes = test::flat_closes(30);
    closes[10] = 0.0;  // a bar without a positive close does not count
    EXPECT_FALSE(SIP_SCORER.score_symbol("ACME", test::bars_from_closes(closes), nullptr));
    EXPECT_FALSE(SIP_SCORER.score_symbol("ACME", {}, nullptr));

    const Json row = score(test::bars_from_closes(test::flat_closes(30)));
    EXPECT_EQ(row["history_sessions"], 30);
    EXPECT_TRUE(row["sma200"].is_null());
    EXPECT_EQ(row["sma200_available"], false);
    EXPECT_EQ(row["sma200_trend_adjustment"], 0);
    EXPECT_EQ(row["long_term_trend"], "SMA200 unavailable");
}

TEST(ScoreSymbol, RowHoldsItsTwentyFiveKeysInOrder) {
    const Json row = score(test::bars_from_closes(test::flat_closes(40)));
    const std::vector<std::string> expected = {"symbol",
                                               "price",
                                               "data_feed",
                                               "data_feed_label",
                                               "price_as_of",
                                               "price_stale",
                                               "price_status",
                                               "history_sessions",
                                               "sma20",
                                               "sma50",
                                               "sma200",
                                               "sma200_available",
                                               "sma200_trend_adjustment",
                                               "long_term_trend",
                                               "return_20_session_pct",
                                               "return_60_session_pct",
                                               "relative_strength",
                                               "volume_score",
                                               "trend_score",
                                               "setup_quality",
                                               "extended",
                                               "breakout_ready",
                                               "institutional_accumulation",
                                               "price_series",
                                               "timeframes"};
    EXPECT_EQ(keys_of(row), expected);
    EXPECT_EQ(keys_of(row["timeframes"]), (std::vector<std::string>{"daily", "four_hour", "one_hour"}));
    EXPECT_EQ(row["symbol"], "ACME");
    EXPECT_EQ(row["data_feed"], "sip");
    EXPECT_EQ(row["data_feed_label"], "REAL-TIME SIP");
    // The series is cut to the latest 18 closes, though 40 bars went in.
    EXPECT_EQ(row["price_series"].size(), 18u);
}

// An absent feed becomes the text "unknown" instead of null, while the label is passed through as
// given.
TEST(ScoreSymbol, WithoutAFeedTheRowSaysUnknown) {
    const SymbolScorer scorer(std::nullopt, "MARKET DATA FEED UNAVAILABLE", TUESDAY_11_NY);
    const Json row = *scorer.score_symbol("ACME", test::bars_from_closes(test::flat_closes(30)), nullptr);
    EXPECT_EQ(row["data_feed"], "unknown");
    EXPECT_EQ(row["data_feed_label"], "MARKET DATA FEED UNAVAILABLE");
}

// The last close has index 199, so 60 sessions earlier is index 139 and 20 sessions earlier is
// 179. The returns are 110 / 100 = 1.10 and 110 / (110 / 1.05) = 1.05. The price also clears the
// averages: the 20-session one is (19 x 100 + 110) / 20 = 100.5.
TEST(ScoreSymbol, FivePercentOverTwentyAndTenOverSixtySessionsAboveAllAverages) {
    std::vector<double> closes = test::flat_closes(200);
    closes[200 - 61] = 100.0;         // 60 sessions before the last
    closes[200 - 21] = 110.0 / 1.05;  // 20 sessions before the last
    closes.back() = 110.0;
    const Json row = score(test::bars_from_closes(closes));
    EXPECT_EQ(row["return_20_session_pct"], 5.0);
    EXPECT_EQ(row["return_60_session_pct"], 10.0);
    EXPECT_EQ(row["sma200_trend_adjustment"], 8);
    EXPECT_EQ(row["long_term_trend"], "Above SMA200");
    EXPECT_EQ(row["trend_score"], 97);        // 50 + 11 + 8 + 10 + 10 + 8
    EXPECT_EQ(row["relative_strength"], 75);  // 50 + 15 + 10
    EXPECT_EQ(row["timeframes"]["daily"], 97);
}

// The comparison with SMA200 is strict: a price equal to the average gets -8, not 0 or +8. Raising
// the last close to 100.5 lifts the average to just 100.0025, so the price is then above it.
TEST(ScoreSymbol, PriceExactlyAtSma200IsBelowIt) {
    std::vector<double> closes = test::flat_closes(200);
    const Json at = score(test::bars_from_closes(closes));
    EXPECT_EQ(at["sma200"], 100.0);
    EXPECT_EQ(at["sma200_available"], true);
    EXPECT_EQ(at["sma200_trend_adjustment"], -8);
    EXPECT_EQ(at["long_term_trend"], "Below SMA200");
    // Flat history: no return, at both averages (-10 each) and at SMA200 (-8).
    EXPECT_EQ(at["trend_score"], 22);

    closes.back() = 100.5;
    const Json above = score(test::bars_from_closes(closes));
    EXPECT_EQ(above["sma200_trend_adjustment"], 8);
    EXPECT_EQ(above["long_term_trend"], "Above SMA200");

    // One close short of 200 the average is not taken over what there is; it is null.
    closes.pop_back();  // 199 closes
    EXPECT_TRUE(score(test::bars_from_closes(closes))["sma200"].is_null());
}

// The live price is not added as a further session: the series keeps 18 values, and its first is
// still index 22 of the closes, 100 + 22 x 0.5 = 111.
TEST(ScoreSymbol, LivePriceReplacesTheLastCloseAndWidensTheLastBar) {
    BarSeries bars = test::bars_from_closes(test::linear_closes(40, 100.0, 0.5));  // last close 119.5
    const Json snapshot = {{"latestTrade", {{"p", 125.0}, {"t", "2026-07-14T14:59:30Z"}}}};
    const Json row = score(bars, &snapshot);
    EXPECT_EQ(row["price"], 125.0);
    EXPECT_EQ(row["price_as_of"], "2026-07-14T14:59:30Z");
    EXPECT_EQ(row["price_stale"], false);
    EXPECT_EQ(row["price_status"], "As reported");
    EXPECT_EQ(row["price_series"].back(), 125.0);
    EXPECT_EQ(row["price_series"].front(), 119.5 - 17 * 0.5);
    // sma20 averages closes 110..119 of the bars before the last and the live 125.
    const double sma20 = (110.0 + 119.0) / 2 * 19 / 20 + 125.0 / 20;
    EXPECT_NEAR(row["sma20"].get<double>(), sma20, 1e-4);
    EXPECT_EQ(row["breakout_ready"], true);
}

// The two distances are from the averages to the price: (19 x 100 + 95) / 20 = 99.75 and, over all
// 40 closes since there are fewer than 50, (39 x 100 + 95) / 40 = 99.875. The deductions leave
// 77.94, which rounds to 78.
TEST(ScoreSymbol, LivePriceBelowTheLastLowBecomesTheLowAndAMissingLowIsReplaced) {
    const Json below = {{"latestTrade", {{"p", 95.0}, {"t", "2026-07-14T14:59:30Z"}}}};
    // Range 100 - 95 over 95, distances 4.75 / 95 and 4.875 / 95: 100 - 9.47 - 9 - 3.59.
    EXPECT_EQ(score(test::bars_from_closes(test::flat_closes(40)), &below)["setup_quality"], 78);

    BarSeries missing_low = test::bars_from_closes(test::flat_closes(40));
    missing_low.back().l = MISSING_VALUE;
    const Json at = {{"latestTrade", {{"p", 100.0}, {"t", "2026-07-14T14:59:30Z"}}}};
    EXPECT_EQ(score(missing_low, &at)["setup_quality"], 100);  // no range at all, not a range down to 0
    EXPECT_EQ(score(missing_low)["setup_quality"], 0);         // without a live price the low stays 0
}

// A close of 0 counts as no price, so the row falls back to the last bar's 119.5. The time goes
// with the price: the bar's older timestamp is neither shown nor used to call the row stale.
TEST(ScoreSymbol, ZeroDailyCloseIsNoLivePriceAndNeverStale) {
    const BarSeries bars = test::bars_from_closes(test::linear_closes(40, 100.0, 0.5));
    const Json snapshot = {{"dailyBar", {{"c", 0}, {"t", "2026-07-13T04:00:00Z"}}}};
    const Json row = score(bars, &snapshot);
    EXPECT_EQ(row["price"], 119.5);
    EXPECT_EQ(row["price_as_of"], "");
    EXPECT_EQ(row["price_stale"], false);
}

// The trade is 10 minutes and 1 second older than the scorer's clock. The price is flagged, not
// dropped.
TEST(ScoreSymbol, OldLivePriceInRegularHoursIsFlaggedForVerification) {
    const BarSeries bars = test::bars_from_closes(test::flat_closes(40));
    const Json snapshot = {{"latestTrade", {{"p", 101.0}, {"t", "2026-07-14T14:49:59Z"}}}};
    const Json row = score(bars, &snapshot);
    EXPECT_EQ(row["price_stale"], true);
    EXPECT_EQ(row["price_status"], "STALE \u2014 VERIFY");
}

// Every other bar has a volume of 1000, so 790 and 800 give ratios of 0.79 and 0.80; the limit
// itself counts as ready. Since each close is a new high, volume alone decides.
TEST(ScoreSymbol, VolumeRatioOfPointEightIsTheBreakoutThreshold) {
    const std::vector<double> closes = test::linear_closes(40, 100.0, 1.0);  // every close a new high
    const std::vector<std::pair<double, bool>> cases = {{790.0, false}, {800.0, true}};
    for (const auto& [last_volume, ready] : cases) {
        BarSeries bars = test::bars_from_closes(closes, 1000.0);
        bars.back().v = last_volume;
        EXPECT_EQ(score(bars)["breakout_ready"], ready) << last_volume;
    }
}

// The last bar's own high must stay out of the comparison. 137 x 0.97 is 132.89, so 134 passes and
// 132.5 does not; with the spike included the bar to clear would be 150 x 0.97 = 145.5 and 134
// would fail.
TEST(ScoreSymbol, BreakoutComparesWithTheHighOfTheTwentyBarsBeforeTheLast) {
    // Highs up to 137 before the last bar; the last bar spikes to 150 and closes at 134.
    BarSeries bars = test::bars_from_closes(test::linear_closes(40, 99.0, 1.0));
    bars.back().h = 150.0;
    bars.back().c = 134.0;
    EXPECT_EQ(score(bars)["breakout_ready"], true);  // 134 >= 137 x 0.97
    bars.back().c = 132.5;
    EXPECT_EQ(score(bars)["breakout_ready"], false);
}

// The volume ratio must reach 1.05 against an average of 1000, so 1050 passes and 1049 does not.
// An unchanged close is enough, but a fall of one cent rules it out even at double volume.
TEST(ScoreSymbol, AccumulationNeedsVolumeRatioAndANonFallingClose) {
    struct Case {
        double last_volume;
        double last_close;
        bool accumulation;
    };
    const std::vector<Case> cases = {{1050.0, 100.0, true}, {1049.0, 100.0, false}, {2000.0, 99.99, false}};
    for (const auto& c : cases) {
        std::vector<double> closes = test::flat_closes(40);
        closes.back() = c.last_close;
        BarSeries bars = test::bars_from_closes(closes, 1000.0);
        bars.back().v = c.last_volume;
        EXPECT_EQ(score(bars)["institutional_accumulation"], c.accumulation) << c.last_volume << " " << c.last_close;
    }
}

// The average covers the 20 volumes before the last one. Counted from the end they are bars 10 to
// 29, so the 0 of bar 10 makes it 19 x 1000 / 20 = 950. Dropping the volume together with the
// close would give a ratio of 1.0 and no accumulation.
TEST(ScoreSymbol, BarWithoutACloseShiftsTheVolumesAgainstTheCloses) {
    // 31 bars, bar 10 without a close: the volumes are those of the last 30 bars, so the
    // empty bar's volume of 0 sits inside the 20 sessions the average is taken over.
    std::vector<double> closes = test::flat_closes(31);
    closes[10] = 0.0;
    BarSeries bars = test::bars_from_closes(closes, 1000.0);
    bars[10].v = 0.0;
    const Json row = score(bars);
    EXPECT_EQ(row["history_sessions"], 30);
    EXPECT_EQ(row["institutional_accumulation"], true);  // 1000 / 950 >= 1.05
}

// The last close is part of the average it is measured against. 112.5 is 11.8% over 100.625, while
// 113 is 12.3% over 100.65.
TEST(ScoreSymbol, ExtendedAboveTwelvePercentOverSma20) {
    const std::vector<std::pair<double, bool>> cases = {{112.5, false}, {113.0, true}};
    for (const auto& [last, extended] : cases) {
        std::vector<double> closes = test::flat_closes(40);
        closes.back() = last;  // sma20 = (19 * 100 + last) / 20
        EXPECT_EQ(score(test::bars_from_closes(closes))["extended"], extended) << last;
    }
}

// A 4% rise over the flat closes gives the two scores in the comments. A fall to 50 is -50%, which
// would give 50 - 175 and 50 - 250, so both are held at 0.
TEST(ScoreSymbol, ShortTimeframesCompareWithTheTenthAndFifthCloseFromTheEnd) {
    std::vector<double> closes = test::flat_closes(40);
    closes.back() = 104.0;
    const Json frames = score(test::bars_from_closes(closes))["timeframes"];
    EXPECT_EQ(frames["four_hour"], 64);  // 50 + 0.04 * 350
    EXPECT_EQ(frames["one_hour"], 70);   // 50 + 0.04 * 500

    closes.back() = 50.0;
    const Json falling = score(test::bars_from_closes(closes))["timeframes"];
    EXPECT_EQ(falling["four_hour"], 0);
    EXPECT_EQ(falling["one_hour"], 0);
}

// Rounding works on the stored binary value. 0.125 is exact in binary and so a true tie:
// half-to-even gives 0.12 where half-up would give 0.13.
TEST(ScoreSymbol, RoundsHalfToEvenOnTheExactDouble) {
    const BarSeries bars = test::bars_from_closes(test::flat_closes(40, 2.675));
    const Json row = score(bars);
    EXPECT_EQ(row["price"], 2.67);  // the double 2.675 lies below the tie
    const Json snapshot = {{"latestTrade", {{"p", 0.125}, {"t", "2026-07-14T14:59:30Z"}}}};
    EXPECT_EQ(score(bars, &snapshot)["price"], 0.12);  // an exact tie goes to even
}

// The rise ends at 168 and the fall at 42, so all 80 closes stay positive and count. Both runs
// move far enough in 20 and 60 sessions to push the scores past either end of 0 to 100.
TEST(ScoreSymbol, ScoresAreClampedToTheScale) {
    const Json rising = score(test::bars_from_closes(test::linear_closes(80, 10.0, 2.0)));
    EXPECT_EQ(rising["relative_strength"], 100);
    EXPECT_EQ(rising["trend_score"], 100);
    const Json falling = score(test::bars_from_closes(test::linear_closes(80, 200.0, -2.0)));
    EXPECT_EQ(falling["relative_strength"], 0);
    EXPECT_EQ(falling["trend_score"], 0);
}

}  // namespace
}  // namespace corvane
