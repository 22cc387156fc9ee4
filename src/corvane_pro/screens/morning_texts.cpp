/*
 * Turns the fields of a briefing, an opportunity or a symbol list into finished strings, rows and
 * colour tokens that widgets can show as they are. Stored text goes through text_of on its way to
 * QString, and numbers are formatted here. Colours take two steps in screen_tones: a word or
 * figure is rated as a tone, then the tone becomes a token. The functions keep no state between
 * calls, so they can be called in any order. The colour tokens and object names returned are views
 * of string literals, so they stay valid after the briefing is gone.
 */
#include "corvane_pro/screens/morning_texts.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "corvane_pro/screens/screen_tones.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Both separators join parts on a single line; bullet_lines instead puts its bullet in front of
// each item and a line break between items.
const QString BULLET_SEPARATOR = QStringLiteral("  \u2022  ");
const QString DOT_SEPARATOR = QStringLiteral("  \u00B7  ");

// "• {item}" per item, one per line.
QString bullet_lines(const std::vector<std::string>& items) {
    // The join adds breaks only between items, so an empty list gives an empty string. The "why
    // today" card relies on that to have no popover when there are no reasons.
    QStringList lines;
    for (const auto& item : items) lines << QStringLiteral("\u2022 ") + text_of(item);
    return lines.join(QLatin1Char('\n'));
}

// The emptiness test must come first, since front() on an empty vector is undefined. The fallback
// covers a missing mission only: a first item with an empty description yields an empty text.
QString first_mission_description(const MorningIntelligenceData& data, const QString& fallback) {
    return data.mission.empty() ? fallback : text_of(data.mission.front().description);
}

}  // namespace

QString snapshot_text(const MorningIntelligenceData& data) {
    // The time is inserted verbatim, so a zone such as "ET" must already be part of
    // generated_time.
    return QStringLiteral("Full-exchange snapshot: ") + text_of(format_thousands(data.exchange_universe_count)) +
           QStringLiteral(" listed") + DOT_SEPARATOR + text_of(format_thousands(data.stocks_analyzed)) +
           QStringLiteral(" analyzed") + DOT_SEPARATOR + QStringLiteral("Updated ") + text_of(data.generated_time) +
           DOT_SEPARATOR + text_of(data.market_name);
}

std::vector<StateChipText> state_chip_texts(const MorningIntelligenceData& data) {
    constexpr std::string_view plain = "stateChipValue";
    // A word its reading does not know is coloured by that reading's fallback: an unknown trend or
    // momentum comes out "muted", an unknown volatility or breadth "red".
    const auto color = [](Reading reading, const std::string& word) { return tone_color(reading_tone(reading, word)); };
    return {
        {QStringLiteral("TREND"), text_of(data.trend_state), plain, color(Reading::Trend, data.trend_state)},
        {QStringLiteral("MOMENTUM"), text_of(data.momentum_state), plain,
         color(Reading::Momentum, data.momentum_state)},
        {QStringLiteral("VOLATILITY"), text_of(data.volatility_state), "stateChipValueAmber",
         color(Reading::Volatility, data.volatility_state)},
        {QStringLiteral("BREADTH"), text_of(data.breadth_state), plain, color(Reading::Breadth, data.breadth_state)},
    };
}

std::vector<BriefingCardText> briefing_strip_texts(const MorningIntelligenceData& data) {
    QStringList mission_lines;
    for (const auto& item : data.mission)
        mission_lines << text_of(item.heading) + QStringLiteral(": ") + text_of(item.description);
    // The cards are in display order. With no reasons the second card shows the stock sentence as
    // its summary and has an empty detail; otherwise the first reason is the summary and appears
    // again at the top of the detail list.
    return {
        {QStringLiteral("TODAY'S THEME"), text_of(data.todays_theme), text_of(data.executive_summary), "green"},
        {QStringLiteral("WHY TODAY MATTERS"),
         data.why_today.empty() ? QStringLiteral("Conditions require selective execution.")
                                : text_of(data.why_today.front()),
         bullet_lines(data.why_today),
         {}},
        {QStringLiteral("DAILY PRINCIPLE"), text_of(data.daily_principle), text_of(data.daily_principle), "amber"},
        {QStringLiteral("MISSION OBJECTIVE"),
         first_mission_description(data, QStringLiteral("Protect capital and execute only qualified setups.")),
         mission_lines.join(QLatin1Char('\n')), "blue"},
    };
}

BriefingCardText mission_card_text(const MorningIntelligenceData& data) {
    QStringList lines;
    // Each item adds two lines, heading then description, so two items give four lines where the
    // strip's version would give two.
    for (const auto& item : data.mission) lines << text_of(item.heading) << text_of(item.description);
    return {QStringLiteral("MISSION OBJECTIVE"),
            first_mission_description(data, QStringLiteral("Execute selectively.")), lines.join(QLatin1Char('\n')),
            "blue"};
}

std::vector<QualityBar> quality_bars(const std::vector<DistributionItem>& distribution) {
    static constexpr std::array<std::string_view, 4> COLORS_IN_ORDER{"green", "blue", "purple", "amber"};
    std::vector<QualityBar> bars;
    // Bounded by both sizes, so the colour index stays inside the array: six buckets give four
    // bars, two give a green and a blue one. The colour follows the position, not the name, so
    // reordering the distribution recolours it.
    for (std::size_t i = 0; i < std::min(distribution.size(), COLORS_IN_ORDER.size()); ++i)
        bars.push_back({text_of(distribution[i].name), distribution[i].percent, COLORS_IN_ORDER[i]});
    return bars;
}

QString qualified_pill_text(std::size_t count) {
    return text_of(format_thousands(static_cast<std::int64_t>(count))) + QStringLiteral(" QUALIFIED");
}

QString no_opportunities_text(const MorningIntelligenceData& data) {
    return QStringLiteral("No opportunities in this briefing: none of the ") +
           text_of(format_thousands(data.stocks_analyzed)) +
           QStringLiteral(
               " analyzed stocks passed the scan's price and volume filters. Widen the price range in "
               "Scan Options or run a live scan later.");
}

std::string_view qualified_pill_color(std::size_t count) {
    return tone_color(count_tone(static_cast<std::int64_t>(count)));
}

// A regime word outside the table is rated negative, so it turns the pill red, not muted.
std::string_view regime_pill_color(const MorningIntelligenceData& data) {
    return judged_color("green", reading_tone(Reading::Regime, data.market_regime));
}

// The label decides and the score is only a stand-by: "Selective" with a pulse of 85 stays amber,
// while an unknown label with 85 is rated by the score and turns green.
std::string_view pulse_label_color(const MorningIntelligenceData& data) {
    return judged_color("green", labelled_score_tone(Reading::PulseLabel, data.market_pulse_label, data.market_pulse));
}

std::string_view confidence_label_color(const MorningIntelligenceData& data) {
    return judged_color("green",
                        labelled_score_tone(Reading::ConfidenceLabel, data.confidence_label, data.trading_confidence));
}

// Only a negative trend word gets the falling mark; "Stable" and unknown words get the rising one.
// The trailing space separates the mark from the word put after it.
QString pulse_trend_mark(const MorningIntelligenceData& data) {
    const bool falling = reading_tone(Reading::PulseTrend, data.market_pulse_trend) == Tone::Negative;
    return falling ? QStringLiteral("\u25BC ") : QStringLiteral("\u25B2 ");
}

std::string_view opportunity_score_color(const Opportunity& opportunity) {
    return judged_color("green", score_tone(opportunity.vorn_score()));
}

// The tier is rated by its word alone, independently of the score: "A" is blue, "B" and "C" are
// amber, and an unknown tier is muted.
std::string_view opportunity_tier_color(const Opportunity& opportunity) {
    return judged_color("green", reading_tone(Reading::Tier, opportunity.opportunity_tier));
}

QString favorites_summary_text(const std::vector<std::string>& symbols) {
    if (symbols.empty())
        return QStringLiteral("No saved symbols yet.\nAdd one from Symbol Review or choose Manage Corvane List.");
    constexpr std::size_t SHOWN = 8;
    QStringList shown;
    for (std::size_t i = 0; i < std::min(symbols.size(), SHOWN); ++i) shown << text_of(symbols[i]);
    QString list = shown.join(BULLET_SEPARATOR);
    // Eleven symbols show eight and "+3 more"; exactly eight show no remainder.
    if (symbols.size() > SHOWN) list += BULLET_SEPARATOR + QStringLiteral("+%1 more").arg(symbols.size() - SHOWN);
    const QString count = QStringLiteral("%1 saved symbol%2").arg(symbols.size()).arg(symbols.size() == 1 ? "" : "s");
    return count + QLatin1Char('\n') + list;
}

QString opportunity_status_text(const Opportunity& opportunity) {
    return text_of(opportunity.traders_verdict.empty() ? opportunity.entry_status : opportunity.traders_verdict);
}

// Only "%1" is replaced; the percent sign after it is literal text, so 74 becomes "74%".
QString opportunity_readiness_text(const Opportunity& opportunity) {
    return QStringLiteral("Trade readiness %1%").arg(opportunity.trade_readiness) + DOT_SEPARATOR +
           QStringLiteral("Confidence %1%").arg(opportunity.decision_confidence);
}

QString opportunity_detail_text(const Opportunity& o) {
    const auto listed = [](const std::vector<std::string>& items, const char* none) {
        return items.empty() ? QString::fromLatin1(none) : bullet_lines(items);
    };
    // The empty QString entries become blank lines between the sections once joined. An entry from
    // listed() may itself span several lines, one per reason, so entries here do not correspond to
    // lines of output.
    QStringList lines{
        QStringLiteral("VornScore: %1").arg(o.vorn_score()),
        QStringLiteral("Exchange: ") + (o.exchange.empty() ? QStringLiteral("Unavailable") : text_of(o.exchange)),
        QStringLiteral("Verdict: ") + text_of(o.traders_verdict),
        QString(),
        QStringLiteral("Why it matters"),
        listed(o.reasons, "No supporting reasons supplied."),
        QString(),
        QStringLiteral("Decision evidence"),
        listed(o.decision_evidence, "No additional evidence supplied."),
        QString(),
        QStringLiteral("Risk: ") + text_of(o.risk),
        QStringLiteral("Risk level: ") + text_of(o.risk_level) + QStringLiteral(" (%1)").arg(o.risk_score),
        QStringLiteral("Breakout probability: %1%").arg(o.breakout_probability),
        QStringLiteral("Setup quality: %1").arg(o.setup_quality),
    };
    return lines.join(QLatin1Char('\n'));
}

}  // namespace corvane
