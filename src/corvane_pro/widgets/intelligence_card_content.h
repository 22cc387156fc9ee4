// The texts of a metric's help card, and the three cards the dashboards use. Immutable
// values; any thread may read them.
#pragma once

#include <QString>

namespace corvane {

struct IntelligenceCardContent {
    QString title;
    QString explanation;
    QString score_guide;
    QString footer = QStringLiteral("Corvane Intelligence \u2022 Decision support, not a guarantee");
    // The names the dashboards give this reading, when the title is not one of them; shown
    // under the title so the two names are seen to be one metric.
    QString shown_as = {};

    bool operator==(const IntelligenceCardContent&) const = default;
};

extern const IntelligenceCardContent MARKET_PULSE_CARD;
extern const IntelligenceCardContent TRADING_CONFIDENCE_CARD;
extern const IntelligenceCardContent VORN_SCORE_CARD;

}  // namespace corvane
