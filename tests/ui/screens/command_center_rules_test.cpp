/*
 * Pins down the rules that turn a morning briefing into the texts, colours, alerts and column
 * widths of the command center, without opening a window. Most tests run a table of inputs against
 * expected results, with values on both sides of a limit or a word the rule does not know. The
 * alert tests build their input with `opportunity()` and `briefing_with()`, whose default values
 * reappear in the expected headings. Colours are compared by name, such as "green" or "muted", and
 * texts character by character, so a change of wording or spacing in the rules shows up here.
 */
#include "corvane_pro/screens/command_center_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corvane_pro/screens/command_center_watchlist.h"

namespace corvane::command_center {
namespace {

Opportunity opportunity(const std::string& symbol, const std::string& entry, int score = 70, int readiness = 60) {
    Opportunity o;
    o.symbol = symbol;
    o.exchange = "NASDAQ";
    o.opportunity_tier = "A";
    o.score = score;
    o.trade_readiness = readiness;
    o.entry_status = entry;
    o.traders_verdict = symbol + " verdict";
    return o;
}

// Keeps the given order, which the alerts treat as the ranking. The regime "Transition" and its
// text supply the closing alert in the tests below. The list is taken by value, so a caller can go
// on using its own.
MorningIntelligenceData briefing_with(std::vector<Opportunity> opportunities) {
    MorningIntelligenceData data;
    data.market_regime = "Transition";
    data.market_character = "Selective tape.";
    data.opportunities = std::move(opportunities);
    return data;
}

// The pairs sit directly on both sides of each limit. A score needs at least 80, 65 or 50 for
// green, blue or amber; risk runs the other way, with 32, 57 and 77 as the highest values for
// those colours.
TEST(CommandCenterRules, ScoresAndRiskTakeTheirColourAtInclusiveBounds) {
    const std::vector<std::pair<int, std::string_view>> scores = {{100, "green"}, {80, "green"}, {79, "blue"},
                                                                  {65, "blue"},   {64, "amber"}, {50, "amber"},
                                                                  {49, "red"},    {0, "red"}};
    for (const auto& [score, color] : scores) EXPECT_EQ(score_color(score), color) << score;
    const std::vector<std::pair<int, std::string_view>> risks = {{0, "green"}, {32, "green"}, {33, "blue"},
                                                                 {57, "blue"}, {58, "amber"}, {77, "amber"},
                                                                 {78, "red"},  {100, "red"}};
    for (const auto& [risk, color] : risks) EXPECT_EQ(risk_color(risk), color) << risk;
}

// Matching is case-sensitive: "constructive" and "READY" fall through to the default. That default
// differs by rule: red for regime, breadth and entry, muted for tier, amber for sector.
TEST(CommandCenterRules, StateTextsTakeTheirColourOnAnExactMatchOnly) {
    using Rule = std::function<std::string_view(std::string_view)>;
    struct Case {
        const char* rule;
        // `std::function` lets one table hold the different colour functions; `rule` repeats the
        // name as text because a function cannot be printed when a case fails.
        Rule colour;
        std::string_view text;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {"regime", regime_color, "Constructive", "green"},
        {"regime", regime_color, "Risk-On", "green"},
        {"regime", regime_color, "Transition", "amber"},
        {"regime", regime_color, "Risk-Off", "red"},
        {"regime", regime_color, "constructive", "red"},
        {"breadth", breadth_color, "Broad", "green"},
        {"breadth", breadth_color, "Healthy", "green"},
        {"breadth", breadth_color, "Narrow", "amber"},
        {"breadth", breadth_color, "Weak", "red"},
        {"breadth", breadth_color, "", "red"},
        {"volatility", volatility_color, "Low", "green"},
        {"volatility", volatility_color, "Moderate", "blue"},
        {"volatility", volatility_color, "Elevated", "amber"},
        {"volatility", volatility_color, "High", "red"},
        {"tier", tier_color, "Elite", "green"},
        {"tier", tier_color, "A+", "green"},
        {"tier", tier_color, "A", "blue"},
        {"tier", tier_color, "B", "amber"},
        {"tier", tier_color, "C", "amber"},
        {"tier", tier_color, "D", "muted"},
        {"tier", tier_color, "a", "muted"},
        {"entry", entry_color, "Ready", "green"},
        {"entry", entry_color, "Watch", "amber"},
        {"entry", entry_color, "Wait", "red"},
        {"entry", entry_color, "READY", "red"},
        {"sector", sector_color, "Leading", "green"},
        {"sector", sector_color, "Improving", "blue"},
        {"sector", sector_color, "Lagging", "amber"},
        {"sector", sector_color, "", "amber"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.colour(c.text), c.expected) << c.rule << " \"" << c.text << "\"";
}

// The two maps have separate vocabularies. "Strong" gives 88 for participation but is unknown to
// breadth and gives 50, and "Broad" does the reverse.
TEST(CommandCenterRules, ProxiesMapTheKnownStatesAndFallBackTo50) {
    const std::vector<std::pair<std::string_view, int>> breadth = {{"Broad", 88}, {"Healthy", 72}, {"Narrow", 55},
                                                                   {"Weak", 35},  {"Strong", 50},  {"", 50}};
    for (const auto& [state, percent] : breadth) EXPECT_EQ(breadth_proxy(state), percent) << state;
    const std::vector<std::pair<std::string_view, int>> participation = {
        {"Strong", 88}, {"Supportive", 72}, {"Mixed", 55}, {"Light", 35}, {"Broad", 50}, {"strong", 50}};
    for (const auto& [state, percent] : participation) EXPECT_EQ(participation_proxy(state), percent) << state;
}

// The three parts add up to 100. The last is 10 unless the proxy leaves less: 35 gives 100 - 35 -
// 10 = 55 in the middle, while 95 leaves just 5, so the middle part is 0 instead of going
// negative.
TEST(CommandCenterRules, BreadthSharesLeaveTenUnchangedAndStayWithinBounds) {
    const std::vector<std::pair<int, BreadthSplit>> cases = {{35, {35, 55, 10}}, {50, {50, 40, 10}}, {88, {88, 2, 10}},
                                                             {95, {95, 0, 5}},   {100, {100, 0, 0}}, {0, {0, 90, 10}}};
    for (const auto& [proxy, split] : cases) EXPECT_EQ(breadth_split(proxy), split) << proxy;
}

TEST(CommandCenterRules, WatchlistCellsShowSymbolExchangeDnaAndRisk) {
    Opportunity o = opportunity("NVDA", "Ready");
    EXPECT_EQ(symbol_exchange_text(o), QStringLiteral("NVDA / NASDAQ"));
    // Without an exchange the separator must disappear too, not leave "NVDA / ".
    o.exchange.clear();
    EXPECT_EQ(symbol_exchange_text(o), QStringLiteral("NVDA"));
    // At most the first two entries are shown; a third is dropped without any sign of it in the
    // text.
    const std::vector<std::pair<std::vector<std::string>, QString>> dna = {
        {{}, QString()},
        {{"Breakout"}, QStringLiteral("Breakout")},
        {{"Breakout", "Trend"}, QStringLiteral("Breakout, Trend")},
        {{"Breakout", "Trend", "Volume Confirmation"}, QStringLiteral("Breakout, Trend")}};
    for (const auto& [entries, text] : dna) EXPECT_EQ(dna_text(entries), text) << entries.size();
    o.risk_level = "Moderate";
    o.risk_score = 41;
    EXPECT_EQ(risk_text(o), QStringLiteral("Moderate 41"));
}

QStringList headings(const std::vector<Alert>& list) {
    QStringList result;
    for (const Alert& alert : list) result << alert.heading;
    return result;
}

// An opportunity on "Wait" raises no alert of its own, so this briefing gives the same two alerts
// as one without opportunities.
TEST(CommandCenterRules, WithoutEntriesTheAlertsCounselPatienceAndNameTheRegime) {
    const std::vector<Alert> list = alerts(briefing_with({opportunity("WAIT", "Wait")}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0],
              (Alert{AlertKind::Info, QStringLiteral("No immediate entries"),
                     QStringLiteral("Maintain patience until price, volume, and timeframe confirmation align.")}));
    EXPECT_EQ(list[1], (Alert{AlertKind::Info, QStringLiteral("Market regime: Transition"),
                              QStringLiteral("Selective tape."), Tone::Caution}));
    // Both alerts are of kind Info, which is blue by itself. The Caution tone overrides that with
    // amber, so the colour has to be asked for the whole alert and not just its kind.
    EXPECT_EQ(alert_color(list[1]), "amber");
    EXPECT_EQ(alert_color(list[0]), "blue");
    EXPECT_EQ(alerts(briefing_with({})).size(), 2u);
}

// Ready entries are not moved ahead of Watch entries: AAA stays before CCC as ranked, and BBB on
// "Wait" is left out. A Watch heading quotes the readiness (58), a Ready heading the score (86).
TEST(CommandCenterRules, ReadyAndWatchAlertsFollowTheRankingAndCarryTheVerdict) {
    std::vector<Opportunity> list = {opportunity("AAA", "Watch", 71, 58), opportunity("BBB", "Wait"),
                                     opportunity("CCC", "Ready", 86, 90)};
    // Differs from the default tier, so the heading proves that it prints the tier of its own
    // opportunity.
    list[2].opportunity_tier = "Elite";
    const std::vector<Alert> shown = alerts(briefing_with(list));
    EXPECT_EQ(headings(shown), (QStringList{QStringLiteral("AAA A WATCH \u2014 Readiness 58"),
                                            QStringLiteral("CCC Elite READY \u2014 VornScore 86"),
                                            QStringLiteral("Market regime: Transition")}));
    EXPECT_EQ(shown[0].kind, AlertKind::Watch);
    EXPECT_EQ(shown[1].kind, AlertKind::Ready);
    EXPECT_EQ(shown[1].detail, QStringLiteral("CCC verdict"));
    EXPECT_EQ(alert_color(AlertKind::Ready), "green");
    EXPECT_EQ(alert_color(AlertKind::Watch), "amber");
    EXPECT_EQ(alert_color(AlertKind::Info), "blue");
}

// The limit cuts from the end: five Ready alerts fill the list, so both the sixth opportunity and
// the regime alert, which would come last, are dropped.
TEST(CommandCenterRules, SixReadyOpportunitiesGiveFiveReadyAlertsAndNoRegime) {
    std::vector<Opportunity> list;
    for (const char* symbol : {"A1", "A2", "A3", "A4", "A5", "A6"}) list.push_back(opportunity(symbol, "Ready"));
    const std::vector<Alert> shown = alerts(briefing_with(list));
    // An assertion rather than an expectation, because `back()` on an empty vector below would be
    // undefined.
    ASSERT_EQ(shown.size(), MAX_ALERTS);
    for (const Alert& alert : shown) EXPECT_EQ(alert.kind, AlertKind::Ready) << alert.heading.toStdString();
    EXPECT_EQ(shown.back().heading, QStringLiteral("A5 A READY \u2014 VornScore 70"));
    // Four entries still leave room for the regime.
    list.resize(4);
    // Four Ready alerts leave the fifth place free, and the regime takes it. `list` still holds
    // its entries here since the earlier call received a copy.
    EXPECT_EQ(alerts(briefing_with(list)).back().heading, QStringLiteral("Market regime: Transition"));
}

TEST(CommandCenterRules, ScorecardsReadTheBriefingInOrder) {
    MorningIntelligenceData data;
    data.market_pulse = 64;
    data.market_pulse_label = "Selective";
    data.market_pulse_trend = "Stable";
    data.trading_confidence = 81;
    data.confidence_label = "High";
    data.market_regime = "Risk-On";
    data.breadth_state = "Narrow";
    data.trend_state = "Uptrend";
    data.participation_state = "Mixed";
    data.momentum_state = "Positive";
    data.volatility_state = "Moderate";
    data.stocks_analyzed = 4980;
    data.exchange_universe_count = 12345;
    // The smaller text under a value often comes from another field: the regime card carries the
    // pulse trend "Stable", the breadth card the trend state, the participation card the momentum
    // state. Pulse 64 and confidence 81 take the score colours, amber and green.
    const std::vector<Scorecard> expected = {
        {QStringLiteral("MARKET PULSE"), QStringLiteral("64"), QStringLiteral("Selective"), "amber"},
        {QStringLiteral("CONFIDENCE"), QStringLiteral("81%"), QStringLiteral("High"), "green"},
        {QStringLiteral("REGIME"), QStringLiteral("Risk-On"), QStringLiteral("Stable"), "green"},
        {QStringLiteral("BREADTH"), QStringLiteral("Narrow"), QStringLiteral("Uptrend"), "amber"},
        {QStringLiteral("PARTICIPATION"), QStringLiteral("Mixed"), QStringLiteral("Positive"), "amber"},
        {QStringLiteral("VOLATILITY"), QStringLiteral("Moderate"), QStringLiteral("4,980/12,345 exchange stocks"),
         "blue"},
    };
    EXPECT_EQ(scorecards(data), expected);
    // Trend and momentum have no percentage of their own and show the market pulse (64) and the
    // trading confidence (81). Their colours do not follow the score limits, which would give
    // amber and green. Breadth and participation use their proxies, 55 for both "Narrow" and
    // "Mixed".
    const std::vector<StructureColumn> columns = {
        {QStringLiteral("TREND"), QStringLiteral("Uptrend"), 64, "green"},
        {QStringLiteral("MOMENTUM"), QStringLiteral("Positive"), 81, "blue"},
        {QStringLiteral("BREADTH"), QStringLiteral("Narrow"), 55, "amber"},
        {QStringLiteral("PARTICIPATION"), QStringLiteral("Mixed"), 55, "amber"},
    };
    EXPECT_EQ(structure_columns(data), columns);
}

TEST(CommandCenterRules, TheStatusLineNamesTheFeedAndTheScanTime) {
    MorningIntelligenceData data;
    data.market_data_feed_label = "REAL-TIME SIP";
    data.generated_date = "Friday, July 17, 2026";
    data.generated_time = "6:42 AM ET";
    // Two spaces stand on both sides of the bullet and between date and time; the comparison is
    // exact, so they count.
    EXPECT_EQ(status_line_text(data),
              QStringLiteral("MARKET DATA: REAL-TIME SIP  \u2022  SCAN COMPLETED: Friday, July 17, 2026  6:42 AM ET"));
}

TEST(CommandCenterRules, ActivityMetricsSayWhatTheyOpenWithSeparatedCounts) {
    MorningIntelligenceData data;
    data.ranked_candidate_count = 1234;
    data.ready_entry_count = 21;
    data.watch_entry_count = 0;
    data.wait_entry_count = 7;
    data.institutional_signal_count = 3;
    const std::vector<ActivityMetric> metrics = activity_metrics(data);
    // Also protects the loop below, which uses the same index for `expected`.
    ASSERT_EQ(metrics.size(), 5u);
    // The last element is the key of the results view that a click should open. The colour belongs
    // to the metric and does not depend on the count: the zero for "watch" is still amber here,
    // and `activity_count_color` decides separately how a zero is drawn.
    const std::vector<std::tuple<QString, std::int64_t, std::string_view, QString>> expected = {
        {QStringLiteral("Ranked scan results"), 1234, "green", QStringLiteral("all")},
        {QStringLiteral("Breakout-ready"), 21, "green", QStringLiteral("ready")},
        {QStringLiteral("Awaiting confirmation"), 0, "amber", QStringLiteral("watch")},
        {QStringLiteral("Wait for reset"), 7, "red", QStringLiteral("wait")},
        {QStringLiteral("Showing accumulation"), 3, "blue", QStringLiteral("accumulation")}};
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        const auto& [caption, count, color, key] = expected[i];
        EXPECT_EQ(metrics[i], (ActivityMetric{caption, count, color, key})) << i;
    }
    // The caption's first letter becomes lower case inside the sentence, while the accessible name
    // keeps the capital because it begins with the caption.
    EXPECT_EQ(activity_tooltip(metrics[0]), QStringLiteral("Open the 1,234 stocks in ranked scan results"));
    EXPECT_EQ(activity_accessible_name(metrics[0]),
              QStringLiteral("Ranked scan results: 1,234. Open filtered results."));
}

TEST(CommandCenterRules, LeadingSectorsCountEverySectorLeader) {
    std::vector<SectorInsight> sectors;
    // Leaders sit at indices 0, 3, 6 and 9, four of the eleven. Spreading them out shows that the
    // whole list is counted, not just a run of leaders at its start.
    for (int i = 0; i < 11; ++i)
        sectors.push_back({i + 1, "S" + std::to_string(i), 50, 50, i % 3 == 0 ? "Leading" : "Lagging"});
    EXPECT_EQ(leading_sectors_text(sectors), QStringLiteral("4 of 11"));
    EXPECT_EQ(leading_sectors_text({}), QStringLiteral("0 of 0"));
}

TEST(WatchlistColumns, ShareTheWidthEvenlyButNeverBelowTheirNeed) {
    struct Case {
        std::vector<int> needed;
        int available;
        std::vector<int> widths;
    };
    // A column needing more than an even share keeps its need, and the others divide the rest.
    // With needs 90, 60, 60, 120 and 400 available, the even share is 100, so 120 is kept; the
    // remaining 280 over three columns gives 93 each, and the one left over makes the first 94.
    const std::vector<Case> cases = {
        {{60, 60, 60}, 300, {100, 100, 100}},        {{60, 60, 60}, 301, {101, 100, 100}},  // the spare pixel goes left
        {{60, 200, 60}, 400, {100, 200, 100}},  // a wide column keeps its need
        {{150, 200, 60}, 400, {150, 200, 60}},  // exactly enough
        {{150, 200, 60}, 300, {150, 200, 60}},  // too little: each its need, the table scrolls
        {{90, 60, 60, 120}, 400, {94, 93, 93, 120}}, {{}, 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(stretched_widths(c.needed, c.available), c.widths) << c.available;
}

}  // namespace
}  // namespace corvane::command_center

namespace corvane::command_center {
namespace {

// Nothing to count is not good news: a zero count is muted, a small share of leaders not green.
TEST(CommandCenterRules, CountsAreGreenOnlyWhenThereIsSomethingGoodToCount) {
    const ActivityMetric ready{QStringLiteral("Breakout-ready"), 0, "green", QStringLiteral("ready")};
    // The metric's own colour is green, but a count of 0 overrides it; with 4 the green comes
    // through.
    EXPECT_EQ(activity_count_color(ready), "muted");
    EXPECT_EQ(activity_count_color({ready.caption, 4, "green", ready.view_key}), "green");
    // Builds the given number of leaders followed by laggards; only the status is filled in, as
    // the colour depends on the share of leaders.
    const auto sectors = [](int leading, int lagging) {
        std::vector<SectorInsight> list;
        for (int i = 0; i < leading + lagging; ++i) {
            SectorInsight sector;
            sector.status = i < leading ? "Leading" : "Lagging";
            list.push_back(sector);
        }
        return list;
    };
    // No leader at all gives amber, one of five (20 percent) blue and three of five (60 percent)
    // green. An empty list is muted instead of amber, which keeps "no sectors" apart from "no
    // leaders" and must be handled before any division by the count.
    EXPECT_EQ(leading_sectors_color(sectors(0, 5)), "amber");
    EXPECT_EQ(leading_sectors_color(sectors(1, 4)), "blue");
    EXPECT_EQ(leading_sectors_color(sectors(3, 2)), "green");
    EXPECT_EQ(leading_sectors_color({}), "muted");
}

}  // namespace
}  // namespace corvane::command_center
