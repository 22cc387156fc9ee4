/*
 * Checks in tables how a word or number becomes a Tone and how a Tone becomes a colour name such
 * as "green" or "muted". The first tests call the tone functions directly, and judged_color() then
 * combines a tone with a colour of the caller's own. The last two tests fill
 * MorningIntelligenceData and Opportunity values and ask the colour functions of the screens, so a
 * changed tone rule can fail there as well as in its own table.
 */
#include "corvane_pro/screens/screen_tones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/screens/command_center_rules.h"
#include "corvane_pro/screens/morning_texts.h"

namespace corvane {
namespace {

struct WordCase {
    // The word alone does not decide: "High" is Positive as a ConfidenceLabel but Negative as
    // Volatility, and "Low" is the reverse.
    Reading reading;
    // A view does not own its text; the rows use string literals, which live as long as the
    // program. A temporary std::string here would leave it dangling.
    std::string_view word;
    Tone tone;
};

// Every word the briefing can carry, and what it means; one word can mean opposite things.
TEST(ScreenTones, EveryWordOfTheBriefingHasTheToneOfItsMeaning) {
    using enum Tone;
    // Matching is exact, case included: "Strong" is Positive as a PulseLabel, "strong" is unknown.
    // The fallback depends on the reading: Negative for Regime, Breadth, Volatility and
    // EntryStatus, Caution for SectorStatus, and Unrated for the other readings tried with an
    // unknown word.
    const std::vector<WordCase> cases = {
        {Reading::PulseLabel, "Strong", Positive},
        {Reading::PulseLabel, "Constructive", Positive},
        {Reading::PulseLabel, "Selective", Caution},
        {Reading::PulseLabel, "Defensive", Negative},
        {Reading::ConfidenceLabel, "Very High", Positive},
        {Reading::ConfidenceLabel, "High", Positive},
        {Reading::ConfidenceLabel, "Moderate", Caution},
        {Reading::ConfidenceLabel, "Low", Negative},
        {Reading::PulseTrend, "Improving", Positive},
        {Reading::PulseTrend, "Stable", Neutral},
        {Reading::PulseTrend, "Deteriorating", Negative},
        {Reading::Regime, "Risk-On", Positive},
        {Reading::Regime, "Constructive", Positive},
        {Reading::Regime, "Transition", Caution},
        {Reading::Regime, "Risk-Off", Negative},
        {Reading::Trend, "Strong Uptrend", Positive},
        {Reading::Trend, "Uptrend", Positive},
        {Reading::Trend, "Neutral", Neutral},
        {Reading::Trend, "Downtrend", Negative},
        {Reading::Momentum, "Strong", Positive},
        {Reading::Momentum, "Positive", Positive},
        {Reading::Momentum, "Mixed", Caution},
        {Reading::Momentum, "Weak", Negative},
        {Reading::Volatility, "Low", Positive},
        {Reading::Volatility, "Moderate", Neutral},
        {Reading::Volatility, "Elevated", Caution},
        {Reading::Volatility, "High", Negative},
        {Reading::Breadth, "Broad", Positive},
        {Reading::Breadth, "Healthy", Positive},
        {Reading::Breadth, "Narrow", Caution},
        {Reading::Breadth, "Weak", Negative},
        {Reading::Participation, "Strong", Positive},
        {Reading::Participation, "Supportive", Positive},
        {Reading::Participation, "Mixed", Caution},
        {Reading::Participation, "Light", Negative},
        {Reading::Tier, "Elite", Positive},
        {Reading::Tier, "A+", Positive},
        {Reading::Tier, "A", Neutral},
        {Reading::Tier, "B", Caution},
        {Reading::Tier, "C", Caution},
        {Reading::EntryStatus, "Ready", Positive},
        {Reading::EntryStatus, "Watch", Caution},
        {Reading::EntryStatus, "Wait", Negative},
        {Reading::SectorStatus, "Leading", Positive},
        {Reading::SectorStatus, "Improving", Neutral},
        {Reading::SectorStatus, "Lagging", Caution},
        // Unknown words: the screens' own fallbacks, never green.
        {Reading::Regime, "risk-on", Negative},
        {Reading::Breadth, "", Negative},
        {Reading::Volatility, "Calm", Negative},
        {Reading::EntryStatus, "Later", Negative},
        {Reading::SectorStatus, "Flat", Caution},
        {Reading::Tier, "D", Unrated},
        {Reading::Trend, "Sideways", Unrated},
        {Reading::Momentum, "", Unrated},
        {Reading::PulseLabel, "strong", Unrated},
        {Reading::Participation, "Heavy", Unrated},
    };
    // On failure the reading appears as its enum number and the word in quotes, so an empty word
    // can still be seen.
    for (const WordCase& c : cases)
        EXPECT_EQ(reading_tone(c.reading, c.word), c.tone)
            << static_cast<int>(c.reading) << " \"" << std::string(c.word) << '"';
}

TEST(ScreenTones, ScoresAndRiskTakeTheirToneAtInclusiveBounds) {
    using enum Tone;
    // Both edges of each band are tried: 80 and up is Positive, 65 to 79 Neutral, 50 to 64
    // Caution, and 49 and below Negative.
    const std::vector<std::pair<int, Tone>> scores = {{100, Positive}, {80, Positive}, {79, Neutral},  {65, Neutral},
                                                      {64, Caution},   {50, Caution},  {49, Negative}, {0, Negative}};
    for (const auto& [score, tone] : scores) EXPECT_EQ(score_tone(score), tone) << score;
    // Risk runs the other way and has its own bounds: 0 is the worst score but the best risk. The
    // bands end at 32, 57 and 77, and 78 is already Negative.
    const std::vector<std::pair<int, Tone>> risks = {{0, Positive}, {32, Positive}, {33, Neutral},  {57, Neutral},
                                                     {58, Caution}, {77, Caution},  {78, Negative}, {100, Negative}};
    for (const auto& [risk, tone] : risks) EXPECT_EQ(risk_tone(risk), tone) << risk;
}

TEST(ScreenTones, CountsAndSharesOfLeadersAreJudgedByWhatIsThere) {
    using enum Tone;
    // An empty count is a Caution, not a Negative.
    EXPECT_EQ(count_tone(0), Caution);
    EXPECT_EQ(count_tone(3), Positive);
    // Without any sectors to judge, 0 of 0 is Unrated, while 0 of 5 is a real result and a
    // Caution. One leader is enough for Neutral, and exactly half (1 of 2) already counts as
    // Positive; 2 of 5 falls short of it.
    const std::vector<std::tuple<int, int, Tone>> shares = {{0, 0, Unrated}, {0, 5, Caution},  {1, 5, Neutral},
                                                            {2, 5, Neutral}, {3, 5, Positive}, {1, 2, Positive}};
    for (const auto& [leading, all, tone] : shares)
        EXPECT_EQ(leading_share_tone(leading, all), tone) << leading << " of " << all;
}

TEST(ScreenTones, AScreensOwnColourStaysOnlyWhileTheValueIsPositive) {
    // Any tone but Positive replaces the own colour: Neutral gives blue, Caution amber, Negative
    // red and Unrated muted. A value whose own colour is blue therefore looks the same when
    // Positive and when Neutral.
    const std::vector<std::tuple<std::string_view, Tone, std::string_view>> cases = {
        {"blue", Tone::Positive, "blue"},  {"blue", Tone::Caution, "amber"},  {"purple", Tone::Negative, "red"},
        {"purple", Tone::Neutral, "blue"}, {"green", Tone::Unrated, "muted"}, {"green", Tone::Positive, "green"},
    };
    for (const auto& [own, tone, shown] : cases) EXPECT_EQ(judged_color(own, tone), shown) << std::string(own);
}

// The figure of a metric follows its word, so a "Defensive" pulse is red on both dashboards.
TEST(ScreenTones, BothDashboardsShowAMetricInTheColourOfItsWord) {
    struct Case {
        int pulse;
        const char* label;
        std::string_view command_center;
        std::string_view gauge;
    };
    // The word outranks the figure: 54 would be a Caution by score, yet "Defensive" makes it red.
    // For the unknown "Unheard" the figure decides, 82 giving green and 40 red. The two dashboards
    // differ in one row only, "Constructive", which is blue on the command center and green on the
    // gauge.
    const std::vector<Case> cases = {
        {90, "Strong", "green", "green"}, {72, "Constructive", "blue", "green"}, {60, "Selective", "amber", "amber"},
        {54, "Defensive", "red", "red"},  {30, "Defensive", "red", "red"},       {82, "Unheard", "green", "green"},
        {40, "Unheard", "red", "red"},
    };
    for (const Case& c : cases) {
        MorningIntelligenceData data;
        data.market_pulse = c.pulse;
        data.market_pulse_label = c.label;
        data.trading_confidence = c.pulse;
        EXPECT_EQ(command_center::pulse_color(data), c.command_center) << c.pulse << ' ' << c.label;
        EXPECT_EQ(pulse_label_color(data), c.gauge) << c.pulse << ' ' << c.label;
    }
    MorningIntelligenceData low;
    // By score, 66 would be Neutral; the word "Low" has to turn it red on both screens.
    low.trading_confidence = 66;
    low.confidence_label = "Low";
    EXPECT_EQ(command_center::confidence_color(low), "red");
    EXPECT_EQ(confidence_label_color(low), "red");
}

TEST(ScreenTones, ChipsAndBadgesOfTheMorningScreenSayWhatTheirWordsSay) {
    MorningIntelligenceData data;
    data.market_regime = "Risk-Off";
    data.trend_state = "Downtrend";
    data.momentum_state = "Mixed";
    data.volatility_state = "Low";
    data.breadth_state = "Narrow";
    data.market_pulse_trend = "Deteriorating";
    EXPECT_EQ(regime_pill_color(data), "red");
    std::vector<std::string_view> chips;
    for (const StateChipText& chip : state_chip_texts(data)) chips.push_back(chip.color);
    // The order is trend, momentum, volatility, breadth. "Low" is green here because it describes
    // volatility; as a confidence label it would be red.
    EXPECT_EQ(chips, (std::vector<std::string_view>{"red", "amber", "green", "amber"}));
    // The space after the triangle belongs to the mark.
    EXPECT_EQ(pulse_trend_mark(data), QStringLiteral("\u25BC "));
    data.market_pulse_trend = "Improving";
    EXPECT_EQ(pulse_trend_mark(data), QStringLiteral("\u25B2 "));
    // Agrees with count_tone(): none qualified is a Caution, three are Positive.
    EXPECT_EQ(qualified_pill_color(0), "amber");
    EXPECT_EQ(qualified_pill_color(3), "green");
    // Score and tier are judged separately, so one opportunity can show two colours: 45 lies below
    // 50 and is red, while tier "C" is only a Caution and amber.
    Opportunity weak;
    weak.score = 45;
    weak.opportunity_tier = "C";
    EXPECT_EQ(opportunity_score_color(weak), "red");
    EXPECT_EQ(opportunity_tier_color(weak), "amber");
}

}  // namespace
}  // namespace corvane
