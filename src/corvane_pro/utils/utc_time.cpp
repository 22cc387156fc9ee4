#include "corvane_pro/utils/utc_time.h"

#include <fmt/format.h>

#include <cctype>

namespace corvane {

namespace {

using namespace std::chrono;

class Reader final {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool done() const { return m_at == m_text.size(); }
    char peek() const { return done() ? '\0' : m_text[m_at]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++m_at;
        return true;
    }
    // Exactly `count` digits as a number.
    std::optional<int> digits(std::size_t count) {
        if (m_text.size() - m_at < count) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = m_text[m_at + i];
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        m_at += count;
        return value;
    }
    // One or more digits scaled to microseconds (extra digits dropped).
    std::optional<int> fraction() {
        int value = 0;
        int used = 0;
        const std::size_t start = m_at;
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            if (used < 6) {
                value = value * 10 + (peek() - '0');
                ++used;
            }
            ++m_at;
        }
        if (m_at == start) return std::nullopt;
        for (; used < 6; ++used) value *= 10;
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::optional<microseconds> read_clock(Reader& in) {
    const auto hour = in.digits(2);
    if (!hour || *hour > 23) return std::nullopt;
    int minute = 0, second = 0, micro = 0;
    if (in.take(':')) {
        const auto m = in.digits(2);
        if (!m || *m > 59) return std::nullopt;
        minute = *m;
        if (in.take(':')) {
            const auto s = in.digits(2);
            if (!s || *s > 59) return std::nullopt;
            second = *s;
            if (in.take('.') || in.take(',')) {
                const auto f = in.fraction();
                if (!f) return std::nullopt;
                micro = *f;
            }
        }
    }
    return hours(*hour) + minutes(minute) + seconds(second) + microseconds(micro);
}

// The offset east of UTC; absent on a malformed one.
std::optional<microseconds> read_offset(Reader& in) {
    if (in.take('Z') || in.take('z')) return microseconds(0);
    int sign = 0;
    if (in.take('+'))
        sign = 1;
    else if (in.take('-'))
        sign = -1;
    else
        return std::nullopt;
    const auto hour = in.digits(2);
    if (!hour || *hour > 23) return std::nullopt;
    int minute = 0, second = 0;
    const bool colon = in.take(':');
    if (colon || std::isdigit(static_cast<unsigned char>(in.peek()))) {
        const auto m = in.digits(2);
        if (!m || *m > 59) return std::nullopt;
        minute = *m;
        if (colon && in.take(':')) {
            const auto s = in.digits(2);
            if (!s || *s > 59) return std::nullopt;
            second = *s;
        }
    }
    return sign * duration_cast<microseconds>(hours(*hour) + minutes(minute) + seconds(second));
}

}  // namespace

std::optional<UtcTime> parse_iso8601(std::string_view text) {
    Reader in(text);
    const auto year = in.digits(4);
    if (!year || !in.take('-')) return std::nullopt;
    const auto month = in.digits(2);
    if (!month || !in.take('-')) return std::nullopt;
    const auto day = in.digits(2);
    if (!day) return std::nullopt;
    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    UtcTime result = UtcTime(sys_days(date));
    if (in.done()) return result;
    if (!in.take('T') && !in.take(' ')) return std::nullopt;
    const auto clock = read_clock(in);
    if (!clock) return std::nullopt;
    result += *clock;
    if (in.done()) return result;
    const auto offset = read_offset(in);
    if (!offset || !in.done()) return std::nullopt;
    return result - *offset;
}

std::string format_iso8601_utc(UtcTime time) {
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> clock{time - day};
    std::string text = fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                   clock.hours().count(), clock.minutes().count(), clock.seconds().count());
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
