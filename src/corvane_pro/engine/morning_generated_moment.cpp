// The generation time and date of the briefing, read from the payload's ISO 8601 text.
#include <cctype>
#include <optional>
#include <stdexcept>

#include <QDateTime>
#include <QTimeZone>

#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/utils/datetime_format.h"

namespace corvane {

namespace {

constexpr const char* NEW_YORK = "America/New_York";

class IsoReader final {
public:
    explicit IsoReader(const std::string& text) : m_text(text) {}

    bool at_end() const { return m_at == m_text.size(); }
    bool peek_is(char c) const { return !at_end() && m_text[m_at] == c; }
    bool take(char c) {
        if (!peek_is(c)) return false;
        ++m_at;
        return true;
    }
    std::optional<int> digits(std::size_t count) {
        if (m_at + count > m_text.size()) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = m_text[m_at + i];
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        m_at += count;
        return value;
    }
    // Fractional seconds of any length, kept to milliseconds (the shown minute never needs more).
    std::optional<int> fraction_milliseconds() {
        std::size_t count = 0;
        int millis = 0;
        while (!at_end() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
            if (count < 3) millis = millis * 10 + (m_text[m_at] - '0');
            ++count;
            ++m_at;
        }
        if (count == 0) return std::nullopt;
        for (std::size_t i = count; i < 3; ++i) millis *= 10;
        return millis;
    }

private:
    const std::string& m_text;
    std::size_t m_at = 0;
};

[[noreturn]] void unreadable(const std::string& text) {
    throw std::invalid_argument("Invalid isoformat string: '" + text + "'");
}

// HH[:MM[:SS[.fraction]]]
QTime read_time(IsoReader& in, const std::string& text) {
    const auto hour = in.digits(2);
    if (!hour) unreadable(text);
    int minute = 0, second = 0, millis = 0;
    if (in.take(':')) {
        const auto m = in.digits(2);
        if (!m) unreadable(text);
        minute = *m;
        if (in.take(':')) {
            const auto s = in.digits(2);
            if (!s) unreadable(text);
            second = *s;
            if (in.take('.') || in.take(',')) {
                const auto f = in.fraction_milliseconds();
                if (!f) unreadable(text);
                millis = *f;
            }
        }
    }
    const QTime time(*hour, minute, second, millis);
    if (!time.isValid()) unreadable(text);
    return time;
}

// Z, +HH, +HH:MM, +HHMM, +HH:MM:SS; nullopt when the text carries no offset.
std::optional<int> read_offset_seconds(IsoReader& in, const std::string& text) {
    if (in.at_end()) return std::nullopt;
    if (in.take('Z') || in.take('z')) return 0;
    const int sign = in.take('+') ? 1 : (in.take('-') ? -1 : 0);
    if (sign == 0) unreadable(text);
    const auto hours = in.digits(2);
    if (!hours) unreadable(text);
    int minutes = 0, seconds = 0;
    const bool colon = in.take(':');
    if (colon || !in.at_end()) {
        const auto m = in.digits(2);
        if (!m) unreadable(text);
        minutes = *m;
        if (colon && in.take(':')) {
            const auto s = in.digits(2);
            if (!s) unreadable(text);
            seconds = *s;
        }
    }
    if (*hours > 23 || minutes > 59 || seconds > 59) unreadable(text);
    return sign * (*hours * 3600 + minutes * 60 + seconds);
}

QDateTime parse_iso(const std::string& text) {
    IsoReader in(text);
    const auto year = in.digits(4);
    if (!year || !in.take('-')) unreadable(text);
    const auto month = in.digits(2);
    if (!month || !in.take('-')) unreadable(text);
    const auto day = in.digits(2);
    if (!day) unreadable(text);
    const QDate date(*year, *month, *day);
    if (!date.isValid()) unreadable(text);
    QTime time(0, 0);
    std::optional<int> offset;
    if (in.take('T') || in.take('t') || in.take(' ')) {
        time = read_time(in, text);
        offset = read_offset_seconds(in, text);
    }
    if (!in.at_end()) unreadable(text);
    if (!offset) return QDateTime(date, time, QTimeZone::utc());  // no offset: shown as written
    const QDateTime moment(date, time, QTimeZone(*offset));
    const QTimeZone new_york(NEW_YORK);
    return new_york.isValid() ? moment.toTimeZone(new_york) : moment;
}

}  // namespace

GeneratedMoment GeneratedMoment::from_iso(const std::string& text) {
    const QDateTime moment = parse_iso(text);
    return {format_generated_time(moment, "ET"), format_generated_date(moment)};
}

}  // namespace corvane
