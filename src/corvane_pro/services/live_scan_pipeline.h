// Small steps both scans of AlpacaLiveScanner share (live_scan_pipeline.cpp and
// favorites_scan.cpp). Pure functions; the scan's worker thread.
#pragma once

#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The first three messages of the failed snapshot batches joined by " | ", or "No snapshot
// payloads were returned." when none failed.
std::string failure_summary(const std::vector<std::string>& failures);

// The rows as a JSON list, highest `vorn_score` first; equal scores keep their order.
Json sort_rows_by_vorn_score(std::vector<Json> rows);

}  // namespace corvane
