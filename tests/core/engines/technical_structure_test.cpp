/*
 * Checks how price history, moving averages, support, resistance and setup flags are turned into a
 * technical-structure verdict. Whole-row tests compare the six component scores, the overall score
 * and the generated sentences, and table tests then vary one rule at a time, such as level
 * distances, lifecycle precedence or average alignment. Input reading is tested separately,
 * because it tolerates bad prices and averages but refuses bad trend and setup scores. The rows
 * are built inside the tests, so no result depends on another test.
 */
#include "corvane_pro/engine/intelligence/technical_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/engine/row_reader.h"
#include "rows.h"

namespace corvane {
namespace {

using test::live_row;

// The order of the components matters: later tests read moving averages at index 1, support at
// index 3 and resistance at index 4.
std::vector<int> scores_of(const IntelligenceResult& result) {
    std::vector<int> scores;
    for (const ScoreComponent& component : result.components) scores.push_back(component.score);
    return scores;
}

TEST(TechnicalStructure, LiveRow) {
    const IntelligenceResult r = TechnicalStructureEngine().analyze(live_row());
    EXPECT_EQ(r.module, "Technical Structure Intelligence");
    // The 100 at index 1 comes from the averages that are present: price 22.5 is above 21.6 and
    // 20.8, and the 20-day is above the 50-day. The null 200-day average is left out and costs
    // nothing.
    EXPECT_EQ(scores_of(r), (std::vector<int>{81, 100, 100, 75, 82, 79}));
    EXPECT_EQ(r.score, 88);
    EXPECT_EQ(r.classification, "Strong");
    EXPECT_EQ(r.confidence_score, 97);  // richness 62
    EXPECT_EQ(r.confidence, ConfidenceLevel::VERY_HIGH);
    EXPECT_EQ(r.lifecycle, LifecycleState::READY);
    EXPECT_EQ(
        r.evidence,
        (std::vector<std::string>{
            "Price and key moving averages are aligned in a healthy bullish sequence.",
            "Recent price action is building higher highs and higher lows with controlled pullbacks.",
            "The source data marks the setup as breakout-ready, though a precise trigger price is not yet supplied.",
            "The dominant trend is healthy and supports continuation."}));
    EXPECT_TRUE(r.concerns.empty());
    // No concern was raised, yet a risk is still named. It speaks of support, whose 75 is the
    // lowest of the six scores.
    EXPECT_EQ(r.primary_risk, "Support is not close or clear enough to define risk efficiently.");
    // The row gives no support level, so the 50-day average of 20.8 serves as the reference,
    // printed with two decimals.
    EXPECT_EQ(r.invalidation, "A decisive loss of the 50-day trend reference near 20.80.");
    EXPECT_EQ(r.confirmation, "A decisive move through the established resistance area with confirming volume.");
    EXPECT_EQ(
        r.summary,
        "XYZ has a strong structure and is approaching a valid trigger. Price and key moving averages are aligned in "
        "a healthy bullish sequence. The technical structure score is 88/100. Support is not close or clear enough "
        "to define risk efficiently.");
    EXPECT_EQ(r.metrics["current_price"], 22.5);
    // A missing average stays null, and so does the distance derived from it; a zero would read as
    // a price sitting exactly on the average.
    EXPECT_EQ(r.metrics["sma200"], nullptr);
    EXPECT_EQ(r.metrics["price_history_count"], 18);
    EXPECT_EQ(r.metrics["distance_from_sma200_pct"], nullptr);
}

TEST(TechnicalStructure, EmptyRow) {
    const IntelligenceResult r = TechnicalStructureEngine().analyze(Json::object());
    // With no readings the components take cautious middle values, except the last one: without an
    // average to be stretched from, there is next to no extension penalty.
    EXPECT_EQ(scores_of(r), (std::vector<int>{50, 50, 50, 55, 56, 95}));  // 49.5 rounds to even
    EXPECT_EQ(r.score, 54);
    EXPECT_EQ(r.classification, "Mixed");
    // 31 is below the bound of 35 for LOW, so the level is INSUFFICIENT although the score is 54.
    EXPECT_EQ(r.confidence_score, 31);
    EXPECT_EQ(r.confidence, ConfidenceLevel::INSUFFICIENT);
    EXPECT_EQ(r.lifecycle, LifecycleState::EMERGING);
    // The only evidence comes from the one high component, the 95 for extension.
    EXPECT_EQ(r.evidence, (std::vector<std::string>{
                              "Price remains close enough to trend support to avoid a meaningful extension penalty."}));
    EXPECT_EQ(r.concerns, (std::vector<std::string>{
                              "Price-history detail is limited; setup quality is being used as the structural proxy.",
                              "Moving-average data is limited; trend evidence is being used as a cautious fallback.",
                              "The dominant trend is weak or deteriorating."}));
    EXPECT_EQ(r.primary_risk, "The trend may not be strong enough to support a dependable continuation move.");
    EXPECT_EQ(
        r.summary,
        "Unknown is beginning to form a constructive technical base. Price remains close enough to trend support to "
        "avoid a meaningful extension penalty. The technical structure score is 54/100. The trend may not be strong "
        "enough to support a dependable continuation move.");
    // With neither a support level nor a 50-day average there is no price to quote, so the
    // sentence describes the structure instead.
    EXPECT_EQ(r.invalidation,
              "A break of the most recent consolidation low or a clear failure of the higher-low structure.");
}

TEST(TechnicalStructure, ClosesWithSupportAndResistance) {
    const Json row = Json::parse(R"({"price_series": [10, 10.2, 10.1, 10.4, 10.6, 10.5, 10.9, 11.0],
        "support": 10.5, "resistance": 11.1, "breakout_ready": true})");
    const IntelligenceResult r = TechnicalStructureEngine().analyze(row);
    // Support lies (11 - 10.5) / 11 = 4.5% below the last close and scores 82. Resistance lies
    // 0.9% above it and scores 88 because the row is breakout-ready. No averages are given, so
    // index 1 is the fallback value of 50.
    EXPECT_EQ(scores_of(r), (std::vector<int>{76, 50, 100, 82, 88, 95}));  // trend 76.5 rounds to even
    EXPECT_EQ(r.score, 78);
    EXPECT_EQ(r.classification, "Constructive");
    EXPECT_EQ(r.confidence_score, 67);
    EXPECT_EQ(r.confidence, ConfidenceLevel::MODERATE);
    EXPECT_EQ(r.lifecycle, LifecycleState::READY);
    // Given levels are quoted in the texts: resistance in the confirmation and support in the
    // invalidation.
    EXPECT_EQ(r.confirmation, "A sustained move above 11.10, ideally with stronger participation.");
    EXPECT_EQ(r.invalidation, "A decisive close below structural support near 10.50.");
    EXPECT_EQ(r.metrics["current_price"], 11.0);  // the last close stands in for the price
}

TEST(TechnicalStructure, SupportAndResistanceDistances) {
    struct Case {
        double support;
        double resistance;
        bool ready;
        int support_score;
        int resistance_score;
    };
    // The price is 100, so the gap to a level is also its percentage. Support scores fall from 92
    // at 2% to 48 at 20%, and support above the price drops to 15. Resistance already passed
    // scores 90, and otherwise the score falls from 78 at 1% to 42 at 20%. At 1% the ready flag
    // lifts resistance from 78 to 88 and leaves support alone.
    const std::vector<Case> cases = {
        {101, 97, false, 15, 90},  // price 3% above resistance
        {98, 101, false, 92, 78}, {98, 101, true, 92, 88},  {95, 103, false, 82, 72},
        {90, 108, false, 68, 58}, {80, 120, false, 48, 42},
    };
    for (const Case& c : cases) {
        const Json row = {
            {"price", 100}, {"support", c.support}, {"resistance", c.resistance}, {"breakout_ready", c.ready}};
        const IntelligenceResult r = TechnicalStructureEngine().analyze(row);
        EXPECT_EQ(r.components[3].score, c.support_score) << row.dump();
        EXPECT_EQ(r.components[4].score, c.resistance_score) << row.dump();
    }
}

TEST(TechnicalStructure, LifecycleRules) {
    struct Case {
        Json row;
        LifecycleState state;
        std::string primary_risk;
    };
    const Json weak = Json::parse(R"({"trend_score": 0, "setup_quality": 0})");
    // Assignment copies the JSON value, so setting flags on the copies leaves the weak row without
    // any.
    Json confirmed = weak;
    confirmed["breakout_confirmed"] = true;
    Json confirmed_invalidated = confirmed;
    confirmed_invalidated["invalidated"] = true;
    Json extended = live_row();
    extended["extended"] = true;
    // The invalidated flag beats the confirmed one. Without flags the weak scores alone invalidate
    // the thesis. The extended flag beats the breakout_ready that the live row already carries.
    const std::vector<Case> cases = {
        {confirmed, LifecycleState::CONFIRMED,
         "The trend may not be strong enough to support a dependable continuation move."},
        {confirmed_invalidated, LifecycleState::INVALIDATED,
         "The original technical thesis is no longer supported by the current structure."},
        {weak, LifecycleState::INVALIDATED,
         "The original technical thesis is no longer supported by the current structure."},
        {extended, LifecycleState::EXTENDED, "The main risk is chasing price too far above dependable support."},
    };
    for (const Case& c : cases) {
        const IntelligenceResult r = TechnicalStructureEngine().analyze(c.row);
        EXPECT_EQ(r.lifecycle, c.state) << c.row.dump();
        EXPECT_EQ(r.primary_risk, c.primary_risk) << c.row.dump();
    }
    const IntelligenceResult low = TechnicalStructureEngine().analyze(confirmed);
    // The low score shows that the confirmed flag decided the state: the same row without it
    // scores 19 and is invalidated.
    EXPECT_LT(low.score, 38);
    EXPECT_EQ(low.confirmation, "Hold above the breakout area and show continued buyer support.");
    EXPECT_EQ(TechnicalStructureEngine().analyze(weak).score, 19);
}

TEST(TechnicalStructure, FromMappingReadsAlternativeKeysAndSkipsUnreadableNumbers) {
    // Each fallback is triggered on purpose: an empty price_series leads to prices, a zero
    // current_price to price, and a zero sma20 to sma_20.
    const Json row = Json::parse(R"({"symbol": "ABC", "prices": [1, "x", 2.5, null, "3"], "price_series": [],
        "current_price": 0, "price": "12.5", "sma20": 0, "sma_20": 11, "sma_50": "bad", "support_level": 10,
        "trend_score": 71.9, "setup_quality": null, "breakout_ready": 1})");
    const TechnicalStructureInputs d = TechnicalStructureInputs::from_mapping(row);
    EXPECT_EQ(d.symbol, "ABC");
    // Unreadable entries are dropped and the others keep their order, so one bad close does not
    // cost the whole history.
    EXPECT_EQ(d.prices, (std::vector<double>{1, 2.5, 3}));
    EXPECT_EQ(d.current_price, 12.5);
    EXPECT_EQ(d.sma20, 11.0);
    // A bad average becomes absent, just as if its key were missing.
    EXPECT_EQ(d.sma50, std::nullopt);
    EXPECT_EQ(d.support, 10.0);
    // The numeric 71.9 is truncated, not rounded.
    EXPECT_EQ(d.trend_score, 71);
    EXPECT_EQ(d.setup_quality, std::nullopt);
    EXPECT_TRUE(d.breakout_ready);
}

TEST(TechnicalStructure, TrendScoreAndSetupQualityMustBeWholeNumbers) {
    EXPECT_EQ(TechnicalStructureInputs::from_mapping(Json{{"trend_score", "72"}}).trend_score, 72);
    // Text with a fraction is refused although the number 71.9 is accepted. The error leaves
    // analyze, so an unreadable score ends the analysis where an unreadable average would only be
    // skipped.
    EXPECT_THROW(TechnicalStructureEngine().analyze(Json{{"trend_score", "72.5"}}), std::invalid_argument);
    EXPECT_THROW(TechnicalStructureEngine().analyze(Json{{"setup_quality", "high"}}), RowValueError);
}

TEST(TechnicalStructure, MovingAverageChecks) {
    struct Case {
        Json row;
        int score;
    };
    // The score is 25 plus 75 times the share of checks passed: 4 of 5 gives 25 + 60 = 85, and 1
    // of 3 gives 50. Only checks whose values are present count. With price 10, 50-day 9 and
    // 200-day 12, the price passes against the 50-day, fails against the 200-day, and the 50-day
    // fails against the 200-day.
    const std::vector<Case> cases = {
        {{{"price", 10}, {"sma20", 9}, {"sma50", 8}, {"sma200", 7}}, 100},  // 5 of 5
        {{{"price", 10}, {"sma20", 11}, {"sma50", 8}, {"sma200", 7}}, 85},  // 4 of 5
        {{{"price", 10}, {"sma200", 12}}, 25},                              // 0 of 1
        {{{"price", 10}, {"sma50", 9}, {"sma200", 12}}, 50},                // 1 of 3
        {{{"sma20", 9}, {"trend_score", 80}}, 72},                          // no price: the fallback
    };
    for (const Case& c : cases)
        EXPECT_EQ(TechnicalStructureEngine().analyze(c.row).components[1].score, c.score) << c.row.dump();
}

}  // namespace
}  // namespace corvane
