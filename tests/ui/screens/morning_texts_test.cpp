/*
 * Pins the wording that the text functions of the morning screens build from plain Opportunity and
 * MorningIntelligenceData values; no widget is built here. full_opportunity() and briefing()
 * return a fresh, filled value on each call, so a test can clear or overwrite fields without
 * touching another test. Tests of filled values compare whole strings, separators and line breaks
 * included, while the fallback tests empty some fields and look for the replacement sentences. A
 * change of wording, spacing or order in those functions has to be made here too.
 */
#include "corvane_pro/screens/morning_texts.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for the texts under test.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace corvane {
namespace {

// The six scores all differ (88, 41, 72, 84, 79, 66), so a text that reads the wrong field fails
// instead of matching by chance.
Opportunity full_opportunity() {
    Opportunity o;
    o.rank = 1;
    o.symbol = "NVDA";
    o.exchange = "NASDAQ";
    o.score = 88;
    // Differs from entry_status, so the status test can tell which of the two was shown.
    o.traders_verdict = "Breakout ready on volume";
    o.entry_status = "Ready";
    o.reasons = {"Leads its sector", "Volume 2.1x average"};
    o.decision_evidence = {"Daily and 4h trends aligned"};
    o.risk = "Gap risk after earnings";
    o.risk_level = "Moderate";
    o.risk_score = 41;
    o.breakout_probability = 72;
    o.setup_quality = 84;
    // The expected detail text has neither this figure nor decision_confidence;
    // opportunity_readiness_text() shows both.
    o.trade_readiness = 79;
    o.decision_confidence = 66;
    return o;
}

// Comparing the whole string also proves what is absent: no symbol, no readiness figures and no
// newline after the last line.
TEST(OpportunityDetailText, ListsEveryFieldLineByLine) {
    EXPECT_EQ(opportunity_detail_text(full_opportunity()).toStdString(),
              "VornScore: 88\n"
              "Exchange: NASDAQ\n"
              "Verdict: Breakout ready on volume\n"
              "\n"
              "Why it matters\n"
              "\u2022 Leads its sector\n"
              "\u2022 Volume 2.1x average\n"
              "\n"
              "Decision evidence\n"
              "\u2022 Daily and 4h trends aligned\n"
              "\n"
              "Risk: Gap risk after earnings\n"
              "Risk level: Moderate (41)\n"
              "Breakout probability: 72%\n"
              "Setup quality: 84");
}

// An empty list keeps its heading and gets a sentence in place of the bullets, so the layout does
// not shift.
TEST(OpportunityDetailText, NamesWhatIsMissing) {
    Opportunity o = full_opportunity();
    o.exchange.clear();
    o.reasons.clear();
    o.decision_evidence.clear();
    // With chained QString::arg() calls, a %1 arriving inside the level would be taken by the next
    // value: 41 would replace it and the brackets would stay unfilled.
    o.risk_level = "100% %1";  // placeholders in data stay literal
    const QString text = opportunity_detail_text(o);
    // The newlines at both ends make each search match whole lines; a double one also proves that
    // the blank line between sections stays.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExchange: Unavailable\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nWhy it matters\nNo supporting reasons supplied.\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nDecision evidence\nNo additional evidence supplied.\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nRisk level: 100% %1 (41)\n")));
}

TEST(OpportunityTexts, StatusFallsBackToTheEntryStatusAndReadinessJoinsByDots) {
    Opportunity o = full_opportunity();
    EXPECT_EQ(opportunity_status_text(o), QStringLiteral("Breakout ready on volume"));
    o.traders_verdict.clear();
    EXPECT_EQ(opportunity_status_text(o), QStringLiteral("Ready"));
    EXPECT_EQ(opportunity_readiness_text(o), QStringLiteral("Trade readiness 79%  \u00B7  Confidence 66%"));
}

// Eight is the last count shown in full. With nine, S9 is not named but counted as "+1 more", and
// the heading still gives the full total.
TEST(FavoritesSummaryText, CountsAndShowsTheFirstEight) {
    // Numbering starts at 1, so the last symbol's number equals the count: symbols(2) gives S1 and
    // S2.
    const auto symbols = [](int n) {
        std::vector<std::string> result;
        for (int i = 1; i <= n; ++i) result.push_back("S" + std::to_string(i));
        return result;
    };
    const QString b = QStringLiteral("  \u2022  ");
    const struct {
        int count;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("No saved symbols yet.\nAdd one from Symbol Review or choose Manage Corvane List.")},
        {1, QStringLiteral("1 saved symbol\nS1")},
        {2, QStringLiteral("2 saved symbols\nS1") + b + QStringLiteral("S2")},
        {8, QStringLiteral("8 saved symbols\nS1") + b + "S2" + b + "S3" + b + "S4" + b + "S5" + b + "S6" + b + "S7" +
                b + "S8"},
        {9, QStringLiteral("9 saved symbols\nS1") + b + "S2" + b + "S3" + b + "S4" + b + "S5" + b + "S6" + b + "S7" +
                b + "S8" + b + "+1 more"},
        {10, QStringLiteral("10 saved symbols\nS1") + b + "S2" + b + "S3" + b + "S4" + b + "S5" + b + "S6" + b + "S7" +
                 b + "S8" + b + "+2 more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(favorites_summary_text(symbols(c.count)), c.expected) << c.count << " symbols";
}

// The fifth bucket is dropped, not merged: the bars keep 10, 30, 40 and 15, which add up to 95.
TEST(QualityBars, ShowAtMostFourBucketsInTheirColours) {
    const std::vector<DistributionItem> five{
        {"Elite", 10}, {"High", 30}, {"Developing", 40}, {"Early", 15}, {"Weak", 5}};
    const std::vector<QualityBar> expected{
        {"Elite", 10, "green"}, {"High", 30, "blue"}, {"Developing", 40, "purple"}, {"Early", 15, "amber"}};
    EXPECT_EQ(quality_bars(five), expected);
    // Shorter input is not padded to four bars.
    EXPECT_EQ(quality_bars({{"Elite", 60}, {"High", 40}}).size(), 2u);
    EXPECT_TRUE(quality_bars({}).empty());
}

MorningIntelligenceData briefing() {
    MorningIntelligenceData data;
    data.todays_theme = "Leadership Rotation";
    data.executive_summary = "Breadth is improving under the surface.";
    data.daily_principle = "Patience is a position.";
    // Two entries here and in mission let the tests tell a summary, which takes the first entry,
    // from a detail, which lists both.
    data.why_today = {"Breadth turned positive", "Volume confirms"};
    data.mission = {{"PRIMARY FOCUS", "Trade only A setups"}, {"RISK", "Half size into the open"}};
    return data;
}

TEST(BriefingStripTexts, RevealTheFullReasoning) {
    const std::vector<BriefingCardText> expected{
        {"TODAY'S THEME", "Leadership Rotation", "Breadth is improving under the surface.", "green"},
        {"WHY TODAY MATTERS", "Breadth turned positive", "\u2022 Breadth turned positive\n\u2022 Volume confirms", {}},
        {"DAILY PRINCIPLE", "Patience is a position.", "Patience is a position.", "amber"},
        {"MISSION OBJECTIVE", "Trade only A setups",
         "PRIMARY FOCUS: Trade only A setups\nRISK: Half size into the open", "blue"},
    };
    EXPECT_EQ(briefing_strip_texts(briefing()), expected);
    // Shares heading, summary and colour with the strip's mission card, but its detail puts label
    // and text on separate lines instead of joining them with a colon.
    EXPECT_EQ(mission_card_text(briefing()),
              (BriefingCardText{"MISSION OBJECTIVE", "Trade only A setups",
                                "PRIMARY FOCUS\nTrade only A setups\nRISK\nHalf size into the open", "blue"}));
}

TEST(BriefingStripTexts, FallBackWithoutReasonsOrMission) {
    MorningIntelligenceData data = briefing();
    data.why_today.clear();
    data.mission.clear();
    // Indexes 1 and 3 are the WHY TODAY MATTERS and MISSION OBJECTIVE cards, so both must keep
    // their place even when their lists are empty.
    const auto strip = briefing_strip_texts(data);
    EXPECT_EQ(strip[1].summary, QStringLiteral("Conditions require selective execution."));
    EXPECT_EQ(strip[3].summary, QStringLiteral("Protect capital and execute only qualified setups."));
    EXPECT_TRUE(strip[1].detail.isEmpty());
    EXPECT_TRUE(strip[3].detail.isEmpty());
    // The mission card has its own fallback sentence, different from the strip's.
    EXPECT_EQ(mission_card_text(data).summary, QStringLiteral("Execute selectively."));
    EXPECT_TRUE(mission_card_text(data).detail.isEmpty());
}

TEST(HeroTexts, TheSnapshotLineUsesThousandsAndDots) {
    MorningIntelligenceData data;
    // 5123 needs a thousands separator and 987 does not, so both forms are covered.
    data.exchange_universe_count = 5123;
    data.stocks_analyzed = 987;
    data.generated_time = "6:42 AM ET";
    data.market_name = "NASDAQ";
    EXPECT_EQ(snapshot_text(data),
              QStringLiteral("Full-exchange snapshot: 5,123 listed  \u00B7  987 analyzed  \u00B7  Updated 6:42 AM ET  "
                             "\u00B7  NASDAQ"));
    EXPECT_EQ(qualified_pill_text(0), QStringLiteral("0 QUALIFIED"));
}

TEST(HeroTexts, EachChipTakesTheColourOfItsWord) {
    MorningIntelligenceData data;
    data.trend_state = "Uptrend";
    data.momentum_state = "Building";
    data.volatility_state = "Elevated";
    data.breadth_state = "Broad";
    // The third field changes together with amber: only the "Elevated" chip has
    // stateChipValueAmber, while green and muted chips share stateChipValue.
    const std::vector<StateChipText> expected{{"TREND", "Uptrend", "stateChipValue", "green"},
                                              {"MOMENTUM", "Building", "stateChipValue", "muted"},
                                              {"VOLATILITY", "Elevated", "stateChipValueAmber", "amber"},
                                              {"BREADTH", "Broad", "stateChipValue", "green"}};
    EXPECT_EQ(state_chip_texts(data), expected);
}

}  // namespace
}  // namespace corvane
