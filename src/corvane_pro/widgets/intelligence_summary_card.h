// A clickable card with a title and a one-line summary that reveals its full text in an
// IntelligencePopover after the pointer rests on it for 350 ms, or at once on a left click.
// The popover is made on the first reveal and reused. GUI thread only.
#pragma once

#include <QColor>
#include <QFrame>
#include <QTimer>
#include <optional>

class QLabel;

namespace corvane {

class IntelligencePopover;

// Where the popover goes, in global coordinates: its right edge at the anchor, 8 px below it,
// kept 8 px inside the available area sideways, and above the card when there is no room below
// (yet at least 8 px below the area's top).
QPoint summary_popover_position(const QPoint& anchor, const QSize& popover, int card_top,
                                const std::optional<QRect>& available);

// The line under the summary: how to reveal the detail, or, with no detail, that there is none
// (a card that opens nothing neither shows the "i" badge nor invites a hover or click).
QString summary_card_hint(const QString& detail);

class IntelligenceSummaryCard final : public QFrame {
    Q_OBJECT
public:
    static constexpr int SHOW_DELAY_MS = 350;

    IntelligenceSummaryCard(const QString& title, const QString& summary, const QString& detail,
                            std::optional<QColor> accent = std::nullopt, bool compact = false,
                            QWidget* parent = nullptr);

    // Shows the popover under the card; nothing when the detail text is empty.
    void show_details();

    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    QLabel* summary_label() const { return m_summary; }
    IntelligencePopover* popover() const { return m_popover; }  // nullptr until first shown
    const QTimer& show_timer() const { return m_show_timer; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const QString m_title;
    const QString m_detail;
    QLabel* m_summary = nullptr;
    IntelligencePopover* m_popover = nullptr;
    QTimer m_show_timer;
};

}  // namespace corvane
