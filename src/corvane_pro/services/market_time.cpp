/*
 * Turns ISO 8601 text into UTC moments and back, and answers questions about the New York trading
 * day. Parsing runs one forward pass: a single Cursor goes from the date reader to the clock
 * reader to the offset reader, each taking up where the last stopped, and parse_iso_datetime then
 * insists that nothing is left over. Failure travels up as an empty optional, not an exception.
 * The market timestamp readers and the display text build on that parser, while the New York
 * functions convert through Qt's time-zone data and keep nothing between calls.
 */
#include "corvane_pro/services/market_time.h"

#include "corvane_pro/utils/datetime_format.h"
#include "corvane_pro/utils/text.h"
#include "corvane_pro/utils/utc_time.h"

#include <fmt/format.h>

#include <QTimeZone>
#include <cstdlib>
#include <stdexcept>

namespace corvane {

namespace {

using namespace std::chrono;

constexpr const char* NEW_YORK_ZONE = "America/New_York";

// A plain range test, so bytes outside ASCII, negative where char is signed, simply count as
// non-digits; std::isdigit has undefined behaviour for such values.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A reader over the text that consumes fixed-width digit groups and single characters.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool at_end() const { return m_pos >= m_text.size(); }
    char peek() const { return at_end() ? '\0' : m_text[m_pos]; }
    // The at_end test matters because peek returns '\0' at the end: without it, accepting '\0'
    // there would move the position past the text.
    bool accept(char c) {
        if (peek() != c || at_end()) return false;
        ++m_pos;
        return true;
    }
    // Has no bounds check, so callers must first know that a character is left, through peek or
    // next_is_digit.
    char take() { return m_text[m_pos++]; }

    // Exactly `width` digits as a number.
    std::optional<int> digits(std::size_t width) {
        // All or nothing: the position moves only after the whole group has proved to be digits,
        // so a failed read consumes nothing.
        if (m_pos + width > m_text.size()) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const char c = m_text[m_pos + i];
            if (!is_digit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        m_pos += width;
        return value;
    }

    bool next_is_digit() const { return !at_end() && is_digit(m_text[m_pos]); }

    // One or more digits after a decimal sign, as microseconds (truncated past six digits).
    std::optional<int> fraction_micros() {
        if (!next_is_digit()) return std::nullopt;
        int micros = 0;
        int count = 0;
        while (next_is_digit()) {
            const char c = take();
            if (count < 6) micros = micros * 10 + (c - '0');
            ++count;
        }
        // Scales short fractions up to microseconds: "5" gives 5, then five multiplications make
        // 500000. "1234567" stops adding after six digits and stays 123456.
        for (; count < 6; ++count) micros *= 10;
        return micros;
    }

private:
    // Only a view, so the text must outlive the cursor.
    std::string_view m_text;
    std::size_t m_pos = 0;
};

struct WallTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int micros = 0;
};

std::optional<year_month_day> read_date(Cursor& in) {
    const auto y = in.digits(4);
    if (!y || *y < 1) return std::nullopt;
    // The first separator fixes the style for the rest of the date: "2026-0105" fails for want of
    // the second dash, and "202601-05" fails because "-0" is not two digits.
    const bool extended = in.accept('-');
    const auto m = in.digits(2);
    if (!m || (extended && !in.accept('-'))) return std::nullopt;
    const auto d = in.digits(2);
    if (!d) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    // Rejects values with the right digit count that are no calendar day, such as month 00 or
    // February 30.
    if (!date.ok()) return std::nullopt;
    return date;
}

// "HH[:MM[:SS[.f]]]" or "HH[MM[SS[.f]]]"; the decimal sign may be "." or ",".
std::optional<WallTime> read_clock(Cursor& in, int max_hour) {
    WallTime wall;
    const auto h = in.digits(2);
    if (!h || *h > max_hour) return std::nullopt;
    wall.hour = *h;
    // Stopping after the hour is valid. Whatever follows, such as "Z" or a sign, stays unread for
    // the caller to accept or reject.
    if (in.at_end() || (!in.next_is_digit() && in.peek() != ':')) return wall;
    const bool extended = in.accept(':');
    const auto m = in.digits(2);
    if (!m || *m > 59) return std::nullopt;
    wall.minute = *m;
    // Minutes must continue in the style the hour began. "09:3012" therefore ends here as 09:30
    // with "12" unread, which then fails as an offset and rejects the whole text.
    if (in.at_end() || (extended ? in.peek() != ':' : !in.next_is_digit())) return wall;
    if (extended) in.accept(':');
    const auto s = in.digits(2);
    // A leap second written as 60 is refused too.
    if (!s || *s > 59) return std::nullopt;
    wall.second = *s;
    if (in.accept('.') || in.accept(',')) {
        const auto micros = in.fraction_micros();
        if (!micros) return std::nullopt;
        wall.micros = *micros;
    }
    return wall;
}

microseconds since_midnight(const WallTime& wall) {
    return hours{wall.hour} + minutes{wall.minute} + seconds{wall.second} + microseconds{wall.micros};
}

// "Z" or "±HH[:MM[:SS[.f]]]" (or the same without colons); the offset must stay within a day.
std::optional<microseconds> read_offset(Cursor& in) {
    if (in.accept('Z')) return microseconds{0};
    const char sign = in.peek();
    if (sign != '+' && sign != '-') return std::nullopt;
    in.take();
    // Reuses the clock grammar for the offset, which limits it to 23 hours and 59 minutes and lets
    // it carry seconds and a fraction.
    const auto wall = read_clock(in, 23);
    if (!wall) return std::nullopt;
    const microseconds magnitude = since_midnight(*wall);
    return sign == '-' ? -magnitude : magnitude;
}

std::string two_digits(int value) { return fmt::format("{:02d}", value); }

std::string offset_text(int offset_seconds) {
    const char sign = offset_seconds < 0 ? '-' : '+';
    // The sign is split off before dividing so that no part comes out negative: -19800 seconds
    // gives 5 hours and 330 % 60 = 30 minutes, written "-05:30".
    const int magnitude = std::abs(offset_seconds);
    std::string text = fmt::format("{}{:02d}:{:02d}", sign, magnitude / 3600, magnitude / 60 % 60);
    if (magnitude % 60 != 0) text += ":" + two_digits(magnitude % 60);
    return text;
}

// Expects a time of day from zero to under 24 hours, since the hours are printed as they are and
// never carried into the date.
std::string wall_text(const year_month_day& date, microseconds time_of_day) {
    const hh_mm_ss<microseconds> clock{time_of_day};
    std::string text = fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                   clock.hours().count(), clock.minutes().count(), clock.seconds().count());
    if (clock.subseconds().count() != 0) text += fmt::format(".{:06d}", clock.subseconds().count());
    return text;
}

}  // namespace

std::optional<IsoDateTime> parse_iso_datetime(std::string_view text) {
    Cursor in(text);
    const auto date = read_date(in);
    if (!date) return std::nullopt;
    microseconds time_of_day{0};
    std::optional<microseconds> offset;
    if (!in.at_end()) {
        if (!in.accept('T') && !in.accept(' ')) return std::nullopt;
        const auto wall = read_clock(in, 23);
        if (!wall) return std::nullopt;
        time_of_day = since_midnight(*wall);
        if (!in.at_end()) {
            offset = read_offset(in);
            if (!offset) return std::nullopt;
        }
    }
    // Catches trailing text after a complete offset, such as "Z" followed by a blank.
    if (!in.at_end()) return std::nullopt;
    const MarketTime wall_as_utc = MarketTime{sys_days{*date}.time_since_epoch()} + time_of_day;
    IsoDateTime result{wall_as_utc, std::nullopt};
    if (offset) {
        // Local time is UTC plus the offset, so the offset is subtracted: 09:30 at -05:00 becomes
        // 14:30 UTC.
        result.utc = wall_as_utc - *offset;
        // Drops any fraction of a second in the stored offset; the moment above has already used
        // the full value.
        result.utc_offset = duration_cast<seconds>(*offset);
    }
    return result;
}

std::optional<MarketTime> parse_market_time_text(std::string_view text) {
    // "Z" reads as "+00:00"; the grammar accepts it exactly where "+00:00" could stand, so the
    // text is parsed in place instead of being rewritten.
    const auto first = text.find_first_not_of(" \t\n\r\v\f");
    // Empty or all-blank text must leave here, because the substr below needs a real first
    // position.
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\n\r\v\f");
    const auto parsed = parse_iso_datetime(text.substr(first, last - first + 1));
    if (!parsed) return std::nullopt;
    return parsed->utc;
}

std::optional<MarketTime> parse_market_timestamp(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return parse_market_time_text(value.get_ref<const std::string&>());
}

std::string format_iso_datetime(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    const year_month_day ymd{year{date.year()}, month{static_cast<unsigned>(date.month())},
                             day{static_cast<unsigned>(date.day())}};
    const microseconds time_of_day =
        hours{time.hour()} + minutes{time.minute()} + seconds{time.second()} + milliseconds{time.msec()};
    return wall_text(ymd, time_of_day) + offset_text(moment.offsetFromUtc());
}

std::string format_iso_datetime(MarketTime moment) { return format_iso8601_utc(moment); }

MarketTime to_market_time(const QDateTime& moment) { return MarketTime{milliseconds{moment.toMSecsSinceEpoch()}}; }

std::string market_display_time(std::string_view text) {
    if (trim_whitespace(text).empty()) return "Unavailable";
    // Parses the text untrimmed, so a timestamp with blanks around it comes back unchanged.
    const std::optional<IsoDateTime> parsed = parse_iso_datetime(text);
    if (!parsed || !parsed->utc_offset) return std::string(text);
    const QTimeZone zone(NEW_YORK_ZONE);
    if (!zone.isValid()) return std::string(text);
    // floor rounds towards the past even before 1970, where a plain duration cast would round
    // towards zero and give a later millisecond.
    const auto msecs = floor<milliseconds>(parsed->utc).time_since_epoch().count();
    return format_market_clock(QDateTime::fromMSecsSinceEpoch(msecs, zone));
}

bool in_regular_market_hours(MarketTime now) {
    const QTimeZone zone(NEW_YORK_ZONE);
    if (!zone.isValid()) throw std::runtime_error("The America/New_York time zone is not available on this computer.");
    const auto msecs = floor<milliseconds>(now).time_since_epoch().count();
    // The zone applies daylight saving for the date: 13:30 UTC is 9:30 in July, inside the hours,
    // but 8:30 in January, outside them.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, zone);
    const int weekday = local.date().dayOfWeek();  // 1 = Monday ... 7 = Sunday
    const int hour = local.time().hour();
    return weekday <= 5 && hour >= 9 && hour < 16;
}

MarketTime new_york_session_end(MarketTime now) {
    const QTimeZone zone(NEW_YORK_ZONE);
    if (!zone.isValid()) throw std::runtime_error("The America/New_York time zone is not available on this computer.");
    const auto msecs = floor<milliseconds>(now).time_since_epoch().count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, zone);
    // The day is New York's, not UTC's, and the result can lie before now: 02:00 UTC on January 6
    // is 21:00 on January 5 there, so the end is 01:00 UTC on January 6.
    const QDateTime end(local.date(), QTime(20, 0), zone);
    return MarketTime(milliseconds(end.toMSecsSinceEpoch()));
}

}  // namespace corvane
