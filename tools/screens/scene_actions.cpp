#include "scene_actions.h"

#include <QComboBox>
#include <QAbstractAnimation>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTimer>

#include "corvane_pro/screens/opportunity_card.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/intelligence_summary_card.h"

namespace corvane::screens {

namespace {

// A guard for a scene that never settles, not a pace: each wait ends when its condition holds.
constexpr qint64 SETTLE_LIMIT_MS = 30000;

bool animating() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (const QAbstractAnimation* animation : top->findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running) return true;
    return false;
}

// Delivers everything queued: a layout request posts further ones, so a few rounds.
void flush_posted() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace

void settle_until(const std::function<bool()>& done, const std::string& what) {
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait now and then, so the guard is read even when no event comes.
    QTimer wake;
    wake.start(50);
    flush_posted();
    while (!done()) {
        if (clock.elapsed() > SETTLE_LIMIT_MS) throw SceneError(what + " never happened");
        // Sleeps until the next event (an animation frame, a worker's signal, the wake-up).
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        flush_posted();
    }
}

void settle() {
    settle_until([] { return !animating(); }, "the end of every animation");
}

// Scrolls every scroll area around `widget` so it is in view, as it is when a user points at it.
void bring_into_view(QWidget& widget) {
    for (QWidget* ancestor = widget.parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(ancestor)) scroll->ensureWidgetVisible(&widget, 40, 40);
    settle();
}

void open_intelligence_card(QWidget& root, const IntelligenceCardContent& content) {
    for (auto* card : root.findChildren<IntelligenceCard*>()) {
        if (card->content() != content || card->triggers().empty()) continue;
        bring_into_view(*card->triggers().front());
        card->show_for(card->triggers().front());
        settle_until([card] { return card->windowOpacity() >= 0.99; }, "the help card's fade-in");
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
    settle();
}

}  // namespace corvane::screens
