// What the Command Center derives from its briefing before any widget exists: the colour rules
// (results are theme colour tokens), the fixed percentages that stand in for a state text, the
// cell texts of the ranked watchlist, the alert list and the rows of its cards. Pure functions
// kept next to the screen so the rules can be checked as tables. Any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/screen_tones.h"

namespace corvane::command_center {

// Colour tokens (the tone colours of screen_tones.h) of a 0-100 score, a regime, a breadth or volatility state, a tier,
// a risk score, an entry status and a sector status; comparisons of texts are exact.
std::string_view score_color(int score);
std::string_view regime_color(std::string_view regime);
std::string_view breadth_color(std::string_view breadth_state);
std::string_view volatility_color(std::string_view volatility_state);
std::string_view tier_color(std::string_view tier);
std::string_view risk_color(int risk_score);
std::string_view entry_color(std::string_view entry_status);
std::string_view sector_color(std::string_view status);
// The Verire Vivev and Rizuzer Uzavazediz figures: the score's colour while their label word is
// positive, the word's tone colour otherwise, so a figure never looks better than its word.
std::string_view pulse_color(const MorningIntelligenceData& data);
std::string_view confidence_color(const MorningIntelligenceData& data);

// Broad 88, Healthy 72, Narrow 55, Weak 35, anything else 50.
int breadth_proxy(std::string_view breadth_state);
// Strong 88, Supportive 72, Mixed 55, Light 35, anything else 50.
int participation_proxy(std::string_view participation_state);

// The breadth panel's three shares in percent, derived from the breadth proxy (not counted
// from market data): advancing is the proxy, declining leaves 10 points unchanged.
struct BreadthSplit {
    int advancing = 0;
    int declining = 0;
    int unchanged = 0;

    bool operator==(const BreadthSplit&) const = default;
};
BreadthSplit breadth_split(int breadth_proxy);

// "MARKET DATA: {feed label}  •  SCAN COMPLETED: {date}  {time}".
QString status_line_text(const MorningIntelligenceData& data);

// One of the six scorecards above the grids.
struct Scorecard {
    QString heading;
    QString value;
    QString detail;
    std::string_view color;

    bool operator==(const Scorecard&) const = default;
};
// MARKET PULSE, CONFIDENCE, REGIME, BREADTH, PARTICIPATION, VOLATILITY, in that order.
std::vector<Scorecard> scorecards(const MorningIntelligenceData& data);

// Cells of the ranked watchlist: "{symbol} / {exchange}" (the symbol alone without an
// exchange), the first two DNA entries joined by ", ", and "{risk level} {risk score}".
QString symbol_exchange_text(const Opportunity& opportunity);
QString dna_text(const std::vector<std::string>& market_dna);
QString risk_text(const Opportunity& opportunity);

enum class AlertKind { Ready, Watch, Info };

struct Alert {
    AlertKind kind = AlertKind::Info;
    QString heading;
    QString detail;
    Tone tone = Tone::Positive;  // what the alert says; its kind's colour while positive

    bool operator==(const Alert&) const = default;
};

inline constexpr std::size_t MAX_ALERTS = 5;

// A ready or watch alert per Ready or Watch opportunity in order, "No immediate entries" when
// there is none, then the market regime; only the first five are kept.
std::vector<Alert> alerts(const MorningIntelligenceData& data);
std::string_view alert_color(AlertKind kind);
// The kind's colour, or the tone's when the alert says something that is not positive.
std::string_view alert_color(const Alert& alert);

// One column of the market structure card.
struct StructureColumn {
    QString heading;
    QString value;
    int bar = 0;
    std::string_view color;

    bool operator==(const StructureColumn&) const = default;
};
// TREND, MOMENTUM, BREADTH and PARTICIPATION.
std::vector<StructureColumn> structure_columns(const MorningIntelligenceData& data);

// One of the watchlist activity buttons: it opens the results filtered to `view_key`.
struct ActivityMetric {
    QString caption;
    std::int64_t count = 0;
    std::string_view color;
    QString view_key;

    bool operator==(const ActivityMetric&) const = default;
};
std::vector<ActivityMetric> activity_metrics(const MorningIntelligenceData& data);
// "Open the 1,234 stocks in breakout-ready".
QString activity_tooltip(const ActivityMetric& metric);
// "Breakout-ready: 1,234. Open filtered results."
QString activity_accessible_name(const ActivityMetric& metric);

// What the market structure bars and the breadth shares are read from, so the figures are
// not taken for counts.
QString structure_bars_note(const MorningIntelligenceData& data);
QString breadth_note(const MorningIntelligenceData& data);

// Under the watchlist: how many of the ranked stocks it shows and where the rest are, or why
// it is empty.
QString watchlist_note(const MorningIntelligenceData& data);

// "{n} of {m}": how many of all the sector leaders are Leading.
QString leading_sectors_text(const std::vector<SectorInsight>& sectors);

// Green while at least half of the sectors lead, the tone colour of a smaller share otherwise.
std::string_view leading_sectors_color(const std::vector<SectorInsight>& sectors);
// A metric's own colour, or muted when there is nothing to count.
std::string_view activity_count_color(const ActivityMetric& metric);

// A count with comma thousands separators.
QString count_text(std::int64_t count);

}  // namespace corvane::command_center
