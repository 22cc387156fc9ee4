/*
 * Builds English date and time texts from the fields of a QDateTime. The names come from the
 * tables below and not from a Qt locale, so the user's language does not change them. No function
 * converts between zones: each reads the moment's own clock fields, and "ET" is only a label, so
 * the caller passes a moment already expressed in the zone to be shown.
 */
#include "corvane_pro/utils/datetime_format.h"

#include <array>

#include <fmt/format.h>

#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// Qt numbers weekdays from 1 for Monday to 7 for Sunday, so the table starts on Monday and is
// indexed with dayOfWeek() - 1.
constexpr std::array<const char*, 7> WEEKDAYS = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> MONTHS = {"January", "February", "March", "April", "May", "June",
                                                "July", "August", "September", "October", "November", "December"};

constexpr std::array<const char*, 12> SHORT_MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string format_generated_time(const QDateTime& moment, const std::string& zone_label) {
    const QTime time = moment.time();
    // Hours 0 and 12 both leave remainder 0 and must read 12: 00:05 gives "12:05 AM", 13:05 gives
    // "1:05 PM".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const char* meridiem = time.hour() < 12 ? "AM" : "PM";
    return trim_whitespace(fmt::format("{}:{:02d} {} {}", hour12, time.minute(), meridiem, zone_label));
}

std::string format_generated_date(const QDateTime& moment) {
    const QDate date = moment.date();
    return fmt::format("{}, {} {}, {:04d}", WEEKDAYS[static_cast<std::size_t>(date.dayOfWeek() - 1)],
                       MONTHS[static_cast<std::size_t>(date.month() - 1)], date.day(), date.year());
}

std::string format_market_clock(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const char* month = SHORT_MONTHS[static_cast<std::size_t>(date.month() - 1)];
    return fmt::format("{} {:02d}, {:04d} {:02d}:{:02d}:{:02d} {} ET", month, date.day(), date.year(), hour12,
                       time.minute(), time.second(), time.hour() < 12 ? "AM" : "PM");
}

std::string clock_zone_text(const QDateTime& moment) {
    const QString zone = moment.timeZoneAbbreviation();
    return zone.isEmpty() ? std::string("local time") : zone.toStdString();
}

}  // namespace corvane
