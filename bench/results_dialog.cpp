// The results window on a full-exchange sized scan: opening it on 8,000 rows (table filled,
// columns sized, first paint), one filter keystroke (rows re-filtered and repainted), and a
// three-condition expression in the filter language (parsed once, matched against every row,
// the table repainted). Rows are the shipped sample's real rows, repeated with new symbols and
// scores, with screener figures beside them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <memory>
#include <string>

#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/paths.h"

namespace {

using corvane::FullScanResultsDialog;
using corvane::Json;

std::shared_ptr<const Json> payload_of(int rows) {
    Json payload = corvane::read_json_file(corvane::bundled_data_path("vorncore.sample.json"));
    const Json sample_rows = payload["scanner_results"];
    Json& scanner_results = payload["scanner_results"];
    scanner_results = Json::array();
    for (int i = 0; i < rows; ++i) {
        Json row = sample_rows[static_cast<std::size_t>(i) % sample_rows.size()];
        row["symbol"] = row["symbol"].get<std::string>() + std::to_string(i);
        row["vorn_score"] = 100 - (i * 100) / rows;
        scanner_results.push_back(std::move(row));
    }
    payload["market"]["universe_symbols_checked"] = rows + rows / 4;
    return std::make_shared<const Json>(std::move(payload));
}

// Figures for every row: relative volume and change spread over the rows.
corvane::ScreenerFigureTable figures_of(const Json& payload) {
    corvane::ScreenerFigureTable figures;
    std::size_t i = 0;
    for (const Json& row : payload["scanner_results"]) {
        corvane::ScreenerFigures entry;
        entry.relative_volume = static_cast<double>(i++ % 40) / 10.0;
        entry.change_pct = static_cast<double>(i % 21) - 10.0;
        figures[row["symbol"].get<std::string>()] = entry;
    }
    return figures;
}

// Lets the window system show the window and paints the table now, as the screen would.
void settle(FullScanResultsDialog& dialog) {
    QCoreApplication::processEvents();
    dialog.table()->viewport()->repaint();
}

void BM_OpenResultsWindow(benchmark::State& state) {
    const auto payload = payload_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FullScanResultsDialog dialog(payload);
        dialog.show();
        settle(dialog);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FilterKeystroke(benchmark::State& state) {
    const auto payload = payload_of(static_cast<int>(state.range(0)));
    FullScanResultsDialog dialog(payload);
    dialog.show();
    settle(dialog);
    // Typing "ready" and deleting it again, one keystroke per iteration.
    const QStringList texts = {"r", "re", "rea", "read", "ready", "read", "rea", "re", "r", ""};
    qsizetype next = 0;
    for (auto _ : state) {
        dialog.filter_field()->setText(texts[next]);
        next = (next + 1) % texts.size();
        settle(dialog);
    }
}

void BM_FilterThreeConditions(benchmark::State& state) {
    const auto payload = payload_of(static_cast<int>(state.range(0)));
    corvane::ResultsDialogSources sources;
    sources.figures = figures_of(*payload);
    FullScanResultsDialog dialog(payload, nullptr, std::nullopt, {}, std::move(sources));
    dialog.show();
    settle(dialog);
    // Two expressions in turn, so that every iteration parses, matches and repaints anew.
    const QStringList texts = {"vorn >= 60 rvol > 1.5 change% > 0", "vorn >= 50 rvol > 2 tier:A+,A"};
    qsizetype next = 0;
    for (auto _ : state) {
        dialog.filter_field()->setText(texts[next]);
        next = (next + 1) % texts.size();
        settle(dialog);
    }
    if (!dialog.filter_error_label()->text().isEmpty()) state.SkipWithError("an expression did not parse");
    state.counters["rows_shown"] = dialog.table()->model()->rowCount();
}

void BM_SortByColumn(benchmark::State& state) {
    const auto payload = payload_of(static_cast<int>(state.range(0)));
    FullScanResultsDialog dialog(payload);
    dialog.show();
    settle(dialog);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        dialog.table()->sortByColumn(4, order);  // Vorn Score
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        settle(dialog);
    }
}

// The screener's filter language on the same rows, each with its figures: one keystroke is
// one parse of the expression and one pass over the rows. The first keystroke on a new table
// also reads the three fields' columns; later ones find them read.
constexpr const char* THREE_CONDITIONS = "vorn >= 60 rvol > 1.5 tier:A+,A";


void BM_ScreenerFirstFilter(benchmark::State& state) {
    const auto payload = payload_of(static_cast<int>(state.range(0)));
    const corvane::ScreenerFigureTable figures = figures_of(*payload);
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<corvane::ScreenerTable>(payload, figures);
        state.ResumeTiming();
        kept = table->matching(corvane::parse_screener_filter(THREE_CONDITIONS).filter).size();
        benchmark::DoNotOptimize(kept);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["rows_kept"] = static_cast<double>(kept);
}

void BM_ScreenerFilterKeystroke(benchmark::State& state) {
    const auto payload = payload_of(static_cast<int>(state.range(0)));
    const corvane::ScreenerTable table(payload, figures_of(*payload));
    table.matching(corvane::parse_screener_filter(THREE_CONDITIONS).filter);
    for (auto _ : state) {
        const corvane::ScreenerFilterParse parsed = corvane::parse_screener_filter(THREE_CONDITIONS);
        benchmark::DoNotOptimize(table.matching(parsed.filter).size());
    }
}

void BM_ScreenerWordKeystroke(benchmark::State& state) {
    const auto payload = payload_of(static_cast<int>(state.range(0)));
    const corvane::ScreenerTable table(payload, figures_of(*payload));
    table.matching(corvane::parse_screener_filter("ready").filter);
    for (auto _ : state) benchmark::DoNotOptimize(table.matching(corvane::parse_screener_filter("ready").filter).size());
}

BENCHMARK(BM_OpenResultsWindow)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterKeystroke)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterThreeConditions)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortByColumn)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenerFirstFilter)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenerFilterKeystroke)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenerWordKeystroke)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

QtMessageHandler default_handler = nullptr;

// The off-screen platform warns at every window shown; that line would fill the report.
void quiet_offscreen_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("propagateSizeHints"))) return;
    if (default_handler != nullptr) default_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    // Off screen unless told otherwise, with the application's style sheet, as the app runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    default_handler = qInstallMessageHandler(quiet_offscreen_warnings);
    QApplication application(argc, argv);
    application.setStyleSheet(corvane::APP_STYLESHEET);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
