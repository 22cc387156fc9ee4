#include "corvane_pro/core/status_message_fit.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace corvane {

namespace {

// The bar keeps a margin left of the message and right of the last widget, and a gap
// between widgets; this covers them with room to spare (the size grip included).
constexpr int BAR_MARGINS = 40;
constexpr int WIDGET_GAP = 6;

}  // namespace

bool status_message_fits(int message_width, int bar_width, const std::vector<int>& permanent_widths) {
    int room = bar_width - BAR_MARGINS;
    for (const int width : permanent_widths) room -= width + WIDGET_GAP;
    return message_width <= room;
}

StatusMessageFit::StatusMessageFit(QStatusBar* bar, std::vector<QWidget*> chips)
    : QObject(bar), m_bar(bar), m_chips(std::move(chips)) {
    connect(m_bar, &QStatusBar::messageChanged, this, &StatusMessageFit::_update);
    m_bar->installEventFilter(this);
}

bool StatusMessageFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar && event->type() == QEvent::Resize && !m_bar->currentMessage().isEmpty()) _update();
    return QObject::eventFilter(watched, event);
}

void StatusMessageFit::set_aside(QWidget* chip, bool aside) {
    std::erase(m_aside, chip);
    if (aside) m_aside.push_back(chip);
    _update();
}

void StatusMessageFit::_update() {
    const QString message = m_bar->currentMessage();
    m_bar->setToolTip(message);
    bool fits = true;
    if (!message.isEmpty()) {
        std::vector<int> widths;
        for (const QWidget* chip : m_chips)
            if (std::ranges::find(m_aside, chip) == m_aside.end()) widths.push_back(chip->sizeHint().width());
        fits = status_message_fits(m_bar->fontMetrics().horizontalAdvance(message), m_bar->width(), widths);
    }
    for (QWidget* chip : m_chips) chip->setVisible(fits && std::ranges::find(m_aside, chip) == m_aside.end());
}

}  // namespace corvane
