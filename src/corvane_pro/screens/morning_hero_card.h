// The Market Intelligence screen's hero card: the Verire Vivev and Rizuzer Uzavazediz gauges
// with their help cards, the regime pill, the market headline and summary, four state chips
// and the snapshot line. GUI thread only.
#pragma once

#include "corvane_pro/models/morning.h"

class QWidget;

namespace corvane {

class IntelligenceCard;
class VornCard;

struct MorningHeroCard {
    VornCard* card = nullptr;
    // The help cards bound to each gauge and its title; children of the card.
    IntelligenceCard* pulse_card = nullptr;
    IntelligenceCard* confidence_card = nullptr;
};

MorningHeroCard build_morning_hero_card(const MorningIntelligenceData& data, QWidget* parent);

}  // namespace corvane
