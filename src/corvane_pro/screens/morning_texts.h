// The texts and rows the Market Intelligence screen derives from its briefing: detail texts,
// fallbacks, chip and quality-bar rows, the Corvane List summary. Pure functions kept next to
// the screen so that the rules can be checked without building widgets. Any thread.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/models/morning.h"

namespace corvane {

// "Full-exchange snapshot: 5,123 listed  ·  4,980 analyzed  ·  Updated 6:42 AM ET  ·  NASDAQ".
QString snapshot_text(const MorningIntelligenceData& data);

// One of the hero card's four state chips; the value's object name picks its look, `color`
// (a theme token) the colour of what the value means.
struct StateChipText {
    QString heading;
    QString value;
    std::string_view value_object_name;  // a literal, so its data() ends in a NUL
    std::string_view color;

    bool operator==(const StateChipText&) const = default;
};

// TREND, MOMENTUM, VOLATILITY and BREADTH, in that order; each coloured by its word's tone,
// as the Command Center colours the same words.
std::vector<StateChipText> state_chip_texts(const MorningIntelligenceData& data);

// What one summary card shows: its title, the one-line summary, the text its popover
// reveals (empty: no popover) and its accent colour token (empty: none).
struct BriefingCardText {
    QString title;
    QString summary;
    QString detail;
    std::string_view accent;

    bool operator==(const BriefingCardText&) const = default;
};

// The strip under the hero: theme, why today matters, daily principle, mission objective.
std::vector<BriefingCardText> briefing_strip_texts(const MorningIntelligenceData& data);

// The compact mission card of the lower grid.
BriefingCardText mission_card_text(const MorningIntelligenceData& data);

// One bar of the opportunity quality card, in its colour token.
struct QualityBar {
    QString name;
    int percent = 0;
    std::string_view color;

    bool operator==(const QualityBar&) const = default;
};

// At most the first four buckets, coloured green, blue, purple, amber in order.
std::vector<QualityBar> quality_bars(const std::vector<DistributionItem>& distribution);

// What the top opportunities band says when it has no card: what is missing and why.
QString no_opportunities_text(const MorningIntelligenceData& data);

// "{count} QUALIFIED".
QString qualified_pill_text(std::size_t count);
// Green with setups, amber without.
std::string_view qualified_pill_color(std::size_t count);

// The regime pill: green for a positive regime, the regime's tone colour otherwise.
std::string_view regime_pill_color(const MorningIntelligenceData& data);

// The colour of each gauge's label word, the tone the Command Center gives the same figure.
std::string_view pulse_label_color(const MorningIntelligenceData& data);
std::string_view confidence_label_color(const MorningIntelligenceData& data);
// The mark before the Verire Vivev trend: a falling one for a deteriorating market.
QString pulse_trend_mark(const MorningIntelligenceData& data);

// An opportunity card's VornScore and tier pill, coloured as the watchlist colours them.
std::string_view opportunity_score_color(const Opportunity& opportunity);
std::string_view opportunity_tier_color(const Opportunity& opportunity);

// The Corvane List card's summary: a count line and the first eight symbols.
QString favorites_summary_text(const std::vector<std::string>& symbols);

// An opportunity card's status: the trader's verdict, or the entry status without one.
QString opportunity_status_text(const Opportunity& opportunity);

// "Trade readiness 74%  ·  Confidence 68%".
QString opportunity_readiness_text(const Opportunity& opportunity);

// What the card's "Intelligence" popover and the symbol review show, line by line.
QString opportunity_detail_text(const Opportunity& opportunity);

}  // namespace corvane
