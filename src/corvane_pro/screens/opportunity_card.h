// One ranked opportunity of the Market Intelligence screen: rank, symbol, tier, VornScore,
// status and readiness, with an "Intelligence" popover and a "Review" action that hands the
// symbol and its detail text on. GUI thread only.
#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "corvane_pro/models/morning.h"

class QPushButton;
class QVBoxLayout;

namespace corvane {

class IntelligenceCard;
class IntelligencePopover;

// Where the detail popover goes, in global coordinates: its top-right corner 6 px below the
// card's bottom-right corner; above the card when the screen has no room below, and never past
// the screen's left or right edge (`available` absent: no screen known, no adjustment).
QPoint opportunity_popover_position(const QRect& card, const QSize& popover, const std::optional<QRect>& available);

// Opens the symbol review for `symbol` with its detail text and recent closes (oldest first),
// modally over `parent` (the card, so that the review finds the window and the screen through
// the parent chain).
using OpportunityReviewCallback = std::function<void(const QString& symbol, const QString& detail,
                                                     const std::vector<double>& closes, QWidget* parent)>;

// Styled as a plain dashboard card ("vornCard") with its own tighter body.
class OpportunityCard final : public QFrame {
    Q_OBJECT
public:
    // Without a review callback the "Review" button is disabled.
    explicit OpportunityCard(const Opportunity& opportunity, OpportunityReviewCallback on_review = {},
                             QWidget* parent = nullptr);

    const Opportunity& opportunity() const { return m_opportunity; }
    const QString& detail_text() const { return m_detail; }
    QPushButton* intelligence_button() const { return m_intelligence_button; }
    QPushButton* review_button() const { return m_review_button; }
    // Absent until "Intelligence" is first pressed.
    IntelligencePopover* popover() const { return m_popover; }

    // Shows the detail popover under the card (see opportunity_popover_position).
    void show_intelligence();
    void open_review();

private:
    void _build_header();
    void _build_score_row();
    void _build_actions();

    QVBoxLayout* m_body = nullptr;
    Opportunity m_opportunity;
    QString m_detail;
    OpportunityReviewCallback m_on_review;
    IntelligenceCard* m_score_card = nullptr;
    QPushButton* m_intelligence_button = nullptr;
    QPushButton* m_review_button = nullptr;
    IntelligencePopover* m_popover = nullptr;
};

}  // namespace corvane
