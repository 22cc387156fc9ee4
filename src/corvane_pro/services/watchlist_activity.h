// The five Watchlist Activity views: filtered copies of a full-scan payload that the results
// window and the exports show. Filtering never changes the payload it is given.
// Pure functions; any thread.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct ActivityView {
    std::string_view key;
    std::string_view title;
    std::string_view summary_words;
    std::string_view export_stem;
};

inline constexpr std::array<ActivityView, 5> ACTIVITY_VIEWS{{
    {"all", "Ranked Scan Results", "ranked scan results", "Ranked_Scan_Results"},
    {"ready", "Breakout-Ready Stocks", "breakout-ready stocks", "Breakout_Ready"},
    {"watch", "Awaiting Confirmation", "stocks awaiting confirmation", "Awaiting_Confirmation"},
    {"wait", "Wait for Reset", "stocks waiting for a reset", "Wait_For_Reset"},
    {"accumulation", "Showing Accumulation", "stocks showing accumulation", "Showing_Accumulation"},
}};

// A view key that is not in ACTIVITY_VIEWS: "Unknown Watchlist Activity view: {key}".
class WatchlistActivityError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The view of that exact key, or nullptr.
const ActivityView* find_activity_view(std::string_view key);

// Whether a scanner row belongs to the view (exact, case-sensitive comparisons).
bool activity_view_keeps(const ActivityView& view, const Json& row);

// A copy of the payload whose "scanner_results" holds only the view's rows, in payload order,
// with "activity_view", "activity_view_title", "activity_export_stem" and
// "activity_view_summary" added. Throws WatchlistActivityError for an unknown key.
Json filter_watchlist_activity(const Json& payload, std::string_view view_key);

}  // namespace corvane
