// Storing and loading a full-exchange history (8,000 symbols x 220 daily bars) through
// HistoricalBarCache, beside a bare prepared-statement loop doing the same SQL work on the
// same machine in the same run. The cache's bookkeeping (symbol normalisation, per-operation
// connection and transaction, chunked IN lists, exact-size series) should cost little.
// BM_ScanPatternStore writes the same bars as a first scan does: batches of 75 symbols handed
// to the background store, one transaction each, finished with its checkpoint. The stores
// report us_per_bar, the wall time per stored bar. Every run works in a folder of its own.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/services/background_bar_store.h"
#include "corvane_pro/services/historical_bar_cache.h"

namespace {

using namespace corvane;

// 8,000 x 220 makes 1,760,000 bars for each full store or load, and the row counters below rest on
// this product.
constexpr int SYMBOLS = 8000;
constexpr int BARS = 220;
constexpr const char* FEED = "sip";
// Lies before the first generated bar, 2025-01-01T04:00:00Z, so a load from START asks for the
// whole history.
constexpr const char* START = "2025-01-01T00:00:00Z";

// Zero-padding to four digits makes text order equal number order, S0000 to S7999; from 10,000
// symbols on, the names would no longer sort that way.
std::vector<std::string> symbol_names() {
    std::vector<std::string> names;
    for (int i = 0; i < SYMBOLS; ++i) names.push_back(fmt::format("S{:04d}", i));
    return names;
}

// Built on the first call and shared by reference afterwards, so the benchmarks that store bars
// all write the same ones.
const BarHistory& history() {
    static const BarHistory bars = [] {
        BarHistory out;
        std::vector<BarTime> times;
        // Counts 28 days to a month, which gives a valid date for any month: d = 28 is 2025-02-01
        // and the last, d = 219, is 2025-08-24. Weekends are included.
        for (int d = 0; d < BARS; ++d)
            times.emplace_back(fmt::format("2025-{:02d}-{:02d}T04:00:00Z", 1 + d / 28, 1 + d % 28));
        // The fixed seed repeats the same bars from run to run with the same standard library, so
        // timings compare like with like.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> step(-0.02, 0.021);
        for (const auto& symbol : symbol_names()) {
            BarSeries& series = out[symbol];
            double price = 5.0 + static_cast<double>(random() % 200);
            for (int d = 0; d < BARS; ++d) {
                // The factor is at least 0.98, so the price stays above zero.
                price *= 1.0 + step(random);
                // The other prices are fractions of the close, which keeps low < open < close <
                // high: a close of 100 gives 98, 99, 100 and 101. A braced list is evaluated left
                // to right, so the volume takes its random number before the trade count does, and
                // the sequence stays repeatable.
                series.push_back({times[static_cast<std::size_t>(d)], price * 0.99, price * 1.01, price * 0.98, price,
                                  1e5 + static_cast<double>(random() % 100000),
                                  static_cast<std::int64_t>(random() % 5000), price * 0.995});
            }
        }
        return out;
    }();
    return bars;
}

constexpr std::size_t SCAN_BATCH = 75;  // symbols per first-scan download

// A folder of this run's own, so that two runs at once never share a file; removed at exit.
const std::filesystem::path& run_folder() {
    static const std::filesystem::path folder = [] {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
        // it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-cache-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        return std::filesystem::path(pattern);
    }();
    // Registered once the folder exists, so it runs before the folder's name is destroyed.
    static const bool removed_at_exit = [] {
        // atexit takes a plain function pointer, so the lambda captures nothing and reaches the
        // folder through run_folder(), whose statics are set by then. A run ended by a signal or
        // abort skips this and leaves its folder behind.
        std::atexit([] { std::filesystem::remove_all(run_folder()); });
        return true;
    }();
    static_cast<void>(removed_at_exit);
    return folder;
}

std::filesystem::path bench_file(const std::string& name) { return run_folder() / name; }

// The history cut into the scan's download batches, in symbol order.
const std::vector<BarHistory>& scan_batches() {
    static const std::vector<BarHistory> batches = [] {
        std::vector<BarHistory> out;
        for (const auto& [symbol, series] : history()) {
            // Opens a new batch at the start and whenever the last one is full: 8,000 symbols give
            // 106 batches of 75 and a last one of 50.
            if (out.empty() || out.back().size() == SCAN_BATCH) out.emplace_back();
            out.back().emplace(symbol, series);
        }
        return out;
    }();
    return batches;
}

// In WAL mode SQLite may keep two side files next to the database, and they have to go with it so
// that a new database does not meet an old log. Files that do not exist are passed over. Call it
// only while no connection has the file open.
void remove_database(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

// --- the bare loop ---------------------------------------------------------------------------

sqlite3* open_bare(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    // The journal mode stays with the file, but the busy timeout and the synchronous level belong
    // to the connection and so are set at each opening. The caller owns the returned handle and
    // closes it.
    sqlite3_exec(db, "PRAGMA busy_timeout = 30000; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr,
                 nullptr, nullptr);
    return db;
}

// Stores NaN as SQL NULL; column_real is the counterpart that turns NULL back into MISSING_VALUE.
void bind_real(sqlite3_stmt* statement, int index, double value) {
    if (std::isnan(value))
        sqlite3_bind_null(statement, index);
    else
        sqlite3_bind_double(statement, index, value);
}

// Needs the daily_bars table to exist already, with a unique key over feed, symbol and bar_time
// for the ON CONFLICT clause to match; BM_BareStore has HistoricalBarCache create it.
void bare_store(const std::filesystem::path& file, const BarHistory& bars) {
    sqlite3* db = open_bare(file);
    // One transaction spans all rows; without it SQLite would commit each insert separately.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO daily_bars(feed, symbol, bar_time, open, high, low, close, volume, trade_count, "
                       "vwap) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(feed, symbol, bar_time) DO UPDATE SET "
                       "open=excluded.open, high=excluded.high, low=excluded.low, close=excluded.close, "
                       "volume=excluded.volume, trade_count=excluded.trade_count, vwap=excluded.vwap",
                       -1, &upsert, nullptr);
    // Bindings survive sqlite3_reset, so the feed is bound once, the symbol once per series, and
    // just the remaining columns for each bar. SQLITE_STATIC means SQLite does not copy the text,
    // which must therefore outlive its use by the statement.
    sqlite3_bind_text(upsert, 1, FEED, -1, SQLITE_STATIC);
    for (const auto& [symbol, series] : bars) {
        sqlite3_bind_text(upsert, 2, symbol.data(), static_cast<int>(symbol.size()), SQLITE_STATIC);
        for (const DailyBar& bar : series) {
            sqlite3_bind_text(upsert, 3, bar.t.text().data(), static_cast<int>(bar.t.text().size()), SQLITE_STATIC);
            bind_real(upsert, 4, bar.o);
            bind_real(upsert, 5, bar.h);
            bind_real(upsert, 6, bar.l);
            bind_real(upsert, 7, bar.c);
            bind_real(upsert, 8, bar.v);
            sqlite3_bind_int64(upsert, 9, bar.n);
            bind_real(upsert, 10, bar.vw);
            sqlite3_step(upsert);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(upsert);
        }
    }
    // Comes before the close, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(upsert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The type is tested first because sqlite3_column_double reads NULL as 0.0, which would pass for a
// real price.
double column_real(sqlite3_stmt* statement, int column) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL ? MISSING_VALUE
                                                                 : sqlite3_column_double(statement, column);
}

BarHistory bare_load(const std::filesystem::path& file, const std::vector<std::string>& symbols) {
    BarHistory out;
    sqlite3* db = open_bare(file);
    // One read transaction around all the chunks lets them see the same state of the database.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (std::size_t first = 0; first < symbols.size(); first += 400) {
        // The last chunk takes what is left: 900 symbols are read as 400, 400 and 100. An empty
        // list runs no query and returns an empty history.
        const std::size_t count = std::min<std::size_t>(400, symbols.size() - first);
        std::string sql =
            "SELECT symbol, bar_time, open, high, low, close, volume, trade_count, vwap FROM daily_bars WHERE feed = ? "
            "AND bar_time >= ? AND symbol IN (?";
        // The first placeholder is already in the text, so this adds count - 1 more. Feed and
        // start are parameters 1 and 2, and symbol i is parameter i + 3.
        for (std::size_t i = 1; i < count; ++i) sql += ", ?";
        sql += ") ORDER BY symbol, bar_time";
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
        sqlite3_bind_text(query, 1, FEED, -1, SQLITE_STATIC);
        sqlite3_bind_text(query, 2, START, -1, SQLITE_STATIC);
        for (std::size_t i = 0; i < count; ++i)
            sqlite3_bind_text(query, static_cast<int>(i + 3), symbols[first + i].c_str(), -1, SQLITE_STATIC);
        BarSeries* series = nullptr;
        std::string current;
        while (sqlite3_step(query) == SQLITE_ROW) {
            const auto* symbol = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
            // The rows arrive sorted by symbol, so the history is searched once per symbol and not
            // once per bar. The name is copied because SQLite's text pointer is valid only until
            // the next step.
            if (series == nullptr || current != symbol) {
                current = symbol;
                series = &out[current];
            }
            DailyBar bar;
            bar.t = BarTime(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
            bar.o = column_real(query, 2);
            bar.h = column_real(query, 3);
            bar.l = column_real(query, 4);
            bar.c = column_real(query, 5);
            bar.v = column_real(query, 6);
            // Tested for NULL as the prices are, since sqlite3_column_int64 would give 0, a
            // possible real count.
            bar.n = sqlite3_column_type(query, 7) == SQLITE_NULL ? NO_TRADE_COUNT : sqlite3_column_int64(query, 7);
            bar.vw = column_real(query, 8);
            series->push_back(bar);
        }
        sqlite3_finalize(query);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return out;
}

// --- benchmarks -------------------------------------------------------------------------------

void set_rows(benchmark::State& state) {
    state.counters["rows"] = SYMBOLS * BARS;
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(SYMBOLS * BARS), benchmark::Counter::kIsIterationInvariantRate);
}

void set_store_rows(benchmark::State& state) {
    set_rows(state);
    // Millions of bars per second, inverted, is seconds per million bars, which equals
    // microseconds per bar: 1.76 million bars in 3.52 s is a rate of 0.5 and reads as 2.
    state.counters["us_per_bar"] =
        benchmark::Counter(static_cast<double>(SYMBOLS * BARS) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CacheStore(benchmark::State& state) {
    const auto file = bench_file("store_cache.sqlite3");
    for (auto _ : state) {
        state.PauseTiming();
        remove_database(file);
        // Opened while the clock is paused, so creating the database is left out of the store's
        // time.
        const HistoricalBarCache cache(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cache.store(FEED, history()));
    }
    set_store_rows(state);
    remove_database(file);
}

void BM_BareStore(benchmark::State& state) {
    const auto file = bench_file("store_bare.sqlite3");
    for (auto _ : state) {
        state.PauseTiming();
        remove_database(file);
        { const HistoricalBarCache schema(file); }  // same tables and indexes
        // The schema object's block has ended by now, so the bare loop opens the file after that
        // object is gone.
        state.ResumeTiming();
        bare_store(file, history());
    }
    set_store_rows(state);
    remove_database(file);
}

void BM_ScanPatternStore(benchmark::State& state) {
    const auto file = bench_file("store_scan.sqlite3");
    const std::vector<BarHistory>& batches = scan_batches();
    for (auto _ : state) {
        state.PauseTiming();
        remove_database(file);
        const HistoricalBarCache cache(file);
        // Submitting moves the batches out, so each iteration needs a new copy, made while the
        // clock is paused.
        std::vector<BarHistory> copies = batches;  // handed over by value, as downloads are
        state.ResumeTiming();
        BackgroundBarStore writer(cache, FEED);
        for (BarHistory& batch : copies) writer.submit(std::move(batch));
        // Inside the timed part, because submit() alone would cover just the handing over and not
        // the end of the background work.
        benchmark::DoNotOptimize(writer.finish());
    }
    set_store_rows(state);
    remove_database(file);
}

// Filled once, on the first call, and read by both load benchmarks, which call it ahead of their
// timed loops. It is removed with the run's folder.
const std::filesystem::path& loaded_database() {
    static const std::filesystem::path file = [] {
        const auto path = bench_file("load.sqlite3");
        remove_database(path);
        HistoricalBarCache(path).store(FEED, history());
        return path;
    }();
    return file;
}

void BM_CacheLoad(benchmark::State& state) {
    const HistoricalBarCache cache(loaded_database());
    const auto symbols = symbol_names();
    for (auto _ : state) {
        const BarHistory loaded = cache.load(symbols, FEED, START);
        // Keeps a load that found too little from being reported as a fast one. It checks the
        // number of symbols, not the bars in each.
        if (loaded.size() != static_cast<std::size_t>(SYMBOLS)) state.SkipWithError("wrong symbol count");
        benchmark::DoNotOptimize(loaded.size());
    }
    set_rows(state);
}

void BM_BareLoad(benchmark::State& state) {
    const auto& file = loaded_database();
    const auto symbols = symbol_names();
    for (auto _ : state) {
        // The result is destroyed within the iteration, as in BM_CacheLoad, so both sides also pay
        // for freeing it.
        const BarHistory loaded = bare_load(file, symbols);
        if (loaded.size() != static_cast<std::size_t>(SYMBOLS)) state.SkipWithError("wrong symbol count");
        benchmark::DoNotOptimize(loaded.size());
    }
    set_rows(state);
}

// Interleaved so both sides of each pair see the same machine state.
// Stores are timed by the wall clock: their cost is as much the disk's as the processor's.
BENCHMARK(BM_BareStore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_CacheStore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_ScanPatternStore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
// Without UseRealTime the loads are measured in processor time, so their rows_per_s is per
// processor second, while that of the stores is per second of wall time.
BENCHMARK(BM_BareLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
