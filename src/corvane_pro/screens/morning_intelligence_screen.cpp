/*
 * Lays out the briefing screen once, in the constructor, by adding each section in turn to the
 * page layout from dashboard_page. The _build_ methods read the briefing in m_data and wire their
 * buttons to m_callbacks, so user actions leave the screen through those functions. The Corvane
 * List summary is the exception to the one-time build: its label is created empty and
 * refresh_favorites fills it from the store, at the end of construction and again on each later
 * call.
 */
#include "corvane_pro/screens/morning_intelligence_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/screens/morning_texts.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/app_footer.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/widgets/intelligence_summary_card.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/vorn_card.h"

namespace corvane {

namespace {

// A button without an action is shown but disabled, so the layout stays the same whichever
// callbacks are set.
QPushButton* action_button(const QString& text, const char* object_name, const std::function<void()>& action,
                           QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    if (object_name != nullptr) button->setObjectName(QString::fromLatin1(object_name));
    button->setEnabled(static_cast<bool>(action));
    // The lambda holds its own copy of the action, so the caller's function need not outlive this
    // call. With parent as the context object, the connection ends when parent is destroyed. The
    // inner check matters if the button is ever enabled elsewhere, because calling an empty
    // std::function throws.
    QObject::connect(button, &QPushButton::clicked, parent, [action] {
        if (action) action();
    });
    return button;
}

// An empty accent token means no accent and becomes nullopt, so the colour table is asked only for
// tokens that were given.
IntelligenceSummaryCard* summary_card(const BriefingCardText& text, bool compact, QWidget* parent) {
    const std::optional<QColor> accent = text.accent.empty() ? std::nullopt : std::optional(COLORS.color(text.accent));
    return new IntelligenceSummaryCard(text.title, text.summary, text.detail, accent, compact, parent);
}

}  // namespace

// The store pointer is read from m_callbacks and not from the parameter, which has been moved from
// by then. Members are initialised in declaration order, so m_callbacks must stay declared before
// m_favorites_store.
MorningIntelligenceScreen::MorningIntelligenceScreen(const MorningIntelligenceData& data,
                                                     MorningScreenCallbacks callbacks, const MarketDataStatus& status,
                                                     QWidget* parent)
    : QWidget(parent), m_data(data), m_callbacks(std::move(callbacks)), m_favorites_store(m_callbacks.favorites_store) {
    // Without a store from the caller the screen creates and owns one. A store that was passed in
    // is not owned and must stay alive for as long as refresh_favorites can be called.
    if (m_favorites_store == nullptr) {
        m_owned_favorites_store = std::make_unique<PortfolioFavoritesStore>();
        m_favorites_store = m_owned_favorites_store.get();
    }
    QVBoxLayout* layout = dashboard_page(this);
    layout->addWidget(_build_header(status));
    m_hero = build_morning_hero_card(m_data, this);
    layout->addWidget(m_hero.card);
    layout->addWidget(_build_briefing_strip());
    layout->addWidget(_build_top_opportunities());
    layout->addLayout(_build_lower_grid());
    layout->addWidget(_build_insight_card());
    layout->addLayout(_build_action_row());
    layout->addWidget(
        new AppFooter(QStringLiteral("Find the Vorn. Understand the Market. Trade with Confidence."), this));
    // Has to follow _build_lower_grid, which creates the summary label; any earlier and the call
    // would return without setting a text.
    refresh_favorites();
}

// Defined here, where PortfolioFavoritesStore is a complete type, as destroying the owned store
// requires.
MorningIntelligenceScreen::~MorningIntelligenceScreen() = default;

// The options must be complete before the header is constructed, since they are moved into it. The
// sample look is applied last because it needs the finished status label.
QWidget* MorningIntelligenceScreen::_build_header(const MarketDataStatus& status) {
    AppHeaderOptions options;
    options.on_scan = m_callbacks.on_scan;
    options.active_universe = m_callbacks.active_universe;
    options.on_universe_changed = m_callbacks.on_universe_changed;
    set_market_data_status(options, status);
    // The count is passed on only together with its action, so a changes_count without
    // on_view_changes has no effect.
    if (m_callbacks.on_view_changes) {
        options.changes_action = HeaderAction{QStringLiteral("Since Last Scan"), m_callbacks.on_view_changes};
        options.changes_count = m_callbacks.changes_count;
    }
    auto* header = new AppHeader(
        QStringLiteral("MARKET INTELLIGENCE\u2122"), QStringLiteral("Hello. Your latest market briefing is ready."),
        QString::fromStdString(m_data.generated_date), QString::fromStdString(m_data.generated_time),
        m_callbacks.on_refresh, std::move(options), this);
    mark_sample_status(*header, status);
    return header;
}

QWidget* MorningIntelligenceScreen::_build_briefing_strip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Equal stretch gives the cards the same share of the width, however many texts come back.
    for (const BriefingCardText& text : briefing_strip_texts(m_data))
        row->addWidget(summary_card(text, false, strip), 1);
    return strip;
}

// The pill's text and colour and the cards all follow from the same opportunities list, so the
// number shown and the cards below it agree.
QWidget* MorningIntelligenceScreen::_build_top_opportunities() {
    auto* section = new VornCard(QString(), "opportunitySection", this);
    section->body->setContentsMargins(20, 16, 20, 20);
    section->body->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(new SectionTitle(QStringLiteral("TOP OPPORTUNITIES"), section));
    titles->addWidget(new MutedLabel(QStringLiteral("Decision-ready setups ranked by VornScore\u2122"), section));
    header->addLayout(titles, 1);  // the subtitle keeps to one line beside the pill
    header->addStretch(1);
    QLabel* pill = named_label(qualified_pill_text(m_data.opportunities.size()), "qualifiedPill", section);
    set_pill_color(*pill, qualified_pill_color(m_data.opportunities.size()));
    header->addWidget(pill, 0, Qt::AlignVCenter);
    section->body->addLayout(header);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // Every opportunity gets a card of equal stretch in a single row: with four of them, each has
    // about a quarter of the width. An empty list adds none, and the message below takes the row
    // instead.
    for (const Opportunity& opportunity : m_data.opportunities)
        cards->addWidget(new OpportunityCard(opportunity, m_callbacks.on_review, section), 1);
    if (m_data.opportunities.empty()) {
        cards->addWidget(named_label(no_opportunities_text(m_data), "noOpportunities", section, true), 1);
    }
    section->body->addLayout(cards);
    return section;
}

QLayout* MorningIntelligenceScreen::_build_lower_grid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(14);
    grid->addWidget(summary_card(mission_card_text(m_data), true, this), 0, 0);
    grid->addWidget(_build_quality_card(), 0, 1);
    grid->addWidget(_build_favorites_card(), 0, 2);
    // Equal stretch on all three columns keeps the mission, quality and Corvane List cards level
    // in width, whatever their texts need beyond their minimums.
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
    return grid;
}

QWidget* MorningIntelligenceScreen::_build_quality_card() {
    auto* card = new VornCard(QStringLiteral("OPPORTUNITY QUALITY"), "vornCard", this);
    card->body->setContentsMargins(16, 14, 16, 14);
    card->body->setSpacing(7);
    if (m_data.ranked_candidate_count == 0) {
        // With nothing scanned every share is a placeholder, not a grade.
        auto* none =
            named_label(QStringLiteral("No scanned setups to grade in this scan."), "noQualityGrades", card, true);
        none->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(COLORS["muted"]));
        card->body->addWidget(none);
    }
    // Nothing ranked means an empty vector and so no bars, only the message above. Both branches
    // have to yield a vector of the same type, hence the spelled-out empty one. The participation
    // line after the loop is added in either case.
    for (const QualityBar& bar : m_data.ranked_candidate_count == 0 ? std::vector<QualityBar>{}
                                                                    : quality_bars(m_data.opportunity_distribution)) {
        auto* row = new QHBoxLayout;
        row->addWidget(named_label(bar.name, "", card));
        row->addStretch(1);
        auto* percent = named_label(QStringLiteral("%1%").arg(bar.percent), "", card);
        percent->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;").arg(COLORS[bar.color]));
        row->addWidget(percent);
        card->body->addLayout(row);
        auto* progress = new QProgressBar(card);
        progress->setRange(0, 100);
        // QProgressBar ignores a value outside its range, so an unclamped 104 would leave the bar
        // unfilled. Clamped, it shows as full, while the label beside it still reads 104%.
        progress->setValue(std::clamp(bar.percent, 0, 100));
        progress->setTextVisible(false);
        card->body->addWidget(progress);
    }
    auto* participation = new MutedLabel(
        QStringLiteral("Institutional participation: ") + QString::fromStdString(m_data.participation_state), card);
    card->body->addWidget(participation);
    return card;
}

// Creates the label that refresh_favorites writes to and keeps it in m_favorites_summary; it stays
// blank until that first call. The stretch after it pushes the two buttons to the bottom of the
// card, so they stay put when the summary changes length.
QWidget* MorningIntelligenceScreen::_build_favorites_card() {
    auto* card = new VornCard(QStringLiteral("CORVANE LIST"), "vornCard", this);
    card->body->setContentsMargins(16, 14, 16, 14);
    card->body->setSpacing(8);
    card->body->addWidget(
        new MutedLabel(QStringLiteral("Your saved symbols \u2014 independent of Top Opportunities"), card));
    m_favorites_summary = named_label(QString(), "favoritesSummary", card);
    m_favorites_summary->setWordWrap(true);
    card->body->addWidget(m_favorites_summary);
    card->body->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(
        action_button(QStringLiteral("Manage Corvane List"), nullptr, m_callbacks.on_manage_favorites, card));
    buttons->addWidget(
        action_button(QStringLiteral("Scan Corvane List"), "primaryAction", m_callbacks.on_scan_favorites, card));
    card->body->addLayout(buttons);
    return card;
}

QWidget* MorningIntelligenceScreen::_build_insight_card() {
    auto* card = new VornCard(QString(), "insightCard", this);
    card->body->setContentsMargins(20, 14, 20, 14);
    auto* row = new QHBoxLayout;
    row->addWidget(named_label(QStringLiteral("EXECUTIVE INSIGHT\u2122"), "insightTitle", card));
    auto* insight = new BodyLabel(QString::fromStdString(m_data.executive_insight), card);
    insight->setObjectName(QStringLiteral("insightText"));
    // Only the insight text stretches, so the title keeps its natural width and the text takes the
    // rest of the row.
    row->addWidget(insight, 1);
    card->body->addLayout(row);
    return card;
}

// The three cards stretch 2, 1 and 2: of 1000 px to share, spacing aside, they get about 400, 200
// and 400, as far as minimum sizes allow.
QLayout* MorningIntelligenceScreen::_build_action_row() {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    const QString watch = QString::fromStdString(m_data.one_thing_to_watch);
    // The briefing has a single text for this card, so it serves as both the summary and the
    // detail.
    row->addWidget(summary_card({QStringLiteral("ONE THING TO WATCH"), watch, watch, "amber"}, true, this), 2);

    auto* preparation = new VornCard(QString(), "vornCard", this);
    preparation->body->setContentsMargins(16, 12, 16, 12);
    preparation->body->setSpacing(4);
    preparation->body->addWidget(named_label(QStringLiteral("SESSION PREPARATION"), "moduleTitle", preparation));
    preparation->body->addWidget(named_label(QStringLiteral("READY"), "readyState", preparation));
    preparation->body->addWidget(new MutedLabel(QStringLiteral("Preparation complete"), preparation));
    row->addWidget(preparation, 1);

    auto* begin = new VornCard(QString(), "vornCard", this);
    begin->body->setContentsMargins(12, 12, 12, 12);
    begin->body->addWidget(action_button(QStringLiteral("BEGIN TODAY'S SESSION  \u2192"), "primaryButton",
                                         m_callbacks.on_begin_session, begin));
    row->addWidget(begin, 2);
    return row;
}

// Loads the list from the store on each call and replaces the whole text, so repeated calls are
// harmless and nothing is cached here. Whoever changes the stored list has to call this, as the
// screen does not watch the store.
void MorningIntelligenceScreen::refresh_favorites() {
    if (m_favorites_summary == nullptr) return;
    m_favorites_summary->setText(favorites_summary_text(m_favorites_store->load()));
}

}  // namespace corvane
