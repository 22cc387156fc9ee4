/*
 * Works out which sessions are visible and where they land in pixels. range_window, zoomed and
 * panned each return a new ChartWindow; chart_frame clamps a window to the chart, splits the
 * widget into two panes, fits the scales to the visible sessions and then derives the ticks from
 * those scales. The mapping methods of ChartFrame read the panes, window and scales set there, so
 * those must be filled in first. Dates travel as text and are parsed where calendar arithmetic
 * needs them.
 */
#include "corvane_pro/services/daily_chart_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace corvane {

namespace {

using namespace std::chrono;

constexpr const char* MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "2026-12-18" as a date; text that is not one reads as 1970-01-01 (never thrown from a paint).
year_month_day date_of(const std::string& text) {
    // Accepts a field only when from_chars consumes all of it: "12" gives 12, while "1x" stops
    // early and gives -1.
    const auto number = [&text](std::size_t at, std::size_t length) {
        int value = 0;
        const char* begin = text.data() + at;
        const auto [end, error] = std::from_chars(begin, begin + length, value);
        return error == std::errc() && end == begin + length ? value : -1;
    };
    // The length check keeps the reads at offsets 0, 5 and 8 inside the text; ok() then turns down
    // days such as February 30.
    if (text.size() >= 10) {
        const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                                  day{static_cast<unsigned>(number(8, 2))}};
        if (date.ok()) return date;
    }
    return year{1970} / January / 1;
}

// Zero padding matters: range_window compares these texts directly, and they sort by date only at
// fixed width.
std::string date_text(const year_month_day& date) {
    return fmt::format("{:04d}-{:02d}-{:02d}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

// All has no month count and gives 0; range_window handles it before calling here.
int months_of(ChartRange range) {
    switch (range) {
        case ChartRange::OneMonth:
            return 1;
        case ChartRange::ThreeMonths:
            return 3;
        case ChartRange::SixMonths:
            return 6;
        case ChartRange::OneYear:
            return 12;
        case ChartRange::All:
            break;
    }
    return 0;
}

// Never more than total, which keeps the lower bound of the clamp in zoomed from passing its upper
// one.
std::size_t least_visible(std::size_t total) { return std::min(MIN_VISIBLE_SESSIONS, total); }

// The spacings date ticks may use, finest first, with their usual number of sessions.
enum class TickStep { Week, TwoWeeks, Month, Quarter, HalfYear, Year };
struct StepInfo {
    TickStep step;
    double sessions;
};
// Has to stay in ascending order, as date_ticks takes the first step that is wide enough.
constexpr StepInfo TICK_STEPS[] = {{TickStep::Week, 5},     {TickStep::TwoWeeks, 10},  {TickStep::Month, 21},
                                   {TickStep::Quarter, 63}, {TickStep::HalfYear, 126}, {TickStep::Year, 252}};

// Which period of the step a date falls in; a tick goes where it changes.
long period_key(const year_month_day& date, TickStep step) {
    const int y = static_cast<int>(date.year());
    const int m = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    const long days = sys_days(date).time_since_epoch().count();
    // iso_encoding runs from 1 for Monday to 7 for Sunday, so a Friday goes back 4 days to its
    // Monday.
    const long monday = days - static_cast<long>(weekday(sys_days(date)).iso_encoding()) + 1;
    switch (step) {
        case TickStep::Week:
            // Mondays fall on days 4, 11 and 18 after 1970-01-01, which divide to 0, 1 and 2: one
            // key per week.
            return monday / 7;
        case TickStep::TwoWeeks:
            // Weeks are paired by the calendar and not by the window, so ticks stay on the same
            // sessions while panning.
            return (monday / 7) / 2;
        case TickStep::Month:
            return y * 12L + m;
        case TickStep::Quarter:
            // The year is part of the key, so the same quarter of two years differs. March 2026
            // gives 8104 and April 2026 gives 8105.
            return y * 4L + m / 3;
        case TickStep::HalfYear:
            return y * 2L + m / 6;
        case TickStep::Year:
            break;
    }
    return y;
}

std::string tick_label(const year_month_day& date, TickStep step) {
    const unsigned m = static_cast<unsigned>(date.month());
    if (step == TickStep::Week || step == TickStep::TwoWeeks)
        return fmt::format("{} {}", MONTH_NAMES[m - 1], static_cast<unsigned>(date.day()));
    // January carries the year in place of its name, so quarterly ticks read Oct, 2027, Apr.
    if (m == 1 || step == TickStep::Year) return std::to_string(static_cast<int>(date.year()));
    return MONTH_NAMES[m - 1];
}

}  // namespace

std::string to_text(ChartRange range) {
    switch (range) {
        case ChartRange::OneMonth:
            return "1M";
        case ChartRange::ThreeMonths:
            return "3M";
        case ChartRange::SixMonths:
            return "6M";
        case ChartRange::OneYear:
            return "1Y";
        case ChartRange::All:
            break;
    }
    return "All";
}

// Searches the texts of to_text, so the two cannot disagree; a range missing from CHART_RANGES
// would not be found. Case counts: "1m" throws.
ChartRange chart_range_from_text(std::string_view text) {
    for (ChartRange range : CHART_RANGES)
        if (to_text(range) == text) return range;
    throw std::invalid_argument("Unknown chart range: " + std::string(text));
}

ChartWindow range_window(const std::vector<ChartSession>& sessions, ChartRange range) {
    const std::size_t total = sessions.size();
    // Also keeps back() below from being called on an empty vector.
    if (range == ChartRange::All || total == 0) return {0, total};
    year_month_day cut = date_of(sessions.back().date) - months(months_of(range));
    if (!cut.ok()) cut = cut.year() / cut.month() / last;  // Mar 31 less a month is Feb 28 or 29
    // A last session of 2026-12-18 with three months gives 2026-09-18, and a session on that date
    // itself is left out.
    const std::string cutoff = date_text(cut);
    std::size_t inside = 0;  // counted back from the last session, whatever the order before it
    while (inside < total && sessions[total - 1 - inside].date > cutoff) ++inside;
    // A sparse history with 4 sessions in the month still shows 10, or all of them if there are
    // fewer.
    const auto count = std::max(least_visible(total), inside);
    return {total - count, count};
}

ChartWindow zoomed(ChartWindow window, std::size_t total, double factor, double anchor) {
    if (total == 0) return {0, 0};
    anchor = std::clamp(anchor, 0.0, 1.0);
    const double wanted = std::round(static_cast<double>(window.count) * factor);
    // Negative values are raised to 0 before the cast, because converting a negative double to an
    // unsigned type is undefined.
    const auto count = std::clamp(static_cast<std::size_t>(std::max(0.0, wanted)), least_visible(total), total);
    // The position under the anchor, in sessions, is held fixed. Window 100 with count 60, factor
    // 0.5 and anchor 0.5 has it at 130; the new count is 30, so first becomes 115.
    const double anchored = static_cast<double>(window.first) + anchor * static_cast<double>(window.count);
    const double first = std::round(anchored - anchor * static_cast<double>(count));
    const double latest = static_cast<double>(total - count);
    // Near an end the bounds win over the anchor: doubling 20 sessions from 180 of 200 asks for
    // first 170 but gets 160.
    return {static_cast<std::size_t>(std::clamp(first, 0.0, latest)), count};
}

ChartWindow panned(ChartWindow window, std::size_t total, long sessions) {
    // Signed arithmetic lets a move to the left go below zero before it is clamped. With 200
    // sessions, a window of 40 from 150 moved by 30 stops at 160.
    const long latest = static_cast<long>(total) - static_cast<long>(std::min(window.count, total));
    const long first = std::clamp(static_cast<long>(window.first) + sessions, 0L, std::max(0L, latest));
    return {static_cast<std::size_t>(first), std::min(window.count, total)};
}

std::vector<double> nice_ticks(double low, double high, int max_ticks) {
    std::vector<double> ticks;
    if (!std::isfinite(low) || !std::isfinite(high) || high <= low || max_ticks < 2) return ticks;
    // The smallest step that fits max_ticks, next rounded up to a round one. For 96 to 123 with 5
    // ticks it is 6.75, which becomes 10 and gives 100, 110 and 120.
    const double raw = (high - low) / (max_ticks - 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10.0 * power;
    for (double multiple : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (multiple * power >= raw * (1.0 - 1e-12)) {
            step = multiple * power;
            break;
        }
    }
    // The small slack keeps a bound that lies on a multiple: 0.3 / 0.1 comes out just under 3 in
    // floating point, and a plain floor would lose that tick.
    const double first = std::ceil(low / step - 1e-9);
    const double last_tick = std::floor(high / step + 1e-9);
    // Multiplying by a whole k avoids the rounding error that repeated adding of the step would
    // build up.
    for (double k = first; k <= last_tick; k += 1.0) ticks.push_back(k * step);
    return ticks;
}

int tick_decimals(const std::vector<double>& ticks) {
    if (ticks.size() < 2) return 2;
    const double step = ticks[1] - ticks[0];
    // Looks for the first power of ten that makes the step whole: 0.025 needs 3 decimals, while a
    // step of 5 needs none and is raised to 2.
    for (int decimals = 0; decimals <= 8; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return std::max(2, decimals);
    }
    return 8;
}

std::vector<DateTick> date_ticks(const std::vector<ChartSession>& sessions, ChartWindow window, double slot,
                                 double min_spacing) {
    std::vector<DateTick> ticks;
    if (window.count == 0 || window.first + window.count > sessions.size() || !(slot > 0.0)) return ticks;
    // Year remains when even the half-year step is too narrow. At 4 pixels per session and 72
    // wanted, weeks give 20, two weeks 40 and months 84, so months are chosen.
    TickStep step = TickStep::Year;
    for (const StepInfo& info : TICK_STEPS) {
        if (info.sessions * slot >= min_spacing) {
            step = info.step;
            break;
        }
    }
    // Session 0 has no predecessor to compare with and so gets no tick.
    const std::size_t begin = std::max<std::size_t>(window.first, 1);
    // Starts from the session before, even if it is off screen, so the first visible session is
    // marked only when a period really begins there.
    long previous = begin > 0 ? period_key(date_of(sessions[begin - 1].date), step) : 0;
    for (std::size_t i = begin; i <= window.last(); ++i) {
        const year_month_day date = date_of(sessions[i].date);
        const long key = period_key(date, step);
        if (key != previous) ticks.push_back({i, tick_label(date, step)});
        previous = key;
    }
    return ticks;
}

double ChartFrame::slot() const {
    return window.count > 0 ? price_pane.width() / static_cast<double>(window.count) : 0.0;
}

double ChartFrame::x_of(std::size_t index) const {
    // The subtraction is done in doubles, so a session before the window lands left of the pane
    // instead of wrapping around.
    return price_pane.left() + (static_cast<double>(index) - static_cast<double>(window.first) + 0.5) * slot();
}

double ChartFrame::y_of_price(double price) const {
    // Pixels grow downward, so price_high maps to the top. The two prices must differ; chart_frame
    // sees to that by adding room on both sides.
    return price_pane.top() + (price_high - price) / (price_high - price_low) * price_pane.height();
}

double ChartFrame::y_of_volume(double volume) const {
    return volume_pane.bottom() - volume / volume_high * volume_pane.height();
}

double ChartFrame::price_at(double y) const {
    // The inverse of y_of_price; a height outside the pane gives a price beyond the scale.
    return price_high - (y - price_pane.top()) / price_pane.height() * (price_high - price_low);
}

std::optional<std::size_t> ChartFrame::session_at(double x) const {
    if (window.count == 0 || x < price_pane.left() || x > price_pane.right()) return std::nullopt;
    const auto offset = static_cast<std::size_t>(std::max(0.0, std::floor((x - price_pane.left()) / slot())));
    // At the exact right edge the offset equals the count, one past the end, and is pulled back to
    // the last session.
    return std::min(window.first + offset, window.last());
}

ChartFrame chart_frame(const DailyChart& chart, ChartWindow window, QSizeF size, const ChartMargins& margins) {
    ChartFrame frame;
    const std::size_t total = chart.sessions.size();
    window.first = std::min(window.first, total);
    window.count = std::min(window.count, total - window.first);
    frame.window = window;

    constexpr double LEFT = 8.0;
    // Floors of 1 and 2 pixels keep the panes from getting a zero or negative size in a tiny
    // widget.
    const double width = std::max(1.0, size.width() - LEFT - margins.price_axis);
    const double shared = std::max(2.0, size.height() - margins.readout - margins.date_axis - margins.pane_gap);
    // The volume pane takes its share, at least min_volume, but never more than half. With default
    // margins, a height of 400 shares 348 and gives it about 77; a height of 120 shares 68 and
    // gives each pane 34.
    const double volume_height = std::min(shared / 2.0, std::max(margins.min_volume, shared * margins.volume_share));
    const double price_height = shared - volume_height;
    frame.price_pane = QRectF(LEFT, margins.readout, width, price_height);
    frame.volume_pane = QRectF(LEFT, margins.readout + price_height + margins.pane_gap, width, volume_height);

    if (window.count > 0) {
        double low = chart.sessions[window.first].low;
        double high = chart.sessions[window.first].high;
        double volume = 0.0;
        for (std::size_t i = window.first; i <= window.last(); ++i) {
            low = std::min(low, chart.sessions[i].low);
            high = std::max(high, chart.sessions[i].high);
            volume = std::max(volume, chart.sessions[i].volume);
        }
        // Lows and highs of 100 and 120 get a room of 1. A flat span at 50 gets 0.5, so the scale
        // never collapses to zero height.
        const double room = high > low ? (high - low) * 0.05 : std::max(std::fabs(high) * 0.01, 0.01);
        frame.price_low = low - room;
        frame.price_high = high + room;
        // Falls back to 1 when no visible session has volume, since y_of_volume divides by it.
        frame.volume_high = volume > 0.0 ? volume : 1.0;
    }
    // About one price label per 36 px, and at least two, however short the pane.
    const int wanted = std::max(2, static_cast<int>(price_height / 36));
    // Round steps can leave a single tick, so more are asked for until two fit, within 10 extra
    // tries. For 99 to 121, asking for 2 gives only 100; asking for 3 gives 100 and 120.
    for (int ticks = wanted; frame.price_ticks.size() < 2 && ticks <= wanted + 10; ++ticks)
        frame.price_ticks = nice_ticks(frame.price_low, frame.price_high, ticks);
    frame.price_decimals = tick_decimals(frame.price_ticks);
    frame.volume_ticks = nice_ticks(0.0, frame.volume_high, 3);
    // slot() reads the frame's window and price pane, both set above.
    frame.date_ticks = date_ticks(chart.sessions, window, frame.slot());
    return frame;
}

}  // namespace corvane
