// The screener figures of one symbol: the numbers traders filter on (change and gap on the
// day, volume and its averages, relative volume, distance from the 52-week range and from the
// moving averages, ATR %) and the company's name and sector. They are worked out at scan time
// from what the scan already holds (the snapshot's daily and previous daily bar, the cached
// window of daily bars, the asset list's name) and kept beside the payload, never inside it.
// A figure that cannot be worked out exactly is absent, never guessed. Stateless; any thread.
//
// Definitions (percentages are in percent: 2.5 means 2.5 %):
//   change_pct        = (daily close ÷ previous daily close − 1) × 100, both from the snapshot
//   gap_pct           = (daily open ÷ previous daily close − 1) × 100, both from the snapshot
//   volume            = the snapshot's daily bar volume
//   avg_volume_20/50  = mean volume of the last 20 / 50 cached sessions before the snapshot's
//                       session (all cached sessions when it has none); needs 20 / 50 sessions
//   relative_volume   = volume ÷ avg_volume_20, only when the snapshot and the cached bars
//                       come from the same feed
//   from_52w_high_pct = (price ÷ highest high of the last 252 sessions − 1) × 100 (all of
//                       them when fewer); the sessions are the cached ones before the
//                       snapshot's session, then the snapshot's daily bar
//   from_52w_low_pct  = (price ÷ lowest low of those sessions − 1) × 100
//   atr_pct           = mean true range of the last 14 of those sessions ÷ price × 100; true
//                       range = max(high − low, |high − previous close|, |low − previous close|);
//                       needs 15 sessions
//   from_smaN_pct     = (price ÷ mean close of the last N of those sessions − 1) × 100, for N
//                       = 20, 50, 200; needs N sessions
// "price" is the scanner row's price. Sessions with a missing or non-positive value needed
// by a figure leave that figure absent.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct ScreenerFigures {
    std::string company_name;  // the asset list's name; empty when unknown
    std::string sector;        // the market snapshot's sector of that name
    std::optional<double> change_pct;
    std::optional<double> gap_pct;
    std::optional<double> volume;
    std::optional<double> avg_volume_20;
    std::optional<double> avg_volume_50;
    std::optional<double> relative_volume;
    std::optional<double> from_52w_high_pct;
    std::optional<double> from_52w_low_pct;
    std::optional<double> atr_pct;
    std::optional<double> from_sma20_pct;
    std::optional<double> from_sma50_pct;
    std::optional<double> from_sma200_pct;

    bool operator==(const ScreenerFigures&) const = default;
};

// The figures' keys, in their order (also their JSON keys).
inline constexpr std::string_view SCREENER_FIGURE_KEYS[] = {
    "company_name",     "sector",           "change_pct",        "gap_pct",          "volume",
    "avg_volume_20",    "avg_volume_50",    "relative_volume",   "from_52w_high_pct", "from_52w_low_pct",
    "atr_pct",          "from_sma20_pct",   "from_sma50_pct",    "from_sma200_pct",
};

inline constexpr std::size_t FIGURE_52W_SESSIONS = 252;
inline constexpr std::size_t FIGURE_ATR_SESSIONS = 14;

// symbol -> figures
using ScreenerFigureTable = std::map<std::string, ScreenerFigures, std::less<>>;

// What one symbol's figures are worked out from.
struct ScreenerFigureInputs {
    std::string company_name;              // the asset list's name (empty when unknown)
    const BarSeries* bars = nullptr;       // the cached window in time order (nullptr: none)
    const Json* snapshot = nullptr;        // the symbol's snapshot object (nullptr: none)
    std::optional<double> price;           // the scanner row's price
    bool same_volume_feed = true;          // the snapshot's feed is the cached bars' feed
};

class ScreenerFigureEngine final {
public:
    ScreenerFigures analyze(const ScreenerFigureInputs& inputs) const;
};

// The value under a figure key: text for the name and sector, a number or null for the rest;
// null for an unknown key.
Json figure_value(const ScreenerFigures& figures, std::string_view key);

// Figures as a JSON object in key order (absent numbers as null), and back. Reading is
// lenient: a missing or malformed value is absent.
Json figures_to_json(const ScreenerFigures& figures);
ScreenerFigures figures_from_json(const Json& object);

}  // namespace corvane
