/*
 * Builds daily bars from plain numbers, one at a time or as a series, so that tests can work out
 * expected results by hand.
 */
#include "support/bar_fixtures.h"

#include <fmt/format.h>

#include <chrono>
#include <string>

namespace corvane::test {

DailyBar ohlcv_bar(const std::string& time, double open, double high, double low, double close, double volume) {
    DailyBar bar;
    bar.t = BarTime(time);
    bar.o = open;
    bar.h = high;
    bar.l = low;
    bar.c = close;
    bar.v = volume;
    return bar;
}

BarSeries bars_from_closes(const std::vector<double>& closes, double volume) {
    using namespace std::chrono;
    BarSeries bars;
    const sys_days first_day = year{2025} / January / 2;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        // Adding to a day count rolls over month ends: index 30 gives 1 February 2025. Weekends
        // are not skipped.
        const year_month_day day{first_day + days{static_cast<int>(i)}};
        DailyBar bar;
        bar.t = BarTime(fmt::format("{:04d}-{:02d}-{:02d}T05:00:00Z", static_cast<int>(day.year()),
                                    static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day())));
        bar.o = bar.h = bar.l = bar.c = closes[i];
        bar.v = volume;
        bars.push_back(bar);
    }
    return bars;
}

std::vector<double> flat_closes(std::size_t count, double value) { return std::vector<double>(count, value); }

std::vector<double> linear_closes(std::size_t count, double first, double step) {
    std::vector<double> closes;
    // Multiplying by the index avoids the rounding error that repeated addition would build up.
    // From 10 with a step of 0.37 the closes are about 10, 10.37 and 10.74.
    for (std::size_t i = 0; i < count; ++i) closes.push_back(first + step * static_cast<double>(i));
    return closes;
}

}  // namespace corvane::test
