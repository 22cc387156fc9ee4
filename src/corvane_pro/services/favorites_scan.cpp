// The Corvane List scan: the user's saved symbols scanned on their own, without price range,
// market snapshot or completion bookkeeping, into the Corvane List payload. Runs on the scan's
// worker thread.
#include <unordered_map>
#include <unordered_set>

#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/live_scan_pipeline.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/services/scan_symbols.h"
#include "corvane_pro/services/symbol_scoring.h"
#include "corvane_pro/universe/adapters.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr int FAVORITES_SNAPSHOT_SPAN = 27;
// History progress runs from 38 to 38 + 46 = 84, which stays below the 88 reported before scoring.
constexpr int FAVORITES_HISTORY_START = 38;
constexpr int FAVORITES_HISTORY_SPAN = 46;

Logger logger() { return get_logger("corvane_pro.live_scan"); }

std::string thousands(std::size_t count) { return format_thousands(static_cast<std::int64_t>(count)); }

void report(const ScanProgress& progress, int percent, const std::string& text) {
    if (progress) progress(percent, text);
}

// Trimmed, upper-cased, plain, each at its first occurrence, in the list's order.
std::vector<std::string> requested_symbols(const std::vector<std::string>& values) {
    std::vector<std::string> symbols;
    std::unordered_set<std::string> seen;
    for (const std::string& value : values) {
        std::string symbol = to_upper_ascii(trim_whitespace(value));
        // The check comes before the insert, so an invalid entry is not remembered. " aapl " and
        // "AAPL" both become "AAPL", and only the first is kept.
        if (plain_symbol(symbol) && seen.insert(symbol).second) symbols.push_back(std::move(symbol));
    }
    if (symbols.empty()) throw LiveScanError("The Corvane List does not contain any valid stock symbols.");
    // Counted after invalid entries and repeats are gone, so these do not use up the limit.
    if (symbols.size() > AlpacaLiveScanner::FAVORITES_LIMIT)
        throw LiveScanError("The Corvane List can scan up to 100 symbols at a time.");
    return symbols;
}

}  // namespace

// Works in a fixed order: exchanges and names, snapshots, daily history, scores, payload. A
// missing exchange list or a few missing symbols only reduce the result; the scan fails when the
// list itself is rejected, when no snapshot arrives, or when no symbol can be scored.
Json AlpacaLiveScanner::scan_favorites(const std::vector<std::string>& values, const ScanProgress& progress) {
    const std::vector<std::string> symbols = requested_symbols(values);

    report(progress, 3, "Loading exchange identification for saved symbols\u2026");
    std::unordered_map<std::string, std::string> exchanges;
    AssetNames names;
    try {
        const std::unordered_set<std::string> wanted(symbols.begin(), symbols.end());
        for (const MarketAsset& asset : from_alpaca(m_requests._load_assets())) {
            if (!wanted.contains(asset.symbol)) continue;
            exchanges[asset.symbol] = to_text(asset.exchange);
            names[asset.symbol] = asset.name;
        }
    } catch (const LiveScanError& error) {
        // The exchange only labels the rows; the scan stands without it.
        logger().warning("Favorites exchange metadata unavailable: {}", error.what());
        // Drops whatever was gathered before the failure, so the rows uniformly carry an empty
        // exchange instead of a mixture.
        exchanges.clear();
        names.clear();
    }

    report(progress, 8, "Checking snapshots for " + thousands(symbols.size()) + " saved symbols\u2026");
    _recall_refused_tickers();
    const SnapshotRound round = m_snapshots.load_snapshots(symbols, progress, "Favorites snapshot batch",
                                                           FAVORITES_SNAPSHOT_SPAN, "Loaded Corvane List snapshots");
    if (round.snapshots.empty())
        throw LiveScanError("Alpaca returned no usable snapshots for the saved Corvane List symbols. Details: " +
                            failure_summary(round.failures));

    std::vector<std::string> available;
    // Only symbols with a snapshot have their history synchronized, in the order of the list.
    for (const std::string& symbol : symbols)
        if (round.find(symbol) != nullptr) available.push_back(symbol);
    HistorySyncResult history =
        m_history._synchronize_history(available, progress, FAVORITES_HISTORY_START, FAVORITES_HISTORY_SPAN, false);

    report(progress, 88, "Calculating VornScore for " + thousands(available.size()) + " saved symbols\u2026");
    const SymbolScorer scorer(m_requests.market_data_feed(), m_requests._feed_label(), m_requests.now_utc());
    // Shared by symbols without history. Being a named object, it lets the choice below refer to a
    // series instead of copying one.
    static const BarSeries no_bars;
    std::vector<Json> rows;
    for (const std::string& symbol : symbols) {
        const auto bars = history.bars.find(symbol);
        const Json* entry = round.find(symbol);
        // An entry that is not a JSON object is passed on as no snapshot.
        const Json* snapshot = entry != nullptr && entry->is_object() ? entry : nullptr;
        std::optional<Json> row =
            scorer.score_symbol(symbol, bars == history.bars.end() ? no_bars : bars->second, snapshot);
        // No row means the symbol could not be scored; it is left out here and shows up in the
        // unavailable count of the log line below.
        if (!row) continue;
        const auto exchange = exchanges.find(symbol);
        (*row)["exchange"] = exchange == exchanges.end() ? std::string() : exchange->second;
        rows.push_back(std::move(*row));
    }
    m_opportunity_engine.ensure_scored_all(rows);
    if (rows.empty())
        throw LiveScanError(
            "The saved symbols were found, but none had enough usable daily history to calculate VornScore.");
    // Must come before the rows are moved into the payload parts, which leaves this vector without
    // its content.
    m_screener_figures = _screener_figures(rows, history.bars, round, names);

    const QDateTime now = _local_now();
    FavoritesPayloadParts parts;
    parts.generated_at = format_iso_datetime(now);
    parts.requested_symbols = symbols;
    parts.rows = sort_rows_by_vorn_score(std::move(rows));
    parts.market_data = MarketDataSection::from_json(history.details);
    // Needs parts.rows to be filled, and follows from_json because that assignment replaces the
    // whole section.
    parts.market_data.prices = _market_data_metadata(parts.rows, now);
    const std::size_t row_count = parts.rows.size();
    Json payload = assemble_favorites_payload(parts);

    // Each symbol adds at most one row, so the subtraction cannot go below zero.
    logger().info("Corvane List isolated scan complete requested={} results={} unavailable={}", symbols.size(),
                  row_count, symbols.size() - row_count);
    report(progress, 100,
           "Corvane List scan complete: " + thousands(row_count) + " of " + thousands(symbols.size()) +
               " saved symbols analyzed.");
    return payload;
}

}  // namespace corvane
