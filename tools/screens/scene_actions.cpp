/*
 * Brings a built widget tree into an open state by calling its cards and combo boxes directly,
 * then runs the event loop so the change can appear. Each opener finds its target below `root`,
 * scrolls it into view before triggering it, and waits afterwards. A missing target ends in a
 * SceneError, except that a missing opportunity card is accepted.
 */
#include "scene_actions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>

#include "corvane_pro/screens/opportunity_card.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/intelligence_summary_card.h"

namespace corvane::screens {

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    // The body runs before the clock is checked, so `ms` = 0 still handles pending events once.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < ms);
}

// Scrolls every scroll area around `widget` so it is in view, as it is when a user points at it.
void bring_into_view(QWidget& widget) {
    // Climbs to the top instead of stopping at the first match, because scroll areas can be
    // nested.
    for (QWidget* ancestor = widget.parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(ancestor)) scroll->ensureWidgetVisible(&widget, 40, 40);
    settle(20);
}

void open_intelligence_card(QWidget& root, const IntelligenceCardContent& content) {
    for (auto* card : root.findChildren<IntelligenceCard*>()) {
        // Skipping cards without triggers also keeps the front() calls below valid.
        if (card->content() != content || card->triggers().empty()) continue;
        bring_into_view(*card->triggers().front());
        card->show_for(card->triggers().front());
        // Waits for the fade in 20 ms steps and, after 150 of them, carries on without an error.
        for (int waited = 0; card->windowOpacity() < 0.99 && waited < 3000; waited += 20) settle(20);
        return;
    }
    throw SceneError("no help card \"" + content.title.toStdString() + "\" is bound here");
}

void reveal_summary_card(QWidget& root, const QString& title) {
    for (auto* card : root.findChildren<IntelligenceSummaryCard*>()) {
        if (card->title() != title) continue;
        bring_into_view(*card);
        card->show_details();
        settle();
        return;
    }
    throw SceneError("no summary card \"" + title.toStdString() + "\"");
}

void open_opportunity_popover(QWidget& root) {
    auto* card = root.findChild<OpportunityCard*>();
    if (card == nullptr) return;  // a day without opportunities shows the bare screen
    bring_into_view(*card);
    card->show_intelligence();
    settle();
}

void open_combo_popup(QWidget& root, const QString& object_name) {
    auto& combo = find_widget<QComboBox>(root, object_name);
    bring_into_view(combo);
    combo.showPopup();
    settle(200);  // the popup opens with a short animation on some styles
}

}  // namespace corvane::screens
