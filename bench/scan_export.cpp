// Export speed on a full-exchange sized payload: both writers stream the rows once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/services/watchlist_activity.h"

namespace {

using corvane::Json;

// Builds a payload of the given number of rows from the row index alone, with no random source, so
// every run and every benchmark here works on identical data. Zero rows leaves an empty results
// array.
Json payload_of(int rows) {
    Json payload = Json::object();
    payload["generated_at"] = "2026-01-05T09:30:12-05:00";
    payload["market"] = {{"name", "NASDAQ + NYSE"}};
    payload["scanner_results"] = Json::array();
    // Status repeats every 3 rows and activity label every 4, so the pairs cover all 12
    // combinations before repeating. Row 5, for example, gets "Wait" and "Accumulation".
    const char* statuses[] = {"Ready", "Watch", "Wait"};
    const char* labels[] = {"Strong Accumulation", "Accumulation", "Neutral", "Distribution Risk"};
    for (int i = 0; i < rows; ++i) {
        Json row = Json::object();
        row["symbol"] = "S" + std::to_string(i);
        row["price"] = 10.0 + i * 0.01;
        row["data_feed_label"] = "REAL-TIME SIP";
        row["price_as_of"] = "2026-01-05T14:30:12.123456Z";
        row["price_status"] = "As reported";
        // The modulus 101 keeps each score in 0 to 100. The multipliers make the columns differ
        // within a row: at row 20 the four scores are 20, 39, 60 and 100.
        row["relative_strength"] = i % 101;
        row["volume_score"] = (i * 7) % 101;
        row["trend_score"] = (i * 3) % 101;
        row["setup_quality"] = (i * 5) % 101;
        row["extended"] = i % 9 == 0;
        row["breakout_ready"] = i % 4 == 0;
        row["institutional_accumulation"] = i % 3 == 0;
        row["price_series"] = Json::array({1.0, 2.0, 3.0});
        row["exchange"] = i % 2 ? "NASDAQ" : "NYSE";
        row["vorn_score"] = (i * 11) % 101;
        row["entry_status"] = statuses[i % 3];
        row["institutional_activity_label"] = labels[i % 4];
        payload["scanner_results"].push_back(row);
    }
    return payload;
}

// Creating the directory succeeds when it already exists, so both writers can call this and
// repeated runs reuse the same place.
std::filesystem::path bench_dir() {
    const auto dir = std::filesystem::temp_directory_path() / "corvane-bench-export";
    std::filesystem::create_directories(dir);
    return dir;
}

// The payload and the path are prepared before the loop, so only the writing is timed. Each
// iteration targets the same file.
void BM_WriteCsv(benchmark::State& state) {
    const Json payload = payload_of(static_cast<int>(state.range(0)));
    const auto path = bench_dir() / "bench.csv";
    for (auto _ : state) corvane::write_csv(payload, path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteXlsx(benchmark::State& state) {
    const Json payload = payload_of(static_cast<int>(state.range(0)));
    const auto path = bench_dir() / "bench.xlsx";
    for (auto _ : state) corvane::write_xlsx(payload, path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FilterActivity(benchmark::State& state) {
    const Json payload = payload_of(static_cast<int>(state.range(0)));
    // The result is handed to DoNotOptimize because nothing else reads it, and an unused result
    // could let the compiler drop work being timed.
    for (auto _ : state) benchmark::DoNotOptimize(corvane::filter_watchlist_activity(payload, "accumulation"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_WriteCsv)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteXlsx)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterActivity)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
