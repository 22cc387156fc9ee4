// Gives every push button of the application an animated blue glow while the pointer is over
// it: one application-wide event filter, one animation group per button. GUI thread only.
#pragma once

#include <QObject>

class QPushButton;

namespace corvane {

class ButtonHoverAnimator final : public QObject {
    Q_OBJECT
public:
    static constexpr int DURATION_MS = 150;

    explicit ButtonHoverAnimator(QObject* parent = nullptr);

    // Watches pointer enter/leave and enabled changes of push buttons; never consumes an event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _animate(QPushButton* button, bool towards_glow);
};

}  // namespace corvane
