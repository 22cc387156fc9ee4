/*
 * Turns the briefing into the texts, numbers and colour tokens that the dashboard's widgets
 * display, without creating a widget. Colours take one path: a word or score becomes a tone, and
 * tone_color() makes that a token; where an item has a colour of its own, judged_color() weighs it
 * against the tone. Breadth and participation have no measured figure, so a fixed table turns
 * their word into a percentage, and the breadth shares are computed from that. The functions keep
 * no state and can be called in any order. Several notes describe how other functions here derive
 * their figures, so wording and calculation have to change together.
 */
#include "corvane_pro/screens/command_center_rules.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "corvane_pro/utils/numeric.h"

namespace corvane::command_center {

namespace {

// std::string is read as UTF-8.
QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Returns the percentage of the first entry whose name equals the state exactly, case included:
// "healthy" does not match "Healthy" and gets the neutral 50, as does an empty or new state.
int proxy_of(std::string_view state, std::initializer_list<std::pair<std::string_view, int>> table) {
    for (const auto& [name, percent] : table)
        if (name == state) return percent;
    return 50;
}

}  // namespace

// The one-line colour functions below differ only in which tone they ask for. Words go through
// reading_tone() with the Reading that says how to judge them, so passing the wrong Reading would
// judge a word by another field's vocabulary.
std::string_view score_color(int score) { return tone_color(score_tone(score)); }

std::string_view regime_color(std::string_view regime) { return tone_color(reading_tone(Reading::Regime, regime)); }

std::string_view breadth_color(std::string_view breadth_state) {
    return tone_color(reading_tone(Reading::Breadth, breadth_state));
}

std::string_view volatility_color(std::string_view volatility_state) {
    return tone_color(reading_tone(Reading::Volatility, volatility_state));
}

std::string_view tier_color(std::string_view tier) { return tone_color(reading_tone(Reading::Tier, tier)); }

// Risk has a tone function of its own; it must not be sent through score_tone().
std::string_view risk_color(int risk_score) { return tone_color(risk_tone(risk_score)); }

std::string_view entry_color(std::string_view entry_status) {
    return tone_color(reading_tone(Reading::EntryStatus, entry_status));
}

std::string_view sector_color(std::string_view status) {
    return tone_color(reading_tone(Reading::SectorStatus, status));
}

// The number alone does not decide the colour. The label's tone is worked out with the score at
// hand, and judged_color() keeps the score's colour only while that tone is positive.
std::string_view pulse_color(const MorningIntelligenceData& data) {
    return judged_color(score_color(data.market_pulse),
                        labelled_score_tone(Reading::PulseLabel, data.market_pulse_label, data.market_pulse));
}

std::string_view confidence_color(const MorningIntelligenceData& data) {
    return judged_color(score_color(data.trading_confidence),
                        labelled_score_tone(Reading::ConfidenceLabel, data.confidence_label, data.trading_confidence));
}

int breadth_proxy(std::string_view breadth_state) {
    return proxy_of(breadth_state, {{"Broad", 88}, {"Healthy", 72}, {"Narrow", 55}, {"Weak", 35}});
}

int participation_proxy(std::string_view participation_state) {
    return proxy_of(participation_state, {{"Strong", 88}, {"Supportive", 72}, {"Mixed", 55}, {"Light", 35}});
}

// The parameter hides the function of the same name inside this body. For an input from 0 to 100
// the shares add up to 100: 88 gives 88, 2 and 10. Above 90 the reserve of 10 no longer fits, so
// declining stops at 0 and unchanged shrinks: 95 gives 95, 0 and 5.
BreadthSplit breadth_split(int breadth_proxy) {
    const int advancing = breadth_proxy;
    const int declining = std::clamp(100 - advancing - 10, 0, 100);
    return {advancing, declining, std::max(0, 100 - advancing - declining)};
}

QString status_line_text(const MorningIntelligenceData& data) {
    return QStringLiteral("MARKET DATA: ") + text_of(data.market_data_feed_label) +
           QStringLiteral("  \u2022  SCAN COMPLETED: ") + text_of(data.generated_date) + QStringLiteral("  ") +
           text_of(data.generated_time);
}

std::vector<Scorecard> scorecards(const MorningIntelligenceData& data) {
    // For example "1,234/5,678 exchange stocks". It becomes the detail line of the volatility
    // card, which has no second state to show.
    const QString universe = count_text(data.stocks_analyzed) + QLatin1Char('/') +
                             count_text(data.exchange_universe_count) + QStringLiteral(" exchange stocks");
    // The order is a contract: the screen attaches its help cards by position, 0 for the pulse and
    // 1 for the confidence. Inserting a card in front of them would move the help to the wrong
    // one.
    return {
        {QStringLiteral("MARKET PULSE"), QString::number(data.market_pulse), text_of(data.market_pulse_label),
         pulse_color(data)},
        {QStringLiteral("CONFIDENCE"), QString::number(data.trading_confidence) + QLatin1Char('%'),
         text_of(data.confidence_label), confidence_color(data)},
        {QStringLiteral("REGIME"), text_of(data.market_regime), text_of(data.market_pulse_trend),
         regime_color(data.market_regime)},
        {QStringLiteral("BREADTH"), text_of(data.breadth_state), text_of(data.trend_state),
         breadth_color(data.breadth_state)},
        {QStringLiteral("PARTICIPATION"), text_of(data.participation_state), text_of(data.momentum_state),
         judged_color("blue", reading_tone(Reading::Participation, data.participation_state))},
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
    // At most two entries are taken; one entry gives no comma and an empty list gives an empty
    // text.
    for (std::size_t i = 0; i < market_dna.size() && i < 2; ++i) entries << text_of(market_dna[i]);
    return entries.join(QStringLiteral(", "));
}

QString risk_text(const Opportunity& opportunity) {
    return text_of(opportunity.risk_level) + QLatin1Char(' ') + QString::number(opportunity.risk_score);
}

// Builds the list in order of importance and cuts it at the end, so what is pushed last is lost
// first. Other entry statuses, and different spellings of the two tested here, produce no alert.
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
    // Tested before the regime alert is added; afterwards the list could not be empty. A briefing
    // without entries therefore gives exactly two alerts.
    if (result.empty())
        result.push_back({AlertKind::Info, QStringLiteral("No immediate entries"),
                          QStringLiteral("Maintain patience until price, volume, and timeframe confirmation align.")});
    // The only alert here that sets a tone. The others keep the default Positive and so show their
    // kind's colour, while a regime that does not read as positive replaces the blue.
    result.push_back({AlertKind::Info, QStringLiteral("Market regime: ") + text_of(data.market_regime),
                      text_of(data.market_character), reading_tone(Reading::Regime, data.market_regime)});
    // With four entry alerts the regime is the fifth and stays; with five or more it is cut off.
    if (result.size() > MAX_ALERTS) result.resize(MAX_ALERTS);
    return result;
}

// Takes the kind's colour from the overload below and lets the tone override it.
std::string_view alert_color(const Alert& alert) { return judged_color(alert_color(alert.kind), alert.tone); }

std::string_view alert_color(AlertKind kind) {
    // There is no default branch, so a compiler can warn when a new kind is not handled; Info
    // leaves the switch for the blue below. The returned views point to string literals and never
    // dangle.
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

// The bars of the first two columns show the pulse and the confidence scores, not a measure of the
// word above them; the other two show the fixed percentages. The first argument of judged_color()
// is the column's own colour, kept while its word reads as positive. Bar values are passed on
// unclamped.
std::vector<StructureColumn> structure_columns(const MorningIntelligenceData& data) {
    return {
        // The trend takes the colour of its own word, not the regime's.
        {QStringLiteral("TREND"), text_of(data.trend_state), data.market_pulse,
         judged_color("green", reading_tone(Reading::Trend, data.trend_state))},
        {QStringLiteral("MOMENTUM"), text_of(data.momentum_state), data.trading_confidence,
         judged_color("blue", reading_tone(Reading::Momentum, data.momentum_state))},
        {QStringLiteral("BREADTH"), text_of(data.breadth_state), breadth_proxy(data.breadth_state),
         breadth_color(data.breadth_state)},
        {QStringLiteral("PARTICIPATION"), text_of(data.participation_state),
         participation_proxy(data.participation_state),
         judged_color("purple", reading_tone(Reading::Participation, data.participation_state))},
    };
}

// `view_key` selects the filtered results and `caption` is only shown, though activity_tooltip()
// also uses it in lower case inside a sentence.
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

// Counts over the whole list, while the heat map shows at most eight tiles, so the total can be
// larger than the number of tiles. An empty list gives "0 of 0".
QString leading_sectors_text(const std::vector<SectorInsight>& sectors) {
    const auto leading = std::count_if(sectors.begin(), sectors.end(),
                                       [](const SectorInsight& sector) { return sector.status == "Leading"; });
    return QString::number(leading) + QStringLiteral(" of ") + QString::number(sectors.size());
}

// Uses the same exact test for "Leading" as leading_sectors_text(); the two must agree or the
// colour would contradict the figure. An empty list passes a total of 0 on to
// leading_share_tone().
std::string_view leading_sectors_color(const std::vector<SectorInsight>& sectors) {
    const auto leading = std::count_if(sectors.begin(), sectors.end(),
                                       [](const SectorInsight& sector) { return sector.status == "Leading"; });
    return judged_color("green", leading_share_tone(leading, static_cast<std::int64_t>(sectors.size())));
}

std::string_view activity_count_color(const ActivityMetric& metric) {
    return metric.count > 0 ? metric.color : tone_color(Tone::Unrated);
}

QString structure_bars_note(const MorningIntelligenceData& data) {
    // The second percent sign in "%2%" is printed: a confidence of 64 reads "64%", while the pulse
    // stands without a sign.
    return QStringLiteral(
               "Bars: trend on Verire Vivev\u2122 %1, momentum on Rizuzer Uzavazediz\u2122 %2%, breadth "
               "and participation on their state's fixed share.")
        .arg(data.market_pulse)
        .arg(data.trading_confidence);
}

QString breadth_note(const MorningIntelligenceData& data) {
    return QStringLiteral("The shares follow the breadth state (") + text_of(data.breadth_state) +
           QStringLiteral("); they are not counted from market data.");
}

QString watchlist_note(const MorningIntelligenceData& data) {
    // The first text gives the reason for an empty table. The other takes its number from the list
    // itself, so it stays right whatever length the briefing delivers, for example "top 25 of
    // 1,234".
    if (data.opportunities.empty())
        return QStringLiteral("No ranked opportunities: no stock passed this scan's price and volume filters. ") +
               QStringLiteral("Widen the price range in Scan Options or run a live scan later.");
    return QStringLiteral("The briefing ranks its top ") +
           count_text(static_cast<std::int64_t>(data.opportunities.size())) + QStringLiteral(" of ") +
           count_text(data.ranked_candidate_count) + QStringLiteral(" ranked stocks. Open Full Scan Results for all.");
}

QString count_text(std::int64_t count) { return QString::fromStdString(format_thousands(count)); }

}  // namespace corvane::command_center
