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
// renamed into place, so the previous copy is always whole. Call it just before the new payload
// is written. Throws std::filesystem::filesystem_error when the copy cannot be made.
void retain_previous_payload(const std::filesystem::path& payload_file);

}  // namespace corvane

#include <optional>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The previous copy of the payload file, or nothing when there is none or it cannot be read
// (a first scan has nothing to compare with; a damaged copy only costs the comparison).
std::optional<Json> read_previous_payload(const std::filesystem::path& payload_file);

}  // namespace corvane
