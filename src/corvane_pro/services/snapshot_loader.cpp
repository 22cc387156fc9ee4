// Snapshot batches, halved until a refused ticker stands alone, and the rounds of batches
// both scans load. Runs on the scan's threads.
#include "corvane_pro/services/snapshot_loader.h"

#include <fmt/format.h>

#include <memory>

#include "corvane_pro/services/batch_halves.h"
#include "corvane_pro/services/scan_symbols.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/ordered_jobs.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

Logger logger() { return get_logger("corvane_pro.live_scan"); }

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

}  // namespace

SnapshotLoader::SnapshotLoader(MarketDataRequests& requests) : m_requests(requests) {}

Json SnapshotLoader::_load_snapshot_batch(const std::vector<std::string>& symbols) {
    // A failed selection concerns the feed, not a symbol: splitting cannot help.
    if (!m_requests.market_data_feed()) m_requests._select_market_data_feed(symbols);
    RefusedTickers& refused_tickers = m_requests.refused_tickers();
    if (symbols.size() > MIN_BATCH_SPLIT) {
        auto [rest, refused] = refused_tickers.separate(symbols);
        if (!refused.empty()) {
            if (std::optional<Json> answer = _load_beside_refused(rest, refused)) return std::move(*answer);
        }
    }
    try {
        Json answer = m_requests._get_json(m_requests.data_base() + "/v2/stocks/snapshots",
                                           {{"symbols", join(symbols, ",")}, {"feed", *m_requests.market_data_feed()}});
        if (symbols.size() == 1) refused_tickers.answered(symbols.front());
        return answer.is_object() ? answer : Json::object();
    } catch (const LiveScanError& error) {
        // Only a refusal of what the request named is about its symbols; a rate limit or a
        // failing service would fail every half the same way, and many times over.
        if (symbols.size() <= MIN_BATCH_SPLIT || error.cause() != LiveScanError::Cause::Rejected) throw;
    }
    // One refused ticker makes the service refuse the whole request: halve until it stands alone.
    auto [first, second] =
        on_both_halves(symbols, [this](const std::vector<std::string>& half) { return _load_part(half); });
    for (auto& [symbol, snapshot] : second.items()) first[symbol] = std::move(snapshot);
    return first;
}

Json SnapshotLoader::_load_part(const std::vector<std::string>& symbols) {
    try {
        return _load_snapshot_batch(symbols);
    } catch (const LiveScanError& error) {
        if (error.cause() != LiveScanError::Cause::Rejected) throw;
        if (symbols.size() == 1) m_requests.refused_tickers().refused(symbols.front());
        logger().warning("Skipping rejected snapshot symbol/batch {}: {}", join(symbols, ","), error.what());
        return Json::object();
    }
}

std::optional<Json> SnapshotLoader::_load_beside_refused(const std::vector<std::string>& rest,
                                                         const std::vector<std::string>& refused) {
    auto [answer, alone] =
        on_rest_and_each(rest, refused, [this](const std::vector<std::string>& part) { return _load_part(part); });
    // A ticker the service takes again is answered in its batch's own order: by the batch.
    for (const std::string& symbol : refused)
        if (!m_requests.refused_tickers().is_known(symbol)) return std::nullopt;
    return std::move(answer);
}

namespace {
// The object's entries as the vector they are kept in (appending there skips the linear search).
using ObjectEntries = Json::object_t::Container;
}  // namespace

void SnapshotRound::merge(Json batch) {
    auto& entries = static_cast<ObjectEntries&>(snapshots.get_ref<Json::object_t&>());
    for (auto& [symbol, snapshot] : batch.get_ref<Json::object_t&>()) {
        const auto [position, added] = m_index.try_emplace(symbol, entries.size());
        if (added)
            entries.emplace_back(symbol, std::move(snapshot));
        else
            entries[position->second].second = std::move(snapshot);
    }
}

const Json* SnapshotRound::find(const std::string& symbol) const {
    const auto position = m_index.find(symbol);
    if (position == m_index.end()) return nullptr;
    return &static_cast<const ObjectEntries&>(snapshots.get_ref<const Json::object_t&>())[position->second].second;
}

SnapshotRound SnapshotLoader::load_snapshots(const std::vector<std::string>& symbols, const ScanProgress& progress,
                                             std::string_view failure_label, int span,
                                             std::string_view progress_label) {
    SnapshotRound round;
    const auto batches = symbol_batches(symbols, SNAPSHOT_BATCH);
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
        report(progress, START_PERCENT + static_cast<int>(round_half_even(share)),
               fmt::format("{} {}/{}\u2026", progress_label, number, count));
    };

    // The feed is chosen on the first batch that allows it, one batch at a time. A batch whose
    // probe proved nothing is not dropped: once a later batch proves a feed, it is fetched too.
    std::vector<LiveScanError> unproven;
    for (std::size_t index = 0; index < count && !m_requests.market_data_feed(); ++index) {
        try {
            m_requests._select_market_data_feed(batches[index]);
        } catch (const LiveScanError& error) {
            if (ends_snapshot_round(error)) throw snapshot_round_failure(error, index + 1, count);
            unproven.push_back(error);
            // Only a batch of refused tickers leaves the next batch a chance: with every feed
            // refused to the account, or no feed answering anything for a whole batch, the scan
            // ends here rather than probe every batch in turn.
            if (error.cause() != LiveScanError::Cause::Rejected) break;
        }
    }
    if (!m_requests.market_data_feed()) {
        // No feed at all: the scan fails on these batches' reasons.
        for (std::size_t index = 0; index < unproven.size(); ++index) finish_batch(index, &unproven[index]);
        return round;
    }

    // The batches then go out a few at a time and are taken in batch order. Their answers are
    // small, so every batch may run ahead: one that isolates a refused ticker, a chain of
    // requests, then holds back none of the others.
    OrderedJobs jobs(m_requests.requests_in_flight(), count);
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
        m_requests.abandon_requests(true);
        jobs.finish();
        m_requests.abandon_requests(false);
        throw;
    }
    return round;
}

}  // namespace corvane
