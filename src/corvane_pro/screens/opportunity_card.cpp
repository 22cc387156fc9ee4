/*
 * Builds one opportunity card from its own copy of the data and opens the two ways into its
 * detail. The detail text is composed once in the constructor, and both the popover and the review
 * callback receive that same string, so the two agree. The section builders append to one shared
 * body layout, so the order in which they are called is the order from top to bottom. The popover
 * is created on first request and reused afterwards. The card never re-reads its opportunity, so
 * new data needs a new card.
 */
#include "corvane_pro/screens/opportunity_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/screens/morning_texts.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/intelligence_popover.h"
#include "corvane_pro/widgets/labels.h"

namespace corvane {

QPoint opportunity_popover_position(const QRect& card, const QSize& popover, const std::optional<QRect>& available) {
    constexpr int GAP = 6;
    // QRect's right() and bottom() are the last pixels inside the card: one at (100, 100) sized
    // 300 x 216 has right 399 and bottom 315, so a popover 400 wide starts at (-1, 321).
    QPoint origin(card.right() - popover.width(), card.bottom() + GAP);
    if (!available) return origin;
    // Hanging below a card near the screen's bottom would cut the detail off.
    if (origin.y() + popover.height() > available->bottom())
        origin.setY(std::max(card.top() - popover.height() - GAP, available->top()));
    // The left edge is applied last, so it wins when the popover is wider than the screen. On a
    // screen spanning x 0 to 1919, the start of -1 above becomes 0.
    origin.setX(std::max(std::min(origin.x(), available->right() - popover.width()), available->left()));
    return origin;
}

OpportunityCard::OpportunityCard(const Opportunity& opportunity, OpportunityReviewCallback on_review, QWidget* parent)
    : QFrame(parent),
      m_body(new QVBoxLayout(this)),
      m_opportunity(opportunity),
      m_detail(opportunity_detail_text(opportunity)),
      m_on_review(std::move(on_review)) {
    // The object name selects the shared card style. The body layout already exists here, as the
    // initialiser list creates it before the builders use it.
    setObjectName(QStringLiteral("vornCard"));
    setMinimumHeight(216);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_body->setContentsMargins(17, 15, 17, 15);
    m_body->setSpacing(10);
    _build_header();
    _build_score_row();
    auto* readiness = named_label(opportunity_readiness_text(m_opportunity), "opportunityReadiness", this);
    readiness->setWordWrap(true);
    readiness->setMinimumHeight(36);
    m_body->addWidget(readiness);
    // Takes up spare height, so the buttons stay at the bottom when the card is taller than its
    // content.
    m_body->addStretch(1);
    _build_actions();
}

void OpportunityCard::_build_header() {
    auto* row = new QHBoxLayout;
    row->addWidget(named_label(QStringLiteral("#%1").arg(m_opportunity.rank), "opportunityRank", this));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(named_label(QString::fromStdString(m_opportunity.symbol), "opportunitySymbol", this));
    if (!m_opportunity.exchange.empty())
        names->addWidget(named_label(QString::fromStdString(m_opportunity.exchange), "opportunityExchange", this));
    row->addLayout(names);
    row->addStretch(1);
    QLabel* tier =
        named_label(QString::fromStdString(m_opportunity.opportunity_tier).toUpper(), "opportunityTier", this);
    // Rated from the stored tier, not the upper-cased label: the word match is exact, so "ELITE"
    // would miss "Elite" and come out muted.
    set_pill_color(*tier, opportunity_tier_color(m_opportunity));
    row->addWidget(tier);
    m_body->addLayout(row);
}

void OpportunityCard::_build_score_row() {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* score_box = new QVBoxLayout;
    auto* score_title = new MutedLabel(QStringLiteral("VORNSCORE\u2122"), this);
    score_title->setStyleSheet(QStringLiteral("font-size: 10px; font-weight: 800;"));
    auto* score = named_label(QString::number(m_opportunity.vorn_score()), "opportunityScore", this);
    // Green leaves the label's own style untouched; only another rating overrides it. A score of
    // 91 sets nothing, 72 sets blue.
    if (const std::string_view color = opportunity_score_color(m_opportunity); color != "green")
        set_text_color(*score, color);
    score_box->addWidget(score_title);
    score_box->addWidget(score);
    score_box->addStretch(1);  // the score stays under its title beside a long status
    m_score_card = (new IntelligenceCard(VORN_SCORE_CARD, this))->bind({score_title, score});
    row->addLayout(score_box);

    auto* status_box = new QVBoxLayout;
    auto* status_title = new MutedLabel("STATUS", this);
    status_title->setAlignment(Qt::AlignLeft);
    auto* status = named_label(opportunity_status_text(m_opportunity), "opportunityStatus", this);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->setWordWrap(true);
    status_box->addWidget(status_title);
    status_box->addWidget(status);
    // The stretch gives the status the spare width, so its wrapped text needs fewer lines.
    row->addLayout(status_box, 2);
    m_body->addLayout(row);
}

void OpportunityCard::_build_actions() {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_intelligence_button = new QPushButton("Intelligence", this);
    m_intelligence_button->setObjectName(QStringLiteral("secondaryButton"));
    m_intelligence_button->setMinimumHeight(38);
    connect(m_intelligence_button, &QPushButton::clicked, this, &OpportunityCard::show_intelligence);
    m_review_button = new QPushButton(QStringLiteral("Review  \u2192"), this);
    m_review_button->setObjectName(QStringLiteral("opportunityReviewButton"));
    m_review_button->setMinimumHeight(38);
    // The conversion of std::function to bool is explicit, hence the cast.
    m_review_button->setEnabled(static_cast<bool>(m_on_review));
    connect(m_review_button, &QPushButton::clicked, this, &OpportunityCard::open_review);
    row->addWidget(m_intelligence_button);
    row->addWidget(m_review_button);
    m_body->addLayout(row);
}

void OpportunityCard::show_intelligence() {
    if (m_popover == nullptr)
        m_popover = new IntelligencePopover(
            QString::fromStdString(m_opportunity.symbol) + QStringLiteral(" Opportunity Intelligence"), m_detail, this);
    // Its full height: adjustSize() would cap a window at two thirds of a small screen.
    m_popover->resize(m_popover->sizeHint());
    // The popover has to be resized before this point, because the placement uses its size. The
    // screen is looked up at each opening, as the window may have moved to another one.
    std::optional<QRect> available;
    if (const QScreen* shown_on = screen()) available = shown_on->availableGeometry();
    m_popover->move(
        opportunity_popover_position(QRect(mapToGlobal(QPoint(0, 0)), size()), m_popover->size(), available));
    // Moved first and shown second, so it does not flash up at its old place. If it is already
    // open, show() changes nothing and raise() brings it to the front.
    m_popover->show();
    m_popover->raise();
}

// The check is needed although the button is disabled without a callback, since this method is
// public and can be called directly.
void OpportunityCard::open_review() {
    if (m_on_review) m_on_review(QString::fromStdString(m_opportunity.symbol), m_detail, m_opportunity.sparkline, this);
}

}  // namespace corvane
