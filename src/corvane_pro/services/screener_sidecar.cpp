/*
 * Keeps a scan's screener figures in a JSON file beside its payload and hands them back only for a
 * payload with the same generated_at. Writing builds the document from the payload's identity and
 * the figure table; reading recomputes that identity and compares it. Format, version and time
 * must all match, while the row count is stored but not compared.
 */
#include "corvane_pro/services/screener_sidecar.h"

#include <system_error>

#include "corvane_pro/services/vorncore_payload.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// What a sidecar records of its payload: the scan's time (which ties the two together) and
// the row count (for a reader's information).
Json payload_identity(const Json& payload) {
    Json identity = Json::object();
    const bool object = payload.is_object();
    // A payload without a time gets null here, which screener_figures_of refuses to match.
    identity["generated_at"] = object && payload.contains("generated_at") ? payload["generated_at"] : Json(nullptr);
    const bool has_rows = object && payload.contains("scanner_results") && payload["scanner_results"].is_array();
    identity["row_count"] = has_rows ? payload["scanner_results"].size() : 0;
    return identity;
}

}  // namespace

fs::path screener_sidecar_path(const fs::path& payload_path) {
    fs::path sidecar = payload_path;
    // Only the last extension is replaced, so the ".live" in "vorncore.live.json" stays.
    sidecar.replace_extension(".screener.json");
    return sidecar;
}

Json screener_sidecar_document(const Json& payload, const ScreenerFigureTable& figures) {
    const Json identity = payload_identity(payload);
    Json document = Json::object();
    document["format"] = SCREENER_SIDECAR_FORMAT;
    document["version"] = SCREENER_SIDECAR_VERSION;
    document["generated_at"] = identity["generated_at"];
    document["row_count"] = identity["row_count"];
    Json symbols = Json::object();
    for (const auto& [symbol, entry] : figures) symbols[symbol] = figures_to_json(entry);
    document["symbols"] = std::move(symbols);
    return document;
}

ScreenerFigureTable screener_figures_of(const Json& document, const Json& payload) {
    // The object test must come first, since value() throws on other JSON types. A missing key
    // reads as null, which equals neither constant.
    if (!document.is_object() || document.value("format", Json()) != SCREENER_SIDECAR_FORMAT ||
        document.value("version", Json()) != SCREENER_SIDECAR_VERSION)
        return {};
    // The null test below is needed because two missing times would compare equal and tie
    // unrelated files together.
    const Json identity = payload_identity(payload);
    // One scan, one time: a Watchlist Activity view of the scan (fewer rows, the same time)
    // finds its rows' figures by symbol.
    if (identity["generated_at"].is_null() || document.value("generated_at", Json()) != identity["generated_at"])
        return {};
    const auto symbols = document.find("symbols");
    if (symbols == document.end() || !symbols->is_object()) return {};
    ScreenerFigureTable figures;
    for (const auto& [symbol, entry] : symbols->items()) figures.emplace(symbol, figures_from_json(entry));
    return figures;
}

void write_payload_with_figures(const fs::path& payload_path, const Json& payload, const ScreenerFigureTable& figures) {
    // If this write throws, the old payload stays untouched. If only the payload write fails, the
    // old payload finds a sidecar with another scan's time and reads as having no figures.
    write_json_atomic(screener_sidecar_path(payload_path), screener_sidecar_document(payload, figures));
    write_payload_file(payload_path, payload);
}

ScreenerFigureTable read_screener_figures(const fs::path& payload_path, const Json& payload) {
    const fs::path sidecar = screener_sidecar_path(payload_path);
    std::error_code error;
    // With the error_code overload a failed lookup does not throw; it counts as no sidecar and
    // gives empty figures without a warning.
    if (!fs::exists(sidecar, error)) return {};
    try {
        // The try covers parsing and converting the figures too, so one entry that throws empties
        // the whole table, not just its own row.
        return screener_figures_of(read_json_file(sidecar), payload);
    } catch (const std::exception& failure) {
        get_logger("corvane_pro.screener").warning("Screener figures unreadable, columns left empty: {}",
                                                   std::string(failure.what()));
        return {};
    }
}

}  // namespace corvane
