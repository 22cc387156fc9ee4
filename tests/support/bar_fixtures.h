// Daily bar fixtures for scoring and snapshot tests: series built from closes, one bar per
// session, with the other values simple enough to reason about. Test thread only.
#pragma once

#include <string>
#include <vector>

#include "corvane_pro/services/daily_bar.h"

namespace corvane::test {

// One bar at a time with these prices and volume (no trade count or VWAP).
DailyBar ohlcv_bar(const std::string& time, double open, double high, double low, double close, double volume);

// One bar per close: open, high and low equal the close, the given volume, consecutive
// session times.
BarSeries bars_from_closes(const std::vector<double>& closes, double volume = 1000.0);

// `count` closes equal to `value`.
std::vector<double> flat_closes(std::size_t count, double value = 100.0);

// Closes from `first` moving by `step` per session.
std::vector<double> linear_closes(std::size_t count, double first, double step);

}  // namespace corvane::test
