/*
 * Narrows a scan payload to the rows of one view and adds the texts that describe the result. The
 * key is resolved first, so an unknown one throws before the payload is read; each row is then
 * tested against the view, and a new payload is built around the rows that passed.
 */
#include "corvane_pro/services/watchlist_activity.h"

#include <fmt/format.h>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

bool text_equals(const Json& row, const char* key, std::string_view expected) {
    if (!row.is_object()) return false;
    const auto found = row.find(key);
    // The string check must come before `get_ref`, which throws on another type; a missing or null
    // field therefore simply does not match.
    return found != row.end() && found->is_string() && found->get_ref<const std::string&>() == expected;
}

}  // namespace

const ActivityView* find_activity_view(std::string_view key) {
    for (const ActivityView& view : ACTIVITY_VIEWS)
        if (view.key == key) return &view;
    return nullptr;
}

bool activity_view_keeps(const ActivityView& view, const Json& row) {
    if (view.key == "all") return true;
    if (view.key == "ready") return text_equals(row, "entry_status", "Ready");
    if (view.key == "watch") return text_equals(row, "entry_status", "Watch");
    if (view.key == "wait") return text_equals(row, "entry_status", "Wait");
    // Every key not handled above ends here, so a view added to ACTIVITY_VIEWS needs its own
    // branch or it keeps the accumulation rows.
    return text_equals(row, "institutional_activity_label", "Accumulation") ||
           text_equals(row, "institutional_activity_label", "Strong Accumulation");
}

Json filter_watchlist_activity(const Json& payload, std::string_view view_key) {
    const ActivityView* view = find_activity_view(view_key);
    if (view == nullptr) throw WatchlistActivityError(fmt::format("Unknown Watchlist Activity view: {}", view_key));

    // Stands in when the payload has no row array, so the loop and the total below work on zero
    // rows.
    static const Json no_rows = Json::array();
    const Json* rows = &no_rows;
    if (payload.is_object()) {
        const auto found = payload.find("scanner_results");
        if (found != payload.end() && found->is_array()) rows = &*found;
    }
    Json kept = Json::array();
    for (const Json& row : *rows)
        if (activity_view_keeps(*view, row)) kept.push_back(row);
    // Counted before `kept` is moved from, as the summary needs the number afterwards.
    const std::int64_t kept_count = static_cast<std::int64_t>(kept.size());

    // Rebuilt key by key so the full row list is never copied just to be replaced.
    Json filtered = Json::object();
    if (payload.is_object()) {
        for (auto it = payload.begin(); it != payload.end(); ++it) {
            if (it.key() == "scanner_results")
                filtered[it.key()] = std::move(kept);
            else
                filtered[it.key()] = it.value();
        }
    }
    // Covers a payload without the key; otherwise the loop has already moved `kept` into place.
    if (!filtered.contains("scanner_results")) filtered["scanner_results"] = std::move(kept);
    filtered["activity_view"] = std::string(view->key);
    filtered["activity_view_title"] = std::string(view->title);
    filtered["activity_export_stem"] = std::string(view->export_stem);
    // The total comes from the unfiltered list: 3 ready rows out of 40 give "3 breakout-ready
    // stocks from 40 total ranked scan results".
    filtered["activity_view_summary"] =
        fmt::format("{} {} from {} total ranked scan results", format_thousands(kept_count), view->summary_words,
                    format_thousands(static_cast<std::int64_t>(rows->size())));
    return filtered;
}

}  // namespace corvane
