/*
 * Checks how a scanner row becomes a relative-strength verdict: the row is read into inputs, six
 * component scores are made from them, and the overall score, classification, confidence,
 * lifecycle and texts are compared with exact values. The first tests pin the pieces a result is
 * built from: the enumeration texts, the contribution report and the confidence bounds. The later
 * ones run the engine on whole rows, mostly on small changes to one shared live row, so a change
 * of wording, weight or rounding shows up here. Each test builds its own rows and engines, so they
 * share no state and need no order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/engine/intelligence/relative_strength.h"
#include "corvane_pro/models/intelligence.h"
#include "rows.h"

namespace corvane {
namespace {

using test::live_row;
using test::with;

// Keeps the stored order of the components, on which the tests depend: they compare whole vectors
// and also pick components by index. The unnamed namespace keeps this helper apart from a function
// of the same name in another test source.
std::vector<int> scores_of(const IntelligenceResult& result) {
    std::vector<int> scores;
    for (const ScoreComponent& component : result.components) scores.push_back(component.score);
    return scores;
}

// One table drives both directions, so the text of an enumerator must also lead back to that same
// enumerator.
TEST(IntelligenceEnumerations, TextsAreExactAndLookedUpExactly) {
    const std::vector<std::pair<ConfidenceLevel, std::string>> levels = {
        {ConfidenceLevel::VERY_HIGH, "Very High"},
        {ConfidenceLevel::HIGH, "High"},
        {ConfidenceLevel::MODERATE, "Moderate"},
        {ConfidenceLevel::LOW, "Low"},
        {ConfidenceLevel::INSUFFICIENT, "Insufficient"}};
    for (const auto& [level, text] : levels) {
        EXPECT_EQ(to_text(level), text);
        EXPECT_EQ(confidence_level_from_text(text), level);
    }
    const std::vector<std::pair<LifecycleState, std::string>> states = {{LifecycleState::EMERGING, "Emerging"},
                                                                        {LifecycleState::DEVELOPING, "Developing"},
                                                                        {LifecycleState::READY, "Ready"},
                                                                        {LifecycleState::CONFIRMED, "Confirmed"},
                                                                        {LifecycleState::EXTENDED, "Extended"},
                                                                        {LifecycleState::WEAKENING, "Weakening"},
                                                                        {LifecycleState::INVALIDATED, "Invalidated"}};
    for (const auto& [state, text] : states) {
        EXPECT_EQ(to_text(state), text);
        EXPECT_EQ(lifecycle_state_from_text(text), state);
    }
    // Lookup neither folds case nor trims: "high" is not "High", and the trailing space makes
    // "Ready " unknown. Unknown text throws, so it cannot turn into some default level unnoticed.
    EXPECT_THROW(confidence_level_from_text("high"), std::invalid_argument);
    EXPECT_THROW(lifecycle_state_from_text("Ready "), std::invalid_argument);
}

TEST(IntelligenceResult, ContributionReportShowsPercentAndPoints) {
    IntelligenceResult result;
    result.components = {
        {"Market Leadership", 78, 0.24, "x"}, {"Peer Ranking", 93, 0.12, "y"}, {"Trend Quality", 76, 0.28, "z"}};
    // Points are score times weight, shown to one decimal: 93 * 0.12 = 11.16 gives 11.2, and 76 *
    // 0.28 = 21.28 gives 21.3. The weight itself appears as a whole percentage.
    EXPECT_EQ(result.contribution_report(), (std::vector<std::string>{"Market Leadership: 78/100 (24%, 18.7 points)",
                                                                      "Peer Ranking: 93/100 (12%, 11.2 points)",
                                                                      "Trend Quality: 76/100 (28%, 21.3 points)"}));
    // The rounding belongs to the report text alone; the component keeps 78 * 0.24 = 18.72. The
    // comparison allows for the tiny error of a binary product.
    EXPECT_DOUBLE_EQ(result.components[0].weighted_points(), 18.72);
}

TEST(ConfidenceLevelFor, Bounds) {
    // The scores sit on both sides of each bound. The lowest ones that still earn a level are 88,
    // 75, 58 and 35, and one point less drops to the next level down.
    const std::vector<std::pair<int, ConfidenceLevel>> cases = {
        {100, ConfidenceLevel::VERY_HIGH}, {88, ConfidenceLevel::VERY_HIGH}, {87, ConfidenceLevel::HIGH},
        {75, ConfidenceLevel::HIGH},       {74, ConfidenceLevel::MODERATE},  {58, ConfidenceLevel::MODERATE},
        {57, ConfidenceLevel::LOW},        {35, ConfidenceLevel::LOW},       {34, ConfidenceLevel::INSUFFICIENT}};
    for (const auto& [score, level] : cases) EXPECT_EQ(confidence_level_for(score), level) << score;
}

TEST(RelativeStrengthIntelligence, LiveRow) {
    // The row has relative_strength 78 but no period, market or sector readings, so the base value
    // stands in for them and four of the six components come out at 78.
    const IntelligenceResult r = RelativeStrengthIntelligenceEngine().analyze(live_row());
    EXPECT_EQ(r.module, "Relative Strength Intelligence");
    EXPECT_EQ(scores_of(r), (std::vector<int>{78, 78, 78, 91, 78, 72}));
    EXPECT_EQ(r.score, 79);
    EXPECT_EQ(r.classification, "Outperforming");
    // 76 lies just above the bound of 75, so losing two confidence points would also change the
    // level checked next.
    EXPECT_EQ(r.confidence_score, 76);
    EXPECT_EQ(r.confidence, ConfidenceLevel::HIGH);
    EXPECT_EQ(r.lifecycle, LifecycleState::READY);
    EXPECT_EQ(r.evidence,
              (std::vector<std::string>{
                  "Leadership is persistent and strengthening rather than appearing in only one short window.",
                  "The stock is outperforming the broad market, though leadership is not dominant.",
                  "The stock is outperforming most of its sector."}));
    EXPECT_TRUE(r.concerns.empty());
    // With no concern to quote, the risk is a general sentence about fading leadership.
    EXPECT_EQ(r.primary_risk,
              "Relative leadership can fade quickly if market, sector, or participation confirmation weakens.");
    // The quoted 78 is the twenty-day reading, here filled in from the base value.
    EXPECT_EQ(r.invalidation,
              "Reassess the leadership thesis if intermediate relative strength falls materially below its current 78 "
              "reading.");
    // The summary is assembled from the symbol, score, classification and lifecycle, then the
    // first evidence sentence and the primary risk. Rewording either of those sentences therefore
    // changes this text too.
    EXPECT_EQ(
        r.summary,
        "XYZ earns a Relative Strength score of 79/100 and is classified as Outperforming. The opportunity is ready: "
        "Leadership is persistent and strengthening rather than appearing in only one short window. What matters next "
        "is whether that leadership persists with market, sector, and participation confirmation. Primary risk: "
        "Relative leadership can fade quickly if market, sector, or participation confirmation weakens.");
    EXPECT_EQ(r.contribution_report()[0], "Market Leadership: 78/100 (24%, 18.7 points)");
    // Null marks a reading that the row did not supply and that the base value does not replace.
    // The five, twenty and sixty-day readings are equal here, and such a level sequence still
    // counts as improving.
    EXPECT_EQ(r.metrics,
              Json::parse(R"({"five_day": 78.0, "twenty_day": 78.0, "sixty_day": 78.0, "market_relative": 78.0,
        "sector_relative": 78.0, "peer_percentile": null, "momentum_persistence": null, "relative_volume": null,
        "improving": true, "institutional_accumulation": true})"));
}

TEST(RelativeStrengthIntelligence, EmptyRow) {
    // An object without keys is valid input: the missing readings give component scores from 45 to
    // 50 instead of an error.
    const IntelligenceResult r = RelativeStrengthIntelligenceEngine().analyze(Json::object());
    EXPECT_EQ(scores_of(r), (std::vector<int>{50, 46, 50, 45, 50, 50}));
    EXPECT_EQ(r.score, 48);  // 48.5 rounds to even
    EXPECT_EQ(r.classification, "Neutral");
    // 33 is below the bound of 35, so the score of 48 is reported with the lowest confidence
    // level.
    EXPECT_EQ(r.confidence_score, 33);
    EXPECT_EQ(r.confidence, ConfidenceLevel::INSUFFICIENT);
    EXPECT_EQ(r.lifecycle, LifecycleState::WEAKENING);
    // When nothing qualifies as evidence, one neutral sentence takes its place, which also gives
    // the summary something to quote.
    EXPECT_EQ(r.evidence, (std::vector<std::string>{"No decisive relative-leadership advantage is confirmed yet."}));
    EXPECT_EQ(r.concerns, (std::vector<std::string>{"Relative strength is deteriorating or short-lived.",
                                                    "The stock is underperforming its own sector."}));
    // Here the first concern serves word for word as the primary risk, and the summary repeats it.
    EXPECT_EQ(r.primary_risk, "Relative strength is deteriorating or short-lived.");
    // With neither a twenty-day nor a market reading there is no number to quote, so the wording
    // stays general.
    EXPECT_EQ(r.invalidation, "Reassess if the stock begins underperforming both the market and its sector.");
    EXPECT_EQ(
        r.confirmation,
        "Watch for improving 5-day and 20-day leadership, stronger peer ranking, and participation confirmation.");
    EXPECT_EQ(
        r.summary,
        "Unknown earns a Relative Strength score of 48/100 and is classified as Neutral. The opportunity is weakening: "
        "No decisive relative-leadership advantage is confirmed yet. What matters next is whether that leadership "
        "persists with market, sector, and participation confirmation. Primary risk: Relative strength is "
        "deteriorating or short-lived.");
}

TEST(RelativeStrengthIntelligence, PeerPercentile) {
    // The changes are laid over the live row, so a case states only what differs from it.
    struct Case {
        Json changes;
        int score;
        std::string explanation;
    };
    const std::string proxy =
        "A direct peer percentile is unavailable; market and sector leadership provide a cautious proxy.";
    // A direct percentile of zero or null counts as not given, and relative_strength_percentile is
    // tried next. Numeric text is accepted and rounded, so "88.6" gives 89. When neither key
    // yields a usable value, the component takes the proxy, which is 78 on this row.
    const std::vector<Case> cases = {
        {{{"peer_percentile", 93}}, 93, "The stock ranks near the 93th percentile among comparable peers."},
        {{{"peer_percentile", 0}, {"relative_strength_percentile", 61}},
         61,
         "The stock ranks near the 61th percentile among comparable peers."},
        {{{"peer_percentile", nullptr}, {"relative_strength_percentile", "88.6"}},
         89,
         "The stock ranks near the 89th percentile among comparable peers."},
        {{{"peer_percentile", 0}}, 78, proxy},
        {{{"peer_percentile", "n/a"}}, 78, proxy},  // unreadable: absent
    };
    for (const Case& c : cases) {
        const IntelligenceResult r = RelativeStrengthIntelligenceEngine().analyze(with(live_row(), c.changes));
        // Index 4 is the peer component. Printing the changes tells which case failed, since the
        // assertion line is the same for them all.
        EXPECT_EQ(r.components[4].score, c.score) << c.changes.dump();
        EXPECT_EQ(r.components[4].explanation, c.explanation) << c.changes.dump();
    }
}

TEST(RelativeStrengthIntelligence, LifecycleOrder) {
    struct Case {
        Json changes;
        LifecycleState state;
        std::string risk;
    };
    // The cases fix the precedence. The invalidated flag beats extended; extended beats the
    // breakout_ready that the live row sets, even at a strength of 20; breakout_confirmed beats it
    // as well. With readiness switched off and no other flag set, strength decides: 80 gives
    // DEVELOPING and 70 gives EMERGING.
    const std::vector<Case> cases = {
        {{{"extended", true}, {"relative_strength", 20}},
         LifecycleState::EXTENDED,
         "Strong leadership may attract late entries; chasing an extended move raises reversal risk."},
        {{{"extended", true}, {"invalidated", true}},
         LifecycleState::INVALIDATED,
         "The leadership thesis is no longer supported by the current evidence."},
        {{{"breakout_confirmed", true}},
         LifecycleState::CONFIRMED,
         "Relative leadership can fade quickly if market, sector, or participation confirmation weakens."},
        {{{"breakout_ready", false}, {"relative_strength", 80}},
         LifecycleState::DEVELOPING,
         "Relative leadership can fade quickly if market, sector, or participation confirmation weakens."},
        {{{"breakout_ready", false}, {"relative_strength", 70}},
         LifecycleState::EMERGING,
         "Relative leadership can fade quickly if market, sector, or participation confirmation weakens."},
    };
    for (const Case& c : cases) {
        const IntelligenceResult r = RelativeStrengthIntelligenceEngine().analyze(with(live_row(), c.changes));
        EXPECT_EQ(r.lifecycle, c.state) << c.changes.dump();
        // In these cases only EXTENDED and INVALIDATED bring a risk text of their own; the other
        // states keep the general sentence.
        EXPECT_EQ(r.primary_risk, c.risk) << c.changes.dump();
    }
}

TEST(RelativeStrengthIntelligence, RicherInputs) {
    // The periods object takes precedence over the base reading of 70, and the sector and market
    // keys do the same for their own readings.
    const Json row = Json::parse(R"({"symbol": "ABC", "relative_strength": 70,
        "relative_strength_periods": {"five_day": 90, "twenty_day": "x", "sixty_day": 60},
        "sector_relative_strength": 50, "market_relative_strength": 85, "momentum_persistence": 66,
        "relative_volume": 1.5, "institutional_accumulation": true})");
    const RelativeStrengthInputs d = RelativeStrengthInputs::from_mapping(row);
    EXPECT_EQ(d.twenty_day, std::nullopt);  // present but unreadable: absent, not the base
    EXPECT_EQ(d.five_day, 90.0);
    EXPECT_EQ(d.market_relative, 85.0);

    // The two readable periods weigh 0.30 and 0.28, so 90 * 0.30 = 27 and 60 * 0.28 = 16.8.
    // Dividing by the sum of just those weights keeps the missing twenty-day reading from pulling
    // the average down.
    const IntelligenceResult r = RelativeStrengthIntelligenceEngine().analyze(d);
    // multi-period: (27 + 16.8) / 0.58 = 75.5 -> 76; participation clamp(75) + 8 = 83
    EXPECT_EQ(scores_of(r), (std::vector<int>{85, 50, 76, 66, 68, 83}));
    EXPECT_EQ(r.concerns, (std::vector<std::string>{"Sector-relative performance is mixed."}));
    // The risk is not a copy of the concern here: a market reading of 85 beside a sector reading
    // of 50 has its own sentence.
    EXPECT_EQ(r.primary_risk,
              "Broad-market strength is not being matched by leadership inside the stock's own sector.");
    // without the twenty-day reading the market value is the reference
    EXPECT_EQ(r.invalidation,
              "Reassess the leadership thesis if intermediate relative strength falls materially below its current 85 "
              "reading.");
    // Without the twenty-day reading no improvement is reported, although the five-day 90 is above
    // the sixty-day 60.
    EXPECT_EQ(r.metrics["improving"], false);
    EXPECT_EQ(r.metrics["twenty_day"], nullptr);
    // Analysing the row directly must give the same result as reading it into inputs first, which
    // keeps the two entry points in step.
    EXPECT_EQ(RelativeStrengthIntelligenceEngine().analyze(row), r);
}

TEST(RelativeStrengthIntelligence, UnconvertibleValuesBecomeAbsentInsteadOfFailing) {
    // The values are unusable in different ways: a word, a list, an object, text spelling a
    // non-number, and a periods entry that is not an object.
    const Json row = Json::parse(R"({"relative_strength": "strong", "market_relative_strength": [1],
        "relative_volume": {}, "momentum_persistence": "NaN", "relative_strength_periods": "bad"})");
    const RelativeStrengthInputs d = RelativeStrengthInputs::from_mapping(row);
    // There is neither a period entry nor a readable base value to fall back on.
    EXPECT_EQ(d.five_day, std::nullopt);
    EXPECT_EQ(d.market_relative, std::nullopt);
    EXPECT_EQ(d.relative_volume, std::nullopt);
    EXPECT_EQ(d.momentum_persistence, std::nullopt);
    // The row without keys also scores 48, so unreadable values weigh no differently from missing
    // ones.
    EXPECT_EQ(RelativeStrengthIntelligenceEngine().analyze(row).score, 48);
}

}  // namespace
}  // namespace corvane
