/*
 * Assembles the dashboard page from top to bottom and keeps its upper grid fitted to the window.
 * The constructor builds each section once from the briefing; the rules functions supply the
 * values, the panel functions the cards, and the callbacks go to the header and the activity card.
 * Afterwards only the upper grid changes: each resize measures whether the watchlist fits beside
 * the heat map and the alerts, and moves the three existing cards if it does not. Help cards are
 * created here, bound to the widgets they explain and collected in one list.
 */
#include "corvane_pro/screens/command_center_screen.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/screens/command_center_activity.h"
#include "corvane_pro/screens/command_center_panels.h"
#include "corvane_pro/screens/command_center_rules.h"
#include "corvane_pro/screens/command_center_watchlist.h"
#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/widgets/app_footer.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/vorn_card.h"

namespace corvane {

using namespace command_center;

namespace {

// Used both as the grid's spacing and in the width calculation of _fit_upper_grid(); the two have
// to agree, or the switch between arrangements comes at the wrong width.
constexpr int UPPER_GRID_SPACING = 14;

}  // namespace

// The data and callbacks are stored before the body runs because the build methods read them from
// the members.
CommandCenterScreen::CommandCenterScreen(const MorningIntelligenceData& data, CommandCenterCallbacks callbacks,
                                         const MarketDataStatus& status, QWidget* parent)
    : QWidget(parent), m_data(data), m_callbacks(std::move(callbacks)) {
    QVBoxLayout* page = dashboard_page(this);
    page->addWidget(_build_header(status));
    page->addLayout(_build_scorecards());
    page->addLayout(_build_upper_grid());
    page->addLayout(_build_lower_grid());
    page->addWidget(new AppFooter(QStringLiteral("Informational purposes only. Not financial advice."), this));
}

QWidget* CommandCenterScreen::_build_header(const MarketDataStatus& status) {
    AppHeaderOptions options;
    options.on_scan = m_callbacks.on_scan;
    options.active_universe = m_callbacks.active_universe;
    options.on_universe_changed = m_callbacks.on_universe_changed;
    options.refresh_text = QStringLiteral("Refresh Dashboard");
    options.scan_text = QStringLiteral("Run Live Scan");
    options.navigation_action = HeaderAction{QStringLiteral("Market Intelligence"), m_callbacks.on_back};
    // Without a status from the window the line names the data's feed and scan time.
    if (status.text.isEmpty())
        set_market_data_status(options,
                               {status_line_text(m_data), QString::fromStdString(m_data.market_data_disclaimer)});
    else
        set_market_data_status(options, status);
    // The status must be in the options by now, since they are moved into the header and cannot be
    // used afterwards.
    m_header =
        new AppHeader(QStringLiteral("COMMAND CENTER"),
                      QStringLiteral("Executive market dashboard for structure, leadership, and ranked opportunities."),
                      QString::fromStdString(m_data.generated_date), QString::fromStdString(m_data.generated_time),
                      m_callbacks.on_refresh, std::move(options), this);
    // Receives the status as passed in, even when the header shows the line made from the
    // briefing.
    mark_sample_status(*m_header, status);
    return m_header;
}

QLayout* CommandCenterScreen::_build_scorecards() {
    auto* row = new QGridLayout;
    row->setHorizontalSpacing(12);
    const std::vector<Scorecard> cards = scorecards(m_data);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const ScorecardWidgets card = build_scorecard(cards[i], this);
        row->addWidget(card.card, 0, static_cast<int>(i));
        row->setColumnStretch(static_cast<int>(i), 1);
        // The labels cover much of the card, so they are bound along with it.
        const std::vector<QWidget*> triggers{card.card, card.heading, card.value, card.detail};
        // Positions 0 and 1 are the pulse and the confidence in the order scorecards() returns;
        // the other four cards get no help card.
        if (i == 0) m_pulse_card = _add_card(new IntelligenceCard(MARKET_PULSE_CARD, this))->bind(triggers);
        if (i == 1) m_confidence_card = _add_card(new IntelligenceCard(TRADING_CONFIDENCE_CARD, this))->bind(triggers);
    }
    return row;
}

QLayout* CommandCenterScreen::_build_upper_grid() {
    auto* grid = m_upper_grid = new QGridLayout;
    grid->setHorizontalSpacing(UPPER_GRID_SPACING);
    grid->setVerticalSpacing(12);

    auto* watchlist = command_center::titled_card(QStringLiteral("RANKED OPPORTUNITY WATCHLIST"), this);
    watchlist->setMinimumHeight(310);
    m_watchlist_card = watchlist;
    m_watchlist = new WatchlistTable(m_data.opportunities, watchlist);
    watchlist->body->addWidget(m_watchlist);
    watchlist->body->addWidget(note_label(watchlist_note(m_data), "watchlistNote", watchlist));
    watchlist->body->addStretch(1);
    // One card for the score column of the cells and of the header; the other columns leave it shut.
    WatchlistTable* table = m_watchlist;
    m_vorn_score_card = _add_card(new IntelligenceCard(VORN_SCORE_CARD, this));
    // Bound to the viewport, not the table, because an item view receives its mouse events there.
    // One binding covers all the cells, so the lambda asks the table whether the cursor is over
    // the score column. It captures a local pointer and so does not depend on the screen's
    // members.
    m_vorn_score_card->bind(table->viewport(), [table](QWidget*) { return table->cursor_over_score_cells(); });
    m_vorn_score_card->bind(table->horizontalHeader()->viewport(),
                            [table](QWidget*) { return table->cursor_over_score_header(); });

    VornCard* heat_map = build_heat_map(m_data.sector_leaders, this);
    heat_map->setMinimumHeight(180);
    VornCard* alert_list = build_alerts(alerts(m_data), this);
    alert_list->setMinimumHeight(230);
    // The order is fixed: _arrange_upper_grid() takes index 0 as the heat map and index 1 as the
    // alert list. It must be filled before that call.
    m_right_column = {heat_map, alert_list};
    // Starts side by side; the first resize corrects this if the width is too small.
    _arrange_upper_grid(false);
    return grid;
}

QLayout* CommandCenterScreen::_build_lower_grid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    // The second number is the column's stretch. The shares are 5, 5, 4 and 3 of 17, so 1700px
    // without gaps would split into 500, 500, 400 and 300 as long as no card's minimum is larger.
    const std::vector<std::pair<VornCard*, int>> cards{
        {build_market_structure(m_data, this), 5},
        {build_market_breadth(m_data, this), 5},
        {build_session_plan(m_data, this), 4},
        {build_watchlist_activity(m_data, m_callbacks.on_view_activity, m_callbacks.on_view_results, this,
                                  {m_callbacks.on_view_changes, m_callbacks.changes_count}),
         3},
    };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].first->setMinimumHeight(270);
        grid->addWidget(cards[i].first, 0, static_cast<int>(i));
        grid->setColumnStretch(static_cast<int>(i), cards[i].second);
    }
    return grid;
}

void CommandCenterScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _fit_upper_grid();
}

// Decides between the two arrangements by comparing the watchlist's preferred width with the room
// left beside the right column. With a 1400px screen, a 14px scroll bar, margins of 20px on both
// sides and a right column of 420px, the room is 1386 - 40 - 14 - 420 = 912px. A watchlist of
// 880px stays beside it; one of 950px moves above.
void CommandCenterScreen::_fit_upper_grid() {
    // Measured on the screen, not the canvas, whose width follows these very minimums.
    const auto* scroll = findChild<QScrollArea*>(QStringLiteral("dashboardScroll"));
    if (scroll == nullptr || scroll->widget() == nullptr || scroll->widget()->layout() == nullptr) return;
    const QWidget* canvas = scroll->widget();
    const QMargins margins = canvas->layout()->contentsMargins();
    // The scroll bar's width is subtracted whether or not it is showing, so its appearance cannot
    // flip the arrangement back and forth.
    const int width_of_canvas =
        std::max(canvas->minimumWidth(), width() - scroll->verticalScrollBar()->sizeHint().width());
    int right = 0;
    // The wider of the two cards counts, since they share a column. The minimum width that
    // build_alerts() gives its scroll area takes effect here.
    for (const QWidget* card : m_right_column) right = std::max(right, card->minimumSizeHint().width());
    const int room = width_of_canvas - margins.left() - margins.right() - UPPER_GRID_SPACING - right;
    // The size hint is used rather than the current width, which would depend on the arrangement
    // being decided. An exact fit stays side by side.
    const int needed = m_watchlist_card->sizeHint().width();
    const bool stacked = needed > room;
    // Stacked, the watchlist has the canvas's whole width.
    m_watchlist_card->setMinimumWidth(stacked ? 0 : needed);
    _arrange_upper_grid(stacked);
}

void CommandCenterScreen::_arrange_upper_grid(bool stacked) {
    // Most resizes end here without touching the layout. For the first call to place the cards,
    // m_stacked must start out different from false.
    if (m_stacked == stacked) return;
    m_stacked = stacked;
    QWidget* heat_map = m_right_column[0];
    QWidget* alert_list = m_right_column[1];
    // removeWidget() only takes the cards out of the grid; they stay alive and keep their parent.
    // On the first call they are not in it yet and nothing happens.
    for (QWidget* card : {m_watchlist_card, heat_map, alert_list}) m_upper_grid->removeWidget(card);
    m_upper_grid->setRowStretch(0, 0);
    m_upper_grid->setRowStretch(1, 0);
    if (stacked) {
        // Stacked: the watchlist spans both columns, with the heat map and the alerts in equal
        // halves below it.
        m_upper_grid->addWidget(m_watchlist_card, 0, 0, 1, 2);
        m_upper_grid->addWidget(heat_map, 1, 0);
        m_upper_grid->addWidget(alert_list, 1, 1);
        m_upper_grid->setColumnStretch(0, 1);
        m_upper_grid->setColumnStretch(1, 1);
    } else {
        // Side by side: the watchlist spans both rows on the left, with the heat map above the
        // alerts on the right. Column stretches outlast removed widgets, so both branches have to
        // set them.
        m_upper_grid->addWidget(m_watchlist_card, 0, 0, 2, 1);
        m_upper_grid->addWidget(heat_map, 0, 1);
        m_upper_grid->addWidget(alert_list, 1, 1);
        m_upper_grid->setColumnStretch(0, 7);
        m_upper_grid->setColumnStretch(1, 5);
    }
    m_upper_grid->invalidate();
}

// Returns its argument so that bind() can be chained. The callers create each card with the screen
// as parent, so Qt deletes it.
IntelligenceCard* CommandCenterScreen::_add_card(IntelligenceCard* card) {
    m_intelligence_cards.push_back(card);
    return card;
}

}  // namespace corvane
