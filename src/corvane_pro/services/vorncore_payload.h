// The VornCore payload: the raw JSON result of a scan, in its full form (a full-exchange scan)
// and its Corvane List form. Writers assemble it with every key in its place; readers look keys
// up by name and state what a payload that did not come from a scan (the shipped sample, a file
// of an older release) must hold. Pure functions and file helpers; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/services/market_snapshot.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr const char* PAYLOAD_USER_NAME = "Tobren";
inline constexpr const char* MARKET_DATA_PROVIDER = "Alpaca";
inline constexpr const char* MARKET_DATA_DISCLAIMER =
    "Prices and analytical results reflect the Alpaca market data available when the scan was performed and may "
    "differ from current quotations. Verify the current price with your broker before making a trading decision.";
inline constexpr const char* FAVORITES_SCAN_TYPE = "portfolio_favorites";
inline constexpr const char* FAVORITES_MARKET_NAME = "Corvane List";

// A payload that lacks what its reader needs; the message names the key ("market.breadth_pct").
class VornCorePayloadError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The history synchronisation's details, the last nine keys of `market_data`.
struct HistoryCacheDetails {
    std::string historical_feed;
    std::string historical_cache_mode;
    std::int64_t historical_foundation_days = 320;
    std::string historical_adjustment = "split";
    std::int64_t historical_cache_rows_updated = 0;
    std::int64_t historical_symbols_qualified = 0;
    double historical_coverage_pct = 0.0;
    std::int64_t sma200_symbols_qualified = 0;
    double sma200_coverage_pct = 0.0;

    bool operator==(const HistoryCacheDetails&) const = default;
};

// Provenance of the prices, the first eight keys of `market_data`.
struct PriceProvenance {
    std::string provider = MARKET_DATA_PROVIDER;
    std::string feed = "unknown";
    std::string feed_label;
    std::string scan_completed_at;
    std::string latest_price_as_of;
    std::string oldest_price_as_of;
    std::int64_t stale_price_count = 0;
    std::string disclaimer = MARKET_DATA_DISCLAIMER;

    bool operator==(const PriceProvenance&) const = default;
};

struct MarketDataSection {
    PriceProvenance prices;
    HistoryCacheDetails history;

    Json to_json() const;
    // By name; a missing key keeps its default, so older payloads read as far as they go.
    static MarketDataSection from_json(const Json& section);

    bool operator==(const MarketDataSection&) const = default;
};

// The scanner's `_market_data_metadata`: the feed (`unknown` without one), its label, the
// completion time, the newest and oldest readable `price_as_of` of the rows (their own texts;
// the first row wins among equal times) and the count of rows flagged stale.
PriceProvenance market_data_metadata(const Json& rows, const std::optional<std::string>& feed,
                                     const std::string& feed_label, const std::string& completed_at);

// The scan's own figures in the full payload's `market`.
struct ScanFigures {
    std::int64_t universe_symbols_checked = 0;
    std::int64_t price_volume_candidates = 0;
    double scan_min_price = 0.0;
    std::optional<double> scan_max_price;  // none: no maximum (written as null)

    bool operator==(const ScanFigures&) const = default;
};

struct FullPayloadParts {
    std::string generated_at;  // also the snapshot's update time and `scan_completed_at`
    MarketSnapshot snapshot;
    Json rows = Json::array();  // scored rows, highest `vorn_score` first
    ScanFigures figures;
    MarketDataSection market_data;

    bool operator==(const FullPayloadParts&) const = default;
};

struct FavoritesPayloadParts {
    std::string generated_at;
    std::vector<std::string> requested_symbols;  // valid, de-duplicated, upper-cased, list order
    Json rows = Json::array();                   // scored rows, highest `vorn_score` first
    MarketDataSection market_data;

    bool operator==(const FavoritesPayloadParts&) const = default;
};

// The full payload: the market map of the snapshot with the scan's figures and counts
// (`new_highs`: rows breakout-ready, `new_lows`: rows with a trend score below 35), the copies of
// `market_data`, the sectors, the rows and the empty portfolio.
Json assemble_full_payload(const FullPayloadParts& parts);

// The Corvane List payload. Rows are numbered in `rank` from 1 in their order; the unavailable
// symbols are the requested ones without a row.
Json assemble_favorites_payload(const FavoritesPayloadParts& parts);

// The parts a payload of our own was assembled from (assembling them again gives the same
// payload). Keys are looked up by name; missing ones keep their defaults.
FullPayloadParts read_full_payload(const Json& payload);
FavoritesPayloadParts read_favorites_payload(const Json& payload);

bool is_favorites_payload(const Json& payload);

// What the briefing needs of any payload: `generated_at` in ISO 8601, `user_name`, `market` with
// `name`, `stocks_analyzed` and the seven numeric readings, `portfolio` with its four keys and
// complete holdings, and well-formed rows when there are any. Throws VornCorePayloadError.
void require_briefing_fields(const Json& payload);

// What every reader needs of a scanner row: `symbol`, `setup_quality` and `price_series`.
void require_row_fields(const Json& row, const std::string& where = "scanner_results");

// `sectors` and `scanner_results`, an empty list when missing or null.
Json payload_sectors(const Json& payload);
Json payload_rows(const Json& payload);

// The file text (2-space indentation, ASCII with \u escapes) and the file itself, replaced in one
// step through "{name}.tmp".
std::string payload_text(const Json& payload);
void write_payload_file(const std::filesystem::path& path, const Json& payload);
Json read_payload_file(const std::filesystem::path& path);  // throws JsonFileError

}  // namespace corvane
