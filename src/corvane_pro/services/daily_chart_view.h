// What part of a daily chart is on screen and where everything goes: the visible sessions
// (ranges, zoom, pan), the price and volume scales with their ticks, the date ticks, and the
// panes of a widget of a given size with the mappings between sessions, prices and pixels.
// The chart widget paints exactly what a ChartFrame says. Pure values and functions; safe on
// any thread.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/services/daily_chart.h"

namespace corvane {

enum class ChartRange { OneMonth, ThreeMonths, SixMonths, OneYear, All };
inline constexpr std::array<ChartRange, 5> CHART_RANGES = {ChartRange::OneMonth, ChartRange::ThreeMonths,
                                                           ChartRange::SixMonths, ChartRange::OneYear, ChartRange::All};
// "1M", "3M", "6M", "1Y", "All"; from_text throws std::invalid_argument on anything else.
std::string to_text(ChartRange range);
ChartRange chart_range_from_text(std::string_view text);

// The fewest sessions a zoom shows.
inline constexpr std::size_t MIN_VISIBLE_SESSIONS = 10;

// The visible sessions: `count` of them from `first`.
struct ChartWindow {
    std::size_t first = 0;
    std::size_t count = 0;

    std::size_t last() const { return first + count - 1; }  // with count > 0
    bool operator==(const ChartWindow&) const = default;
};

// The sessions of the range ending at the last session: those dated after the last session's
// date less the range's months (1, 3, 6, 12), at least MIN_VISIBLE_SESSIONS; All is every one.
ChartWindow range_window(const std::vector<ChartSession>& sessions, ChartRange range);

// The window scaled by `factor` (below 1 zooms in) around the session at `anchor` (0 the left
// edge, 1 the right edge), which stays where it is; kept inside 0..total and at least
// MIN_VISIBLE_SESSIONS wide (or all of them).
ChartWindow zoomed(ChartWindow window, std::size_t total, double factor, double anchor);
// The window moved by `sessions` (positive: later), stopping at either end.
ChartWindow panned(ChartWindow window, std::size_t total, long sessions);

// Round tick values covering low..high: steps of 1, 2, 2.5 or 5 times a power of ten, at most
// `max_ticks` of them, every one inside low..high.
std::vector<double> nice_ticks(double low, double high, int max_ticks);
// The decimals a tick label needs for the ticks' step (at least 2 for prices).
int tick_decimals(const std::vector<double>& ticks);

struct DateTick {
    std::size_t index = 0;  // session index
    std::string label;      // "Mar", "2027" on a new year, or "Mar 2" for weekly ticks

    bool operator==(const DateTick&) const = default;
};

// Ticks on the first visible session of each week, two weeks, month, quarter or half-year:
// the finest step whose ticks are at least `min_spacing` pixels apart on average with
// `slot` pixels per session. Month-or-longer ticks read "Mar" ("2027" in January); weekly ones
// "Mar 2". A first partial period gets no tick.
std::vector<DateTick> date_ticks(const std::vector<ChartSession>& sessions, ChartWindow window, double slot,
                                 double min_spacing = 72.0);

// Fixed room around the panes, in pixels.
struct ChartMargins {
    double readout = 22.0;       // the readout line above the price pane
    double price_axis = 66.0;    // price labels right of the panes
    double date_axis = 22.0;     // date labels below the volume pane
    double pane_gap = 8.0;       // between the price and the volume pane
    double volume_share = 0.22;  // of the height both panes share
    double min_volume = 36.0;
};

// Everything the widget draws, placed.
struct ChartFrame {
    QRectF price_pane;
    QRectF volume_pane;
    ChartWindow window;
    double price_low = 0.0;
    double price_high = 1.0;
    double volume_high = 1.0;
    std::vector<double> price_ticks;
    int price_decimals = 2;
    std::vector<double> volume_ticks;
    std::vector<DateTick> date_ticks;

    // Pixels per session.
    double slot() const;
    // The centre of a session's slot.
    double x_of(std::size_t index) const;
    double y_of_price(double price) const;
    double y_of_volume(double volume) const;
    // The price at a height of the price pane.
    double price_at(double y) const;
    // The visible session under a horizontal position, clamped to the visible ones; nothing
    // outside the panes' width or without sessions.
    std::optional<std::size_t> session_at(double x) const;
};

// The frame of the chart's window in a widget of `size`. The price scale covers the visible
// highs and lows with 5% room above and below (a level outside it is not drawn); the volume
// scale runs from 0 to the highest visible volume.
ChartFrame chart_frame(const DailyChart& chart, ChartWindow window, QSizeF size, const ChartMargins& margins = {});

}  // namespace corvane
