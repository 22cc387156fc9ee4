/*
 * Keeps daily price bars in a SQLite file, keyed by feed, symbol and time, beside a small
 * key/value table that records how complete each feed's history is. The cache object works from a
 * path: its constructor prepares the schema, and its methods then open their own connection and do
 * their work in a transaction. BarCacheWriter instead keeps one connection across many batches and
 * leaves the copying of the log to checkpoint(). Symbols are trimmed and upper-cased on the way in
 * and on lookup, so both sides meet on the same key. The two functions at the end reduce the
 * recorded state to one yes or no.
 */
#include "corvane_pro/services/historical_bar_cache.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_set>

#include "corvane_pro/services/market_time.h"
#include "corvane_pro/services/sqlite_database.h"
#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// Safe to run at each open, since existing tables are left alone. bar_time is text, so range
// conditions, MAX and ORDER BY compare it character by character; times must share one format
// whose text order is their time order. A figure the bar did not have is stored as NULL.
constexpr const char* SCHEMA_SCRIPT = R"sql(
CREATE TABLE IF NOT EXISTS schema_meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS daily_bars (
    feed TEXT NOT NULL,
    symbol TEXT NOT NULL,
    bar_time TEXT NOT NULL,
    open REAL,
    high REAL,
    low REAL,
    close REAL,
    volume REAL,
    trade_count INTEGER,
    vwap REAL,
    PRIMARY KEY (feed, symbol, bar_time)
);
)sql";

// Earlier releases kept two more indexes on daily_bars. Every query here is served by the
// primary key (a prefix of it for a symbol's lookups, a full scan of the feed for the prune,
// which is then faster than through an index), and each index made every stored bar cost a
// b-tree descent more: about three times the writing for nothing. They are dropped when an
// older cache is opened; a release that still wants them creates them again at its own open.
constexpr const char* DROP_OLD_INDEXES = R"sql(
DROP INDEX IF EXISTS idx_daily_bars_feed_time;
DROP INDEX IF EXISTS idx_daily_bars_feed_symbol;
)sql";
// Asked before dropping, so the extra write transaction runs only for a cache that still has one
// of these indexes.
constexpr const char* FIND_OLD_INDEXES =
    "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name IN ('idx_daily_bars_feed_time', "
    "'idx_daily_bars_feed_symbol') LIMIT 1";

constexpr const char* UPSERT_META =
    "INSERT INTO schema_meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value=excluded.value";
constexpr const char* UPSERT_SCHEMA_VERSION =
    "INSERT INTO schema_meta(key, value) VALUES('schema_version', ?) ON CONFLICT(key) DO UPDATE SET "
    "value=excluded.value";
// A bar stored again replaces all figures of the old row, including with NULL where the new bar
// lacks one.
constexpr const char* UPSERT_BAR =
    "INSERT INTO daily_bars(feed, symbol, bar_time, open, high, low, close, volume, trade_count, vwap) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(feed, symbol, bar_time) DO UPDATE SET "
    "open=excluded.open, high=excluded.high, low=excluded.low, close=excluded.close, "
    "volume=excluded.volume, trade_count=excluded.trade_count, vwap=excluded.vwap";

// The feed name is appended to these three prefixes, so feed "sip" has its last sync under
// "last_complete_sync:sip". The refused tickers below use one key for the whole cache.
constexpr const char* SYNC_PREFIX = "last_complete_sync:";
constexpr const char* DAYS_PREFIX = "foundation_days:";
constexpr const char* ADJUSTMENT_PREFIX = "foundation_adjustment:";
constexpr const char* REFUSED_TICKERS_KEY = "refused_tickers";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result points into the caller's text and must not outlive it.
std::string_view trimmed_view(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Writing and lookup both go through this form; changing it would leave bars already stored under
// the old form out of reach.
std::string normalized_symbol(std::string_view symbol) { return to_upper_ascii(trimmed_view(symbol)); }

std::string normalized_adjustment(std::string_view adjustment) { return to_lower_ascii(trimmed_view(adjustment)); }

// Trimmed, upper-cased, without empties and repeats, in first-occurrence order.
std::vector<std::string> unique_symbols(const std::vector<std::string>& symbols) {
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (const auto& raw : symbols) {
        std::string symbol = normalized_symbol(raw);
        if (!symbol.empty() && seen.insert(symbol).second) result.push_back(std::move(symbol));
    }
    return result;
}

// Integer text as Python's int() reads it: blanks around, an optional sign.
std::optional<long long> read_integer(std::string_view raw) {
    std::string_view text = trimmed_view(raw);
    // std::from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits: "120 days" and an overflowing value both give
    // nothing instead of a partial result.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string placeholders(std::size_t count) {
    std::string out;
    out.reserve(count * 3);
    // A count of 3 gives "?, ?, ?".
    for (std::size_t i = 0; i < count; ++i) out += i == 0 ? "?" : ", ?";
    return out;
}

// Values of meta keys: one key exactly, or every key under a prefix (a constant pattern).
std::vector<std::pair<std::string, std::string>> meta_values(sqlite::Connection& db, const char* prefix,
                                                             const std::optional<std::string>& feed) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (feed) {
        sqlite::Statement query(db, "SELECT key, value FROM schema_meta WHERE key = ?");
        // The feed name is bound as a parameter, while the prefix below becomes part of the SQL
        // text and so must remain one of the constants.
        query.bind_text(1, prefix + *feed);
        while (query.step()) rows.emplace_back(query.text(0), query.text(1));
        return rows;
    }
    const std::string sql = std::string("SELECT key, value FROM schema_meta WHERE key LIKE '") + prefix + "%'";
    sqlite::Statement query(db, sql);
    // LIKE treats "_" as a wildcard and ignores case; keep only the exact prefix.
    while (query.step())
        if (starts_with(query.text(0), prefix)) rows.emplace_back(query.text(0), query.text(1));
    return rows;
}

// Takes the highest readable number: "abc", "120" and "365" give 365. The separate flag lets a
// lone negative value count, which comparing against a starting 0 would hide. Without a readable
// value the answer is 0.
int largest_days(const std::vector<std::pair<std::string, std::string>>& rows) {
    long long best = 0;
    bool found = false;
    for (const auto& [key, value] : rows) {
        if (const auto days = read_integer(value); days && (!found || *days > best)) {
            best = *days;
            found = true;
        }
    }
    if (!found) return 0;
    return static_cast<int>(std::clamp<long long>(best, INT32_MIN, INT32_MAX));
}

// One row with the current adjustment decides the answer, whatever its position. Otherwise the
// first non-empty value is returned, or empty text when there is none.
std::string chosen_adjustment(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string first;
    for (const auto& [key, value] : rows) {
        const std::string adjustment = normalized_adjustment(value);
        if (adjustment.empty()) continue;
        if (adjustment == HISTORY_ADJUSTMENT) return adjustment;
        if (first.empty()) first = adjustment;
    }
    return first;
}

// Opens no transaction of its own; the callers wrap it in theirs, so several keys can change
// together.
void upsert_meta(sqlite::Connection& db, const std::string& key, const std::string& value) {
    sqlite::Statement upsert(db, UPSERT_META);
    upsert.bind_text(1, key);
    upsert.bind_text(2, value);
    upsert.step();
}

// Visits every record of a batch (a symbol, trimmed and upper-cased, and one of its bars with
// a time) in order, until the visitor returns false.
template <typename Visit>
void each_record(const BarHistory& bars_by_symbol, const std::vector<std::string>& symbols, const Visit& visit) {
    std::size_t index = 0;
    for (const auto& [raw, bars] : bars_by_symbol) {
        // The names are matched to the map entries by position, so they must come from
        // batch_symbols on this same map. The index moves on even for an entry that is then
        // skipped.
        const std::string& symbol = symbols[index++];
        if (symbol.empty()) continue;
        for (const DailyBar& bar : bars) {
            const std::string_view time = trimmed_view(bar.t.text());
            // A bar without a time has no key and is passed over. The return ends the whole walk,
            // not just the current symbol.
            if (!time.empty() && !visit(symbol, bar, time)) return;
        }
    }
}

std::vector<std::string> batch_symbols(const BarHistory& bars_by_symbol) {
    std::vector<std::string> symbols;
    symbols.reserve(bars_by_symbol.size());
    // Blank names are kept as empty strings, because dropping one would shift the positions
    // each_record relies on.
    for (const auto& [raw, bars] : bars_by_symbol) symbols.push_back(normalized_symbol(raw));
    return symbols;
}

bool has_records(const BarHistory& bars_by_symbol) {
    bool any = false;
    each_record(bars_by_symbol, batch_symbols(bars_by_symbol),
                [&](const std::string&, const DailyBar&, std::string_view) {
                    any = true;
                    return false;  // one is enough
                });
    return any;
}

// Upserts every record of the batch in one transaction; the number of records.
std::size_t upsert_bars(sqlite::Connection& db, const std::string& feed, const BarHistory& bars_by_symbol) {
    // The statement below uses these strings in place, as it does the feed, so they must stay
    // alive and unmoved until the last step.
    const std::vector<std::string> symbols = batch_symbols(bars_by_symbol);
    sqlite::Transaction transaction(db, sqlite::Transaction::Kind::Write);
    sqlite::Statement upsert(db, UPSERT_BAR);
    // reset_keeping() leaves the bindings in place, so the feed is bound once for the batch and
    // the symbol only when it changes.
    upsert.bind_static_text(1, feed);
    const std::string* bound_symbol = nullptr;
    std::size_t records = 0;
    each_record(bars_by_symbol, symbols, [&](const std::string& symbol, const DailyBar& bar, std::string_view time) {
        // Comparing addresses is enough, since each map entry has its own string in the vector.
        // Keys such as "aapl" and "AAPL" give equal text at two addresses, which merely binds the
        // same text again.
        if (&symbol != bound_symbol) {
            upsert.bind_static_text(2, symbol);
            bound_symbol = &symbol;
        }
        upsert.bind_static_text(3, time);  // interned: lives as long as the process
        upsert.bind_real_or_null(4, bar.o);
        upsert.bind_real_or_null(5, bar.h);
        upsert.bind_real_or_null(6, bar.l);
        upsert.bind_real_or_null(7, bar.c);
        upsert.bind_real_or_null(8, bar.v);
        // The marker for an unknown count is stored as NULL, and LoadCollector turns NULL back
        // into the marker.
        if (bar.n == NO_TRADE_COUNT)
            upsert.bind_null(9);
        else
            upsert.bind_integer(9, bar.n);
        upsert.bind_real_or_null(10, bar.vw);
        upsert.step();
        upsert.reset_keeping();
        // Counts records handed over, not new rows: two bars with the same symbol and time count
        // as 2 but leave one row.
        ++records;
        return true;
    });
    transaction.commit();
    return records;
}

// Rows arrive ordered by symbol, then time. Each symbol's bars are gathered in a scratch
// series and copied out at their exact size, so a full-exchange history carries no spare
// capacity; times equal to the previous symbol's at the same position reuse its interned text.
class LoadCollector final {
public:
    explicit LoadCollector(BarHistory& out) : m_out(out) {}

    // A change of symbol closes the previous series, so rows of one symbol must be adjacent. The
    // last symbol has no successor to close it, and the caller must finish with flush().
    void add(sqlite::Statement& row) {
        const std::string_view symbol = row.text(0);
        if (symbol != m_symbol) {
            flush();
            m_symbol.assign(symbol);
        }
        DailyBar bar;
        // The scratch size is the position this bar is about to take, which is where the previous
        // symbol's time is looked up.
        bar.t = time_at(m_scratch.size(), row.text(1));
        bar.o = row.real_or_missing(2);
        bar.h = row.real_or_missing(3);
        bar.l = row.real_or_missing(4);
        bar.c = row.real_or_missing(5);
        bar.v = row.real_or_missing(6);
        bar.n = row.is_null(7) ? NO_TRADE_COUNT : row.integer(7);
        bar.vw = row.real_or_missing(8);
        m_scratch.push_back(bar);
    }

    void flush() {
        if (m_scratch.empty()) return;
        BarSeries& series = m_out[m_symbol];
        // Copies instead of moving, which leaves the scratch series its capacity for the next
        // symbol.
        series.assign(m_scratch.begin(), m_scratch.end());
        // Replaced right after the insertion into the map, so the collector does not use a pointer
        // from before the map changed.
        m_previous = &series;
        m_scratch.clear();
    }

private:
    BarTime time_at(std::size_t index, std::string_view text) const {
        // A symbol with a gap or a later first bar simply fails the comparison, and its time is
        // made from the row's text. Sharing is an economy and does not affect the result.
        if (m_previous != nullptr && index < m_previous->size() && (*m_previous)[index].t.text() == text)
            return (*m_previous)[index].t;
        return BarTime(text);
    }

    BarHistory& m_out;
    std::string m_symbol;
    BarSeries m_scratch;
    const BarSeries* m_previous = nullptr;
};

}  // namespace

// Order matters here: the folder must exist before SQLite can create the file, and something that
// is not a regular file is reported before SQLite is asked to open it. An object that was
// constructed therefore has its tables in place.
HistoricalBarCache::HistoricalBarCache(std::optional<std::filesystem::path> database_path)
    : m_path(database_path ? *database_path : writable_data_path(DEFAULT_CACHE_FILENAME)) {
    if (m_path.has_parent_path()) std::filesystem::create_directories(m_path.parent_path());
    if (const std::string kind = irregular_kind(m_path); !kind.empty())
        throw HistoricalBarCacheError("The bar cache " + m_path.string() + " is " + kind +
                                      ", not a file. Close Corvane Pro and remove it; the next scan downloads the "
                                      "history again.");
    // Carried out of the try block so that the message about a newer release is not wrapped in the
    // "could not be opened" error.
    std::optional<std::string> newer;
    try {
        newer = initialize_schema();
    } catch (const std::exception& error) {
        // SQLite's own text alone ("file is not a database") tells the user neither which file
        // nor what to do.
        throw HistoricalBarCacheError("The bar cache " + m_path.string() + " could not be opened (" + error.what() +
                                      "). Close Corvane Pro and remove that file; the next scan downloads the "
                                      "history again.");
    }
    if (newer)
        throw HistoricalBarCacheError("The bar cache " + m_path.string() +
                                      " was written by a newer release of Corvane Pro (its version " + *newer +
                                      "; this release knows version " + SCHEMA_VERSION +
                                      "). It was left unchanged. Use the newer release, or remove that file to let "
                                      "this release download the history again.");
}

namespace {

// The stored schema version when it is not one this release can read and write.
std::optional<std::string> newer_schema_version(sqlite::Connection& db) {
    // A brand-new file has no such table, and selecting from it would then fail, so the catalogue
    // is asked first. A missing table or a missing version row counts as usable.
    sqlite::Statement table(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_meta'");
    if (!table.step()) return std::nullopt;
    sqlite::Statement stored(db, "SELECT value FROM schema_meta WHERE key = 'schema_version'");
    if (!stored.step()) return std::nullopt;
    const std::string version(stored.text(0));
    long long number = 0;
    const auto [end, failure] = std::from_chars(version.data(), version.data() + version.size(), number);
    // Text that is not wholly a number is treated like a newer version: "7b" is returned, whatever
    // version this release knows, so the file is left unchanged.
    const bool readable = failure == std::errc() && end == version.data() + version.size();
    if (readable && number <= std::stoll(SCHEMA_VERSION)) return std::nullopt;
    // The text ends up in an error message, so its length is capped.
    return version.substr(0, 20);
}

bool any_completed_sync(sqlite::Connection& db) {
    // The pattern spells out SYNC_PREFIX and must be changed together with it.
    return sqlite::Statement(db, "SELECT 1 FROM schema_meta WHERE key LIKE 'last_complete_sync:%' LIMIT 1").step();
}

// Some feed has a foundation of the full length with the current adjustment.
bool any_current_foundation(sqlite::Connection& db) {
    // Length and adjustment must hold for the same feed. A feed with enough days but another
    // adjustment, next to a feed with the current adjustment but too few days, gives false.
    for (const auto& [key, value] : meta_values(db, DAYS_PREFIX, std::nullopt)) {
        const auto days = read_integer(value);
        if (!days || *days < HISTORY_FOUNDATION_DAYS) continue;
        // Cuts the 16 characters of the prefix, so "foundation_days:sip" leads to the adjustment
        // stored for "sip".
        const auto adjustment = meta_values(db, ADJUSTMENT_PREFIX, key.substr(std::string_view(DAYS_PREFIX).size()));
        if (!adjustment.empty() && normalized_adjustment(adjustment.front().second) == HISTORY_ADJUSTMENT) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> HistoricalBarCache::initialize_schema() const {
    sqlite::Connection db(m_path);
    // The version check and the schema changes share one write transaction, so another process
    // cannot change the version between them.
    sqlite::Transaction transaction(db, sqlite::Transaction::Kind::Write);
    // A newer release's cache is never rewritten to this release's version.
    if (std::optional<std::string> newer = newer_schema_version(db)) return newer;
    db.execute(SCHEMA_SCRIPT);
    sqlite::Statement version(db, UPSERT_SCHEMA_VERSION);
    // Written at each successful open, which also raises an older number to this release's
    // version.
    version.bind_text(1, SCHEMA_VERSION);
    version.step();
    const bool old_indexes = sqlite::Statement(db, FIND_OLD_INDEXES).step();
    transaction.commit();
    // On its own: a large cache frees a few thousand pages here, once.
    if (old_indexes) {
        sqlite::Transaction drop(db, sqlite::Transaction::Kind::Write);
        db.execute(DROP_OLD_INDEXES);
        drop.commit();
    }
    return std::nullopt;
}

bool HistoricalBarCache::has_completed_sync(const std::optional<std::string>& feed) const {
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    bool found = false;
    if (feed) {
        sqlite::Statement query(db, "SELECT 1 FROM schema_meta WHERE key = ? LIMIT 1");
        query.bind_text(1, SYNC_PREFIX + *feed);
        // The presence of the key is the answer; the stored time is not read.
        found = query.step();
    } else {
        found = any_completed_sync(db);
    }
    transaction.commit();
    return found;
}

std::optional<UtcTime> HistoricalBarCache::last_complete_sync(const std::string& feed) const {
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    const auto rows = meta_values(db, SYNC_PREFIX, feed);
    transaction.commit();
    if (rows.empty()) return std::nullopt;
    return parse_market_time_text(rows.front().second);
}

// Without a feed this is the largest value over all feeds, and 0 when nothing readable is stored.
int HistoricalBarCache::foundation_days(const std::optional<std::string>& feed) const {
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    const auto rows = meta_values(db, DAYS_PREFIX, feed);
    transaction.commit();
    return largest_days(rows);
}

std::string HistoricalBarCache::foundation_adjustment(const std::optional<std::string>& feed) const {
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    const auto rows = meta_values(db, ADJUSTMENT_PREFIX, feed);
    transaction.commit();
    return chosen_adjustment(rows);
}

bool HistoricalBarCache::has_current_foundation(const std::optional<std::string>& feed) const {
    // For a single feed the two separate answers can be combined. Without a feed they could come
    // from different feeds, so the check below tests length and adjustment feed by feed.
    if (feed)
        return foundation_days(feed) >= HISTORY_FOUNDATION_DAYS && foundation_adjustment(feed) == HISTORY_ADJUSTMENT;
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    const bool current = any_current_foundation(db);
    transaction.commit();
    return current;
}

// The keys change in one transaction, so a reader does not see a new sync time beside old
// foundation values. An omitted length or adjustment leaves the stored one as it was.
void HistoricalBarCache::mark_complete(const std::string& feed, UtcTime completed_at, std::optional<int> days,
                                       const std::optional<std::string>& adjustment) const {
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db, sqlite::Transaction::Kind::Write);
    upsert_meta(db, SYNC_PREFIX + feed, format_iso8601_utc(completed_at));
    if (days) upsert_meta(db, DAYS_PREFIX + feed, std::to_string(*days));
    if (adjustment) upsert_meta(db, ADJUSTMENT_PREFIX + feed, normalized_adjustment(*adjustment));
    transaction.commit();
}

std::set<std::string> HistoricalBarCache::refused_tickers() const {
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    // The empty feed name adds nothing to the prefix, which turns the lookup into one for exactly
    // this key.
    const auto rows = meta_values(db, REFUSED_TICKERS_KEY, std::string());
    transaction.commit();
    std::set<std::string> symbols;
    if (rows.empty()) return symbols;
    for (const std::string& symbol : split(rows.front().second, ','))
        if (!normalized_symbol(symbol).empty()) symbols.insert(normalized_symbol(symbol));
    return symbols;
}

// Replaces the whole list, so a caller who wants to add a symbol must pass the earlier ones too.
// The comma is the separator and cannot be part of a symbol.
void HistoricalBarCache::set_refused_tickers(const std::set<std::string>& symbols) const {
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db, sqlite::Transaction::Kind::Write);
    upsert_meta(db, REFUSED_TICKERS_KEY, join(std::vector<std::string>(symbols.begin(), symbols.end()), ","));
    transaction.commit();
}

std::set<std::string> HistoricalBarCache::symbols_with_bars(const std::vector<std::string>& symbols,
                                                            const std::string& feed) const {
    std::set<std::string> found;
    const std::vector<std::string> wanted = unique_symbols(symbols);
    if (wanted.empty()) return found;
    sqlite::Connection db(m_path);
    // One transaction spans the chunks, so they all read the same state of the file even while
    // another connection writes.
    sqlite::Transaction transaction(db);
    // SQLite limits the parameters of one statement, so a long list is asked in pieces. The last
    // piece holds the remainder, and its SQL has that many placeholders.
    for (std::size_t start = 0; start < wanted.size(); start += CACHE_SYMBOL_CHUNK) {
        const std::size_t count = std::min(CACHE_SYMBOL_CHUNK, wanted.size() - start);
        sqlite::Statement query(
            db, "SELECT DISTINCT symbol FROM daily_bars WHERE feed = ? AND symbol IN (" + placeholders(count) + ")");
        query.bind_text(1, feed);
        // Parameters count from 1 and the feed has taken the first, so the symbol at i = 0 goes to
        // number 2.
        for (std::size_t i = 0; i < count; ++i) query.bind_text(static_cast<int>(i + 2), wanted[start + i]);
        while (query.step()) found.emplace(query.text(0));
    }
    transaction.commit();
    return found;
}

std::map<std::string, std::string> HistoricalBarCache::latest_bar_times(const std::vector<std::string>& symbols,
                                                                        const std::string& feed) const {
    std::map<std::string, std::string> latest;
    const std::vector<std::string> wanted = unique_symbols(symbols);
    if (wanted.empty()) return latest;
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    // One seek per symbol to the end of its key range: a grouped query would read every bar.
    sqlite::Statement query(db, "SELECT MAX(bar_time) FROM daily_bars WHERE feed = ? AND symbol = ?");
    query.bind_text(1, feed);
    for (const std::string& symbol : wanted) {
        query.bind_static_text(2, symbol);
        // MAX over no rows still returns one row, holding NULL. The check keeps a symbol without
        // bars out of the result.
        if (query.step() && !query.is_null(0)) latest.emplace(symbol, query.text(0));
        query.reset_keeping();
    }
    transaction.commit();
    return latest;
}

// Suits a single batch, as it opens a connection for the call. BarCacheWriter does the same work
// for a run of batches without reopening.
std::size_t HistoricalBarCache::store(const std::string& feed, const BarHistory& bars_by_symbol) const {
    if (!has_records(bars_by_symbol)) return 0;  // the file is not even opened
    sqlite::Connection db(m_path);
    return upsert_bars(db, feed, bars_by_symbol);
}

// Asking for a constructed cache ensures that the schema was prepared before the first batch is
// written.
BarCacheWriter::BarCacheWriter(const HistoricalBarCache& cache) : m_path(cache.path()) {}

// Defined here because destroying the unique_ptr needs the complete sqlite::Connection type.
BarCacheWriter::~BarCacheWriter() = default;

std::size_t BarCacheWriter::store(const std::string& feed, const BarHistory& bars_by_symbol) {
    if (!has_records(bars_by_symbol)) return 0;
    // Opened by the first batch that has a record and kept for the later ones. The setting below
    // belongs to the connection, so once is enough.
    if (!m_db) {
        m_db = std::make_unique<sqlite::Connection>(m_path);
        // The log grows for the whole run and is copied into the file once, by checkpoint().
        m_db->execute("PRAGMA wal_autocheckpoint = 0");
    }
    return upsert_bars(*m_db, feed, bars_by_symbol);
}

// Meant to follow the last store() of a run. It does nothing when no batch had a record.
void BarCacheWriter::checkpoint() {
    if (m_db) m_db->checkpoint();
}

// The start is inclusive. A symbol without bars from that time on gets no entry in the result, so
// callers must expect missing keys.
BarHistory HistoricalBarCache::load(const std::vector<std::string>& symbols, const std::string& feed,
                                    const std::string& start) const {
    BarHistory result;
    const std::vector<std::string> wanted = unique_symbols(symbols);
    if (wanted.empty()) return result;
    sqlite::Connection db(m_path);
    sqlite::Transaction transaction(db);
    for (std::size_t first = 0; first < wanted.size(); first += CACHE_SYMBOL_CHUNK) {
        const std::size_t count = std::min(CACHE_SYMBOL_CHUNK, wanted.size() - first);
        // The ordering is what LoadCollector depends on: without it a symbol's rows could be
        // split, and a later group would overwrite an earlier one.
        sqlite::Statement query(db,
                                "SELECT symbol, bar_time, open, high, low, close, volume, trade_count, vwap "
                                "FROM daily_bars WHERE feed = ? AND bar_time >= ? AND symbol IN (" +
                                    placeholders(count) + ") ORDER BY symbol, bar_time");
        query.bind_text(1, feed);
        query.bind_text(2, start);
        // Feed and start occupy parameters 1 and 2, so the first symbol goes to number 3.
        for (std::size_t i = 0; i < count; ++i) query.bind_text(static_cast<int>(i + 3), wanted[first + i]);
        // A fresh collector for each chunk is enough, because the names are unique and a symbol
        // falls into one chunk only.
        LoadCollector collector(result);
        while (query.step()) collector.add(query);
        collector.flush();
    }
    transaction.commit();
    return result;
}

namespace {

// Deletes a feed's bars on one side of a cutoff (`sql` names the side); how many went.
std::size_t delete_bars(const std::filesystem::path& path, const char* sql, const std::string& feed,
                        const std::string& cutoff) {
    sqlite::Connection db(path);
    sqlite::Transaction transaction(db, sqlite::Transaction::Kind::Write);
    sqlite::Statement remove(db, sql);
    remove.bind_text(1, feed);
    remove.bind_text(2, cutoff);
    remove.step();
    // Read right after the delete, since the count refers to the latest change made on this
    // connection.
    const std::int64_t deleted = db.changes();
    transaction.commit();
    return deleted > 0 ? static_cast<std::size_t>(deleted) : 0;
}

}  // namespace

// The comparison is strict, so a bar exactly at the cutoff stays.
std::size_t HistoricalBarCache::prune_before(const std::string& feed, const std::string& cutoff) const {
    return delete_bars(m_path, "DELETE FROM daily_bars WHERE feed = ? AND bar_time < ?", feed, cutoff);
}

// Also strict, but on text: a cutoff holding only a date is a prefix of a full timestamp of that
// day and sorts before it, so such a bar counts as later and is deleted.
std::size_t HistoricalBarCache::prune_after(const std::string& feed, const std::string& cutoff) const {
    return delete_bars(m_path, "DELETE FROM daily_bars WHERE feed = ? AND bar_time > ?", feed, cutoff);
}

namespace {

// Either way the scan runs; a cache that cannot be asked is taken for a first scan, and why is
// kept in the log.
template <typename Ask>
bool answer_or_false(const Ask& ask) {
    try {
        return ask();
    } catch (const std::exception& error) {
        get_logger("corvane_pro.history").warning("The bar cache could not say whether it holds a history: {}",
                                                  error.what());
    } catch (...) {
        get_logger("corvane_pro.history").warning("The bar cache could not say whether it holds a history");
    }
    return false;
}

}  // namespace

bool history_cache_is_initialized() {
    return answer_or_false([] {
        // Constructing the cache creates the file and its tables when they are missing; the
        // read-only variant below answers without that side effect.
        const HistoricalBarCache cache;
        // Both questions are asked without a feed, so the completed sync and the current
        // foundation may belong to different feeds.
        return cache.has_completed_sync() && cache.has_current_foundation();
    });
}

bool history_cache_is_initialized_read_only(const std::optional<std::filesystem::path>& database_path) {
    return answer_or_false([&] {
        const std::filesystem::path file = database_path ? *database_path : writable_data_path(DEFAULT_CACHE_FILENAME);
        std::error_code missing;
        // The error-code form makes a path that cannot be examined count as no file instead of
        // throwing. A missing file is a normal answer here and leaves no warning in the log.
        if (!std::filesystem::is_regular_file(file, missing)) return false;
        sqlite::Connection db(file, sqlite::Connection::Mode::ReadOnly);
        // One read transaction covers the checks below, so a scan finishing meanwhile cannot
        // change the answer halfway.
        sqlite::Transaction transaction(db);
        // A file that was never set up, or a newer release's, holds no history this release uses.
        if (!sqlite::Statement(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_meta'")
                 .step() ||
            newer_schema_version(db))
            return false;
        // Uses the same helpers as the cache's own methods, so both functions apply the same two
        // conditions.
        const bool initialized = any_completed_sync(db) && any_current_foundation(db);
        transaction.commit();
        return initialized;
    });
}

}  // namespace corvane
