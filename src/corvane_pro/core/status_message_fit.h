// Keeps the status bar's temporary messages whole. The permanent chips leave only part of
// the bar for a message, and a longer one would be cut off mid-word; while a message that
// does not fit beside the chips is shown, the chips step aside, and they return when it
// ends. The whole message is also the bar's tooltip. GUI thread only.
#pragma once

#include <QObject>
#include <QStatusBar>
#include <QWidget>
#include <vector>

namespace corvane {

// Whether a message `message_width` pixels wide fits in a bar `bar_width` wide beside
// permanent widgets of the given widths.
bool status_message_fits(int message_width, int bar_width, const std::vector<int>& permanent_widths);

class StatusMessageFit final : public QObject {
    Q_OBJECT
public:
    // Lives as long as `bar` (its parent); `chips` are the bar's permanent widgets.
    StatusMessageFit(QStatusBar* bar, std::vector<QWidget*> chips);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Keeps one of the chips hidden whatever the message (another stands in for it), or lets
    // it show again.
    void set_aside(QWidget* chip, bool aside);

private:
    void _update();

    QStatusBar* m_bar;
    std::vector<QWidget*> m_chips;
    std::vector<QWidget*> m_aside;
};

}  // namespace corvane
