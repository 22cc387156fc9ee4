/*
 * Feeds JSON rows to the four first-phase engines and compares the score, confidence, label,
 * evidence text and metrics they return with worked-out numbers. The shared empty and live rows
 * pin down typical output, while small hand-written rows isolate a weight, a bonus, a default or a
 * rounding step. Each engine is given the row directly and none receives another's result, so the
 * order of calls matters just in the last test, where the first engine to meet a bad value ends
 * the run. Scores are rounded with ties to the even integer, so several inputs sit on or beside a
 * half.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/engine/analytics.h"
#include "corvane_pro/utils/numeric.h"
#include "rows.h"

namespace corvane {
namespace {

using test::empty_row;
using test::live_row;
using test::with;

struct Expected {
    int score;
    int confidence;
    std::string label;
};

// Compares the three headline fields with non-fatal checks, so one mismatch does not hide the
// other two. The name is printed on failure, which tells apart the engines or table rows that
// share this helper.
void expect_result(const AnalyticsResult& result, const Expected& expected, const std::string& name) {
    EXPECT_EQ(result.score, expected.score) << name;
    EXPECT_EQ(result.confidence, expected.confidence) << name;
    EXPECT_EQ(result.label, expected.label) << name;
}

TEST(Clamp, RoundsTiesToEvenThenBounds) {
    EXPECT_EQ(clamp_score(92.5), 92);
    EXPECT_EQ(clamp_score(93.5), 94);
    EXPECT_EQ(clamp_score(-3), 0);
    EXPECT_EQ(clamp_score(100.4), 100);
}

TEST(PhaseOneEngines, EmptyRowUsesTheDefaults) {
    const Json row = empty_row();
    const AnalyticsResult multi = MultiTimeframeEngine().analyze(row);
    // All three readings fall back to 50, so the weighted mean is 50 and the zero spread adds 5,
    // giving 55.
    expect_result(multi, {55, 100, "Conflicted"}, "multi");
    EXPECT_EQ(multi.evidence, (std::vector<std::string>{"Daily: 50", "Four Hour: 50", "One Hour: 50"}));
    EXPECT_EQ(multi.metrics, Json::parse(R"({"spread": 0, "daily": 50, "four_hour": 50, "one_hour": 50})"));

    const AnalyticsResult relative = RelativeStrengthEngine().analyze(row);
    // With every component at 50 the weighted sum is 50. Equal periods count as improving and add
    // 4, hence 54.
    expect_result(relative, {54, 92, "Neutral"}, "relative");
    EXPECT_EQ(relative.evidence,
              (std::vector<std::string>{"5-day strength 50", "20-day strength 50", "Sector-relative strength 50",
                                        "Relative strength is improving"}));

    const AnalyticsResult volume = VolumeIntelligenceEngine().analyze(row);
    expect_result(volume, {42, 65, "Weak"}, "volume");
    EXPECT_EQ(volume.evidence, (std::vector<std::string>{"Relative volume 0.71x", "Closing strength 50",
                                                         "No confirmed volume dry-up", "No accumulation signal"}));

    const AnalyticsResult consolidation = ConsolidationAnalyzer().analyze(row);
    // Without prices the compression score equals the setup quality: 0.45 x 50 + 0.25 x 50 = 35,
    // and neither structural bonus applies.
    expect_result(consolidation, {35, 70, "Loose"}, "consolidation");
    EXPECT_EQ(consolidation.evidence,
              (std::vector<std::string>{"Setup quality 50", "Recent range 0.0%", "Range contraction not confirmed",
                                        "Higher lows not confirmed"}));
}

TEST(PhaseOneEngines, LiveRow) {
    const Json row = live_row();
    // The weighted mean is (0.4 x 81 + 0.3 x 76 + 0.2 x 70) / 0.9 = 76.89, and the spread of 11
    // adds 2, giving 78.89. Confidence is 100 - 1.5 x 11 + 3 x 3 = 92.5.
    const AnalyticsResult multi = MultiTimeframeEngine().analyze(row);
    expect_result(multi, {79, 92, "Mixed"}, "multi");  // confidence 92.5 rounds to even
    EXPECT_EQ(multi.evidence, (std::vector<std::string>{"Daily: 81", "Four Hour: 76", "One Hour: 70"}));

    const AnalyticsResult relative = RelativeStrengthEngine().analyze(row);
    expect_result(relative, {82, 92, "Outperforming"}, "relative");

    const AnalyticsResult volume = VolumeIntelligenceEngine().analyze(row);
    expect_result(volume, {72, 70, "Constructive"}, "volume");
    EXPECT_EQ(volume.evidence,
              (std::vector<std::string>{"Relative volume 1.03x", "Closing strength 81",
                                        "Volume dry-up supports the base", "Accumulation signal present"}));

    const AnalyticsResult consolidation = ConsolidationAnalyzer().analyze(row);
    // 0.45 x 74 + 0.25 x 82 is 53.8; contraction adds 10, higher lows 8 and readiness 10, which
    // makes 81.8 and rounds to 82.
    expect_result(consolidation, {82, 96, "Breakout Ready"}, "consolidation");
    EXPECT_EQ(consolidation.evidence,
              (std::vector<std::string>{"Setup quality 74", "Recent range 2.2%", "Range contraction detected",
                                        "Higher-low behavior present"}));
    EXPECT_EQ(consolidation.metrics["compression_score"], 82);
    EXPECT_EQ(consolidation.metrics["range_contraction"], true);
    EXPECT_EQ(consolidation.metrics["higher_lows"], true);
}

TEST(MultiTimeframeEngine, WeightsSpreadBonusAndTimeframeCount) {
    struct Case {
        Json timeframes;
        Json trend_score;
        Expected expected;
    };
    const std::vector<Case> cases = {
        // weighted 78.89, spread 20: no bonus
        {Json::parse(R"({"daily": 80, "four_hour": 70, "one_hour": 90})"), nullptr, {79, 79, "Mixed"}},
        // the fourth timeframe counts with weight 0.1 and three more confidence points
        {Json::parse(R"({"daily": 90, "four_hour": 80, "one_hour": 80, "fifteen_minute": 74})"),
         nullptr,
         {83, 88, "Aligned"}},
        {Json::parse(R"({"daily": 90, "four_hour": 80, "one_hour": 80})"), nullptr, {86, 94, "Aligned"}},
        // a spread of 30 or more costs 6 points
        {Json::parse(R"({"daily": 90, "one_hour": 60})"), nullptr, {74, 61, "Mixed"}},
        // no timeframe present: three readings of the trend score, truncated
        {Json::object(), 71.9, {76, 100, "Mixed"}},
        {nullptr, 90, {95, 100, "Aligned"}},
        // text readings are taken when whole
        {Json::parse(R"({"daily": "62"})"), nullptr, {67, 100, "Mixed"}},
    };
    for (const Case& c : cases) {
        Json row = Json::object();
        // A null in the table means the key is left out of the row. Storing the null instead would
        // test something else, since a present null reading is an error rather than a request for
        // the default.
        if (!c.timeframes.is_null()) row["timeframes"] = c.timeframes;
        if (!c.trend_score.is_null()) row["trend_score"] = c.trend_score;
        expect_result(MultiTimeframeEngine().analyze(row), c.expected, row.dump());
    }
}

TEST(MultiTimeframeEngine, FifteenMinuteReadingIsEvidencedLast) {
    const Json row = Json::parse(R"({"timeframes": {"fifteen_minute": 70, "daily": 80}})");
    const AnalyticsResult result = MultiTimeframeEngine().analyze(row);
    EXPECT_EQ(result.evidence, (std::vector<std::string>{"Daily: 80", "Fifteen Minute: 70"}));
    // (32 + 7) / 0.5 = 78, spread 10: +2
    EXPECT_EQ(result.score, 80);
    EXPECT_EQ(result.confidence, 91);  // 100 - 15 + 6
    EXPECT_EQ(result.label, "Aligned");
}

// The single value stands in for all five components, so the weighted sum is the value itself,
// apart from floating-point error, and the improving bonus of 4 goes on top. The addition order
// decides the 33.5 case: an exact 37.5 would round to 38, but the sum falls just below it and
// gives 37.
TEST(RelativeStrengthEngine, OnlyRelativeStrengthAddsTheImprovingBonus) {
    const std::vector<std::pair<double, int>> cases = {
        {0, 4},
        {50, 54},
        {78, 82},
        {96, 100},
        {33, 37},
        // 33.5 x (0.25 + 0.30 + 0.20 + 0.15 + 0.10) added left to right is 33.49999999999999
        {33.5, 37},
        {34.5, 38},  // 38.5: ties go to the even integer
        {35.5, 40},
    };
    for (const auto& [x, expected] : cases) {
        const AnalyticsResult result = RelativeStrengthEngine().analyze(Json{{"relative_strength", x}});
        EXPECT_EQ(result.score, expected) << x;
        EXPECT_EQ(result.confidence, 92) << x;
    }
}

// Each specific reading replaces the base of 70, including the sector value given as text.
// Confidence drops with the gap between the highest and lowest component, here 100 - 60 = 40. The
// evidence shows 80.4 as 80, while the score uses the unrounded value.
TEST(RelativeStrengthEngine, PeriodsSectorAndMarketOverrideTheBase) {
    const Json row = Json::parse(R"({"relative_strength": 70,
        "relative_strength_periods": {"five_day": 90, "twenty_day": 80.4, "sixty_day": 85},
        "sector_relative_strength": "60", "market_relative_strength": 100})");
    const AnalyticsResult result = RelativeStrengthEngine().analyze(row);
    // 22.5 + 24.12 + 17 + 9 + 10, not improving (80.4 < 85)
    EXPECT_EQ(result.score, 83);
    EXPECT_EQ(result.confidence, 70);  // 92 - 40 x 0.55
    EXPECT_EQ(result.label, "Outperforming");
    EXPECT_EQ(result.evidence,
              (std::vector<std::string>{"5-day strength 90", "20-day strength 80", "Sector-relative strength 60",
                                        "Relative strength is not uniformly improving"}));
}

// The dry-up of 0 is a real reading, not a missing one. Treating zero as absent would bring the
// default back in and change both the score and the third evidence line.
TEST(VolumeIntelligenceEngine, RicherInputsRaiseConfidence) {
    const Json row = Json::parse(R"({"volume_score": 80, "relative_volume": 2.5, "closing_strength": 90,
        "volume_acceleration": 10, "volume_dry_up": 0, "breakout_ready": true, "institutional_accumulation": true})");
    const AnalyticsResult result = VolumeIntelligenceEngine().analyze(row);
    // 28 + 25 + 18 + 6 + 0 + 5: the explicit dry-up of 0 wins over the default
    EXPECT_EQ(result.score, 82);
    EXPECT_EQ(result.confidence, 95);
    EXPECT_EQ(result.label, "Constructive");
    EXPECT_EQ(result.evidence[0], "Relative volume 2.50x");
    EXPECT_EQ(result.evidence[2], "No confirmed volume dry-up");
}

// Five prices are too few to measure a range, so the range stays 0.0 even though the series climbs
// from 10 to 14. Contraction and higher lows are then inferred from the other inputs: 0.45 x 80 +
// 0.25 x 80 + 10 + 8 = 74.
TEST(ConsolidationAnalyzer, FewerThanSixPricesUseTheStructuredInputs) {
    const Json row = Json::parse(R"({"price_series": [10, 11, 12, 13, 14], "setup_quality": 80, "trend_score": 65})");
    const AnalyticsResult result = ConsolidationAnalyzer().analyze(row);
    EXPECT_EQ(result.metrics["price_range_pct"], 0.0);
    EXPECT_EQ(result.metrics["compression_score"], 80.0);  // equal to the setup quality
    EXPECT_EQ(result.metrics["range_contraction"], true);
    EXPECT_EQ(result.metrics["higher_lows"], true);
    EXPECT_EQ(result.score, 74);       // 36 + 20 + 10 + 8
    EXPECT_EQ(result.confidence, 83);  // 70 + 5 + 8
    EXPECT_EQ(result.label, "Developing");
    EXPECT_EQ(result.evidence[1], "Recent range 0.0%");
}

// A flat recent range gives a compression score of 100, worth 25 points, and equal lows still earn
// the 8 for higher lows. With setup 78 and readiness the sum is 35.1 + 25 + 8 + 10 = 78.1, enough
// for "Breakout Ready"; setup 76 gives 77.2 and falls short. The first two rows differ just in the
// readiness flag, so they show which label wins when the base is also of high quality.
TEST(ConsolidationAnalyzer, ReadinessIsTestedBeforeTheHighQualityBase) {
    struct Case {
        std::vector<double> prices;
        int setup;
        bool ready;
        int score;
        std::string label;
    };
    const std::vector<Case> cases = {
        // contraction and higher lows on a flat recent range
        {{4, 6, 5, 5, 5, 5, 5, 5}, 100, false, 88, "High-Quality Base"},
        {{4, 6, 5, 5, 5, 5, 5, 5}, 100, true, 98, "Breakout Ready"},
        // no early range: no contraction
        {{5, 5, 5, 5, 5, 5}, 78, true, 78, "Breakout Ready"},
        {{5, 5, 5, 5, 5, 5}, 78, false, 68, "Developing"},
        {{5, 5, 5, 5, 5, 5}, 76, true, 77, "Developing"},
    };
    for (const Case& c : cases) {
        const Json row = {{"price_series", c.prices}, {"setup_quality", c.setup}, {"breakout_ready", c.ready}};
        const AnalyticsResult result = ConsolidationAnalyzer().analyze(row);
        EXPECT_EQ(result.score, c.score) << row.dump();
        EXPECT_EQ(result.label, c.label) << row.dump();
    }
}

// A missing key gets a default, but a key that is present with an unusable value must raise an
// error. The reported key is a path: a member of an object is joined with a dot, an array element
// carries its zero-based index, as in "price_series[1]".
TEST(AnalyticsEngines, UnreadablePresentValuesAbortTheAnalysisNamingTheKey) {
    struct Case {
        Json changes;
        std::string key;
    };
    const std::vector<Case> cases = {
        {{{"relative_strength", nullptr}}, "relative_strength"},
        {{{"volume_score", "high"}}, "volume_score"},
        {{{"trend_score", "72.5"}}, "trend_score"},  // an integer is read from it
        {{{"price_series", "20.0"}}, "price_series"},
        {{{"price_series", Json::array({20.0, "x"})}}, "price_series[1]"},
        {{{"timeframes", {{"daily", nullptr}}}}, "timeframes.daily"},
        {{{"setup_quality", Json::array()}}, "setup_quality"},
    };
    const MultiTimeframeEngine multi;
    const RelativeStrengthEngine relative;
    const VolumeIntelligenceEngine volume;
    const ConsolidationAnalyzer consolidation;
    for (const Case& c : cases) {
        // The change is laid over a complete live row, so the altered key is the one value that
        // can fail, whichever engine reads it first.
        const Json row = with(live_row(), c.changes);
        const Json before = row;
        try {
            multi.analyze(row);
            relative.analyze(row);
            volume.analyze(row);
            consolidation.analyze(row);
            // Reached when none of the four engines throws; without it a silently accepted value
            // would pass the test.
            ADD_FAILURE() << "no error for " << c.key;
        } catch (const RowValueError& error) {
            EXPECT_EQ(error.key(), c.key);
        }
        // Checked after the catch, so it also proves that an analysis abandoned halfway leaves its
        // input untouched.
        EXPECT_EQ(row, before);
    }
}

}  // namespace
}  // namespace corvane
