// The durable per-user store of daily stock bars ("market_history.sqlite3") and the bookkeeping
// that decides whether the next scan downloads everything, upgrades once or only catches up.
// Every operation of HistoricalBarCache opens its own SQLite connection and transaction, so one
// cache object may be created on one thread and used from another; one scan at a time writes
// it, through a BarCacheWriter that keeps one connection for the whole run of its stores.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/utils/utc_time.h"

namespace corvane {

namespace sqlite {
class Connection;
}

inline constexpr const char* DEFAULT_CACHE_FILENAME = "market_history.sqlite3";
inline constexpr const char* SCHEMA_VERSION = "2";
inline constexpr int HISTORY_FOUNDATION_DAYS = 320;
inline constexpr const char* HISTORY_ADJUSTMENT = "split";
// Symbols per IN (...) query: one host parameter each, well below SQLite's limit.
inline constexpr std::size_t CACHE_SYMBOL_CHUNK = 400;

// The database's or file system's failure, with SQLite's own message.
class HistoricalBarCacheError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HistoricalBarCache final {
public:
    // The given file, else DEFAULT_CACHE_FILENAME in the per-user data folder. Creates the
    // parent folder and the schema; throws HistoricalBarCacheError or filesystem_error.
    explicit HistoricalBarCache(std::optional<std::filesystem::path> database_path = std::nullopt);

    const std::filesystem::path& path() const { return m_path; }

    // Bookkeeping of complete synchronisations, per history feed ("sip", "iex") or over all.
    bool has_completed_sync(const std::optional<std::string>& feed = std::nullopt) const;
    std::optional<UtcTime> last_complete_sync(const std::string& feed) const;
    int foundation_days(const std::optional<std::string>& feed = std::nullopt) const;
    std::string foundation_adjustment(const std::optional<std::string>& feed = std::nullopt) const;
    bool has_current_foundation(const std::optional<std::string>& feed = std::nullopt) const;
    void mark_complete(const std::string& feed, UtcTime completed_at, std::optional<int> foundation_days = std::nullopt,
                       const std::optional<std::string>& adjustment = std::nullopt) const;

    // Tickers the market-data service refused by name in the last full scan (none when the
    // cache has not recorded any); kept beside the bookkeeping, so older caches read unchanged.
    std::set<std::string> refused_tickers() const;
    void set_refused_tickers(const std::set<std::string>& symbols) const;

    // Those of the symbols (trimmed, upper-cased) with at least one stored bar for the feed.
    std::set<std::string> symbols_with_bars(const std::vector<std::string>& symbols, const std::string& feed) const;

    // The newest stored bar time of each of those symbols (trimmed, upper-cased) that has bars.
    std::map<std::string, std::string> latest_bar_times(const std::vector<std::string>& symbols,
                                                        const std::string& feed) const;

    // Upserts every bar with a time, all in one transaction: a re-downloaded bar replaces the
    // stored one. Returns the number of bar records offered (0 without touching the file).
    std::size_t store(const std::string& feed, const BarHistory& bars_by_symbol) const;

    // Each symbol's bars at or after `start` (same text form as the stored times), in time
    // order; symbols without bars are absent.
    BarHistory load(const std::vector<std::string>& symbols, const std::string& feed, const std::string& start) const;

    // Deletes the feed's bars before the cut-off; returns how many went.
    std::size_t prune_before(const std::string& feed, const std::string& cutoff) const;
    // Deletes the feed's bars after the cut-off (bars a faulty answer dated in the future).
    std::size_t prune_after(const std::string& feed, const std::string& cutoff) const;

private:
    // The version of a cache written by a newer release (left untouched), or nothing.
    std::optional<std::string> initialize_schema() const;

    std::filesystem::path m_path;
};

// A run of stores on one connection, as the history synchronisation writes its batches: each
// store is its own transaction with the semantics of HistoricalBarCache::store, but none pays
// for opening the file, nor for the checkpoint and sync SQLite runs when the last connection to
// a file closes. The write-ahead log is copied into the file once, by checkpoint() (and by
// SQLite when the connection closes last). A committed store survives a killed process: the
// log is read back at the next open. Made, used and destroyed on one thread.
class BarCacheWriter final {
public:
    explicit BarCacheWriter(const HistoricalBarCache& cache);  // opens nothing yet
    ~BarCacheWriter();
    BarCacheWriter(const BarCacheWriter&) = delete;
    BarCacheWriter& operator=(const BarCacheWriter&) = delete;

    // As HistoricalBarCache::store; the connection opens at the first batch with a record.
    std::size_t store(const std::string& feed, const BarHistory& bars_by_symbol);
    // Copies what the log holds into the file, as far as readers allow; never waits for them.
    void checkpoint();

private:
    std::filesystem::path m_path;
    std::unique_ptr<sqlite::Connection> m_db;
};

// Whether the default cache holds a complete, current history foundation. Creates the file
// when missing; never throws (any failure gives false).
bool history_cache_is_initialized();
// The same question asked of the given file (else the default cache) on a read-only connection,
// so that it never waits for a scan's writes: creates no file or table, takes no write lock, and
// a missing file means no. Never throws. Any thread (it may still wait on a file another
// connection keeps locked for itself: keep it off the GUI thread).
bool history_cache_is_initialized_read_only(const std::optional<std::filesystem::path>& database_path = std::nullopt);

}  // namespace corvane
