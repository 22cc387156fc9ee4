// The live scanner's snapshot loading: one batch of snapshots, halved until a ticker the
// service refuses stands alone, and the round of batches a scan loads, a few at once and
// merged in batch order. Selects the scan's market-data feed on the way. It sends its requests
// through the scan's request layer. load_snapshots runs on the scan's worker thread (its
// batches on threads of its own); _load_snapshot_batch on any of the scan's threads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvane_pro/services/live_scan_error.h"
#include "corvane_pro/services/live_scan_requests.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// Every batch's snapshots merged in batch order, and the messages of the failed batches.
// A full exchange has thousands of symbols and a JSON object's lookup is linear, so the
// round keeps its own index of the entries.
struct SnapshotRound {
    Json snapshots = Json::object();
    std::vector<std::string> failures;

    // A later entry for a symbol replaces the earlier one in its place.
    void merge(Json batch);
    // The symbol's entry, nullptr without one.
    const Json* find(const std::string& symbol) const;

private:
    std::unordered_map<std::string, std::size_t> m_index;
};

class SnapshotLoader final {
public:
    static constexpr std::size_t SNAPSHOT_BATCH = 75;
    // The progress a round starts from: after each batch it is this plus the batch's share.
    static constexpr int START_PERCENT = 8;

    // The request layer must outlive the loader.
    explicit SnapshotLoader(MarketDataRequests& requests);

    // Snapshots of one batch keyed as the service keys them, in the order received. Selects
    // the feed first when none is chosen yet; a request the service refuses for its symbols
    // (HTTP 400) is halved until the refused symbols stand alone and are skipped; any other
    // failure is passed on.
    Json _load_snapshot_batch(const std::vector<std::string>& symbols);
    // The batches of both scans: a failed batch is logged at warning as "{failure_label} n/count
    // failed: message"; after each batch progress is 8 plus its share of `span` points, with
    // "{progress_label} n/count…". A failure every later batch would share ends the round
    // with the scan's failure.
    SnapshotRound load_snapshots(const std::vector<std::string>& symbols, const ScanProgress& progress,
                                 std::string_view failure_label, int span, std::string_view progress_label);

private:
    // A part of a batch loaded as one, a refusal of its symbols logged and skipped (a node of
    // the halving).
    Json _load_part(const std::vector<std::string>& symbols);
    // A batch with its known refused tickers asked for on their own beside the rest; nothing
    // when one of them was answered after all, and the batch is to be asked for as one.
    std::optional<Json> _load_beside_refused(const std::vector<std::string>& rest,
                                             const std::vector<std::string>& refused);

    MarketDataRequests& m_requests;
};

}  // namespace corvane
