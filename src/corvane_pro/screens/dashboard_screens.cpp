#include "corvane_pro/screens/dashboard_screens.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

QString text_of(const std::string& text) { return QString::fromStdString(text); }

QLabel* label(const QString& text, const char* object_name, QWidget* parent, bool wrap = true) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(object_name));
    result->setWordWrap(wrap);
    result->setTextFormat(Qt::PlainText);
    return result;
}

QPushButton* button(const QString& text, const char* object_name, const std::function<void()>& action, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QString::fromLatin1(object_name));
    result->setEnabled(static_cast<bool>(action));
    QObject::connect(result, &QPushButton::clicked, parent, [action] {
        if (action) action();
    });
    return result;
}

// A titled card holding one vertical column of widgets.
QFrame* card(const QString& title, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("vornCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(label(title, "sectionTitle", frame));
    return frame;
}

void add_lines(QFrame* frame, const std::vector<std::string>& lines) {
    for (const auto& line : lines) frame->layout()->addWidget(label(QStringLiteral("\u2022  ") + text_of(line), "body", frame));
}

QFrame* metric_card(const QString& title, int value, const std::string& caption, QWidget* parent) {
    QFrame* frame = card(title, parent);
    auto* figure = label(QString::number(value), "opportunityScore", frame, false);
    frame->layout()->addWidget(figure);
    frame->layout()->addWidget(label(text_of(caption), "muted", frame));
    return frame;
}

// The application sheet gives tables no surface of their own, which leaves the light default
// base under light text; the dashboard tables carry the dark table look themselves.
QString dashboard_table_style() {
    return QStringLiteral(
               "QTableWidget { background: %1; alternate-background-color: %2; border: none; gridline-color: %3;"
               " selection-background-color: %4; }"
               "QHeaderView::section { background: %2; color: %5; border: none; border-bottom: 1px solid %3;"
               " padding: 10px 6px; font-size: 12px; font-weight: 900; }"
               "QTableWidget::item { padding: 9px 6px; font-size: 13px; border-bottom: 1px solid %3; }"
               "QTableWidget::item:selected { background: %4; }")
        .arg(COLORS["surface"], COLORS["surface_alt"], COLORS["border"], COLORS["surface_soft"], COLORS["muted"]);
}

QTableWidget* opportunity_table(const std::vector<Opportunity>& opportunities, QWidget* parent) {
    const QStringList headers = {"#", "Symbol", "Exchange", "VornScore\u2122", "Tier", "Readiness", "Entry", "Risk", "Verdict"};
    auto* table = new QTableWidget(static_cast<int>(opportunities.size()), static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(dashboard_table_style());
    for (int row = 0; row < static_cast<int>(opportunities.size()); ++row) {
        const Opportunity& o = opportunities[static_cast<std::size_t>(row)];
        const QStringList cells = {QString::number(o.rank), text_of(o.symbol), text_of(o.exchange), QString::number(o.vorn_score()),
                                   text_of(o.opportunity_tier), QString::number(o.trade_readiness), text_of(o.entry_status),
                                   text_of(o.risk_level), text_of(o.traders_verdict)};
        for (int column = 0; column < cells.size(); ++column) table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    table->setMinimumHeight(60 + 34 * std::min<int>(static_cast<int>(opportunities.size()), 10));
    return table;
}

// The scrolling canvas both dashboards are laid out on.
QVBoxLayout* canvas(QWidget* screen) {
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(screen);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("dashboardCanvas"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return layout;
}

// The line under the titles that says what data is on show; the shipped sample says so loudly.
QLabel* market_data_line(const MarketDataStatus& status, QWidget* parent) {
    QLabel* line = label(status.text, "headerMarketDataStatus", parent);
    line->setToolTip(status.tooltip);
    line->setProperty("sample", status.sample);
    line->setStyleSheet(status.sample ? QStringLiteral("color: %1; font-size: 13px; font-weight: 900; letter-spacing: .5px; "
                                                       "padding: 2px 4px;")
                                            .arg(COLORS["amber"])
                                      : QStringLiteral("color: #8FCBFF; font-size: 11px; font-weight: 800; letter-spacing: .35px; "
                                                       "padding: 1px 4px;"));
    return line;
}

QWidget* header(const MorningIntelligenceData& data, const QString& title, QWidget* navigation, const DashboardActions& actions,
                const MarketDataStatus& status, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("appHeader"));
    auto* row = new QHBoxLayout(frame);
    auto* titles = new QVBoxLayout;
    titles->addWidget(label(title, "pageTitle", frame, false));
    titles->addWidget(label(text_of(data.market_name + "  \u2022  " + data.generated_date + "  \u2022  " + data.generated_time + "  \u2022  " +
                                    format_thousands(data.stocks_analyzed) + " stocks analyzed"),
                            "pageSubtitle", frame));
    if (!status.text.isEmpty()) titles->addWidget(market_data_line(status, frame));
    row->addLayout(titles, 1);
    row->addWidget(button(QStringLiteral("Refresh Dashboard"), "headerRefreshButton", actions.on_refresh, frame));
    row->addWidget(button(QStringLiteral("Run Live Scan"), "headerScanButton", actions.on_scan, frame));
    row->addWidget(navigation);
    return frame;
}

QWidget* footer(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("dashboardFooter"));
    auto* row = new QHBoxLayout(frame);
    row->addWidget(label(QStringLiteral("Informational purposes only. Not financial advice."), "footerText", frame));
    return frame;
}

}  // namespace

MorningIntelligenceScreen::MorningIntelligenceScreen(const MorningIntelligenceData& data, DashboardActions actions,
                                                     const MarketDataStatus& status, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appRoot"));
    QVBoxLayout* layout = canvas(this);
    layout->addWidget(header(data, QStringLiteral("Market Intelligence\u2122"),
                             button(QStringLiteral("Command Center \u2192"), "headerNavigationButton", actions.on_begin_session, this),
                             actions, status, this));

    QFrame* hero = card(QStringLiteral("TODAY'S MARKET"), this);
    hero->setObjectName(QStringLiteral("heroCard"));
    hero->layout()->addWidget(label(text_of(data.market_regime), "heroHeadline", hero));
    hero->layout()->addWidget(label(text_of(data.executive_summary), "heroSummary", hero));
    layout->addWidget(hero);

    auto* metrics = new QGridLayout;
    metrics->addWidget(metric_card(QStringLiteral("VERIRE VIVEV\u2122"), data.market_pulse, data.market_pulse_label + "  \u2022  " + data.market_pulse_trend, this), 0, 0);
    metrics->addWidget(metric_card(QStringLiteral("RIZUZER UZAVAZEDIZ\u2122"), data.trading_confidence, data.confidence_label, this), 0, 1);
    QFrame* states = card(QStringLiteral("MARKET STATES"), this);
    add_lines(states, {"Trend: " + data.trend_state, "Momentum: " + data.momentum_state, "Volatility: " + data.volatility_state,
                       "Breadth: " + data.breadth_state, "Participation: " + data.participation_state});
    metrics->addWidget(states, 0, 2);
    layout->addLayout(metrics);

    QFrame* theme = card(QStringLiteral("TODAY'S THEME"), this);
    theme->layout()->addWidget(label(text_of(data.todays_theme), "insightText", theme));
    add_lines(theme, data.why_today);
    layout->addWidget(theme);

    QFrame* mission = card(QStringLiteral("TODAY'S MISSION"), this);
    for (const auto& item : data.mission) add_lines(mission, {item.heading + ": " + item.description});
    layout->addWidget(mission);

    QFrame* top = card(QStringLiteral("TOP OPPORTUNITIES"), this);
    top->setObjectName(QStringLiteral("opportunitySection"));
    top->layout()->addWidget(opportunity_table(data.opportunities, top));
    layout->addWidget(top);

    QFrame* watch = card(QStringLiteral("ONE THING TO WATCH"), this);
    watch->layout()->addWidget(label(text_of(data.one_thing_to_watch), "body", watch));
    layout->addWidget(watch);
    layout->addStretch(1);
    layout->addWidget(footer(this));
}

void MorningIntelligenceScreen::refresh_favorites() { ++m_favorites_refreshes; }

CommandCenterScreen::CommandCenterScreen(const MorningIntelligenceData& data, DashboardActions actions,
                                         const MarketDataStatus& status, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appRoot"));
    QVBoxLayout* layout = canvas(this);
    layout->addWidget(header(data, QStringLiteral("Command Center"),
                             button(QStringLiteral("\u2190 Market Intelligence"), "headerNavigationButton", actions.on_back, this),
                             actions, status, this));

    auto* row = new QHBoxLayout;
    QFrame* sectors = card(QStringLiteral("SECTOR LEADERS"), this);
    for (const auto& sector : data.sector_leaders)
        add_lines(sectors, {std::to_string(sector.rank) + ". " + sector.name + " \u2014 RS " + std::to_string(sector.relative_strength) +
                            ", breadth " + std::to_string(sector.breadth_pct) + "% (" + sector.status + ")"});
    row->addWidget(sectors);
    QFrame* distribution = card(QStringLiteral("OPPORTUNITY DISTRIBUTION"), this);
    for (const auto& item : data.opportunity_distribution) add_lines(distribution, {item.name + ": " + std::to_string(item.percent) + "%"});
    row->addWidget(distribution);
    QFrame* insight = card(QStringLiteral("EXECUTIVE INSIGHT"), this);
    insight->layout()->addWidget(label(text_of(data.executive_insight), "body", insight));
    insight->layout()->addWidget(label(text_of(data.daily_principle), "muted", insight));
    row->addWidget(insight);
    layout->addLayout(row);

    QFrame* watchlist = card(QStringLiteral("RANKED WATCHLIST"), this);
    watchlist->layout()->addWidget(opportunity_table(data.opportunities, watchlist));
    layout->addWidget(watchlist);
    layout->addStretch(1);
    layout->addWidget(footer(this));
}

}  // namespace corvane
