// The previous payload of a market (or of the Corvane List), kept beside the current one when a
// new scan is published, so that the two can be compared. Any thread; one publisher at a time
// (the scan lock).
#pragma once

#include <filesystem>

namespace corvane {

// "vorncore.nasdaq.live.json" -> "vorncore.nasdaq.previous.json";
// "portfolio_favorites_scan.json" -> "portfolio_favorites_scan.previous.json".
std::filesystem::path previous_payload_path(const std::filesystem::path& payload_file);

// Copies the payload file, when there is one, over its previous copy through a temporary file
// renamed into place, so the previous copy is always whole; its screener figures go with it.
// Call it just before the new payload is written. Throws std::filesystem::filesystem_error when the copy cannot be made.
void retain_previous_payload(const std::filesystem::path& payload_file);

}  // namespace corvane

#include <optional>

#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/services/scan_changes.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The previous copy of the payload file, or nothing when there is none or it cannot be read
// (a first scan has nothing to compare with; a damaged copy only costs the comparison).
std::optional<Json> read_previous_payload(const std::filesystem::path& payload_file);

// The changes from the scan saved in `previous_file` to the one saved in `current_file` (the
// payloads as read from them), new 52-week highs included where both scans have their screener
// figures beside them. The one comparison of the window and the command line.
std::vector<ScanChange> compare_saved_scans(const std::filesystem::path& previous_file, const Json& previous,
                                            const std::filesystem::path& current_file, const Json& current);

// Symbols whose price stands at (or above) the highest high of their 52-week window; nothing
// from `before` means the previous scan had no figures, and then no high counts as new.
FiftyTwoWeekHighs fifty_two_week_highs(const ScreenerFigureTable& now, const ScreenerFigureTable& before);

}  // namespace corvane
