/*
 * Answers calendar questions by pure computation on whole days, with no state beyond a constant
 * table of extra closures. The weekend and holiday tests combine into the trading-day test, and
 * the functions that step or list days walk one day at a time against such a test. Conversions to
 * and from New York time use one UTC offset for the whole day. The text functions write and read
 * ISO dates and UTC timestamps, and the parsers build on one another and return nullopt for text
 * they reject.
 */
#include "trading_calendar.h"

#include <charconv>
#include <cstdio>

namespace corvane::market_sim {

namespace {

using namespace std::chrono;

// Constexpr so that the closure table below can be built at compile time.
constexpr Day date_of(int y, unsigned m, unsigned d) { return Day{year{y} / month{m} / day{d}}; }

// Indexing the weekday gives a "weekday n of the month" date, which converts to a plain day:
// November 2025, Thursday, 4 gives 27 November.
Day nth_weekday(int y, unsigned m, weekday wd, unsigned n) { return Day{year{y} / month{m} / wd[n]}; }
Day last_weekday(int y, unsigned m, weekday wd) { return Day{year{y} / month{m} / wd[last]}; }

// Anonymous Gregorian computus.
Day easter_sunday(int y) {
    // For 2025: a = 11, b = 20, c = 25, h = 23, l = 6 and m = 0, so the last sum is 143, which
    // gives month 4 and day 20, Easter on 20 April.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month_number = (h + l - 7 * m + 114) / 31, day_number = ((h + l - 7 * m + 114) % 31) + 1;
    return date_of(y, static_cast<unsigned>(month_number), static_cast<unsigned>(day_number));
}

// A fixed-date holiday on a Saturday is taken on the Friday before, on a Sunday the Monday after.
Day observed(Day holiday) {
    const weekday wd{holiday};
    if (wd == Saturday) return holiday - days{1};
    if (wd == Sunday) return holiday + days{1};
    return holiday;
}

bool is_weekend(Day day) {
    const weekday wd{day};
    return wd == Saturday || wd == Sunday;
}

// Closures outside the yearly rules (national days of mourning) since the simulator's epoch.
constexpr Day SPECIAL_CLOSURES[] = {date_of(2025, 1, 9)};

int year_of(Day day) { return static_cast<int>(year_month_day{day}.year()); }

std::string two(unsigned value) {
    char buffer[4];
    // The remainder keeps the text at two digits, so it always fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%02u", value % 100);
    return buffer;
}

bool read_int(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Comparing the end pointer rejects trailing characters: "1x" would otherwise be read as 1.
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// Each rule is worked out for the year of `day`. A fixed-date holiday that falls on a weekend
// matches only on its observed weekday, so 4 July 2026, a Saturday, returns false here; callers
// that mean "closed" need is_trading_day, which also excludes weekends.
bool is_market_holiday(Day day) {
    const int y = year_of(day);
    for (const Day closure : SPECIAL_CLOSURES) {
        if (closure == day) return true;
    }
    // New Year's Day on a Saturday is not moved back into the old year.
    const Day new_year = date_of(y, 1, 1);
    if (weekday{new_year} != Saturday && observed(new_year) == day) return true;
    if (day == nth_weekday(y, 1, Monday, 3)) return true;   // Martin Luther King Jr. Day
    if (day == nth_weekday(y, 2, Monday, 3)) return true;   // Washington's Birthday
    if (day == easter_sunday(y) - days{2}) return true;     // Good Friday
    if (day == last_weekday(y, 5, Monday)) return true;     // Memorial Day
    // The year test keeps earlier years' 19 June an ordinary session. In 2022 the date was a
    // Sunday, so 20 June matches.
    if (y >= 2022 && day == observed(date_of(y, 6, 19))) return true;  // Juneteenth
    if (day == observed(date_of(y, 7, 4))) return true;     // Independence Day
    if (day == nth_weekday(y, 9, Monday, 1)) return true;   // Labor Day
    if (day == nth_weekday(y, 11, Thursday, 4)) return true;  // Thanksgiving
    if (day == observed(date_of(y, 12, 25))) return true;   // Christmas
    return false;
}

bool is_trading_day(Day day) { return !is_weekend(day) && !is_market_holiday(day); }

bool is_early_close(Day day) {
    // Has to come first, because the dates below can be closures themselves: 3 July 2026 is the
    // observed Independence Day, and 24 December is the observed Christmas when the 25th is a
    // Saturday.
    if (!is_trading_day(day)) return false;
    const int y = year_of(day);
    if (day == date_of(y, 7, 3)) return true;
    if (day == nth_weekday(y, 11, Thursday, 4) + days{1}) return true;
    return day == date_of(y, 12, 24);
}

Day latest_trading_day_on_or_before(Day day) {
    while (!is_trading_day(day)) day -= days{1};
    return day;
}

// Skips weekends but not holidays: for 4 July 2025, a Friday, it returns that day, while
// latest_trading_day_on_or_before returns 3 July.
Day latest_weekday_on_or_before(Day day) {
    while (is_weekend(day)) day -= days{1};
    return day;
}

Day next_trading_day(Day day) {
    // Steps before testing, so the result is strictly later than `day` even when `day` is a
    // session: 3 July 2025 gives Monday 7 July.
    do {
        day += days{1};
    } while (!is_trading_day(day));
    return day;
}

std::vector<Day> trading_days_between(Day first, Day last) {
    std::vector<Day> result;
    // A `first` after `last` gives an empty list.
    for (Day day = first; day <= last; day += days{1}) {
        if (is_trading_day(day)) result.push_back(day);
    }
    return result;
}

int new_york_utc_offset_hours(Day day) {
    const int y = year_of(day);
    const Day summer_starts = nth_weekday(y, 3, Sunday, 2);
    const Day summer_ends = nth_weekday(y, 11, Sunday, 1);
    // The start day is included and the end day is not: in 2025, -4 holds from 9 March through 1
    // November.
    return (day >= summer_starts && day < summer_ends) ? -4 : -5;
}

Instant new_york_time(Day day, int hour, int minute, int second, long nanoseconds) {
    const auto local = sys_seconds{day} + hours{hour} + minutes{minute} + seconds{second};
    // The wall time is first built as if it were UTC, then the negative offset is subtracted:
    // 09:30 on 2025-03-05 becomes 14:30 UTC. The parameter `nanoseconds` hides the chrono type of
    // that name, hence the full qualification.
    return Instant{local - hours{new_york_utc_offset_hours(day)}} + std::chrono::nanoseconds{nanoseconds};
}

Day new_york_date(system_clock::time_point moment) {
    const Day utc_day = floor<days>(moment);
    // The offset of the UTC day is right except in the two switch nights, which are Sundays.
    return floor<days>(moment + hours{new_york_utc_offset_hours(utc_day)});
}

std::string iso_date(Day day) {
    const year_month_day ymd{day};
    return std::to_string(static_cast<int>(ymd.year())) + "-" + two(static_cast<unsigned>(ymd.month())) + "-" +
           two(static_cast<unsigned>(ymd.day()));
}

std::optional<Day> parse_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!read_int(text.substr(0, 4), y) || !read_int(text.substr(5, 2), m) || !read_int(text.substr(8, 2), d)) {
        return std::nullopt;
    }
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // Without this test, 2025-02-30 would convert silently to 2 March.
    if (!ymd.ok()) return std::nullopt;
    return Day{ymd};
}

std::string utc_timestamp(Instant moment, bool with_fraction) {
    // Rounding down rather than toward zero keeps the time of day non-negative before 1970 too,
    // which the unsigned casts below rely on.
    const Day day = floor<days>(moment);
    const auto time_of_day = moment - day;
    const hh_mm_ss<std::chrono::nanoseconds> clock{time_of_day};
    std::string text = iso_date(day) + "T" + two(static_cast<unsigned>(clock.hours().count())) + ":" +
                       two(static_cast<unsigned>(clock.minutes().count())) + ":" +
                       two(static_cast<unsigned>(clock.seconds().count()));
    if (with_fraction) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, ".%09lld", static_cast<long long>(clock.subseconds().count()));
        text += buffer;
    }
    return text + "Z";
}

std::optional<Instant> parse_timestamp(std::string_view text) {
    const std::optional<Day> day = parse_iso_date(text.substr(0, 10));
    if (!day) return std::nullopt;
    if (text.size() == 10) return Instant{*day};
    // Twenty characters are the 19 of date and time plus at least one for the zone, so reading
    // text[19] below stays in range.
    if (text.size() < 20 || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int h = 0, m = 0, s = 0;
    // Second 60 is let through for leap seconds and carries over in the final sum: 23:59:60
    // becomes midnight of the next day.
    if (!read_int(text.substr(11, 2), h) || !read_int(text.substr(14, 2), m) || !read_int(text.substr(17, 2), s) ||
        h > 23 || m > 59 || s > 60) {
        return std::nullopt;
    }
    std::size_t position = 19;
    long long fraction = 0;
    if (text[position] == '.') {
        ++position;
        int digits = 0;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            // Digits past the ninth are consumed but dropped, so finer fractions are cut, not
            // rounded. Shorter ones are scaled up afterwards: ".5" becomes 500000000.
            if (digits < 9) fraction = fraction * 10 + (text[position] - '0'), ++digits;
            ++position;
        }
        if (digits == 0) return std::nullopt;
        for (; digits < 9; ++digits) fraction *= 10;
    }
    const std::string_view zone = text.substr(position);
    minutes offset{0};
    if (zone != "Z" && zone != "z") {
        int oh = 0, om = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !read_int(zone.substr(1, 2), oh) ||
            !read_int(zone.substr(4, 2), om)) {
            return std::nullopt;
        }
        // The offset is how far local time is ahead of UTC, so it is subtracted at the end:
        // 10:00+02:00 has an offset of 120 minutes and gives 08:00 UTC.
        offset = minutes{(zone[0] == '-' ? -1 : 1) * (oh * 60 + om)};
    }
    return Instant{*day} + hours{h} + minutes{m} + seconds{s} + nanoseconds{fraction} - offset;
}

}  // namespace corvane::market_sim
