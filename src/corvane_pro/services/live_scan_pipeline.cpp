// The full exchange scan and the steps it shares with the Corvane List scan: snapshot batches
// (halved until a refused ticker stands alone), candidate selection, the price provenance of
// the finished rows and row scoring. Runs on the scan's worker thread.
#include "corvane_pro/services/live_scan_pipeline.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "corvane_pro/services/batch_halves.h"
#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/services/symbol_scoring.h"
#include "corvane_pro/universe/adapters.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/ordered_jobs.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr int SNAPSHOT_START_PERCENT = 8;
constexpr int FULL_SNAPSHOT_SPAN = 32;
constexpr int FULL_HISTORY_START = 42;
constexpr int FULL_HISTORY_SPAN = 40;
constexpr std::size_t FAILURE_SUMMARY_NOTES = 3;

Logger logger() { return get_logger("corvane_pro.live_scan"); }

std::string thousands(std::size_t count) { return format_thousands(static_cast<std::int64_t>(count)); }

void report(const ScanProgress& progress, int percent, const std::string& text) {
    if (progress) progress(percent, text);
}

// A batch that failed for a reason that would fail the next ones too ends the scan.
bool ends_snapshot_round(const LiveScanError& error) {
    using Cause = LiveScanError::Cause;
    switch (error.cause()) {
        case Cause::RateLimited:
        case Cause::ServiceError:
        case Cause::Unreachable:
        case Cause::Unreadable:
        case Cause::KeysRejected:
        case Cause::PlanRefused:
            return true;
        default:
            return false;
    }
}

// The scan's failure for such a batch, naming the cause.
LiveScanError snapshot_round_failure(const LiveScanError& error, std::size_t number, std::size_t count) {
    using Cause = LiveScanError::Cause;
    const std::string batch = fmt::format("snapshot batch {}/{} still failed after three attempts", number, count);
    switch (error.cause()) {
        case Cause::RateLimited:
            return LiveScanError(
                "Alpaca's rate limit stopped the snapshot download: " + batch +
                    ". Another program may be using the same API key; wait a minute, then run the scan again. "
                    "Details: " +
                    error.what(),
                error.cause());
        case Cause::ServiceError:
            return LiveScanError("Alpaca's market-data service kept failing during the snapshot download: " + batch +
                                     ". Please try the scan again later. Details: " + error.what(),
                                 error.cause());
        case Cause::Unreachable:
        case Cause::Unreadable:
            return LiveScanError(
                "Alpaca's market-data service could not be reached reliably during the snapshot "
                "download: " +
                    batch + ". Details: " + error.what(),
                error.cause());
        default:
            return error;
    }
}

// An entry of the service's answer: a null or non-object one holds nothing.
const Json* snapshot_object(const Json& snapshot) { return snapshot.is_object() ? &snapshot : nullptr; }

const Json* section(const Json* snapshot, const char* key) {
    if (snapshot == nullptr) return nullptr;
    const auto found = snapshot->find(key);
    return found != snapshot->end() && found->is_object() ? &*found : nullptr;
}

double field_number(const Json* object, const char* key) {
    if (object == nullptr) return 0.0;
    const auto found = object->find(key);
    return found == object->end() ? 0.0 : AlpacaLiveScanner::_number(*found);
}

double vorn_score_of(const Json& row) { return AlpacaLiveScanner::_number(row.value("vorn_score", Json())); }

}  // namespace

// --- shared steps ------------------------------------------------------------------------

std::string failure_summary(const std::vector<std::string>& failures) {
    if (failures.empty()) return "No snapshot payloads were returned.";
    // Batches that failed alike (no feed for any of them, say) are told once.
    std::vector<std::string> first;
    for (const std::string& failure : failures) {
        if (first.size() == FAILURE_SUMMARY_NOTES) break;
        if (std::find(first.begin(), first.end(), failure) == first.end()) first.push_back(failure);
    }
    return join(first, " | ");
}

Json sort_rows_by_vorn_score(std::vector<Json> rows) {
    // Stable: equal scores keep the candidates' order (volume order in the full scan).
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& a, const Json& b) { return vorn_score_of(a) > vorn_score_of(b); });
    Json sorted = Json::array();
    for (Json& row : rows) sorted.push_back(std::move(row));
    return sorted;
}

Json AlpacaLiveScanner::_load_snapshot_batch(const std::vector<std::string>& symbols) {
    // A failed selection concerns the feed, not a symbol: splitting cannot help.
    if (!m_market_data_feed) _select_market_data_feed(symbols);
    try {
        Json answer = _get_json(data_base() + "/v2/stocks/snapshots",
                                {{"symbols", join(symbols, ",")}, {"feed", *m_market_data_feed}});
        return answer.is_object() ? answer : Json::object();
    } catch (const LiveScanError& error) {
        // Only a refusal of what the request named is about its symbols; a rate limit or a
        // failing service would fail every half the same way, and many times over.
        if (symbols.size() <= MIN_BATCH_SPLIT || error.cause() != LiveScanError::Cause::Rejected) throw;
    }
    // One refused ticker makes the service refuse the whole request: halve until it stands alone.
    const auto load_half = [this](const std::vector<std::string>& half) {
        try {
            return _load_snapshot_batch(half);
        } catch (const LiveScanError& error) {
            if (error.cause() != LiveScanError::Cause::Rejected) throw;
            logger().warning("Skipping rejected snapshot symbol/batch {}: {}", join(half, ","), error.what());
            return Json::object();
        }
    };
    auto [first, second] = on_both_halves(symbols, load_half);
    for (auto& [symbol, snapshot] : second.items()) first[symbol] = std::move(snapshot);
    return first;
}

namespace {
// The object's entries as the vector they are kept in (appending there skips the linear search).
using ObjectEntries = Json::object_t::Container;
}  // namespace

void AlpacaLiveScanner::SnapshotRound::merge(Json batch) {
    auto& entries = static_cast<ObjectEntries&>(snapshots.get_ref<Json::object_t&>());
    for (auto& [symbol, snapshot] : batch.get_ref<Json::object_t&>()) {
        const auto [position, added] = m_index.try_emplace(symbol, entries.size());
        if (added)
            entries.emplace_back(symbol, std::move(snapshot));
        else
            entries[position->second].second = std::move(snapshot);
    }
}

const Json* AlpacaLiveScanner::SnapshotRound::find(const std::string& symbol) const {
    const auto position = m_index.find(symbol);
    if (position == m_index.end()) return nullptr;
    return &static_cast<const ObjectEntries&>(snapshots.get_ref<const Json::object_t&>())[position->second].second;
}

AlpacaLiveScanner::SnapshotRound AlpacaLiveScanner::_load_snapshots(const std::vector<std::string>& symbols,
                                                                    const ScanProgress& progress,
                                                                    std::string_view failure_label, int span,
                                                                    std::string_view progress_label) {
    SnapshotRound round;
    const auto batches = _batches(symbols, SNAPSHOT_BATCH);
    const std::size_t count = batches.size();
    const auto finish_batch = [&](std::size_t index, const LiveScanError* failure) {
        const std::size_t number = index + 1;
        if (failure != nullptr) {
            if (ends_snapshot_round(*failure)) throw snapshot_round_failure(*failure, number, count);
            const std::string message = error_message_or_class(*failure);
            round.failures.push_back(message);
            logger().warning("{} {}/{} failed: {}", failure_label, number, count, message);
        }
        const double share = static_cast<double>(number) / static_cast<double>(count) * span;
        report(progress, SNAPSHOT_START_PERCENT + static_cast<int>(round_half_even(share)),
               fmt::format("{} {}/{}\u2026", progress_label, number, count));
    };

    // The feed is chosen on the first batch that allows it, one batch at a time. A batch whose
    // probe proved nothing is not dropped: once a later batch proves a feed, it is fetched too.
    std::vector<LiveScanError> unproven;
    for (std::size_t index = 0; index < count && !m_market_data_feed; ++index) {
        try {
            _select_market_data_feed(batches[index]);
        } catch (const LiveScanError& error) {
            if (ends_snapshot_round(error)) throw snapshot_round_failure(error, index + 1, count);
            unproven.push_back(error);
            // Only a batch of refused tickers leaves the next batch a chance: with every feed
            // refused to the account, or no feed answering anything for a whole batch, the scan
            // ends here rather than probe every batch in turn.
            if (error.cause() != LiveScanError::Cause::Rejected) break;
        }
    }
    if (!m_market_data_feed) {
        // No feed at all: the scan fails on these batches' reasons.
        for (std::size_t index = 0; index < unproven.size(); ++index) finish_batch(index, &unproven[index]);
        return round;
    }

    // The batches then go out a few at a time and are taken in batch order. Their answers are
    // small, so every batch may run ahead: one that isolates a refused ticker, a chain of
    // requests, then holds back none of the others.
    OrderedJobs jobs(requests_in_flight(), count);
    std::vector<std::shared_ptr<Json>> answers;
    for (std::size_t index = 0; index < count; ++index) {
        auto answer = std::make_shared<Json>();
        answers.push_back(answer);
        jobs.add([this, &batch = batches[index], answer] { *answer = _load_snapshot_batch(batch); });
    }
    try {
        for (std::size_t index = 0; index < count; ++index) {
            try {
                jobs.take(index);
            } catch (const LiveScanError& error) {
                finish_batch(index, &error);
                continue;
            }
            round.merge(std::move(*answers[index]));
            answers[index].reset();
            finish_batch(index, nullptr);
        }
    } catch (...) {
        _abandon_requests(true);
        jobs.finish();
        _abandon_requests(false);
        throw;
    }
    return round;
}

std::vector<OpportunityCandidate> AlpacaLiveScanner::_select_opportunity_candidates(const Json& snapshots) const {
    std::vector<OpportunityCandidate> candidates;
    if (!snapshots.is_object()) return candidates;
    for (const auto& [symbol, entry] : snapshots.items()) {
        const Json* snapshot = snapshot_object(entry);
        const Json* daily_bar = section(snapshot, "dailyBar");
        const double trade_price = field_number(section(snapshot, "latestTrade"), "p");
        const double price = trade_price != 0.0 ? trade_price : field_number(daily_bar, "c");
        const double volume = field_number(daily_bar, "v");
        if (price < m_preferences.min_price) continue;
        if (m_preferences.max_price && price > *m_preferences.max_price) continue;
        if (!(volume > 0.0)) continue;
        candidates.push_back({symbol, volume, price});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const OpportunityCandidate& a, const OpportunityCandidate& b) { return a.volume > b.volume; });
    return candidates;
}

PriceProvenance AlpacaLiveScanner::_market_data_metadata(const Json& rows, const QDateTime& completed_at) const {
    return market_data_metadata(rows, m_market_data_feed, _feed_label(), format_iso_datetime(completed_at));
}

std::optional<Json> AlpacaLiveScanner::_score_symbol(const std::string& symbol, const BarSeries& bars,
                                                     const Json* snapshot) const {
    return score_symbol(symbol, bars, snapshot, m_market_data_feed, _feed_label(), m_wall_clock->now_utc());
}

QDateTime AlpacaLiveScanner::_local_now() const {
    const auto since_epoch = m_wall_clock->now_utc().time_since_epoch();
    const auto msecs = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
}

// --- the full scan -------------------------------------------------------------------------

namespace {

struct UniverseAssets {
    std::vector<std::string> symbols;                       // plain symbols, symbol order, each once
    std::unordered_map<std::string, std::string> exchange;  // symbol -> Exchange value text
    AssetNames names;
};

UniverseAssets universe_assets(const std::vector<MarketAsset>& accepted) {
    UniverseAssets result;
    std::unordered_set<std::string> seen;
    for (const MarketAsset& asset : accepted) {
        result.exchange[asset.symbol] = to_text(asset.exchange);
        result.names[asset.symbol] = asset.name;
        // A listing reported twice must not weigh twice in the exchange-wide readings.
        if (AlpacaLiveScanner::_plain_symbol(asset.symbol) && seen.insert(asset.symbol).second)
            result.symbols.push_back(asset.symbol);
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

Json AlpacaLiveScanner::scan(const MarketUniverse& universe, const ScanProgress& progress) {
    refuse_unsupported_preset(universe.preset);
    const std::string market_name = universe.display_name();

    report(progress, 3, "Loading the selected market universe\u2026");
    const UniverseAssets assets = universe_assets(universe.filter_assets(from_alpaca(_load_assets())));
    if (assets.exchange.empty())
        throw LiveScanError("No active tradable assets were returned for " + market_name + ".");
    const std::vector<std::string>& symbols = assets.symbols;

    report(progress, SNAPSHOT_START_PERCENT,
           "Checking live snapshots for " + thousands(symbols.size()) + " symbols\u2026");
    const SnapshotRound round =
        _load_snapshots(symbols, progress, "Snapshot batch", FULL_SNAPSHOT_SPAN, "Loaded snapshots");
    if (round.snapshots.empty())
        throw LiveScanError("Alpaca returned no usable live snapshots for " + market_name +
                            ". The exchange contained " + thousands(symbols.size()) +
                            " eligible symbols. Details: " + failure_summary(round.failures));

    const std::vector<OpportunityCandidate> candidates = _select_opportunity_candidates(round.snapshots);
    if (candidates.empty())
        throw LiveScanError("No candidates in the configured price range " + m_preferences.range_label() +
                            " with usable " + _feed_label() + " data were available for " + market_name + ".",
                            LiveScanError::Cause::NoCandidatesInRange);

    HistorySyncResult history = _synchronize_history(symbols, progress, FULL_HISTORY_START, FULL_HISTORY_SPAN, true);

    report(progress, 84, "Calculating full-exchange market intelligence\u2026");
    const QDateTime now = _local_now();
    MarketSnapshot snapshot;
    try {
        snapshot = m_market_snapshot_service.build(market_name, symbols, history.bars, assets.names, now);
    } catch (const LiveScanError&) {
        throw;
    } catch (const std::exception& error) {
        throw LiveScanError(error.what());
    }

    report(progress, 89, "Scoring " + thousands(candidates.size()) + " filtered opportunities\u2026");
    const SymbolScorer scorer(m_market_data_feed, _feed_label(), m_wall_clock->now_utc());
    std::vector<Json> rows;
    for (const OpportunityCandidate& candidate : candidates) {
        const auto bars = history.bars.find(candidate.symbol);
        if (bars == history.bars.end() || bars->second.size() < MIN_HISTORY_BARS) continue;
        const Json* entry = round.find(candidate.symbol);
        std::optional<Json> row =
            scorer.score_symbol(candidate.symbol, bars->second, entry ? snapshot_object(*entry) : nullptr);
        if (!row) continue;
        const auto exchange = assets.exchange.find(candidate.symbol);
        (*row)["exchange"] = exchange == assets.exchange.end() ? std::string() : exchange->second;
        rows.push_back(std::move(*row));
    }
    m_opportunity_engine.ensure_scored_all(rows);
    if (rows.empty())
        throw LiveScanError("Full-exchange history was returned, but no filtered candidates had enough usable bars.");
    m_screener_figures = _screener_figures(rows, history.bars, round, assets.names);

    FullPayloadParts parts;
    parts.generated_at = format_iso_datetime(now);
    parts.rows = sort_rows_by_vorn_score(std::move(rows));
    parts.figures = {static_cast<std::int64_t>(symbols.size()), static_cast<std::int64_t>(candidates.size()),
                     m_preferences.min_price, m_preferences.max_price};
    parts.market_data = MarketDataSection::from_json(history.details);
    parts.market_data.prices = _market_data_metadata(parts.rows, now);
    const std::size_t row_count = parts.rows.size();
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
