// Open-state actions for scene entries: what a user's hover or click would open, done
// directly and waited for, so the picture shows it settled. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>

#include "corvane_pro/widgets/intelligence_card_content.h"

namespace corvane::screens {

// A scene could not be put in its open state (a widget it names is missing).
class SceneError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs queued layout and paint work until nothing is pending and no animation is running;
// fails when that never happens.
void settle();
// Processes events until `done` holds; fails naming `what` when it never does.
void settle_until(const std::function<bool()>& done, const std::string& what);

// Shows the help card with this content that a widget under `root` is bound to, fully faded
// in, next to its first trigger.
void open_intelligence_card(QWidget& root, const IntelligenceCardContent& content);
// Reveals the popover of the summary card titled `title`.
void reveal_summary_card(QWidget& root, const QString& title);
// Opens the "Intelligence" popover of the first opportunity card, if there is one.
void open_opportunity_popover(QWidget& root);
// Opens the popup list of the first combo box named `object_name`.
void open_combo_popup(QWidget& root, const QString& object_name);

// The first descendant of `root` of type T with this object name (any name when empty).
template <typename T>
T& find_widget(QWidget& root, const QString& object_name = {}) {
    T* found = root.findChild<T*>(object_name);
    if (found == nullptr) throw SceneError("no widget named \"" + object_name.toStdString() + "\"");
    return *found;
}

}  // namespace corvane::screens
