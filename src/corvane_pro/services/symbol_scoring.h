// Per-symbol scoring of a live scan: the current price chosen from the live snapshot, whether
// it must be flagged for verification, and the raw scanner row (averages, returns, base scores,
// flags, timeframe readings) built from the symbol's cached daily bars. The scanner's
// `_score_symbol`, `_snapshot_price`, `_parse_market_timestamp`, `_price_is_stale`, `_sma` and
// `_period_return` are these functions. All pure; a SymbolScorer is immutable once built and
// may be used from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr std::size_t MIN_SCORING_CLOSES = 30;
inline constexpr std::size_t PRICE_SERIES_LENGTH = 18;
inline constexpr std::chrono::minutes STALE_PRICE_AGE{10};
inline constexpr std::chrono::minutes DELAYED_STALE_PRICE_AGE{25};
// How far ahead of this computer's clock a trade may be dated (the two clocks differ a little).
inline constexpr std::chrono::minutes FUTURE_TRADE_ALLOWANCE{5};
inline constexpr const char* DELAYED_SIP_FEED = "delayed_sip";
inline constexpr const char* UNKNOWN_FEED = "unknown";
inline constexpr const char* STALE_PRICE_STATUS = "STALE \u2014 VERIFY";
inline constexpr const char* REPORTED_PRICE_STATUS = "As reported";

struct SnapshotPrice {
    double price = 0.0;
    std::string as_of;  // the chosen source's `t`, exactly as received

    bool operator==(const SnapshotPrice&) const = default;
};

// The live price of a snapshot object (nullptr or a non-object: no snapshot). The latest timed
// source among the trade, minute bar and daily bar wins, ties and untimed sources going by that
// priority; sources without a price above zero are skipped. {0.0, ""} when none is usable.
SnapshotPrice snapshot_price(const Json* snapshot);

// Whether a price stamped `timestamp` must be verified at `now` with the scan's `feed`:
// never for a missing or unreadable stamp or outside New York regular hours; otherwise when it
// is older than 25 minutes on the delayed SIP feed or 10 minutes on any other (or no) feed.
// A stamp more than FUTURE_TRADE_ALLOWANCE ahead of `now` always must be verified.
bool price_is_stale(std::string_view timestamp, MarketTime now, const std::optional<std::string>& feed);

// The mean of the last `period` values (of all when fewer); 0.0 for none.
double sma(std::span<const double> values, std::size_t period);

// current ÷ the value `sessions` + 1 places from the end (the first value when there are not
// more than `sessions`) − 1; 0.0 without values, without a positive price or anchor.
double period_return(std::span<const double> values, double current, std::size_t sessions);

struct Timeframes {
    int daily = 0;
    int four_hour = 0;
    int one_hour = 0;

    bool operator==(const Timeframes&) const = default;
};

// The scanner row's values before rounding for the row (prices and averages exact).
struct SymbolScore {
    std::string symbol;
    double price = 0.0;
    std::string data_feed;
    std::string data_feed_label;
    std::string price_as_of;
    bool price_stale = false;
    std::size_t history_sessions = 0;
    double sma20 = 0.0;
    double sma50 = 0.0;
    std::optional<double> sma200;
    int sma200_trend_adjustment = 0;
    double return20 = 0.0;
    double return60 = 0.0;
    int relative_strength = 0;
    int volume_score = 0;
    int trend_score = 0;
    int setup_quality = 0;
    bool extended = false;
    bool breakout_ready = false;
    bool institutional_accumulation = false;
    std::vector<double> price_series;  // the last 18 closes, unrounded
    Timeframes timeframes;

    // The raw scanner row: its 25 keys in order, decimals rounded half to even.
    Json to_row() const;

    bool operator==(const SymbolScore&) const = default;
};

// Scores the symbols of one scan: the feed, its label and the moment rows are judged at are
// the same for every row, so the New York session is looked up once.
class SymbolScorer final {
public:
    SymbolScorer(std::optional<std::string> feed, std::string feed_label, MarketTime now);

    // Nothing when the bars hold fewer than 30 positive closes.
    std::optional<SymbolScore> score(const std::string& symbol, const BarSeries& bars, const Json* snapshot) const;
    std::optional<Json> score_symbol(const std::string& symbol, const BarSeries& bars, const Json* snapshot) const;

    bool price_is_stale(std::string_view timestamp) const;

private:
    std::optional<std::string> m_feed;
    std::string m_feed_label;
    MarketTime m_now;
    bool m_regular_hours;
    std::chrono::minutes m_allowed_age;
};

// One row on its own (builds a scorer for the call).
std::optional<Json> score_symbol(const std::string& symbol, const BarSeries& bars, const Json* snapshot,
                                 const std::optional<std::string>& feed, const std::string& feed_label, MarketTime now);

}  // namespace corvane
