// The daily chart of one symbol as the chart widget shows it: its sessions read from cached
// bars (trading days only, so the time axis has no weekend gaps), the simple moving averages
// the scoring uses, the levels a scan row makes explicit, and the texts the chart shows or
// lists (readout, description). Pure values and functions; safe on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The least number of sessions a chart is drawn for; fewer shows a plain message instead.
inline constexpr std::size_t MIN_CHART_SESSIONS = 30;
// Sessions in a year of trading days (the 52-week high's look-back).
inline constexpr std::size_t SESSIONS_PER_YEAR = 252;

struct ChartSession {
    std::string date;  // "2026-12-18", the bar's trading day
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    double volume = 0.0;

    bool operator==(const ChartSession&) const = default;
};

// One moving average: a value per session, none until the period has that many closes.
struct MovingAverage {
    std::size_t period = 0;
    std::vector<std::optional<double>> values;

    bool has_values() const;
    bool operator==(const MovingAverage&) const = default;
};

// A horizontal level drawn across the price pane with its label.
struct ChartLevel {
    enum class Kind { YearHigh, Breakout };
    Kind kind = Kind::YearHigh;
    double price = 0.0;
    std::string label;  // "52-week high 123.45"

    bool operator==(const ChartLevel&) const = default;
};

struct DailyChart {
    std::string symbol;
    std::vector<ChartSession> sessions;   // oldest first
    std::vector<MovingAverage> averages;  // SMA 20, 50, 200
    std::vector<ChartLevel> levels;
    bool scan_price = false;  // the last close is the scan row's price (see apply_scan_price)

    bool drawable() const { return sessions.size() >= MIN_CHART_SESSIONS; }
    bool operator==(const DailyChart&) const = default;
};

// The sessions of cached bars in time order: bars whose close is above zero (those the scoring
// reads), with a missing open, high or low taken from the close and a missing volume as 0.
std::vector<ChartSession> chart_sessions(const BarSeries& bars);

// The scoring's simple moving average at every session that has `period` closes behind it.
MovingAverage moving_average(const std::vector<ChartSession>& sessions, std::size_t period);

// The levels of a scan row over these sessions: the 52-week high (highest high of the last
// 252 sessions), and, when the row is breakout-ready, the breakout level the scoring judged it
// by (the highest high of the 20 sessions before the last). `row` may be null.
std::vector<ChartLevel> chart_levels(const std::vector<ChartSession>& sessions, const Json& row);

// The scan row's price as the last session's close (its range widened to hold it), as the
// scoring judged the row, so the chart's last price and averages are the row's. Only when the
// row counted exactly these sessions (`history_sessions`): once a later scan has added bars,
// the row's price belongs to an older session and the cached bars are shown as they are. A
// price that is the last close rounded to cents leaves the close exact. True when applied.
bool apply_scan_price(std::vector<ChartSession>& sessions, const Json& row);

// The whole chart of one symbol: sessions (with the row's price applied), the three averages,
// the row's levels.
DailyChart build_daily_chart(const std::string& symbol, const BarSeries& bars, const Json& row = Json());

// Prices as the chart writes them: two decimals from 1 up, four below ("0.4321").
std::string chart_price_text(double price);
// Volumes shortened: "950", "12.3K", "4.56M", "1.20B".
std::string chart_volume_text(double volume);

// The crosshair's readout of one session: "2026-12-18  O 12.10  H 12.80  L 12.05  C 12.55
// V 1.23M  +1.71%", the change from the previous session's close ("—" for the first).
std::string chart_readout_text(const std::vector<ChartSession>& sessions, std::size_t index);

// "JROJ daily candles, 2026-03-02 to 2026-12-18, 200 sessions; SMA 20, 50, 200" for the
// sessions first..first+count-1; the averages listed are those with a value in that span.
std::string chart_description(const DailyChart& chart, std::size_t first, std::size_t count, bool candles);

}  // namespace corvane
