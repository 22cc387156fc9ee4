/*
 * Turns cached daily bars and an optional scan row into the values a chart is drawn from.
 * build_daily_chart runs the steps in a fixed order: bars become sessions, the row's price may
 * then replace the last close, and only after that are averages and levels computed, since both
 * read the changed sessions. Entry i of an average belongs to session i, so the session vector is
 * the common index for the rest. The text functions format prices, volumes, one session or a
 * visible span, and no state is kept between calls.
 */
#include "corvane_pro/services/daily_chart.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "corvane_pro/services/symbol_scoring.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

constexpr std::size_t AVERAGE_PERIODS[] = {20, 50, 200};
constexpr std::size_t BREAKOUT_LOOKBACK = 20;

// The negated comparison is also true for NaN, so zero, negative and missing prices all fall back
// to the close.
double or_close(double value, double close) { return is_missing(value) || !(value > 0.0) ? close : value; }

double highest_high(std::span<const ChartSession> sessions) {
    double high = 0.0;
    for (const ChartSession& session : sessions) high = std::max(high, session.high);
    return high;
}

// A null row, an absent key or a value that is not a boolean, such as 1 or "true", reads as false.
bool row_flag(const Json& row, const char* key) {
    if (!row.is_object()) return false;
    const auto found = row.find(key);
    return found != row.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

// False when the history is shorter than the period: with 150 sessions and period 200,
// moving_average fills nothing.
bool MovingAverage::has_values() const {
    return std::any_of(values.begin(), values.end(), [](const auto& value) { return value.has_value(); });
}

std::vector<ChartSession> chart_sessions(const BarSeries& bars) {
    std::vector<ChartSession> sessions;
    sessions.reserve(bars.size());
    for (const DailyBar& bar : bars) {
        if (!(bar.c > 0.0)) continue;  // a missing close (NaN) is not above zero either
        ChartSession session;
        session.date = bar.t.text().substr(0, 10);
        session.close = bar.c;
        // Open and close have to be set before the high and low, which are widened to hold both.
        // With close 10, no open, high 9.5 and low 9.8, the session ranges from 9.8 to 10.
        session.open = or_close(bar.o, bar.c);
        // The range always holds the open and the close, whatever the bar's own values say.
        session.high = std::max({or_close(bar.h, bar.c), session.open, session.close});
        session.low = std::min({or_close(bar.l, bar.c), session.open, session.close});
        session.volume = value_or_zero(bar.v);
        sessions.push_back(std::move(session));
    }
    return sessions;
}

MovingAverage moving_average(const std::vector<ChartSession>& sessions, std::size_t period) {
    // One empty slot per session up front, so the result lines up with the sessions even where no
    // average exists.
    MovingAverage average{period, std::vector<std::optional<double>>(sessions.size())};
    if (period == 0) return average;
    // The closes are copied out because sma reads a contiguous span of doubles. With period 20 the
    // loop starts at index 19, entries 0 to 18 stay empty, and each call sees closes 0 to i, none
    // later.
    std::vector<double> closes;
    closes.reserve(sessions.size());
    for (const ChartSession& session : sessions) closes.push_back(session.close);
    // The scoring's own average over the closes up to each session, so the line ends exactly
    // on the row's value.
    for (std::size_t i = period - 1; i < closes.size(); ++i)
        average.values[i] = sma(std::span<const double>(closes).first(i + 1), period);
    return average;
}

std::vector<ChartLevel> chart_levels(const std::vector<ChartSession>& sessions, const Json& row) {
    std::vector<ChartLevel> levels;
    // Without this return, an empty chart would get a year-high level of 0.00.
    if (sessions.empty()) return levels;
    const std::span<const ChartSession> all(sessions);
    // The minimum keeps last() inside the span: a history of 100 sessions takes the high of all
    // 100.
    const double year_high = highest_high(all.last(std::min(SESSIONS_PER_YEAR, sessions.size())));
    levels.push_back({ChartLevel::Kind::YearHigh, year_high, "52-week high " + chart_price_text(year_high)});
    // Needs at least 21 sessions: 20 to look back on and the last one, which is left out.
    if (row_flag(row, "breakout_ready") && sessions.size() > BREAKOUT_LOOKBACK) {
        // With 100 sessions the span starts at 79 and covers 79 to 98, so the last session's own
        // high cannot raise the level it is judged by.
        const double level = highest_high(all.subspan(sessions.size() - BREAKOUT_LOOKBACK - 1, BREAKOUT_LOOKBACK));
        levels.push_back({ChartLevel::Kind::Breakout, level, "Breakout level " + chart_price_text(level)});
    }
    return levels;
}

bool apply_scan_price(std::vector<ChartSession>& sessions, const Json& row) {
    if (sessions.empty() || !row.is_object()) return false;
    const auto price = row.find("price");
    const auto counted = row.find("history_sessions");
    if (price == row.end() || !price->is_number() || counted == row.end() || !counted->is_number_integer())
        return false;
    const double live = price->get<double>();
    // Both counts are compared as signed 64-bit values, so a negative count in the row simply
    // fails to match.
    if (!(live > 0.0) || counted->get<std::int64_t>() != static_cast<std::int64_t>(sessions.size())) return false;
    ChartSession& last = sessions.back();
    // The row's price is rounded to cents: when it is the last close's own, the close stays exact.
    if (round_to(last.close, 2) == live) return false;
    // Only a price that differs from the rounded close gets here. A close of 12.34 and high of
    // 12.60 with a row price of 12.90 become 12.90 and 12.90; open, low and volume stay the bar's.
    last.close = live;
    last.high = std::max(last.high, live);
    last.low = std::min(last.low, live);
    return true;
}

// With a null row the sessions stay as the bars gave them and the year high is the only level.
DailyChart build_daily_chart(const std::string& symbol, const BarSeries& bars, const Json& row) {
    DailyChart chart;
    chart.symbol = symbol;
    chart.sessions = chart_sessions(bars);
    chart.scan_price = apply_scan_price(chart.sessions, row);
    for (std::size_t period : AVERAGE_PERIODS) chart.averages.push_back(moving_average(chart.sessions, period));
    chart.levels = chart_levels(chart.sessions, row);
    return chart;
}

std::string chart_price_text(double price) {
    // The inner braces take the precision from the second argument. Zero is singled out so that it
    // reads 0.00 rather than 0.0000.
    return fmt::format("{:.{}f}", price, std::fabs(price) >= 1.0 || price == 0.0 ? 2 : 4);
}

std::string chart_volume_text(double volume) {
    struct Unit {
        double size;
        const char* suffix;
    };
    // Largest unit first, because the loop returns at the first one the volume reaches.
    constexpr Unit UNITS[] = {{1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    for (const Unit& unit : UNITS) {
        if (volume < unit.size) continue;
        const double scaled = volume / unit.size;
        // Keeps about three digits: 4560000 gives 4.56M, 12300 gives 12.3K and 123400 gives 123K.
        return fmt::format("{:.{}f}{}", scaled, scaled >= 100.0 ? 0 : (scaled >= 10.0 ? 1 : 2), unit.suffix);
    }
    return fmt::format("{:.0f}", volume);
}

std::string chart_readout_text(const std::vector<ChartSession>& sessions, std::size_t index) {
    if (index >= sessions.size()) return {};
    const ChartSession& s = sessions[index];
    std::string change = "\u2014";
    // The dash stays for the first session, which has no earlier close to divide by. From 10.00 to
    // 10.25 the text is +2.50%.
    if (index > 0 && sessions[index - 1].close > 0.0)
        change = fmt::format("{:+.2f}%", (s.close / sessions[index - 1].close - 1.0) * 100.0);
    return fmt::format("{}  O {}  H {}  L {}  C {}  V {}  {}", s.date, chart_price_text(s.open),
                       chart_price_text(s.high), chart_price_text(s.low), chart_price_text(s.close),
                       chart_volume_text(s.volume), change);
}

std::string chart_description(const DailyChart& chart, std::size_t first, std::size_t count, bool candles) {
    const std::size_t total = chart.sessions.size();
    // first is clamped before count, since total - first would wrap around if first were larger.
    // With 50 sessions, first 40 and count 30 leave a count of 10.
    first = std::min(first, total);
    count = std::min(count, total - first);
    std::string text = chart.symbol + (candles ? " daily candles" : " daily bars");
    // Returns before first + count - 1 is used as an index below.
    if (count == 0) return text + ", no sessions";
    text += fmt::format(", {} to {}, {} session{}", chart.sessions[first].date, chart.sessions[first + count - 1].date,
                        count, count == 1 ? "" : "s");
    std::vector<std::string> periods;
    for (const MovingAverage& average : chart.averages) {
        const auto begin = average.values.begin() + static_cast<std::ptrdiff_t>(first);
        if (std::any_of(begin, begin + static_cast<std::ptrdiff_t>(count), [](const auto& v) { return v.has_value(); }))
            periods.push_back(std::to_string(average.period));
    }
    if (!periods.empty()) text += "; SMA " + fmt::format("{}", fmt::join(periods, ", "));
    return text;
}

}  // namespace corvane
