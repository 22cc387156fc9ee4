/*
 * Builds a summary card and places the popover that holds its full text. The hover timer and a
 * left click both lead to show_details, which creates the popover when first needed, sizes it,
 * asks the pure function summary_popover_position for a place and then shows it. An empty detail
 * switches off the pointing cursor, the badge and the popover together, and changes the hint line
 * to match.
 */
#include "corvane_pro/widgets/intelligence_summary_card.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/widgets/intelligence_popover.h"
#include "corvane_pro/widgets/labels.h"

namespace corvane {

namespace {

// Serves both as the distance from the card and as the margin to the screen's edges.
constexpr int POPOVER_GAP = 8;

}  // namespace

QString summary_card_hint(const QString& detail) {
    return detail.isEmpty() ? QStringLiteral("NO FURTHER DETAIL IN THIS BRIEFING")
                            : QStringLiteral("VIEW INTELLIGENCE  \u2022  HOVER OR CLICK");
}

// Example: on an available area of 1920 by 1040 at the origin, a 400 by 200 popover anchored at
// (500, 300) goes to (100, 308). With the anchor at y 900 it would start at 908 and end at 1108,
// past the limit of 1031, so for a card top of 760 it moves up to 760 - 200 - 8 = 552. Without an
// available area neither limit applies.
QPoint summary_popover_position(const QPoint& anchor, const QSize& popover, int card_top,
                                const std::optional<QRect>& available) {
    int x = anchor.x() - popover.width();
    int y = anchor.y() + POPOVER_GAP;
    if (available) {
        // The left limit is applied last, so a popover wider than the area keeps its left edge
        // visible and overflows on the right.
        x = std::max(std::min(x, available->right() - popover.width() - POPOVER_GAP), available->left() + POPOVER_GAP);
        // Above the card, but never past the top: a long detail over a low card stays readable.
        if (y + popover.height() > available->bottom() - POPOVER_GAP)
            y = std::max(card_top - popover.height() - POPOVER_GAP, available->top() + POPOVER_GAP);
    }
    return {x, y};
}

IntelligenceSummaryCard::IntelligenceSummaryCard(const QString& title, const QString& summary, const QString& detail,
                                                 std::optional<QColor> accent, bool compact, QWidget* parent)
    : QFrame(parent), m_title(title), m_detail(detail) {
    setObjectName(QStringLiteral("intelligenceSummaryCard"));
    // Without a detail nothing opens, so nothing invites a click.
    const bool reveals = !detail.isEmpty();
    if (reveals) setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the card when the pointer enters or leaves, which hover rules in a style
    // sheet depend on.
    setAttribute(Qt::WA_Hover);

    const int vertical = compact ? 13 : 15;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, vertical, 16, vertical);
    layout->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->addWidget(named_label(title, "intelligenceCardTitle", this));
    header->addStretch(1);
    if (reveals) {
        auto* badge = named_label(QStringLiteral("i"), "intelligenceInfoIcon", this);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(20, 20);
        header->addWidget(badge);
    }
    layout->addLayout(header);

    m_summary = named_label(summary, "intelligenceCardSummary", this);
    m_summary->setWordWrap(true);
    // name() yields #rrggbb, so any transparency in the accent is dropped. Without an accent the
    // label keeps the look of its object name.
    if (accent) m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(accent->name()));
    layout->addWidget(m_summary);
    // Wraps so that four cards share a row even at the window's minimum width.
    layout->addWidget(named_label(summary_card_hint(detail), "intelligenceRevealHint", this, true));

    m_show_timer.setSingleShot(true);
    m_show_timer.setInterval(SHOW_DELAY_MS);
    connect(&m_show_timer, &QTimer::timeout, this, &IntelligenceSummaryCard::show_details);
}

void IntelligenceSummaryCard::show_details() {
    if (m_detail.isEmpty()) return;
    // The card is the Qt parent, so it owns the popover and deletes it. Title and detail are
    // const, so the reused popover never goes stale.
    if (m_popover == nullptr) m_popover = new IntelligencePopover(m_title, m_detail, this);
    // Anchored 20 px in from the card's right edge, on its bottom edge.
    const QPoint anchor = mapToGlobal(QPoint(width() - 20, height()));
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // Must come before the move, since the position is worked out from the popover's actual size.
    m_popover->adjustSize();
    std::optional<QRect> available;
    if (screen != nullptr) available = screen->availableGeometry();
    m_popover->move(summary_popover_position(anchor, m_popover->size(), mapToGlobal(QPoint(0, 0)).y(), available));
    m_popover->show();
    m_popover->raise();
}

void IntelligenceSummaryCard::enterEvent(QEnterEvent* event) {
    // Starting again restarts the full delay, and leaving earlier cancels it. With an empty detail
    // the timer still runs, but show_details returns at once.
    m_show_timer.start();
    QFrame::enterEvent(event);
}

void IntelligenceSummaryCard::leaveEvent(QEvent* event) {
    m_show_timer.stop();  // an open popover stays open
    QFrame::leaveEvent(event);
}

void IntelligenceSummaryCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) show_details();
    QFrame::mousePressEvent(event);
}

}  // namespace corvane
