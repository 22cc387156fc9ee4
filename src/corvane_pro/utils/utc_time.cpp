/*
 * Turns time points into UTC texts by splitting them into a whole day and the time within it. The
 * record stamps first floor the system clock's value to seconds or microseconds and then go
 * through format_iso8601_utc, which decides whether a fraction is written.
 */
#include "corvane_pro/utils/utc_time.h"

#include <fmt/format.h>

namespace corvane {

using namespace std::chrono;

std::string format_iso8601_utc(UtcTime time) {
    // Rounds towards the past, so a time before 1970 still gets its own day and a clock part that
    // is not negative.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> clock{time - day};
    std::string text = fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                   clock.hours().count(), clock.minutes().count(), clock.seconds().count());
    // Padded to six digits: 1500 microseconds are written as ".001500".
    if (clock.subseconds().count() != 0) text += fmt::format(".{:06d}", clock.subseconds().count());
    return text + "+00:00";
}

UtcTime utc_midnight(UtcTime time) { return UtcTime(floor<days>(time)); }

std::string format_utc_midnight(UtcTime time) {
    const year_month_day date{floor<days>(time)};
    return fmt::format("{:04d}-{:02d}-{:02d}T00:00:00Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

UtcClock system_utc_clock() {
    return [] { return std::chrono::system_clock::now(); };
}

std::string iso_utc_seconds(SystemTime moment) {
    return format_iso8601_utc(std::chrono::floor<std::chrono::seconds>(moment));
}

std::string iso_utc_microseconds(SystemTime moment) {
    return format_iso8601_utc(std::chrono::floor<std::chrono::microseconds>(moment));
}

}  // namespace corvane
