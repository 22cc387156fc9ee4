// Peak memory of holding a full-exchange history (8,000 symbols x 220 daily bars) as loaded
// from the bar cache, measured as the growth of the process's resident high-water mark
// (Linux /proc). The database is written beforehand in batches, as scans write it.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corvane_pro/services/historical_bar_cache.h"

namespace {

using namespace corvane;

// Fills a database with a plain synthetic history, loads all of it in a single call and compares
// the process's resident memory before and after. prepared_database also fills the symbol list
// that the load then asks for. The order inside the loop matters: the peak is reset, the baseline
// is read, the history is loaded, and both figures are taken while it is still alive.
constexpr int SYMBOLS = 8000;
constexpr int BARS = 220;

// A /proc/self/status field in kilobytes ("VmHWM", "VmRSS").
double status_kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon makes the match cover the whole field name. std::stod skips the blanks and stops
    // at the unit, so "VmRSS:   2048 kB" gives 2048. A field that is not found gives 0.
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
    return 0.0;
}

// Writing 5 to clear_refs makes Linux lower VmHWM to the current resident size, so memory used
// while preparing the database does not count as the peak. The temporary stream flushes when the
// statement ends.
void reset_high_water_mark() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::filesystem::path prepared_database(std::vector<std::string>& symbols) {
    const auto file = std::filesystem::temp_directory_path() / "corvane-bench" / "memory.sqlite3";
    std::filesystem::create_directories(file.parent_path());
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    const HistoricalBarCache cache(file);
    BarHistory batch;
    for (int s = 0; s < SYMBOLS; ++s) {
        const std::string symbol = fmt::format("S{:04d}", s);
        symbols.push_back(symbol);
        BarSeries& series = batch[symbol];
        for (int d = 0; d < BARS; ++d) {
            const double price = 10.0 + s * 0.01 + d * 0.1;
            series.push_back({BarTime(fmt::format("2025-{:02d}-{:02d}T04:00:00Z", 1 + d / 28, 1 + d % 28)), price,
                              price, price, price, 1e5, 100, price});
        }
        // 8,000 symbols make 106 full batches of 75, and the 50 left over are stored after the
        // loop.
        if (batch.size() == 75) {
            cache.store("sip", batch);
            batch.clear();
        }
    }
    cache.store("sip", batch);
    return file;
}

void BM_HoldFullExchangeHistory(benchmark::State& state) {
    std::vector<std::string> symbols;
    const auto file = prepared_database(symbols);
    const HistoricalBarCache cache(file);
    double peak_mb = 0.0, held_mb = 0.0;
    for (auto _ : state) {
        reset_high_water_mark();
        const double before_rss = status_kb("VmRSS");
        const BarHistory history = cache.load(symbols, "sip", "2025-01-01T00:00:00Z");
        // Must be read before history goes out of scope at the end of the iteration, otherwise it
        // would show what remains after freeing.
        held_mb = (status_kb("VmRSS") - before_rss) / 1024.0;
        peak_mb = (status_kb("VmHWM") - before_rss) / 1024.0;
        benchmark::DoNotOptimize(history.size());
    }
    state.counters["peak_MB"] = peak_mb;
    state.counters["held_MB"] = held_mb;
    state.counters["bar_bytes"] = sizeof(DailyBar);
    // Counts the DailyBar objects alone, as a reference for held_MB, which also takes in
    // containers and spare capacity.
    state.counters["payload_MB"] = static_cast<double>(SYMBOLS) * BARS * sizeof(DailyBar) / (1024.0 * 1024.0);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

BENCHMARK(BM_HoldFullExchangeHistory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
