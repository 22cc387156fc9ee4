// Scoring every symbol and building the exchange-wide snapshot for a large universe:
// 8,000 symbols of 220 daily bars with live snapshots. Goal: both together under 100 ms on one
// core.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>

#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/services/market_snapshot.h"
#include "corvane_pro/services/symbol_scoring.h"

namespace corvane {
namespace {

constexpr std::size_t SYMBOLS = 8000;
constexpr std::size_t BARS = 220;

// A small deterministic generator so every run scores the same market.
class Walk {
public:
    explicit Walk(std::uint64_t seed) : m_state(seed) {}
    // Steps a 64-bit linear congruential generator, whose arithmetic wraps modulo 2^64, and keeps
    // the top 53 bits. Dividing by 9007199254740992, which is 2^53, is exact in a double and gives
    // at most (2^53 - 1) / 2^53, so 1.0 never comes out.
    double uniform() {  // [0, 1)
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t m_state;
};

// `symbols` and `snapshots` share one index, while `bars` and `names` are keyed by the symbol
// text, so a symbol has to be added to all four.
struct Market {
    std::vector<std::string> symbols;
    BarHistory bars;
    std::vector<Json> snapshots;  // by symbol position
    AssetNames names;
};

// Built once, on the first call. The benchmarks call it before their timing loop, which keeps the
// building out of the results. The order of the draws is part of the data: one more draw per bar
// would change the prices after it.
const Market& market() {
    static const Market data = [] {
        static const char* NAMES[] = {"Acme Software", "First Bank",      "Nova Biotech", "Peak Retail",
                                      "Delta Oil",     "Atlas Machinery", "Orbit Media",  "Plain Holdings"};
        Market m;
        Walk walk(42);
        std::vector<BarTime> times;
        // Padded to three digits so that text order is bar order: 009 sorts before 010.
        for (std::size_t i = 0; i < BARS; ++i) times.emplace_back(fmt::format("2025-{:03d}T05:00:00Z", i));
        for (std::size_t s = 0; s < SYMBOLS; ++s) {
            const std::string symbol = fmt::format("S{:04d}", s);
            m.symbols.push_back(symbol);
            double close = 5.0 + walk.uniform() * 95.0;
            BarSeries& bars = m.bars[symbol];
            bars.reserve(BARS);
            for (std::size_t i = 0; i < BARS; ++i) {
                // A draw of 0 moves the close by -0.49 * 0.06 = -2.94%, a draw near 1 by almost
                // +3.06%. Subtracting 0.49 instead of 0.5 leaves a mean drift of about +0.06% a
                // bar.
                close *= 1.0 + (walk.uniform() - 0.49) * 0.06;
                DailyBar bar;
                bar.t = times[i];
                bar.o = close * 0.995;
                bar.h = close * (1.0 + walk.uniform() * 0.02);
                bar.l = close * (1.0 - walk.uniform() * 0.02);
                bar.c = close;
                bar.v = 100000.0 + walk.uniform() * 900000.0;
                bar.n = 1000;
                bar.vw = close;
                bars.push_back(bar);
            }
            // `close` now holds the last bar's close, so the live trade sits 0.1% above it: 50.00
            // gives 50.05.
            m.snapshots.push_back({{"latestTrade", {{"p", close * 1.001}, {"t", "2026-07-14T14:59:30.123456789Z"}}},
                                   {"minuteBar", {{"c", close}, {"t", "2026-07-14T14:59:00Z"}}},
                                   {"dailyBar", {{"c", close}, {"t", "2026-07-14T04:00:00Z"}}}});
            m.names[symbol] = NAMES[s % 8];
        }
        return m;
    }();
    return data;
}

// 15:00 on the snapshots' day, just under 30 seconds after their latest trade. Fixed, so the
// snapshots have the same age in every run.
const MarketTime NOW =
    MarketTime{std::chrono::sys_days{std::chrono::year{2026} / 7 / 14}.time_since_epoch()} + std::chrono::hours{15};

// One pass over the market. The scorer is made anew for each pass, so its construction is part of
// the measured time. DoNotOptimize keeps the compiler from dropping results that nothing reads.
void score_all(const Market& m, bool rows) {
    const SymbolScorer scorer("sip", "REAL-TIME SIP", NOW);
    for (std::size_t i = 0; i < m.symbols.size(); ++i) {
        const std::string& symbol = m.symbols[i];
        const Json* snapshot = &m.snapshots[i];
        if (rows) {
            benchmark::DoNotOptimize(scorer.score_symbol(symbol, m.bars.at(symbol), snapshot));
        } else {
            benchmark::DoNotOptimize(scorer.score(symbol, m.bars.at(symbol), snapshot));
        }
    }
}

MarketSnapshot snapshot_of(const Market& m) {
    // Static, so only the first call reads the clock.
    static const QDateTime generated = QDateTime::currentDateTime();
    return MarketSnapshotService().build("All US Listed", m.symbols, m.bars, m.names, generated);
}

void BM_ScoreSymbolRows(benchmark::State& state) {
    const Market& m = market();
    for (auto _ : state) score_all(m, true);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SYMBOLS));
}
BENCHMARK(BM_ScoreSymbolRows)->Unit(benchmark::kMillisecond);

void BM_ScoreSymbolValues(benchmark::State& state) {
    const Market& m = market();
    for (auto _ : state) score_all(m, false);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SYMBOLS));
}
BENCHMARK(BM_ScoreSymbolValues)->Unit(benchmark::kMillisecond);

void BM_MarketSnapshot(benchmark::State& state) {
    const Market& m = market();
    for (auto _ : state) benchmark::DoNotOptimize(snapshot_of(m));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SYMBOLS));
}
BENCHMARK(BM_MarketSnapshot)->Unit(benchmark::kMillisecond);

// One iteration is a snapshot plus a full scoring pass, so its time is the one to hold against the
// goal.
void BM_ScoringAndSnapshot(benchmark::State& state) {
    const Market& m = market();
    for (auto _ : state) {
        benchmark::DoNotOptimize(snapshot_of(m));
        score_all(m, true);
    }
}
BENCHMARK(BM_ScoringAndSnapshot)->Unit(benchmark::kMillisecond);

// The floor: one pass over every bar's close, which both the snapshot and the scoring make.
void BM_ReadEveryClose(benchmark::State& state) {
    const Market& m = market();
    for (auto _ : state) {
        double total = 0.0;
        for (const auto& [symbol, bars] : m.bars)
            for (const DailyBar& bar : bars) total += bar.c;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadEveryClose)->Unit(benchmark::kMillisecond);

// The screener figures the scan works out beside its rows, for every symbol.
void BM_ScreenerFigures(benchmark::State& state) {
    const Market& m = market();
    const ScreenerFigureEngine engine;
    for (auto _ : state) {
        for (std::size_t i = 0; i < m.symbols.size(); ++i) {
            // Filled inside the timed loop, so the lookups by symbol and the price read from JSON
            // count too. `bars` and `snapshot` point into the market, which outlives the loop.
            ScreenerFigureInputs inputs;
            inputs.company_name = m.names.at(m.symbols[i]);
            inputs.bars = &m.bars.at(m.symbols[i]);
            inputs.snapshot = &m.snapshots[i];
            inputs.price = m.snapshots[i]["latestTrade"]["p"].get<double>();
            benchmark::DoNotOptimize(engine.analyze(inputs));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SYMBOLS));
}
BENCHMARK(BM_ScreenerFigures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
