// The live scanner's history synchronisation: brings the daily-bar cache of one feed up to
// date with as few requests as possible and reads the scan's window back. It sends its
// requests through the scan's request layer. _synchronize_history runs on the scan's worker
// thread (its downloads on threads of its own); _load_bar_batch on any of the scan's threads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/live_scan_error.h"
#include "corvane_pro/services/live_scan_requests.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The synchronised window of bars (symbols with bars only) and the cache details that go
// into the payload's market_data, in their order.
struct HistorySyncResult {
    BarHistory bars;
    Json details;
};

class HistorySynchronizer final {
public:
    static constexpr int HISTORY_DAYS = HISTORY_FOUNDATION_DAYS;
    static constexpr std::string_view HISTORY_ADJUSTMENT = corvane::HISTORY_ADJUSTMENT;
    static constexpr std::size_t BAR_BATCH = 75;
    static constexpr std::size_t INCREMENTAL_BAR_BATCH = 200;
    static constexpr int CACHE_OVERLAP_DAYS = 7;
    static constexpr int MAX_BAR_ROWS = 10000;
    static constexpr double MIN_HISTORY_COVERAGE = 0.9;
    static constexpr std::size_t MIN_HISTORY_BARS = 30;
    static constexpr std::size_t SMA200_BARS = 200;

    // Both must outlive the synchroniser.
    HistorySynchronizer(MarketDataRequests& requests, HistoricalBarCache& cache);

    // The cache brought up to date for the symbols (first download, one-time upgrade or
    // catch-up, and repairs of re-adjusted histories) and the window read back. Progress runs
    // from start_percent over percent_span points; mark_complete records a finished full
    // synchronisation and requires 90% of the symbols to have 30 bars.
    HistorySyncResult _synchronize_history(const std::vector<std::string>& symbols, const ScanProgress& progress,
                                           int start_percent, int percent_span, bool mark_complete);
    // Every page of one batch's bars from `start`; symbols the service rejects are isolated
    // by halving the batch and skipped.
    BarHistory _load_bar_batch(const std::vector<std::string>& symbols, const std::string& start);

private:
    // The history synchronisation on one bar feed.
    HistorySyncResult _synchronize_history_on(const std::string& feed, const std::vector<std::string>& symbols,
                                              const ScanProgress& progress, int start_percent, int percent_span,
                                              bool mark_complete);
    BarHistory _load_bar_pages(const std::vector<std::string>& symbols, const std::string& start);
    // A batch's bars with its tickers known to be refused each asked for on their own.
    BarHistory _load_beside_refused(const std::vector<std::string>& rest, const std::vector<std::string>& refused,
                                    const std::string& start);

    MarketDataRequests& m_requests;
    HistoricalBarCache& m_cache;
};

}  // namespace corvane
