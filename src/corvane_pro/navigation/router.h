// The window's stack of named screens. GUI thread only.
#pragma once

#include <QStackedWidget>
#include <QString>
#include <stdexcept>

namespace corvane {

class ScreenRouter final : public QStackedWidget {
    Q_OBJECT
public:
    explicit ScreenRouter(QWidget* parent = nullptr);

    // Stores the name on the screen itself (property "screen_name") and appends it.
    void add_named_screen(const QString& name, QWidget* screen);
    // Makes the first screen with that name current; throws std::invalid_argument
    // "Unknown screen: {name}" when none carries it.
    void show_screen(const QString& name);
    // Removes every screen of that name, last index first, and schedules it for deletion.
    void remove_screens(const QString& name);

    QWidget* screen(const QString& name) const;  // first with that name, or nullptr
    QString current_screen_name() const;

    static QString screen_name_of(const QWidget* screen);
};

}  // namespace corvane
