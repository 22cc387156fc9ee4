/*
 * Pins down how seven component scores, four confidences and a few risk signals become one
 * decision: score, readiness, confidence, risk, tier, tags, verdict and evidence. Complete worked
 * rows come first and compare the whole result, then narrow tests isolate one rule each, such as
 * tie order, clamping, the penalty cap and the level bounds. Inputs are built by one helper and
 * handed to the engine directly, with the extended flag travelling separately in the JSON row. The
 * tier and weight tests use the engine's static parts without an analysis.
 */
#include "corvane_pro/engine/decision_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Both arrays are positional, so a swapped number compiles and silently changes the case. For the
// "live" row, {79, 82, 72, 82, 77, 73, 82} gives volume 72, institutional 77 and volatility 73;
// {92, 64, 60, 90} gives the timeframe confidence 92 and the breakout confidence 90.
DecisionInputs inputs(std::array<int, 7> s, std::array<int, 4> confidences, int distribution_risk,
                      int expansion_probability, std::string label, std::string trigger) {
    DecisionInputs in;
    in.multi_timeframe_score = s[0];
    in.relative_strength_score = s[1];
    in.volume_score = s[2];
    in.consolidation_score = s[3];
    in.institutional_score = s[4];
    in.volatility_score = s[5];
    in.breakout_score = s[6];
    in.multi_timeframe_confidence = confidences[0];
    in.institutional_confidence = confidences[1];
    in.volatility_confidence = confidences[2];
    in.breakout_confidence = confidences[3];
    in.distribution_risk = distribution_risk;
    in.expansion_probability = expansion_probability;
    in.multi_timeframe_label = std::move(label);
    in.breakout_trigger_status = std::move(trigger);
    return in;
}

// The expected result is filled by position: score, readiness, tags, tier, confidence, risk, risk
// level, verdict, evidence.
struct WorkedRow {
    std::string name;
    bool extended;
    DecisionInputs in;
    DecisionResult expected;
};

TEST(DecisionEngine, WorkedRows) {
    // For "live", risk is 18 + 28 x 0.42 = 29.76, so 30, and the extended flag adds 24, giving
    // 53.76, so 54. Confidence is the mean of the four confidences less 0.65 times the deviation
    // of the scores: 76.5 - 0.65 x 3.98 = 73.9, so 74. Evidence keeps the four highest components,
    // so institutional 77 misses the "live" list behind timeframes at 79.
    const std::vector<WorkedRow> rows = {
        {"live",
         false,
         inputs({79, 82, 72, 82, 77, 73, 82}, {92, 64, 60, 90}, 28, 79, "Mixed", "Ready"),
         {79,
          79,
          {"Breakout", "Compression", "Institutional", "Relative Strength"},
          "A",
          74,
          30,
          "Low",
          "A breakout, compression setup is developing. Watch for final price and volume confirmation before entry.",
          {"Relative strength 82", "Consolidation quality 82", "Breakout probability 82",
           "Multi-timeframe alignment 79"}}},
        {"live, extended",
         true,
         inputs({79, 82, 72, 82, 77, 65, 61}, {92, 64, 60, 76}, 28, 61, "Mixed", "Developing"),
         {75,
          38,
          {"Compression", "Institutional", "Relative Strength", "Trend"},
          "C",
          68,
          54,
          "Moderate",
          "C compression, institutional opportunity, but the move is extended. Wait for a controlled reset before "
          "considering entry.",
          {"Relative strength 82", "Consolidation quality 82", "Multi-timeframe alignment 79",
           "Institutional activity 77"}}},
        {"strong",
         false,
         inputs({95, 99, 86, 88, 88, 85, 93}, {100, 64, 60, 88}, 24, 91, "Aligned", "Ready"),
         {91,
          90,
          {"Breakout", "Compression", "Institutional", "Relative Strength"},
          "Elite",
          75,
          28,
          "Low",
          "Elite breakout, compression setup with strong confirmation. Ready for disciplined execution while "
          "respecting "
          "low risk.",
          {"Relative strength 99", "Multi-timeframe alignment 95", "Breakout probability 93",
           "Institutional activity 88"}}},
        {"empty",
         false,
         inputs({55, 54, 42, 35, 45, 50, 44}, {100, 58, 60, 79}, 58, 50, "Conflicted", "Unconfirmed"),
         {47,
          21,
          {"Developing Setup"},
          "Watch",
          70,
          66,
          "High",
          "Watch developing setup candidate is not ready. Keep it on watch until structure and confirmation improve.",
          {"Multi-timeframe alignment 55", "Relative strength 54", "Volatility expansion 50",
           "Institutional activity 45"}}},
    };
    for (const WorkedRow& row : rows) {
        // The row carries just the extended flag; the scores reach the engine through the inputs.
        const DecisionResult result = DecisionEngine().analyze(Json{{"extended", row.extended}}, row.in);
        EXPECT_EQ(result.vorn_score, row.expected.vorn_score) << row.name;
        EXPECT_EQ(result.trade_readiness, row.expected.trade_readiness) << row.name;
        EXPECT_EQ(result.decision_confidence, row.expected.decision_confidence) << row.name;
        EXPECT_EQ(result.risk_score, row.expected.risk_score) << row.name;
        EXPECT_EQ(result.risk_level, row.expected.risk_level) << row.name;
        EXPECT_EQ(result.market_dna, row.expected.market_dna) << row.name;
        EXPECT_EQ(result.opportunity_tier, row.expected.opportunity_tier) << row.name;
        EXPECT_EQ(result.traders_verdict, row.expected.traders_verdict) << row.name;
        EXPECT_EQ(result.decision_evidence, row.expected.decision_evidence) << row.name;
        EXPECT_EQ(result.vorn_score_2(), result.vorn_score) << row.name;
    }
}

TEST(DecisionEngine, EqualEvidenceValuesAreOrderedByTextDescending) {
    // With seven equal values, the text alone decides which four remain. Descending order puts
    // "Volume" before "Volatility" and drops Institutional, Consolidation and Breakout.
    const DecisionResult result = DecisionEngine().analyze(
        Json::object(), inputs({70, 70, 70, 70, 70, 70, 70}, {70, 70, 70, 70}, 30, 70, "Mixed", "Ready"));
    EXPECT_EQ(result.decision_evidence,
              (std::vector<std::string>{"Volume intelligence 70", "Volatility expansion 70", "Relative strength 70",
                                        "Multi-timeframe alignment 70"}));
}

TEST(DecisionEngine, PenaltiesAndAdditionsStayWithinBounds) {
    // Every readiness penalty on weak scores stops at 0; every risk addition stops at 100.
    const DecisionResult worst = DecisionEngine().analyze(
        Json{{"extended", true}}, inputs({0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 100, 0, "Conflicted", "Unconfirmed"));
    EXPECT_EQ(worst.trade_readiness, 0);
    // Distribution risk 100 gives 18 + 42 = 60 and the extension makes it 84, so the remaining
    // additions have to carry the sum to the limit.
    EXPECT_EQ(worst.risk_score, 100);
    EXPECT_EQ(worst.risk_level, "Very High");
    EXPECT_EQ(worst.decision_confidence, 0);
    EXPECT_EQ(worst.market_dna, (std::vector<std::string>{"Extended"}));
    // The extended wording takes precedence over the "not ready" sentence that the Watch tier has
    // in the "empty" worked row.
    EXPECT_EQ(
        worst.traders_verdict,
        "Watch extended opportunity, but the move is extended. Wait for a controlled reset before considering entry.");
}

TEST(DecisionEngine, ConfidencePenaltyIsCappedAt22) {
    // the deviation of {0 x 3, 100 x 4} is 49.49: 0.65 x 49.49 > 22
    const DecisionResult result = DecisionEngine().analyze(
        Json::object(), inputs({0, 0, 0, 100, 100, 100, 100}, {90, 90, 90, 90}, 0, 100, "Mixed", "Triggered"));
    // The mean confidence is 90, so the cap leaves 90 - 22 = 68; without it the penalty of about
    // 32.2 would leave 58.
    EXPECT_EQ(result.decision_confidence, 68);
}

TEST(DecisionEngine, RiskLevelBounds) {
    // risk = 18 + distribution risk x 0.42 on otherwise healthy scores
    const std::vector<std::pair<int, std::string>> cases = {
        {33, "Low"},       // 31.86
        {35, "Moderate"},  // 32.7 -> 33
        {94, "Moderate"},  // 57.48
        {96, "High"},      // 58.32
    };
    for (const auto& [distribution_risk, level] : cases) {
        const DecisionResult result = DecisionEngine().analyze(
            Json::object(),
            inputs({80, 80, 80, 80, 80, 80, 80}, {80, 80, 80, 80}, distribution_risk, 80, "Mixed", "Ready"));
        EXPECT_EQ(result.risk_level, level) << distribution_risk;
    }
    const DecisionResult very_high = DecisionEngine().analyze(
        Json{{"extended", true}}, inputs({80, 80, 80, 80, 80, 80, 80}, {80, 80, 80, 80}, 88, 80, "Mixed", "Ready"));
    EXPECT_EQ(very_high.risk_score, 79);  // 18 + 36.96 + 24
    EXPECT_EQ(very_high.risk_level, "Very High");
}

TEST(DecisionEngine, TierTable) {
    struct Case {
        int score, readiness, risk;
        std::string tier;
    };
    // A tier needs a minimum score and readiness and, from A upwards, a maximum risk; missing one
    // condition drops the row to the next tier it satisfies. So 95/70/30 fails the readiness of 74
    // for A+ but meets the 64 for A. B accepts risk 100, and C looks at the score alone, which is
    // why 54 with perfect readiness is still Watch.
    const std::vector<Case> cases = {
        {90, 82, 45, "Elite"}, {90, 82, 46, "A+"}, {95, 70, 30, "A"},  // readiness below 74
        {84, 74, 58, "A+"},    {84, 74, 59, "A"},  {76, 64, 68, "A"}, {76, 64, 69, "B"},
        {66, 52, 100, "B"},    {66, 51, 0, "C"},   {55, 0, 100, "C"}, {54, 100, 0, "Watch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecisionEngine::opportunity_tier(c.score, c.readiness, c.risk), c.tier)
            << c.score << "/" << c.readiness << "/" << c.risk;
}

TEST(DecisionEngine, WeightsSumToOne) {
    double total = 0;
    for (const auto& weight : DecisionEngine::WEIGHTS) total += weight.weight;
    // The tolerance is needed because decimal weights are not exact in binary. A sum of one keeps
    // the weighted score on the same 0 to 100 scale as its components.
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_EQ(DecisionEngine::WEIGHTS.front().component, "multi_timeframe");
    EXPECT_EQ(DecisionEngine::WEIGHTS.back().component, "breakout");
}

}  // namespace
}  // namespace corvane
