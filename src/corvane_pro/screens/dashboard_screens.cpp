/*
 * Builds the two dashboard screens, each from one MorningIntelligenceData, a set of actions and
 * the market-data status. A constructor creates the scrolling canvas, then adds header, cards,
 * opportunity table and footer from top to bottom; the data is read only while building. The
 * helpers at the top are shared by both screens, which differ in their cards and in the header
 * action that leads to the other screen. Help cards are bound last to widgets that already exist:
 * the gauges on one screen, the table header on the other.
 */
#include "corvane_pro/screens/dashboard_screens.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/widgets/app_footer.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/intelligence_summary_card.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/vorn_card.h"
#include "corvane_pro/widgets/vorn_gauge.h"

namespace corvane {

namespace {

constexpr const char* NOTICE = "Informational purposes only. Not financial advice.";
// Has to match the place of the VornScore caption in opportunity_table: "#", "Symbol" and
// "Exchange" are 0 to 2, so it is 3. The command center's help card relies on it.
constexpr int VORN_SCORE_COLUMN = 3;

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Each line becomes a label of its own with the card as parent, so the card deletes it. Repeated
// calls append, which the sector and distribution loops use to add one line at a time.
void add_lines(VornCard* card, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        card->body->addWidget(new BodyLabel(QStringLiteral("\u2022  ") + text_of(line), card));
}

// Puts a blank line between the entries but none after the last; an empty list gives an empty
// text.
QString joined(const std::vector<std::string>& lines) {
    QStringList parts;
    for (const auto& line : lines) parts << text_of(line);
    return parts.join(QStringLiteral("\n\n"));
}

// The application sheet gives tables no surface of their own, which leaves the light default
// base under light text; the dashboard tables carry the dark table look themselves.
QString dashboard_table_style() {
    // The single arg call fills the markers in the order of its arguments, so a colour added in
    // the middle renumbers those after it.
    return QStringLiteral(
               "QTableWidget { background: %1; alternate-background-color: %2; border: none; gridline-color: %3;"
               " selection-background-color: %4; }"
               "QHeaderView { background: %2; border: none; }"
               "QHeaderView::section { background: %2; color: %5; border: none; border-bottom: 1px solid %3;"
               " padding: 10px 6px; font-size: 12px; font-weight: 900; }"
               "QTableWidget::item { padding: 9px 6px; font-size: 13px; border-bottom: 1px solid %3; }"
               "QTableWidget::item:selected { background: %4; }")
        .arg(COLORS["surface"], COLORS["surface_alt"], COLORS["border"], COLORS["surface_soft"], COLORS["muted"]);
}

// Builds a read-only table with one row per opportunity in the order given; the rank shown comes
// from the data, not from the row number. The table takes ownership of its items.
QTableWidget* opportunity_table(const std::vector<Opportunity>& opportunities, QWidget* parent) {
    const QStringList headers = {"#",         "Symbol", "Exchange", "VornScore\u2122", "Tier",
                                 "Readiness", "Entry",  "Risk",     "Verdict"};
    auto* table = new QTableWidget(static_cast<int>(opportunities.size()), static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(dashboard_table_style());
    // The rows are filled before resizeColumnsToContents runs below, since it measures the items
    // present at that moment and does not follow later changes.
    for (int row = 0; row < static_cast<int>(opportunities.size()); ++row) {
        const Opportunity& o = opportunities[static_cast<std::size_t>(row)];
        // The cells stand in the same order as `headers`; the loop below pairs them by position
        // alone, so a column has to be added or moved in both lists.
        const QStringList cells = {
            QString::number(o.rank),         text_of(o.symbol),           text_of(o.exchange),
            QString::number(o.vorn_score()), text_of(o.opportunity_tier), QString::number(o.trade_readiness),
            text_of(o.entry_status),         text_of(o.risk_level),       text_of(o.traders_verdict)};
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Captions start where their column starts, so a wide column's caption stays in view.
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Columns as wide as their texts: a long verdict scrolls the table instead of being cut.
    table->resizeColumnsToContents();
    // The minimum grows by 34 pixels a row and stops at ten rows: 3 opportunities give 60 + 102 =
    // 162, while 10 and 25 both give 400. An empty list still keeps 60.
    table->setMinimumHeight(60 + 34 * std::min<int>(static_cast<int>(opportunities.size()), 10));
    return table;
}

// The scrolling canvas both dashboards are laid out on; it follows the window's width.
QVBoxLayout* canvas(QWidget* screen) {
    // The outer layout holds nothing but the scroll area and becomes the screen's own layout, so
    // `screen` must not have one before this call.
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(screen);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("dashboardCanvas"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // This is the layout inside the scrolled content. What callers add to it scrolls with the
    // page, header and footer included.
    return layout;
}

QString subtitle(const MorningIntelligenceData& data) {
    return text_of(data.market_name) + QStringLiteral("  \u2022  ") +
           QString::fromStdString(format_thousands(data.stocks_analyzed)) + QStringLiteral(" stocks analyzed");
}

// Collects what both screens pass to their header. Each constructor adds its own navigation to the
// result before the header is built; the refresh action is not part of it and goes to AppHeader
// directly in header().
AppHeaderOptions header_options(const DashboardActions& actions, const MarketDataStatus& status) {
    AppHeaderOptions options;
    options.on_scan = actions.on_scan;
    options.active_universe = actions.active_universe;
    options.on_universe_changed = actions.on_universe_changed;
    options.market_data_status = status.text;
    options.market_data_tooltip = status.tooltip;
    return options;
}

// Takes the options by value and moves them on into the new header. The status text and tooltip
// already travel inside them; `status` is needed here only for the look of the finished label.
AppHeader* header(const MorningIntelligenceData& data, const QString& title, AppHeaderOptions options,
                  const DashboardActions& actions, const MarketDataStatus& status, QWidget* parent) {
    auto* result = new AppHeader(title, subtitle(data), text_of(data.generated_date), text_of(data.generated_time),
                                 actions.on_refresh, std::move(options), parent);
    // The shipped sample says so loudly.
    if (QLabel* line = result->market_data_status_label()) {
        // The property is set for live data as well, with the value false, while the amber style
        // is applied to the sample only. A header without a status label skips both.
        line->setProperty("sample", status.sample);
        if (status.sample)
            line->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 900; letter-spacing: .5px;"
                                               " padding: 2px 4px;")
                                    .arg(COLORS["amber"]));
    }
    return result;
}

// The gauge arrives without a parent and is handed to the card here, which then deletes it. The
// caller may keep its pointer for binding a help card as long as the card lives.
VornCard* gauge_card(const QString& title, const char* object_name, VornGauge* gauge, QWidget* parent) {
    auto* card = new VornCard(title, QStringLiteral("vornCard"), parent);
    gauge->setObjectName(QString::fromLatin1(object_name));
    gauge->setParent(card);
    card->body->addWidget(gauge);
    return card;
}

}  // namespace

MorningIntelligenceScreen::MorningIntelligenceScreen(const MorningIntelligenceData& data, DashboardActions actions,
                                                     const MarketDataStatus& status, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appRoot"));
    QVBoxLayout* layout = canvas(this);
    AppHeaderOptions options = header_options(actions, status);
    // Must be set before the next statement, which moves the options into the header; they are not
    // to be read after that.
    options.trailing_action = HeaderAction{QStringLiteral("Command Center \u2192"), actions.on_begin_session};
    layout->addWidget(header(data, QStringLiteral("Market Intelligence\u2122"), std::move(options), actions, status, this));

    auto* hero = new VornCard(QStringLiteral("TODAY'S MARKET"), QStringLiteral("heroCard"), this);
    auto* headline = new QLabel(text_of(data.market_regime), hero);
    headline->setObjectName(QStringLiteral("heroHeadline"));
    // QLabel otherwise guesses the format, and a text from the data that looks like markup would
    // be rendered instead of shown as written.
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    hero->body->addWidget(headline);
    auto* summary = new QLabel(text_of(data.executive_summary), hero);
    summary->setObjectName(QStringLiteral("heroSummary"));
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    hero->body->addWidget(summary);
    layout->addWidget(hero);

    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(16);
    // The pointers to both gauges are kept because the help cards are bound to them further down,
    // once the gauges sit in their cards.
    auto* pulse = new VornGauge(data.market_pulse, text_of(data.market_pulse_label), text_of(data.market_pulse_trend));
    // All three cards of this row get stretch 1, so they share the width evenly as far as their
    // minimum sizes allow.
    metrics->addWidget(gauge_card(QStringLiteral("VERIRE VIVEV\u2122"), "marketPulseGauge", pulse, this), 1);
    auto* confidence =
        new VornGauge(data.trading_confidence, text_of(data.confidence_label), text_of(data.trend_state));
    metrics->addWidget(
        gauge_card(QStringLiteral("RIZUZER UZAVAZEDIZ\u2122"), "tradingConfidenceGauge", confidence, this), 1);
    auto* states = new VornCard(QStringLiteral("MARKET STATES"), QStringLiteral("vornCard"), this);
    add_lines(states,
              {"Trend: " + data.trend_state, "Momentum: " + data.momentum_state, "Volatility: " + data.volatility_state,
               "Breadth: " + data.breadth_state, "Participation: " + data.participation_state});
    // Takes up the spare height below the lines, so they stay together at the top when a
    // neighbouring card makes the row taller.
    states->body->addStretch(1);
    metrics->addWidget(states, 1);
    // The row layout was created without a parent; adding it to the page layout hands over its
    // ownership. Its cards belong to widgets, not to the layout.
    layout->addLayout(metrics);
    (new IntelligenceCard(MARKET_PULSE_CARD, this))->bind(pulse);
    (new IntelligenceCard(TRADING_CONFIDENCE_CARD, this))->bind(confidence);

    auto* briefing = new QHBoxLayout;
    briefing->setSpacing(16);
    // front() must not be called on an empty list, so a day without a mission gets a fixed
    // sentence. Otherwise the first heading is the summary.
    const QString mission_summary =
        data.mission.empty() ? QStringLiteral("No mission was set for today") : text_of(data.mission.front().heading);
    std::vector<std::string> mission_lines;
    // The first item is listed here again, now with its description: for items A and B the summary
    // is A, and the body holds both, separated by a blank line.
    for (const auto& item : data.mission) mission_lines.push_back(item.heading + ": " + item.description);
    briefing->addWidget(new IntelligenceSummaryCard(QStringLiteral("TODAY'S THEME"), text_of(data.todays_theme),
                                                    joined(data.why_today), std::nullopt, false, this),
                        1);
    briefing->addWidget(new IntelligenceSummaryCard(QStringLiteral("TODAY'S MISSION"), mission_summary,
                                                    joined(mission_lines), COLORS.color("green"), false, this),
                        1);
    briefing->addWidget(
        new IntelligenceSummaryCard(QStringLiteral("ONE THING TO WATCH"), text_of(data.one_thing_to_watch),
                                    text_of(data.daily_principle), COLORS.color("amber"), false, this),
        1);
    layout->addLayout(briefing);

    auto* top = new VornCard(QStringLiteral("TOP OPPORTUNITIES"), QStringLiteral("opportunitySection"), this);
    top->body->addWidget(opportunity_table(data.opportunities, top));
    layout->addWidget(top);
    // When the sections are shorter than the window, this stretch takes the rest of the height and
    // keeps the footer at the bottom.
    layout->addStretch(1);
    layout->addWidget(new AppFooter(QString::fromUtf8(NOTICE), this));
}

void MorningIntelligenceScreen::refresh_favorites() { ++m_favorites_refreshes; }

CommandCenterScreen::CommandCenterScreen(const MorningIntelligenceData& data, DashboardActions actions,
                                         const MarketDataStatus& status, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appRoot"));
    QVBoxLayout* layout = canvas(this);
    AppHeaderOptions options = header_options(actions, status);
    // This screen fills the navigation action with the way back, where the other one fills the
    // trailing action with the way forward. As there, it has to happen before the options are
    // moved.
    options.navigation_action = HeaderAction{QStringLiteral("\u2190 Market Intelligence"), actions.on_back};
    layout->addWidget(header(data, QStringLiteral("Command Center"), std::move(options), actions, status, this));

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* sectors = new VornCard(QStringLiteral("SECTOR LEADERS"), QStringLiteral("vornCard"), this);
    for (const auto& sector : data.sector_leaders)
        add_lines(sectors, {std::to_string(sector.rank) + ". " + sector.name + " \u2014 RS " +
                            std::to_string(sector.relative_strength) + ", breadth " +
                            std::to_string(sector.breadth_pct) + "% (" + sector.status + ")"});
    // With no sectors the loop above adds nothing, so a muted sentence tells the reader why the
    // card has no lines.
    if (data.sector_leaders.empty())
        sectors->body->addWidget(new MutedLabel(QStringLiteral("No sector data in this scan."), sectors));
    sectors->body->addStretch(1);
    row->addWidget(sectors, 1);
    auto* distribution = new VornCard(QStringLiteral("OPPORTUNITY DISTRIBUTION"), QStringLiteral("vornCard"), this);
    for (const auto& item : data.opportunity_distribution)
        add_lines(distribution, {item.name + ": " + std::to_string(item.percent) + "%"});
    distribution->body->addStretch(1);
    row->addWidget(distribution, 1);
    auto* insight = new VornCard(QStringLiteral("EXECUTIVE INSIGHT"), QStringLiteral("insightCard"), this);
    insight->body->addWidget(new BodyLabel(text_of(data.executive_insight), insight));
    insight->body->addWidget(new MutedLabel(text_of(data.daily_principle), insight));
    insight->body->addStretch(1);
    row->addWidget(insight, 1);
    layout->addLayout(row);

    auto* watchlist = new VornCard(QStringLiteral("RANKED WATCHLIST"), QStringLiteral("vornCard"), this);
    // The table pointer is kept because the help card below needs its horizontal header.
    QTableWidget* table = opportunity_table(data.opportunities, watchlist);
    watchlist->body->addWidget(table);
    layout->addWidget(watchlist);
    // The VornScore card opens over the score column's header only.
    QHeaderView* columns = table->horizontalHeader();
    (new IntelligenceCard(VORN_SCORE_CARD, this))->bind(columns->viewport(), [columns](QWidget* trigger) {
        // The cursor position is read at the moment of the call, so the test follows the mouse.
        // logicalIndexAt allows for sideways scrolling and changed column widths, and gives -1
        // beyond the last column, so the card stays closed there. The lambda holds a plain pointer
        // to the header, which belongs to the table inside this screen.
        return columns->logicalIndexAt(trigger->mapFromGlobal(QCursor::pos()).x()) == VORN_SCORE_COLUMN;
    });
    layout->addStretch(1);
    layout->addWidget(new AppFooter(QString::fromUtf8(NOTICE), this));
}

}  // namespace corvane
