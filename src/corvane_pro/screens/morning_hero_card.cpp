/*
 * Assembles the hero card from top to bottom: a title row with the regime pill, a row of three
 * columns, and the snapshot line. The helpers each return a layout or frame, while every label and
 * gauge in them is parented to the card or to a frame inside it. The caller gets plain pointers to
 * the card and its two help cards, which live as long as the card does.
 */
#include "corvane_pro/screens/morning_hero_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/screens/morning_texts.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/vorn_card.h"
#include "corvane_pro/widgets/vorn_gauge.h"

namespace corvane {

namespace {

// The value label's object name varies by chip, and the colour is then set on the label itself, so
// it overrides the colour the style sheet gives that name.
QFrame* state_chip(const StateChipText& chip, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("stateChip"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(3);
    layout->addWidget(named_label(chip.heading, "stateChipLabel", frame));
    QLabel* value = named_label(chip.value, chip.value_object_name.data(), frame, true);
    set_text_color(*value, chip.color);
    layout->addWidget(value);
    return frame;
}

// A centred title over a gauge, both bound to a new help card owned by `card`.
QVBoxLayout* gauge_column(const QString& title, VornGauge* gauge, const IntelligenceCardContent& content,
                          VornCard* card, IntelligenceCard*& help) {
    // This layout has no parent yet; the caller must add it to another layout, which then owns it.
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* heading = named_label(title, "moduleTitle", card);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addWidget(gauge);
    // The heading and gauge must exist before this line, since the help card binds to both. The
    // help parameter is a reference, so this fills the caller's field in MorningHeroCard.
    help = (new IntelligenceCard(content, card))->bind({heading, gauge});
    return column;
}

// The trailing stretch takes up spare height, which keeps the headline, summary and chips together
// at the top beside the taller gauges.
QVBoxLayout* decision_column(const MorningIntelligenceData& data, VornCard* card) {
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(named_label(QString::fromStdString(data.market_character), "heroHeadline", card, true));
    column->addWidget(named_label(QString::fromStdString(data.executive_summary), "heroSummary", card, true));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(10);
    for (const StateChipText& chip : state_chip_texts(data)) chips->addWidget(state_chip(chip, card));
    column->addLayout(chips);
    column->addStretch(1);
    return column;
}

}  // namespace

MorningHeroCard build_morning_hero_card(const MorningIntelligenceData& data, QWidget* parent) {
    MorningHeroCard hero;
    auto* card = hero.card = new VornCard(QString(), QStringLiteral("heroCard"), parent);
    card->setMinimumHeight(286);
    card->body->setContentsMargins(24, 20, 24, 18);
    card->body->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->addWidget(named_label(QStringLiteral("TODAY'S MARKET FOCUS"), "heroEyebrow", card));
    top->addStretch(1);
    QLabel* regime = named_label(QString::fromStdString(data.market_regime).toUpper(), "regimePill", card);
    // A regime whose colour is green is left untouched here and keeps the style sheet's pill.
    set_pill_color(*regime, regime_pill_color(data));
    top->addWidget(regime);
    card->body->addLayout(top);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(22);
    auto* pulse = new VornGauge(data.market_pulse, QString::fromStdString(data.market_pulse_label),
                                QString::fromStdString(data.market_pulse_trend), "", card);
    // The pulse gauge gets a colour and a trend mark, both derived from the briefing; the
    // confidence gauge below passes an empty mark because its caption is fixed text and not a
    // trend.
    pulse->set_look({COLORS.color(pulse_label_color(data)), pulse_trend_mark(data)});
    columns->addLayout(
        gauge_column(QStringLiteral("MARKET PULSE\u2122"), pulse, MARKET_PULSE_CARD, card, hero.pulse_card), 1);
    auto* confidence = new VornGauge(data.trading_confidence, QString::fromStdString(data.confidence_label),
                                     QStringLiteral("Current conditions"), QStringLiteral("%"), card);
    confidence->set_look({COLORS.color(confidence_label_color(data)), {}});
    columns->addLayout(gauge_column(QStringLiteral("TRADING CONFIDENCE\u2122"), confidence, TRADING_CONFIDENCE_CARD,
                                    card, hero.confidence_card),
                       1);
    // The stretch factors are 1, 1 and 3, so 1000 px to share, spacing aside, gives about 200 px
    // to each gauge and 600 px to the text, as far as minimum sizes allow.
    columns->addLayout(decision_column(data, card), 3);
    card->body->addLayout(columns);

    auto* snapshot = new MutedLabel(snapshot_text(data), card);
    snapshot->setAlignment(Qt::AlignRight);
    card->body->addWidget(snapshot);
    return hero;
}

}  // namespace corvane
