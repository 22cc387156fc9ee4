// A small frameless panel with a title and a selectable body text; a click elsewhere, or
// moving the pointer out of it after it was inside, closes it. It never grabs the pointer, so
// the click that closes it still reaches what it was meant for, and it closes when its window
// stops being the active one. GUI thread only.
#pragma once

#include <QDialog>

class QLabel;

namespace corvane {

// True when `widget`'s window is the active one, or the active window is one of that window's
// own floating panels (a hover card, a popover): hover panels open only for the window in use.
bool in_active_window(const QWidget* widget);

class IntelligencePopover final : public QDialog {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 360;
    static constexpr int MAX_WIDTH = 460;

    IntelligencePopover(const QString& title, const QString& detail, QWidget* parent = nullptr);

    // Within the width limits, as tall as the wrapped texts need at that width.
    QSize sizeHint() const override;

    QLabel* title_label() const { return m_title; }
    QLabel* body_label() const { return m_body; }

    // Watches the application's clicks and window activation while shown; never consumes.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_body;
    bool m_pointer_entered = false;
    // Closes once the window it belongs to is no longer the one in use.
    void _close_unless_active();
};

}  // namespace corvane
