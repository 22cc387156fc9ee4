/*
 * Makes the widgets of a QStackedWidget addressable by name, storing each name as a property on
 * the widget instead of in a separate map. Lookups scan by index, so duplicate names are allowed
 * and the lowest index wins.
 */
#include "corvane_pro/navigation/router.h"

#include <QVariant>

namespace corvane {

namespace {
constexpr const char* SCREEN_NAME_PROPERTY = "screen_name";
}

ScreenRouter::ScreenRouter(QWidget* parent) : QStackedWidget(parent) {}

QString ScreenRouter::screen_name_of(const QWidget* screen) {
    // An empty stack has a null current widget, which gives an empty name here.
    return screen == nullptr ? QString() : screen->property(SCREEN_NAME_PROPERTY).toString();
}

void ScreenRouter::add_named_screen(const QString& name, QWidget* screen) {
    screen->setProperty(SCREEN_NAME_PROPERTY, name);
    addWidget(screen);
}

QWidget* ScreenRouter::screen(const QString& name) const {
    for (int i = 0; i < count(); ++i) {
        if (screen_name_of(widget(i)) == name) return widget(i);
    }
    return nullptr;
}

void ScreenRouter::show_screen(const QString& name) {
    QWidget* target = screen(name);
    if (target == nullptr) throw std::invalid_argument(("Unknown screen: " + name).toStdString());
    setCurrentWidget(target);
}

void ScreenRouter::remove_screens(const QString& name) {
    // Counting down keeps the indexes still to visit valid, because removeWidget shifts the later
    // ones.
    for (int i = count() - 1; i >= 0; --i) {
        QWidget* candidate = widget(i);
        if (screen_name_of(candidate) != name) continue;
        removeWidget(candidate);
        // removeWidget only detaches the screen; deferred deletion lets a screen trigger its own
        // removal from a slot.
        candidate->deleteLater();
    }
}

QString ScreenRouter::current_screen_name() const { return screen_name_of(currentWidget()); }

}  // namespace corvane
