// The daily chart scenes: bars written into a bar cache of the renderer's own per-user folder
// (a seeded random walk ending at the row's price on the payload's last session), the chart
// window at its opening and its minimum size, and with the crosshair shown.
#include <fmt/format.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <chrono>
#include <cmath>
#include <random>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/daily_chart_window.h"
#include "corvane_pro/dialogs/results_chart_hook.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/daily_chart_panel.h"
#include "corvane_pro/widgets/daily_chart_widget.h"
#include "dialog_scenes.h"
#include "scene_actions.h"

namespace corvane::screens {

namespace {

using namespace std::chrono;

double number_or(const Json& row, const char* key, double fallback) {
    const auto found = row.find(key);
    return found != row.end() && found->is_number() ? found->get<double>() : fallback;
}

// The payload's day, or the weekday before it when it fell on a weekend.
sys_days last_session(const Json& payload) {
    const std::string generated = payload.value("generated_at", std::string("2026-12-18"));
    sys_days day =
        year{std::stoi(generated.substr(0, 4))} / std::stoi(generated.substr(5, 2)) / std::stoi(generated.substr(8, 2));
    while (weekday(day) == Saturday || weekday(day) == Sunday) day -= days{1};
    return day;
}

// A walk that ends on the row's recent closes (its "price_series"), so the last bars and the
// averages lie where the row says they do.
BarSeries scene_bars(const std::string& symbol, std::size_t sessions, const std::vector<double>& recent,
                     double last_price, sys_days last_day) {
    if (sessions == 0) return {};
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(symbol)&0xffffffffu));
    std::normal_distribution<double> move(0.0008, 0.021);
    std::normal_distribution<double> noise(0.0, 0.007);
    std::normal_distribution<double> volume_noise(0.0, 0.35);
    std::vector<double> walk(sessions, 0.0);
    for (std::size_t i = 1; i < sessions; ++i) walk[i] = walk[i - 1] + move(random);
    std::vector<sys_days> dates(sessions);
    sys_days day = last_day;
    for (std::size_t i = sessions; i-- > 0;) {
        dates[i] = day;
        do day -= days{1};
        while (weekday(day) == Saturday || weekday(day) == Sunday);
    }
    const std::size_t kept = std::min(recent.size(), sessions);
    const std::size_t walked = sessions - kept;
    const double joined = kept > 0 ? recent[recent.size() - kept] : last_price;
    // The walk joins the first kept close, or ends on the last price when no close is kept.
    const std::size_t anchor = std::min(walked, sessions - 1);
    std::vector<double> closes(sessions);
    for (std::size_t i = 0; i < walked; ++i) closes[i] = joined * std::exp(walk[i] - walk[anchor]);
    for (std::size_t i = 0; i < kept; ++i) closes[walked + i] = recent[recent.size() - kept + i];
    BarSeries bars;
    double previous = closes.front();
    for (std::size_t i = 0; i < sessions; ++i) {
        const year_month_day date{dates[i]};
        DailyBar bar;
        bar.t = BarTime(fmt::format("{:04d}-{:02d}-{:02d}T05:00:00Z", static_cast<int>(date.year()),
                                    static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())));
        bar.c = closes[i];
        bar.o = previous * std::exp(noise(random));
        bar.h = std::max(bar.o, bar.c) * std::exp(std::fabs(noise(random)));
        bar.l = std::min(bar.o, bar.c) * std::exp(-std::fabs(noise(random)));
        bar.v = 1.8e6 * std::exp(volume_noise(random)) * (1.0 + 18.0 * std::fabs(bar.c / previous - 1.0));
        previous = bar.c;
        bars.push_back(bar);
    }
    return bars;
}

// The first row with a 200-session history, so the window shows every average.
const Json& charted_row(const Json& payload) {
    static const Json NONE = Json::object();
    const auto rows = payload.find("scanner_results");
    if (rows == payload.end() || !rows->is_array() || rows->empty()) return NONE;
    for (const Json& row : *rows)
        if (row.is_object() && number_or(row, "history_sessions", 0) >= 250) return row;
    return rows->front();
}

DailyChartPanel& chart_panel(QWidget& root) {
    return find_widget<DailyChartPanel>(root, QStringLiteral("dailyChartPanel"));
}

}  // namespace

SceneChart store_scene_bars(SceneContext& context, const Json& row, std::size_t sessions) {
    const std::string symbol = row.value("symbol", std::string("AAPL"));
    if (sessions == 0)
        sessions = static_cast<std::size_t>(std::clamp(number_or(row, "history_sessions", 320), 0.0, 320.0));
    std::vector<double> recent;
    if (const auto series = row.find("price_series"); series != row.end() && series->is_array())
        for (const Json& close : *series)
            if (close.is_number() && close.get<double>() > 0.0) recent.push_back(close.get<double>());
    // A cache of the scene's own, so no other scene's bars mix in.
    const std::filesystem::path path = writable_data_path("screens.bars-" + std::to_string(sessions) + ".sqlite3");
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ignored);
    const HistoricalBarCache cache(path);
    cache.store("sip", {{symbol, scene_bars(symbol, sessions, recent, number_or(row, "price", 25.0),
                                            last_session(context.payload()))}});
    return {chart_subject(QString::fromStdString(symbol), context.payload(), row), path};
}

QWidget* daily_chart_window(SceneContext& context, bool minimum) {
    Json row = charted_row(context.payload());
    if (!row.contains("symbol")) row["symbol"] = "AAPL";
    if (!row.contains("history_sessions")) row["history_sessions"] = 320;
    const SceneChart bars = store_scene_bars(context, row, 0);
    auto* window = new DailyChartWindow(bars.subject, &context.window(), bars.cache);
    if (minimum) window->resize(window->minimumSize());
    return window;
}

void wait_for_chart(QWidget& root, SceneContext&) {
    DailyChartPanel& panel = chart_panel(root);
    settle_until([&panel] { return panel.state() != DailyChartPanel::State::Loading; }, "the arrival of the chart's bars");
    settle();
}

void show_chart_crosshair(QWidget& root, SceneContext& context) {
    wait_for_chart(root, context);
    DailyChartPanel& panel = chart_panel(root);
    if (panel.state() != DailyChartPanel::State::Chart) throw SceneError("the chart shows a message, not bars");
    DailyChartWidget* chart = panel.chart();
    // The bars arrive before the chart has its final size: wait until it lays sessions out.
    settle_until([chart] { return chart->frame().window.count > 0; }, "the chart laying out its sessions");
    const ChartFrame frame = chart->frame();
    // The pointer over a session two thirds across, halfway down its candle's range.
    const std::size_t at = frame.window.first + frame.window.count * 2 / 3;
    const ChartSession& session = chart->chart().sessions[at];
    const QPointF point(frame.x_of(at), frame.y_of_price((session.high + session.low) / 2));
    QMouseEvent moved(QEvent::MouseMove, point, chart->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &moved);
    settle();
}

void open_row_menu(QWidget& results, SceneContext&) {
    auto& table = find_widget<QTableView>(results, QStringLiteral("fullScanResultsTable"));
    auto* hook = table.findChild<ResultsChartHook*>();
    if (hook == nullptr) throw SceneError("the results table has no row menu");
    if (table.model()->rowCount() == 0) return;  // a payload without rows has no row to open it on
    const QPoint at = table.visualRect(table.model()->index(std::min(2, table.model()->rowCount() - 1), 0)).center();
    QMenu* menu = hook->row_menu(at);
    if (menu == nullptr) throw SceneError("no row under the pointer");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(table.viewport()->mapToGlobal(at));
    settle_until([menu] { return menu->isVisible(); }, "the row menu showing");
    settle();
}

}  // namespace corvane::screens
