// The daily chart: opening one symbol's chart (a window shown, its 320 bars read from a bar
// cache of 500 symbols, sessions and three averages built, the first paint at 1600x1000) and
// one repaint while dragging (the view moved by a session, the crosshair shown, painted at
// 1600x1000), through the window system and onto an image alone.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "corvane_pro/services/daily_chart_source.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/daily_chart_painter.h"
#include "corvane_pro/widgets/daily_chart_widget.h"

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr std::size_t SESSIONS = 320;

BarSeries walk_bars(std::size_t seed) {
    using namespace std::chrono;
    BarSeries bars;
    sys_days day = year{2026} / January / 5;
    double close = 20.0 + static_cast<double>(seed % 37);
    for (std::size_t i = 0; i < SESSIONS; ++i) {
        while (weekday(day) == Saturday || weekday(day) == Sunday) day += days{1};
        const year_month_day date{day};
        const double x = static_cast<double>(i + seed);
        DailyBar bar;
        bar.t = BarTime(fmt::format("{:04d}-{:02d}-{:02d}T05:00:00Z", static_cast<int>(date.year()),
                                    static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())));
        bar.o = close;
        close *= 1.0 + 0.02 * std::sin(x * 0.37) * std::cos(x * 0.11);
        bar.c = close;
        bar.h = std::max(bar.o, bar.c) * 1.01;
        bar.l = std::min(bar.o, bar.c) * 0.99;
        bar.v = 1e6 * (1.5 + std::sin(x * 0.7));
        bars.push_back(bar);
        day += days{1};
    }
    return bars;
}

// A cache of 500 symbols in a folder of its own, removed at the end.
struct BenchCache {
    fs::path folder = fs::temp_directory_path() / fmt::format("corvane-bench-chart-{}", ::getpid());
    fs::path path = folder / "market_history.sqlite3";
    BenchCache() {
        fs::create_directories(folder);
        const HistoricalBarCache cache(path);
        BarHistory history;
        for (std::size_t i = 0; i < 500; ++i) history[fmt::format("S{:03d}", i)] = walk_bars(i);
        cache.store("sip", history);
    }
    ~BenchCache() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

void BM_OpenChart(benchmark::State& state) {
    const BenchCache cache;
    const ChartSubject subject{"S250", "sip", Json()};
    for (auto _ : state) {
        DailyChartWidget widget;
        widget.resize(1600, 1000);
        widget.show();
        QCoreApplication::processEvents();
        widget.set_chart(read_daily_chart(subject, cache.path), ChartRange::All);
        widget.repaint();
        benchmark::DoNotOptimize(widget.window());
    }
}

void BM_DragRepaint(benchmark::State& state) {
    DailyChartWidget widget;
    widget.resize(1600, 1000);
    widget.set_chart(build_daily_chart("S001", walk_bars(1)), ChartRange::OneYear);
    widget.show();
    QCoreApplication::processEvents();
    const ChartWindow start = widget.window();
    long step = 0;
    for (auto _ : state) {
        // Back and forth across the sessions, a session per repaint, as a drag moves.
        const long offset = (step++ % 40) - 20;
        widget.set_window(panned(start, SESSIONS, offset));
        widget.set_crosshair(widget.window().first + widget.window().count / 2);
        widget.repaint();
    }
}

// The same repaint without the window system: the frame placed and painted onto an image of
// the widget's size, which is all the paint event adds to the platform's own flush.
void BM_DragPaint(benchmark::State& state) {
    const DailyChart chart = build_daily_chart("S001", walk_bars(1));
    const ChartWindow start = range_window(chart.sessions, ChartRange::OneYear);
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    long step = 0;
    for (auto _ : state) {
        const ChartWindow window = panned(start, SESSIONS, (step++ % 40) - 20);
        const ChartFrame frame = chart_frame(chart, window, QSizeF(1600, 1000));
        ChartPaintState paint;
        paint.crosshair = window.first + window.count / 2;
        paint.readout = QString::fromStdString(chart_readout_text(chart.sessions, *paint.crosshair));
        QPainter painter(&image);
        paint_daily_chart(painter, QSizeF(1600, 1000), chart, frame, paint);
    }
}

BENCHMARK(BM_OpenChart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    application.setStyleSheet(APP_STYLESHEET);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
