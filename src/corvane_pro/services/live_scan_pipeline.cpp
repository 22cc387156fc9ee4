// The full exchange scan and the pure steps of the scans: candidate selection, the failure
// summary of a snapshot round and the order of the rows. Runs on the scan's worker thread.
#include "corvane_pro/services/live_scan_pipeline.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/services/scan_symbols.h"
#include "corvane_pro/services/symbol_scoring.h"
#include "corvane_pro/universe/adapters.h"
#include "corvane_pro/utils/lenient_number.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// The history step gets 42 as its start and 40 as its span, 82 together, which stays below the 84
// that scan() reports next. Change these values together with the fixed percents in scan(), or the
// progress could run backwards.
constexpr int FULL_SNAPSHOT_SPAN = 32;
constexpr int FULL_HISTORY_START = 42;
constexpr int FULL_HISTORY_SPAN = 40;
constexpr std::size_t FAILURE_SUMMARY_NOTES = 3;

Logger logger() { return get_logger("corvane_pro.live_scan"); }

std::string thousands(std::size_t count) { return format_thousands(static_cast<std::int64_t>(count)); }

// A scan may be started without a callback; calling an empty std::function would throw
// std::bad_function_call.
void report(const ScanProgress& progress, int percent, const std::string& text) {
    if (progress) progress(percent, text);
}

// An entry of the service's answer: a null or non-object one holds nothing.
const Json* snapshot_object(const Json& snapshot) { return snapshot.is_object() ? &snapshot : nullptr; }

// Returns nullptr for a missing key or a non-object value and accepts nullptr itself, so lookups
// can be chained without checks. The pointer refers into the caller's Json and is valid only as
// long as that is neither changed nor destroyed.
const Json* section(const Json* snapshot, const char* key) {
    if (snapshot == nullptr) return nullptr;
    const auto found = snapshot->find(key);
    return found != snapshot->end() && found->is_object() ? &*found : nullptr;
}

// A missing object or key reads as 0.0, which candidate selection takes as "no trade price" or "no
// volume".
double field_number(const Json* object, const char* key) {
    if (object == nullptr) return 0.0;
    const auto found = object->find(key);
    return found == object->end() ? 0.0 : lenient_number(*found);
}

// A row without the key hands a null value to lenient_number instead of throwing.
double vorn_score_of(const Json& row) { return lenient_number(row.value("vorn_score", Json())); }

}  // namespace

// --- shared steps ------------------------------------------------------------------------

std::string failure_summary(const std::vector<std::string>& failures) {
    if (failures.empty()) return "No snapshot payloads were returned.";
    // Batches that failed alike (no feed for any of them, say) are told once.
    std::vector<std::string> first;
    for (const std::string& failure : failures) {
        // The limit counts distinct messages, not failures: A, A, B, C, D gives "A | B | C",
        // because the repeated A takes no place and the loop ends on reaching D.
        if (first.size() == FAILURE_SUMMARY_NOTES) break;
        if (std::find(first.begin(), first.end(), failure) == first.end()) first.push_back(failure);
    }
    return join(first, " | ");
}

Json sort_rows_by_vorn_score(std::vector<Json> rows) {
    // Stable: equal scores keep the candidates' order (volume order in the full scan).
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& a, const Json& b) { return vorn_score_of(a) > vorn_score_of(b); });
    // Starting from an explicit array makes an empty input come out as [] and not as null.
    Json sorted = Json::array();
    for (Json& row : rows) sorted.push_back(std::move(row));
    return sorted;
}

std::vector<OpportunityCandidate> select_opportunity_candidates(const Json& snapshots,
                                                                const ScanPreferences& preferences) {
    std::vector<OpportunityCandidate> candidates;
    if (!snapshots.is_object()) return candidates;
    for (const auto& [symbol, entry] : snapshots.items()) {
        const Json* snapshot = snapshot_object(entry);
        const Json* daily_bar = section(snapshot, "dailyBar");
        const double trade_price = field_number(section(snapshot, "latestTrade"), "p");
        // A trade price of zero counts as absent: with p missing or 0 and a daily close of 12.5,
        // the price is 12.5.
        const double price = trade_price != 0.0 ? trade_price : field_number(daily_bar, "c");
        const double volume = field_number(daily_bar, "v");
        // Both bounds are inclusive, so a range of 5 to 20 keeps prices of exactly 5 and 20.
        // Without a max_price there is no upper limit.
        if (price < preferences.min_price) continue;
        if (preferences.max_price && price > *preferences.max_price) continue;
        // Written as a negation so that a NaN volume is dropped too; `volume <= 0.0` would let it
        // through, and a NaN would break the ordering the sort below relies on.
        if (!(volume > 0.0)) continue;
        candidates.push_back({symbol, volume, price});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const OpportunityCandidate& a, const OpportunityCandidate& b) { return a.volume > b.volume; });
    return candidates;
}

// --- the full scan -------------------------------------------------------------------------

namespace {

// The two maps cover every accepted asset, while the list holds only the plain symbols, so the
// list can be empty when the maps are not.
struct UniverseAssets {
    std::vector<std::string> symbols;                       // plain symbols, symbol order, each once
    std::unordered_map<std::string, std::string> exchange;  // symbol -> Exchange value text
    AssetNames names;
};

UniverseAssets universe_assets(const std::vector<MarketAsset>& accepted) {
    UniverseAssets result;
    std::unordered_set<std::string> seen;
    for (const MarketAsset& asset : accepted) {
        // For a symbol listed twice the later exchange and name win, while its place in the list
        // stays that of the first listing.
        result.exchange[asset.symbol] = to_text(asset.exchange);
        result.names[asset.symbol] = asset.name;
        // A listing reported twice must not weigh twice in the exchange-wide readings.
        if (plain_symbol(asset.symbol) && seen.insert(asset.symbol).second) result.symbols.push_back(asset.symbol);
    }
    return result;
}

void refuse_unsupported_preset(UniversePreset preset) {
    if (preset == UniversePreset::FOREX)
        throw LiveScanError("Forex scanning is coming soon. Select NASDAQ, NYSE, NASDAQ + NYSE, or All US Listed.");
    if (preset == UniversePreset::CRYPTO)
        throw LiveScanError(
            "Crypto scanning is not enabled in this prototype and is coming soon. Select NASDAQ, NYSE, NASDAQ + NYSE, "
            "or All US Listed.");
}

}  // namespace

// The whole symbol list drives the snapshots, the history and the market readings; the price range
// narrows only the candidates that are scored into rows. A step left with nothing to work on
// throws LiveScanError, so a returned payload has at least one row.
Json AlpacaLiveScanner::scan(const MarketUniverse& universe, const ScanProgress& progress) {
    // Checked first, so an unsupported preset costs no request.
    refuse_unsupported_preset(universe.preset);
    const std::string market_name = universe.display_name();

    report(progress, 3, "Loading the selected market universe\u2026");
    const UniverseAssets assets = universe_assets(universe.filter_assets(from_alpaca(m_requests._load_assets())));
    if (assets.exchange.empty())
        throw LiveScanError("No active tradable assets were returned for " + market_name + ".");
    const std::vector<std::string>& symbols = assets.symbols;

    report(progress, SnapshotLoader::START_PERCENT,
           "Checking live snapshots for " + thousands(symbols.size()) + " symbols\u2026");
    _recall_refused_tickers();
    const SnapshotRound round =
        m_snapshots.load_snapshots(symbols, progress, "Snapshot batch", FULL_SNAPSHOT_SPAN, "Loaded snapshots");
    // Failed batches alone do not end the scan: it goes on with the snapshots that did arrive, and
    // the failures are told only when there are none.
    if (round.snapshots.empty())
        throw LiveScanError("Alpaca returned no usable live snapshots for " + market_name +
                            ". The exchange contained " + thousands(symbols.size()) +
                            " eligible symbols. Details: " + failure_summary(round.failures));

    // Selection needs only the snapshots, so a price range without candidates ends the scan before
    // any history is synchronized.
    const std::vector<OpportunityCandidate> candidates = select_opportunity_candidates(round.snapshots, m_preferences);
    if (candidates.empty())
        throw LiveScanError("No candidates in the configured price range " + m_preferences.range_label() +
                                " with usable " + m_requests._feed_label() + " data were available for " + market_name +
                                ".",
                            LiveScanError::Cause::NoCandidatesInRange);

    // Asks for all symbols, not just the candidates, because the market snapshot below is built
    // from the bars of the whole exchange.
    HistorySyncResult history =
        m_history._synchronize_history(symbols, progress, FULL_HISTORY_START, FULL_HISTORY_SPAN, true);

    report(progress, 84, "Calculating full-exchange market intelligence\u2026");
    // One reading of the clock serves the market snapshot, generated_at and the price metadata, so
    // they agree on the time.
    const QDateTime now = _local_now();
    MarketSnapshot snapshot;
    // A LiveScanError passes unchanged to keep its cause; the general handler would rewrap it with
    // Cause::Other.
    try {
        snapshot = m_market_snapshot_service.build(market_name, symbols, history.bars, assets.names, now);
    } catch (const LiveScanError&) {
        throw;
    } catch (const std::exception& error) {
        throw LiveScanError(error.what());
    }

    report(progress, 89, "Scoring " + thousands(candidates.size()) + " filtered opportunities\u2026");
    const SymbolScorer scorer(m_requests.market_data_feed(), m_requests._feed_label(), m_requests.now_utc());
    std::vector<Json> rows;
    for (const OpportunityCandidate& candidate : candidates) {
        const auto bars = history.bars.find(candidate.symbol);
        // Candidates with too little history are skipped silently, so there can be fewer rows than
        // candidates.
        if (bars == history.bars.end() || bars->second.size() < MIN_HISTORY_BARS) continue;
        const Json* entry = round.find(candidate.symbol);
        std::optional<Json> row =
            scorer.score_symbol(candidate.symbol, bars->second, entry ? snapshot_object(*entry) : nullptr);
        if (!row) continue;
        const auto exchange = assets.exchange.find(candidate.symbol);
        (*row)["exchange"] = exchange == assets.exchange.end() ? std::string() : exchange->second;
        rows.push_back(std::move(*row));
    }
    // Works on all rows together, and has to come before the sort, which reads vorn_score.
    m_opportunity_engine.ensure_scored_all(rows);
    if (rows.empty())
        throw LiveScanError("Full-exchange history was returned, but no filtered candidates had enough usable bars.");
    // Must run before the rows are moved into the sort below, which leaves this vector without
    // usable contents.
    m_screener_figures = _screener_figures(rows, history.bars, round, assets.names);

    FullPayloadParts parts;
    parts.generated_at = format_iso_datetime(now);
    parts.rows = sort_rows_by_vorn_score(std::move(rows));
    // These are the counts before the history check: 3000 symbols, 800 candidates and 650 scored
    // rows are stored here as 3000 and 800.
    parts.figures = {static_cast<std::int64_t>(symbols.size()), static_cast<std::int64_t>(candidates.size()),
                     m_preferences.min_price, m_preferences.max_price};
    parts.market_data = MarketDataSection::from_json(history.details);
    parts.market_data.prices = _market_data_metadata(parts.rows, now);
    const std::size_t row_count = parts.rows.size();
    // Read before the snapshot is moved into the parts on the next line; a missing count becomes
    // 0.
    const std::int64_t analysed = snapshot.market.value("stocks_analyzed", std::int64_t{0});
    parts.snapshot = std::move(snapshot);
    Json payload = assemble_full_payload(parts);

    logger().info(
        "Build 46 separation complete market={} exchange_count={} snapshot_analyzed={} scan_candidates={} "
        "scan_results={} price_range={}",
        market_name, symbols.size(), analysed, candidates.size(), row_count, m_preferences.range_label());
    report(progress, 100,
           "Live scan complete: " + thousands(row_count) + " opportunities from " + format_thousands(analysed) +
               " exchange stocks.");
    return payload;
}

}  // namespace corvane
