#include "corvane_pro/screens/dashboard_screens.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/widgets/app_footer.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/vorn_card.h"

namespace corvane {

namespace {

constexpr const char* NOTICE = "Informational purposes only. Not financial advice.";
constexpr int VORN_SCORE_COLUMN = 3;

QString text_of(const std::string& text) { return QString::fromStdString(text); }

void add_lines(VornCard* card, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        card->body->addWidget(new BodyLabel(QStringLiteral("\u2022  ") + text_of(line), card));
}

// The application sheet gives tables no surface of their own, which leaves the light default
// base under light text; the dashboard tables carry the dark table look themselves.
QString dashboard_table_style() {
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
    for (int row = 0; row < static_cast<int>(opportunities.size()); ++row) {
        const Opportunity& o = opportunities[static_cast<std::size_t>(row)];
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
    table->setMinimumHeight(60 + 34 * std::min<int>(static_cast<int>(opportunities.size()), 10));
    return table;
}

QString subtitle(const MorningIntelligenceData& data) {
    return text_of(data.market_name) + QStringLiteral("  \u2022  ") +
           QString::fromStdString(format_thousands(data.stocks_analyzed)) + QStringLiteral(" stocks analyzed");
}

AppHeaderOptions header_options(const DashboardActions& actions, const MarketDataStatus& status) {
    AppHeaderOptions options;
    options.on_scan = actions.on_scan;
    options.active_universe = actions.active_universe;
    options.on_universe_changed = actions.on_universe_changed;
    set_market_data_status(options, status);
    return options;
}

AppHeader* header(const MorningIntelligenceData& data, const QString& title, AppHeaderOptions options,
                  const DashboardActions& actions, const MarketDataStatus& status, QWidget* parent) {
    auto* result = new AppHeader(title, subtitle(data), text_of(data.generated_date), text_of(data.generated_time),
                                 actions.on_refresh, std::move(options), parent);
    mark_sample_status(*result, status);
    return result;
}

}  // namespace

CommandCenterScreen::CommandCenterScreen(const MorningIntelligenceData& data, DashboardActions actions,
                                         const MarketDataStatus& status, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* layout = dashboard_page(this);
    AppHeaderOptions options = header_options(actions, status);
    options.navigation_action = HeaderAction{QStringLiteral("\u2190 Market Intelligence"), actions.on_back};
    layout->addWidget(header(data, QStringLiteral("Command Center"), std::move(options), actions, status, this));

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* sectors = new VornCard(QStringLiteral("SECTOR LEADERS"), QStringLiteral("vornCard"), this);
    for (const auto& sector : data.sector_leaders)
        add_lines(sectors, {std::to_string(sector.rank) + ". " + sector.name + " \u2014 RS " +
                            std::to_string(sector.relative_strength) + ", breadth " +
                            std::to_string(sector.breadth_pct) + "% (" + sector.status + ")"});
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
    QTableWidget* table = opportunity_table(data.opportunities, watchlist);
    watchlist->body->addWidget(table);
    layout->addWidget(watchlist);
    // The VornScore card opens over the score column's header only.
    QHeaderView* columns = table->horizontalHeader();
    (new IntelligenceCard(VORN_SCORE_CARD, this))->bind(columns->viewport(), [columns](QWidget* trigger) {
        return columns->logicalIndexAt(trigger->mapFromGlobal(QCursor::pos()).x()) == VORN_SCORE_COLUMN;
    });
    layout->addStretch(1);
    layout->addWidget(new AppFooter(QString::fromUtf8(NOTICE), this));
}

}  // namespace corvane
