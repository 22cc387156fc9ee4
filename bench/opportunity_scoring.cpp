// Scoring a full scan's worth of rows: ensure_scored on 10,000 unscored scanner rows (the
// goal is well under 100 ms per batch), and the copy-only pass over rows already scored.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/utils/parallel_for.h"

namespace {

using corvane::Json;

// Times the scoring engines on rows that are computed from their index and so are the same in
// every run. ensure_scored is measured on copied, moved and already scored rows, ensure_scored_all
// on a whole batch, and a template runs each engine's analyze alone. scanner_rows() supplies the
// input before the timing starts. Benchmarks that consume or change their rows take a new copy for
// each iteration while the clock is stopped.
constexpr int ROWS = 10000;

// Deterministic, varied rows shaped like the live scanner's.
std::vector<Json> scanner_rows() {
    std::vector<Json> rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        Json row = Json::object();
        // Gives prices from 5.0 to 53.0 in steps of 0.5, repeating after 97 rows. The moving
        // averages are fixed fractions of it, so each row has its price above them.
        const double base = 5.0 + (i % 97) * 0.5;
        row["symbol"] = "S" + std::to_string(i);
        row["price"] = base;
        row["sma20"] = base * 0.97;
        row["sma50"] = base * 0.93;
        // Every third row has no 200-day average, so the engines also meet the null case.
        row["sma200"] = i % 3 == 0 ? Json(nullptr) : Json(base * 0.85);
        // 101 is prime, so each of these multipliers runs through all values from 0 to 100 before
        // repeating; row 3 gets 111 % 101 = 10. The different multipliers keep the scores from
        // rising together.
        row["relative_strength"] = (i * 37) % 101;
        row["volume_score"] = (i * 53) % 101;
        row["trend_score"] = (i * 71) % 101;
        row["setup_quality"] = (i * 29) % 101;
        row["extended"] = i % 11 == 0;
        row["breakout_ready"] = i % 4 == 0;
        row["institutional_accumulation"] = i % 5 == 0;
        Json closes = Json::array();
        // A wave of at most 0.4 on a rise of 0.02 per step. Even the lowest base of 5.0 keeps the
        // series above zero.
        for (int k = 0; k < 18; ++k) closes.push_back(base + std::sin(i + k) * 0.4 + k * 0.02);
        row["price_series"] = closes;
        row["timeframes"] = {{"daily", (i * 71) % 101}, {"four_hour", (i * 13) % 101}, {"one_hour", (i * 7) % 101}};
        row["exchange"] = "NASDAQ";
        rows.push_back(std::move(row));
    }
    return rows;
}

// The scanned rows are kept (they become the payload), so freeing them is not timed.
void score_all(benchmark::State& state, const std::vector<Json>& rows) {
    const corvane::OpportunityIntelligenceEngine engine;
    for (auto _ : state) {
        std::vector<Json> scored;
        // Reserved up front so that the vector does not grow and move its rows while they are
        // being scored.
        scored.reserve(rows.size());
        for (const Json& row : rows) scored.push_back(engine.ensure_scored(row));
        benchmark::DoNotOptimize(scored.data());
        state.PauseTiming();
        scored.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}

void BM_EnsureScored10000Rows(benchmark::State& state) { score_all(state, scanner_rows()); }
BENCHMARK(BM_EnsureScored10000Rows)->Unit(benchmark::kMillisecond);

// The scanner hands each freshly built row over instead of keeping its own copy.
void BM_EnsureScored10000MovedRows(benchmark::State& state) {
    const std::vector<Json> rows = scanner_rows();
    const corvane::OpportunityIntelligenceEngine engine;
    for (auto _ : state) {
        state.PauseTiming();
        // The timed loop moves out of these rows, so each iteration needs a full set again; rows
        // itself stays untouched.
        std::vector<Json> input = rows;
        std::vector<Json> scored;
        scored.reserve(input.size());
        state.ResumeTiming();
        for (Json& row : input) scored.push_back(engine.ensure_scored(std::move(row)));
        benchmark::DoNotOptimize(scored.data());
        state.PauseTiming();
        // Both vectors are emptied while the clock is stopped, so freeing the results and the
        // moved-from rows is not counted.
        scored.clear();
        input.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_EnsureScored10000MovedRows)->Unit(benchmark::kMillisecond);

// How the scanner and corvane-cli score: the whole batch at once, shared out among the cores.
void BM_EnsureScoredAll10000Rows(benchmark::State& state) {
    const std::vector<Json> rows = scanner_rows();
    const corvane::OpportunityIntelligenceEngine engine;
    for (auto _ : state) {
        state.PauseTiming();
        // ensure_scored_all works on the batch in place. Without a new copy, the second iteration
        // would be handed rows that already have their scores.
        std::vector<Json> batch = rows;
        state.ResumeTiming();
        engine.ensure_scored_all(batch);
        benchmark::DoNotOptimize(batch.data());
        state.PauseTiming();
        batch.clear();
        state.ResumeTiming();
    }
    // Asks for the thread count for this number of rows and a second argument of 512. It is
    // calculated after the loop and not observed during the run.
    state.counters["threads"] = static_cast<double>(corvane::parallel_thread_count(rows.size(), 512));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
// Wall-clock time is needed because the processor time of the calling thread would leave out work
// done on other threads.
BENCHMARK(BM_EnsureScoredAll10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every later pass over a saved payload: rows with a stored score are only copied.
void BM_EnsureScoredStoredRows(benchmark::State& state) {
    const corvane::OpportunityIntelligenceEngine engine;
    std::vector<Json> stored;
    // The rows are scored once here, outside the timing, so score_all then meets only rows with a
    // stored score.
    for (const Json& row : scanner_rows()) stored.push_back(engine.ensure_scored(row));
    score_all(state, stored);
}
BENCHMARK(BM_EnsureScoredStoredRows)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Works for any engine that can be default-constructed as const and offers an analyze that accepts
// a const row. The rows are only read, so one set serves all iterations, and no copying of rows by
// the loop itself enters the time.
template <typename Engine>
void BM_Engine(benchmark::State& state) {
    const std::vector<Json> rows = scanner_rows();
    const Engine engine;
    for (auto _ : state) {
        for (const Json& row : rows) benchmark::DoNotOptimize(engine.analyze(row));
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}
BENCHMARK(BM_Engine<corvane::MultiTimeframeEngine>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine<corvane::RelativeStrengthEngine>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine<corvane::VolumeIntelligenceEngine>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine<corvane::ConsolidationAnalyzer>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine<corvane::InstitutionalActivityEngine>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine<corvane::VolatilityExpansionEngine>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine<corvane::RelativeStrengthIntelligenceEngine>)->Unit(benchmark::kMillisecond);
// Runs this engine's analyze directly, where the benchmarks above go through ensure_scored, so its
// figure can be set beside those of the other engines.
BENCHMARK(BM_Engine<corvane::OpportunityIntelligenceEngine>)->Unit(benchmark::kMillisecond);

}  // namespace
