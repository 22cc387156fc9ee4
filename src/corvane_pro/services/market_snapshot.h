// The exchange-wide reading of the market built from the daily history of every symbol in the
// selected universe (never only the scan's candidates), and the two headline numbers derived
// from any market map: Verire Vivev (`market_pulse`) and Rizuzer Uzavazediz
// (`trading_confidence`). Stateless; any thread.
#pragma once

#include <QDateTime>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr const char* FULL_EXCHANGE_SCOPE = "full_exchange";
inline constexpr const char* BROAD_MARKET_SECTOR = "Broad Market";
inline constexpr std::size_t MAX_SNAPSHOT_SECTORS = 5;
inline constexpr std::size_t MIN_SNAPSHOT_CLOSES = 30;

// An unusable universe or a market map that cannot be scored; the message is the text shown.
class MarketSnapshotError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct MarketSnapshot {
    Json market;   // the market map, keys in order (name ... institutional_participation_score)
    Json sectors;  // up to five {name, relative_strength, breadth_pct}, strongest first

    bool operator==(const MarketSnapshot&) const = default;
};

using AssetNames = std::unordered_map<std::string, std::string>;  // symbol -> asset name

class MarketSnapshotService final {
public:
    // Reads every universe symbol's bars in universe order; symbols with fewer than 30 positive
    // closes are skipped. `generated_at` defaults to now in local time. Throws
    // MarketSnapshotError "No full-exchange history was usable for {market name}." when no
    // symbol is usable.
    MarketSnapshot build(const std::string& market_name, const std::vector<std::string>& symbols,
                         const BarHistory& bars, const AssetNames& asset_names = {},
                         const std::optional<QDateTime>& generated_at = std::nullopt) const;

    // The components and totals read `breadth_pct`, `above_20dma_pct`, `above_50dma_pct`,
    // `up_volume_pct`, `index_trend_score`, `institutional_participation_score` and
    // `volatility_index`; a missing or non-numeric one throws MarketSnapshotError naming it.
    Json pulse_components(const Json& market) const;
    Json confidence_components(const Json& market) const;
    int market_pulse(const Json& market) const;
    int trading_confidence(const Json& market) const;

    // The sector of an asset name by keyword, "Broad Market" when nothing matches.
    static std::string guess_sector(const std::string& asset_name);
};

}  // namespace corvane
