/*
 * Checks the second-phase engines: two read a JSON row alone, while the breakout engine combines a
 * row with component scores produced beforehand. Those scores are passed as literals that equal
 * the results of the other engines for the same empty and live rows, so a change in an earlier
 * engine's expected score has to be carried over here by hand. The remaining tests vary one flag
 * or input at a time to expose defaults, ceilings, penalties and the precedence of trigger states.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/engine/analytics.h"
#include "rows.h"

namespace corvane {
namespace {

using test::empty_row;
using test::live_row;

// Six adjacent int parameters make a swapped pair compile without complaint, so keep the order
// when adding cases. The market and sector supports are not set here and keep the values
// BreakoutScores starts with.
BreakoutScores scores(int multi, int relative, int volume, int consolidation, int institutional, int volatility) {
    BreakoutScores s;
    s.multi_timeframe_score = multi;
    s.relative_strength_score = relative;
    s.volume_score = volume;
    s.consolidation_score = consolidation;
    s.institutional_score = institutional;
    s.volatility_score = volatility;
    return s;
}

TEST(PhaseTwoEngines, EmptyRow) {
    const AnalyticsResult institutional = InstitutionalActivityEngine().analyze(empty_row());
    EXPECT_EQ(institutional.score, 45);
    EXPECT_EQ(institutional.confidence, 58);
    EXPECT_EQ(institutional.label, "Distribution Risk");
    EXPECT_EQ(institutional.metrics["distribution_risk"], 58);
    EXPECT_EQ(institutional.evidence, (std::vector<std::string>{"Accumulation days: 1", "Distribution days: 2",
                                                                "Up/down volume ratio: 0.91", "Closing strength: 50"}));

    const AnalyticsResult volatility = VolatilityExpansionEngine().analyze(empty_row());
    EXPECT_EQ(volatility.score, 50);
    EXPECT_EQ(volatility.confidence, 60);
    EXPECT_EQ(volatility.label, "Neutral");
    EXPECT_EQ(volatility.metrics["compression_score"], 50);
    EXPECT_EQ(volatility.metrics["expansion_probability"], 50);
    EXPECT_EQ(volatility.evidence, (std::vector<std::string>{"Compression score: 50", "ATR percentile: 48",
                                                             "Expansion probability: 50", "No extension penalty"}));

    // Confidence falls by 0.65 for each point between the highest and lowest component. Here that
    // is 55 - 35 = 20, so 92 - 13 = 79.
    const AnalyticsResult breakout = BreakoutProbabilityEngine().analyze(empty_row(), scores(55, 54, 42, 35, 45, 50));
    EXPECT_EQ(breakout.score, 44);
    EXPECT_EQ(breakout.confidence, 79);
    EXPECT_EQ(breakout.label, "Low");
    EXPECT_EQ(breakout.metrics["trigger_status"], "Unconfirmed");
    EXPECT_EQ(breakout.evidence,
              (std::vector<std::string>{"Consolidation quality: 35", "Volume intelligence: 42",
                                        "Institutional activity: 45", "Trigger status: Unconfirmed"}));
}

TEST(PhaseTwoEngines, LiveRow) {
    const AnalyticsResult institutional = InstitutionalActivityEngine().analyze(live_row());
    EXPECT_EQ(institutional.score, 77);
    EXPECT_EQ(institutional.confidence, 64);
    EXPECT_EQ(institutional.label, "Accumulation");
    EXPECT_EQ(institutional.metrics["distribution_risk"], 28);  // 28.5 rounds to even
    EXPECT_EQ(institutional.evidence[2], "Up/down volume ratio: 1.31");

    const AnalyticsResult volatility = VolatilityExpansionEngine().analyze(live_row());
    EXPECT_EQ(volatility.score, 73);
    EXPECT_EQ(volatility.confidence, 60);
    EXPECT_EQ(volatility.label, "Neutral");
    EXPECT_EQ(volatility.metrics["compression_score"], 68);
    EXPECT_EQ(volatility.metrics["expansion_probability"], 79);
    EXPECT_EQ(volatility.evidence[1], "ATR percentile: 37");

    // The components span 72 to 82, a dispersion of 10. A ready row starts from 97 rather than 92,
    // which gives 97 - 6.5 = 90.5.
    const AnalyticsResult breakout = BreakoutProbabilityEngine().analyze(live_row(), scores(79, 82, 72, 82, 77, 73));
    EXPECT_EQ(breakout.score, 82);
    EXPECT_EQ(breakout.confidence, 90);  // 90.5 rounds to even
    EXPECT_EQ(breakout.label, "High");
    // Comparing the whole object also fails on an extra or missing metric. Both supports show 65
    // although the helper did not set them.
    EXPECT_EQ(breakout.metrics, Json::parse(R"({"probability": 82, "trigger_status": "Ready",
        "component_dispersion": 10, "market_support": 65, "sector_support": 65})"));
}

// The day counts are absent from both rows, so the flag alone moves them from 1 and 2 to 3 and 0.
// The risk then falls as the balance grows: 0.55 x 71 = 39.05 is taken off 100, and the two other
// terms leave 39.05, rounded to 39.
TEST(InstitutionalActivityEngine, AccumulationFlagChoosesTheDefaultDayCounts) {
    const AnalyticsResult with_flag = InstitutionalActivityEngine().analyze(Json{{"institutional_accumulation", true}});
    EXPECT_EQ(with_flag.evidence[0], "Accumulation days: 3");
    EXPECT_EQ(with_flag.evidence[1], "Distribution days: 0");
    // balance 71: 100 - 39.05 - 12.5 - 9.4
    EXPECT_EQ(with_flag.metrics["distribution_risk"], 39);
    const AnalyticsResult without = InstitutionalActivityEngine().analyze(empty_row());
    EXPECT_EQ(without.evidence[0], "Accumulation days: 1");
    EXPECT_EQ(without.evidence[1], "Distribution days: 2");
}

// Day counts are read as whole numbers: 5.9 loses its fraction instead of becoming 6, and the text
// "0" is accepted as zero, which replaces the default. With strong readings throughout, the risk
// drops to 11 and the top label is reached, whereas the live row, with a score of 77 and a risk of
// 28, stops at "Accumulation".
TEST(InstitutionalActivityEngine, StrongAccumulationNeedsLowDistributionRisk) {
    const Json row = Json::parse(R"({"institutional_accumulation": true, "closing_strength": 100, "volume_score": 100,
        "relative_strength": 100, "up_down_volume_ratio": 2, "accumulation_days": 5.9, "distribution_days": "0"})");
    const AnalyticsResult result = InstitutionalActivityEngine().analyze(row);
    EXPECT_EQ(result.score, 98);  // 97.5 rounds to even
    EXPECT_EQ(result.metrics["distribution_risk"], 11);
    EXPECT_EQ(result.confidence, 94);
    EXPECT_EQ(result.label, "Strong Accumulation");
    EXPECT_EQ(result.evidence[0], "Accumulation days: 5");  // truncated
}

TEST(VolatilityExpansionEngine, ExtensionPenaltyAndAtrCeiling) {
    const Json strong = Json::parse(R"({"setup_quality": 100, "trend_score": 100, "breakout_ready": true})");
    const AnalyticsResult ready = VolatilityExpansionEngine().analyze(strong);
    EXPECT_EQ(ready.metrics["compression_score"], 89);
    EXPECT_EQ(ready.metrics["expansion_probability"], 100);
    EXPECT_EQ(ready.label, "Expansion Ready");

    // The copy differs from the strong row in one flag, so the fall from 100 to 82 and the weaker
    // label come from the extension penalty alone.
    Json extended_row = strong;
    extended_row["extended"] = true;
    const AnalyticsResult extended = VolatilityExpansionEngine().analyze(extended_row);
    EXPECT_EQ(extended.metrics["expansion_probability"], 82);
    EXPECT_EQ(extended.label, "Squeeze Building");
    EXPECT_EQ(extended.evidence[3], "Price is extended");

    // Percentiles above 100 are scored as 100, which is why both rows must give the same score.
    // The evidence still prints the raw 150, so the ceiling belongs to the calculation and not to
    // the reported reading.
    const AnalyticsResult capped = VolatilityExpansionEngine().analyze(Json{{"atr_percentile", 100}});
    const AnalyticsResult above = VolatilityExpansionEngine().analyze(Json{{"atr_percentile", 150}});
    EXPECT_EQ(above.metrics["compression_score"], 32);
    EXPECT_EQ(above.score, capped.score);
    EXPECT_EQ(above.confidence, 72);
    EXPECT_EQ(above.evidence[1], "ATR percentile: 150");
}

// Equal components give zero dispersion, so confidence shows the flags alone: 92 as a base, 5 more
// when ready, 10 less when extended. Components count for 0.9 of the probability and the supports
// for 0.1; readiness adds 5, its absence costs 4. At 66 and ready: 59.4 + 6.5 + 5 = 70.9. At 80
// and not ready: 72 + 6.5 - 4 = 74.5, a tie that rounds down to 74.
TEST(BreakoutProbabilityEngine, TriggerStatusRules) {
    struct Case {
        Json row;
        BreakoutScores scores;
        int probability;
        int confidence;
        std::string status;
        std::string label;
    };
    const std::vector<Case> cases = {
        // extended and ready: never "Ready", whatever the probability
        {{{"breakout_ready", true}, {"extended", true}},
         scores(100, 100, 100, 100, 100, 100),
         82,
         87,
         "Developing",
         "High"},
        // a triggered breakout wins over everything
        {{{"breakout_triggered", true}, {"extended", true}}, scores(0, 0, 0, 0, 0, 0), 0, 82, "Triggered", "Low"},
        {{{"breakout_ready", true}}, scores(100, 100, 100, 100, 100, 100), 100, 97, "Ready", "Very High"},
        // 70.9: just short of the readiness bound
        {{{"breakout_ready", true}}, scores(66, 66, 66, 66, 66, 66), 71, 97, "Developing", "Moderate"},
        {{{"breakout_ready", false}}, scores(80, 80, 80, 80, 80, 80), 74, 92, "Developing", "High"},  // 74.5
    };
    // The status is checked apart from the label because they follow different rules: a triggered
    // row can still be "Low", and an unready one "High".
    for (const Case& c : cases) {
        const AnalyticsResult result = BreakoutProbabilityEngine().analyze(c.row, c.scores);
        EXPECT_EQ(result.score, c.probability) << c.row.dump();
        EXPECT_EQ(result.confidence, c.confidence) << c.row.dump();
        EXPECT_EQ(result.metrics["trigger_status"], c.status) << c.row.dump();
        EXPECT_EQ(result.label, c.label) << c.row.dump();
    }
}

TEST(BreakoutProbabilityEngine, SupportsEnterTheProbability) {
    BreakoutScores s = scores(60, 60, 60, 60, 60, 60);
    // Taken before the supports are changed, because the same struct is reused for the second
    // call.
    const int with_defaults = BreakoutProbabilityEngine().analyze(Json::object(), s).score;
    s.market_support = 100;
    s.sector_support = 100;
    EXPECT_EQ(with_defaults, 56);  // 56.49999999999999 from left-to-right addition
    // Raising both supports from 65 to 100 adds 0.1 x 35 = 3.5 points, from about 56.5 to about
    // 60. The tiny shortfall in the sum disappears in rounding; truncating would give 59.
    EXPECT_EQ(BreakoutProbabilityEngine().analyze(Json::object(), s).score, 60);  // 59.99999999999999
}

}  // namespace
}  // namespace corvane
