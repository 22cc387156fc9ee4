// Display texts of the moment intelligence was generated, built from explicit parts so they
// read the same on every platform. Pure functions; any thread.
#pragma once

#include <string>

#include <QDateTime>

namespace corvane {

// "9:05 AM ET": 12-hour time without the hour's leading zero, then the zone label; trimmed,
// so an empty label leaves no trailing blank. The moment is shown in its own time zone.
std::string format_generated_time(const QDateTime& moment, const std::string& zone_label = "ET");

// "Monday, January 5, 2026".
std::string format_generated_date(const QDateTime& moment);

// "Jan 05, 2026 09:30:12 AM ET": abbreviated English month, two-digit day, 12-hour time with
// seconds, leading zeros kept. The moment is shown in its own time zone.
std::string format_market_clock(const QDateTime& moment);

// The zone a moment is shown in, for a clock on screen: its abbreviation ("UTC", "EST"), or
// "local time" when the system names none.
std::string clock_zone_text(const QDateTime& moment);

}  // namespace corvane
