// The texts a results window shows above its table and the names it suggests for saved
// copies, derived from the payload alone: a full scan, a Watchlist Activity view (a filtered
// full scan) or a Corvane List scan. Pure functions; GUI thread in practice, any thread works.
#pragma once

#include <QString>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// What kind of payload a results window shows. A payload may be both (never from a scan).
struct ResultsPayloadKind {
    bool corvane_list = false;   // "scan_type" is "portfolio_favorites"
    bool activity_view = false;  // a non-empty "activity_view"
    bool since_last_scan = false;  // the changes since the last scan: "activity_view" "since_last_scan"

    static ResultsPayloadKind of(const Json& payload);
    bool full_scan() const { return !corvane_list && !activity_view; }
    bool operator==(const ResultsPayloadKind&) const = default;
};

QString results_window_title(const Json& payload);

// "{rows} analyzed candidates from {total} exchange symbols" and its two other forms.
QString results_summary_text(const Json& payload);

// "MARKET DATA: {feed}  •  SCAN COMPLETED: {time}", with the stale-price warning when any.
QString data_status_text(const Json& payload);

QString results_disclaimer_text(const Json& payload);

inline constexpr const char* RESULTS_HINT =
    "Tip: Double-click a stock symbol for full review. Click TradingView \u2197 to open its external chart.";

// "No usable scan data: A, B" for a Corvane List payload that lists unavailable symbols;
// empty text for every other payload.
QString unavailable_symbols_text(const Json& payload);

// The suggested file name without extension for a saved copy.
QString results_copy_stem(const Json& payload);

// The chosen name with `extension` (".xlsx") appended unless it already ends in it in any
// letter case.
QString with_extension(const QString& path, const QString& extension);

}  // namespace corvane
