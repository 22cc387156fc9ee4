// Pure steps of the scans of AlpacaLiveScanner (live_scan_pipeline.cpp and favorites_scan.cpp):
// candidate selection, the failure summary of a snapshot round and the order of the rows.
// Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// A symbol inside the price range with traded volume, as candidate selection ranks it.
struct OpportunityCandidate {
    std::string symbol;
    double volume = 0.0;
    double price = 0.0;

    bool operator==(const OpportunityCandidate&) const = default;
};

// The symbols of the snapshot map priced inside the preferences' range with volume above
// zero, highest volume first; equal volumes keep the map's order. The price is the latest
// trade's, else the daily close; an entry that is null or not an object counts as empty.
std::vector<OpportunityCandidate> select_opportunity_candidates(const Json& snapshots,
                                                                const ScanPreferences& preferences);

// The first three messages of the failed snapshot batches joined by " | ", or "No snapshot
// payloads were returned." when none failed.
std::string failure_summary(const std::vector<std::string>& failures);

// The rows as a JSON list, highest `vorn_score` first; equal scores keep their order.
Json sort_rows_by_vorn_score(std::vector<Json> rows);

}  // namespace corvane
