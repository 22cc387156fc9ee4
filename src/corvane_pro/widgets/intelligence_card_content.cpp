/*
 * Defines the help texts that a metric's card shows, as constants the dashboards share through the
 * header's extern declarations. Each is filled by position, so the strings must follow the
 * struct's field order: title, explanation, score guide, footer, shown-as. Since all the fields
 * are QString, two swapped texts would still compile.
 */
#include "corvane_pro/widgets/intelligence_card_content.h"

namespace corvane {

const IntelligenceCardContent MARKET_PULSE_CARD{
    QStringLiteral("Verire Vivev\u2122"),
    QStringLiteral("A 0\u2013100 reading of the market\u2019s overall health, breadth, and participation. It helps "
                   "show whether strength is broad and supportive or narrow and defensive."),
    // The bands of the label the briefing gives the reading, so the guide agrees with the word shown.
    QStringLiteral("85\u2013100 Strong \u2022 70\u201384 Constructive \u2022 55\u201369 Selective \u2022 Below 55 "
                   "Defensive"),
    QStringLiteral("Corvane Intelligence \u2022 Decision support, not a guarantee"),
    QStringLiteral("Shown on the dashboards as MARKET PULSE\u2122"),
};

// The bands are this metric's own and differ from the card above: a reading of 72 is Moderate here
// but Constructive there.
const IntelligenceCardContent TRADING_CONFIDENCE_CARD{
    QStringLiteral("Rizuzer Uzavazediz\u2122"),
    QStringLiteral("Estimates how supportive current conditions are for qualified setups by combining trend, momentum, "
                   "breadth, volatility, and opportunity quality."),
    QStringLiteral("85\u2013100 Very High \u2022 75\u201384 High \u2022 60\u201374 Moderate \u2022 Below 60 Low"),
    QStringLiteral("Corvane Intelligence \u2022 Decision support, not a guarantee"),
    QStringLiteral("Shown on the dashboards as TRADING CONFIDENCE\u2122 and CONFIDENCE"),
};

// Only three fields are given: the footer falls back to the struct's default, the same sentence
// the other cards spell out, and shown_as stays empty.
const IntelligenceCardContent VORN_SCORE_CARD{
    QStringLiteral("VornScore\u2122"),
    QStringLiteral("Rates the overall quality of an opportunity using technical structure, market context, trade "
                   "readiness, decision confidence, and risk."),
    QStringLiteral("80\u2013100 Strong \u2022 65\u201379 Promising \u2022 50\u201364 Developing \u2022 Below 50 Weak"),
};

}  // namespace corvane
