// The US equity market's calendar for the simulator: trading days from the exchange's holiday
// rules, early closes, New York wall time and the timestamp texts the market-data service uses.
// Pure functions; any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::market_sim {

using Day = std::chrono::sys_days;
using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

bool is_market_holiday(Day day);
bool is_trading_day(Day day);  // a weekday that is not a market holiday
bool is_early_close(Day day);  // the session ends at 13:00 New York time
Day latest_trading_day_on_or_before(Day day);
Day latest_weekday_on_or_before(Day day);
Day next_trading_day(Day day);
std::vector<Day> trading_days_between(Day first, Day last);  // both ends included

// New York's offset from UTC in hours on that day (-4 in daylight saving time, else -5). The
// switch happens at 02:00 on a Sunday, so it is constant over every trading day.
int new_york_utc_offset_hours(Day day);
// New York wall time on a day as a UTC instant.
Instant new_york_time(Day day, int hour, int minute, int second = 0, long nanoseconds = 0);
// The calendar day in New York at a given moment.
Day new_york_date(std::chrono::system_clock::time_point moment);

std::string iso_date(Day day);  // "2025-03-05"
std::optional<Day> parse_iso_date(std::string_view text);
// "2025-03-05T05:00:00Z", or with nine fraction digits when `with_fraction` is set.
std::string utc_timestamp(Instant moment, bool with_fraction = false);
// RFC 3339 ("2025-03-05T00:00:00Z", fractions, "+hh:mm" offsets) or a plain date (midnight UTC).
std::optional<Instant> parse_timestamp(std::string_view text);

}  // namespace corvane::market_sim
