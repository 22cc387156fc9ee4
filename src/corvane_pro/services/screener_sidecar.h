// The screener figures' file beside a payload file: "vorncore.live.json" has its figures in
// "vorncore.live.screener.json". The payload itself is never changed. The sidecar names the
// payload's `generated_at` (and row count), so figures left from another scan are never shown
// for this one: a missing, damaged or mismatched sidecar reads as no figures (empty columns).
// A view of the same scan (a Watchlist Activity copy with fewer rows) reads its rows' figures.
// Pure functions and file operations; any one thread.
#pragma once

#include <filesystem>

#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr const char* SCREENER_SIDECAR_FORMAT = "corvane_screener_figures";
inline constexpr int SCREENER_SIDECAR_VERSION = 1;

// "{stem}.screener.json" next to the payload file.
std::filesystem::path screener_sidecar_path(const std::filesystem::path& payload_path);

// The sidecar document: format, version, the payload's generated_at and row count, then
// "symbols": {symbol: figures}.
Json screener_sidecar_document(const Json& payload, const ScreenerFigureTable& figures);
// The figures of a sidecar document if it belongs to this payload's scan (the same
// generated_at); empty otherwise.
ScreenerFigureTable screener_figures_of(const Json& document, const Json& payload);

// Writes the sidecar, then the payload, each atomically (the payload last, so a payload on
// disk never has an older scan's figures taken for its own: they would not match). Throws
// the file errors.
void write_payload_with_figures(const std::filesystem::path& payload_path, const Json& payload,
                                const ScreenerFigureTable& figures);

// The figures kept beside this payload's file; empty when there are none for it.
ScreenerFigureTable read_screener_figures(const std::filesystem::path& payload_path, const Json& payload);

}  // namespace corvane
