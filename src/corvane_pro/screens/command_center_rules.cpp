/*
 * Turns a morning briefing into the texts, colour tokens, bar percentages and row lists that the
 * Command Center's widgets show. The colour rules compare a state text or a number with fixed
 * values and return a literal token, and several of the list builders call them while they
 * assemble their rows. Nothing is stored between calls, so the functions can be called in any
 * order. A state text that no rule knows still gets a colour or a middle percentage instead of an
 * error.
 */
#include "corvane_pro/screens/command_center_rules.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "corvane_pro/utils/numeric.h"

namespace corvane::command_center {

namespace {

// The bytes are read as UTF-8, so accented letters and dashes in the briefing survive the
// conversion.
QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Case counts here: "risk-on" does not match "Risk-On". The list only has to live for the duration
// of the call, as nothing of it is returned.
bool is_one_of(std::string_view value, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// The first matching name wins. An unknown or empty state gets 50, the middle of the scale, so its
// bar still has a length.
int proxy_of(std::string_view state, std::initializer_list<std::pair<std::string_view, int>> table) {
    for (const auto& [name, percent] : table)
        if (name == state) return percent;
    return 50;
}

}  // namespace

// Each band includes its lower bound and the checks run from the top down, so their order matters:
// 80 is green, 79 and 65 are blue, 64 and 50 are amber, 49 is red. Values outside 0-100 are not
// rejected: 120 is green and -5 is red.
std::string_view score_color(int score) {
    if (score >= 80) return "green";
    if (score >= 65) return "blue";
    if (score >= 50) return "amber";
    return "red";
}

// Red is the fallback rather than a named case, so an empty or unfamiliar regime looks the same as
// a bad one.
std::string_view regime_color(std::string_view regime) {
    if (is_one_of(regime, {"Constructive", "Risk-On"})) return "green";
    if (regime == "Transition") return "amber";
    return "red";
}

std::string_view breadth_color(std::string_view breadth_state) {
    if (is_one_of(breadth_state, {"Broad", "Healthy"})) return "green";
    if (breadth_state == "Narrow") return "amber";
    return "red";
}

std::string_view volatility_color(std::string_view volatility_state) {
    if (volatility_state == "Low") return "green";
    if (volatility_state == "Moderate") return "blue";
    if (volatility_state == "Elevated") return "amber";
    return "red";
}

// A tier outside the list gets "muted", where the regime and breadth rules would fall back to red.
std::string_view tier_color(std::string_view tier) {
    if (is_one_of(tier, {"Elite", "A+"})) return "green";
    if (tier == "A") return "blue";
    if (is_one_of(tier, {"B", "C"})) return "amber";
    return "muted";
}

// The scale runs opposite to score_color: low is good, and each band includes its upper bound. 32
// is green, 33 and 57 are blue, 58 and 77 are amber, 78 is red.
std::string_view risk_color(int risk_score) {
    if (risk_score <= 32) return "green";
    if (risk_score <= 57) return "blue";
    if (risk_score <= 77) return "amber";
    return "red";
}

std::string_view entry_color(std::string_view entry_status) {
    if (entry_status == "Ready") return "green";
    if (entry_status == "Watch") return "amber";
    return "red";
}

// Red is not used for sectors; a status other than these two, empty included, is amber.
std::string_view sector_color(std::string_view status) {
    if (status == "Leading") return "green";
    if (status == "Improving") return "blue";
    return "amber";
}

int breadth_proxy(std::string_view breadth_state) {
    return proxy_of(breadth_state, {{"Broad", 88}, {"Healthy", 72}, {"Narrow", 55}, {"Weak", 35}});
}

int participation_proxy(std::string_view participation_state) {
    return proxy_of(participation_state, {{"Strong", 88}, {"Supportive", 72}, {"Mixed", 55}, {"Light", 35}});
}

BreadthSplit breadth_split(int breadth_proxy) {
    const int advancing = breadth_proxy;
    // Ten points are held back before the rest goes to declining: a proxy of 72 gives 100 - 72 -
    // 10 = 18, which leaves 10 unchanged. Above 90 the difference turns negative and the clamp
    // stops it at 0, so 95 gives 95, 0 and 5. For a proxy within 0-100 the three shares add up to
    // 100.
    const int declining = std::clamp(100 - advancing - 10, 0, 100);
    return {advancing, declining, std::max(0, 100 - advancing - declining)};
}

QString status_line_text(const MorningIntelligenceData& data) {
    return QStringLiteral("MARKET DATA: ") + text_of(data.market_data_feed_label) +
           QStringLiteral("  \u2022  SCAN COMPLETED: ") + text_of(data.generated_date) + QStringLiteral("  ") +
           text_of(data.generated_time);
}

// The order matters to callers: CommandCenterScreen binds its help cards to the first two entries
// by index, so a card inserted at the front would take over the wrong help.
std::vector<Scorecard> scorecards(const MorningIntelligenceData& data) {
    // The scan's coverage, shown as the detail of the VOLATILITY card; 2500 of 6000 reads
    // "2,500/6,000 exchange stocks".
    const QString universe = count_text(data.stocks_analyzed) + QLatin1Char('/') +
                             count_text(data.exchange_universe_count) + QStringLiteral(" exchange stocks");
    return {
        {QStringLiteral("MARKET PULSE"), QString::number(data.market_pulse), text_of(data.market_pulse_label),
         score_color(data.market_pulse)},
        {QStringLiteral("CONFIDENCE"), QString::number(data.trading_confidence) + QLatin1Char('%'),
         text_of(data.confidence_label), score_color(data.trading_confidence)},
        {QStringLiteral("REGIME"), text_of(data.market_regime), text_of(data.market_pulse_trend),
         regime_color(data.market_regime)},
        {QStringLiteral("BREADTH"), text_of(data.breadth_state), text_of(data.trend_state),
         breadth_color(data.breadth_state)},
        {QStringLiteral("PARTICIPATION"), text_of(data.participation_state), text_of(data.momentum_state), "blue"},
        {QStringLiteral("VOLATILITY"), text_of(data.volatility_state), universe,
         volatility_color(data.volatility_state)},
    };
}

QString symbol_exchange_text(const Opportunity& opportunity) {
    if (opportunity.exchange.empty()) return text_of(opportunity.symbol);
    return text_of(opportunity.symbol) + QStringLiteral(" / ") + text_of(opportunity.exchange);
}

QString dna_text(const std::vector<std::string>& market_dna) {
    QStringList entries;
    // The size is checked as well as the limit of two, so a single entry comes out without a comma
    // and an empty list gives an empty text.
    for (std::size_t i = 0; i < market_dna.size() && i < 2; ++i) entries << text_of(market_dna[i]);
    return entries.join(QStringLiteral(", "));
}

QString risk_text(const Opportunity& opportunity) {
    return text_of(opportunity.risk_level) + QLatin1Char(' ') + QString::number(opportunity.risk_score);
}

// Opportunities with another entry status are skipped. The briefing's order is kept, so a ready
// one is not moved ahead of a watch one listed before it.
std::vector<Alert> alerts(const MorningIntelligenceData& data) {
    std::vector<Alert> result;
    for (const Opportunity& o : data.opportunities) {
        const QString lead = text_of(o.symbol) + QLatin1Char(' ') + text_of(o.opportunity_tier);
        if (o.entry_status == "Ready")
            result.push_back({AlertKind::Ready,
                              lead + QStringLiteral(" READY \u2014 VornScore ") + QString::number(o.vorn_score()),
                              text_of(o.traders_verdict)});
        else if (o.entry_status == "Watch")
            result.push_back({AlertKind::Watch,
                              lead + QStringLiteral(" WATCH \u2014 Readiness ") + QString::number(o.trade_readiness),
                              text_of(o.traders_verdict)});
    }
    // This test has to come before the regime entry is added, because after that the list is never
    // empty.
    if (result.empty())
        result.push_back({AlertKind::Info, QStringLiteral("No immediate entries"),
                          QStringLiteral("Maintain patience until price, volume, and timeframe confirmation align.")});
    result.push_back({AlertKind::Info, QStringLiteral("Market regime: ") + text_of(data.market_regime),
                      text_of(data.market_character)});
    // The cut is made at the end, where the regime entry stands: with four matching opportunities
    // it is the fifth and stays, with five or more it is dropped.
    if (result.size() > MAX_ALERTS) result.resize(MAX_ALERTS);
    return result;
}

std::string_view alert_color(AlertKind kind) {
    switch (kind) {
        case AlertKind::Ready:
            return "green";
        case AlertKind::Watch:
            return "amber";
        case AlertKind::Info:
            break;
    }
    return "blue";
}

// A column's bar and colour can come from different fields: TREND's length is the market pulse
// while its colour follows the regime, so a long bar can be red. BREADTH is the one column that
// takes text, bar and colour from the same field.
std::vector<StructureColumn> structure_columns(const MorningIntelligenceData& data) {
    return {
        {QStringLiteral("TREND"), text_of(data.trend_state), data.market_pulse, regime_color(data.market_regime)},
        {QStringLiteral("MOMENTUM"), text_of(data.momentum_state), data.trading_confidence, "blue"},
        {QStringLiteral("BREADTH"), text_of(data.breadth_state), breadth_proxy(data.breadth_state),
         breadth_color(data.breadth_state)},
        {QStringLiteral("PARTICIPATION"), text_of(data.participation_state),
         participation_proxy(data.participation_state), "purple"},
    };
}

// The counts are the briefing's own totals, not recounted from its list of opportunities.
std::vector<ActivityMetric> activity_metrics(const MorningIntelligenceData& data) {
    return {
        {QStringLiteral("Ranked scan results"), data.ranked_candidate_count, "green", QStringLiteral("all")},
        {QStringLiteral("Breakout-ready"), data.ready_entry_count, "green", QStringLiteral("ready")},
        {QStringLiteral("Awaiting confirmation"), data.watch_entry_count, "amber", QStringLiteral("watch")},
        {QStringLiteral("Wait for reset"), data.wait_entry_count, "red", QStringLiteral("wait")},
        {QStringLiteral("Showing accumulation"), data.institutional_signal_count, "blue",
         QStringLiteral("accumulation")},
    };
}

QString activity_tooltip(const ActivityMetric& metric) {
    return QStringLiteral("Open the ") + count_text(metric.count) + QStringLiteral(" stocks in ") +
           metric.caption.toLower();
}

QString activity_accessible_name(const ActivityMetric& metric) {
    return metric.caption + QStringLiteral(": ") + count_text(metric.count) +
           QStringLiteral(". Open filtered results.");
}

// An empty list gives "0 of 0".
QString leading_sectors_text(const std::vector<SectorInsight>& sectors) {
    const auto leading = std::count_if(sectors.begin(), sectors.end(),
                                       [](const SectorInsight& sector) { return sector.status == "Leading"; });
    return QString::number(leading) + QStringLiteral(" of ") + QString::number(sectors.size());
}

QString count_text(std::int64_t count) { return QString::fromStdString(format_thousands(count)); }

}  // namespace corvane::command_center
