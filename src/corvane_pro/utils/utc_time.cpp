#include "corvane_pro/utils/utc_time.h"

#include <fmt/format.h>

namespace corvane {

namespace {

std::string date_and_time(std::chrono::sys_seconds seconds) {
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{seconds - day};
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), static_cast<long long>(clock.seconds().count()));
}

}  // namespace

UtcClock system_utc_clock() {
    return [] { return std::chrono::system_clock::now(); };
}

std::string iso_utc_seconds(SystemTime moment) {
    return date_and_time(std::chrono::floor<std::chrono::seconds>(moment)) + "+00:00";
}

std::string iso_utc_microseconds(SystemTime moment) {
    const auto micros = std::chrono::floor<std::chrono::microseconds>(moment);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(micros);
    const auto fraction = (micros - seconds).count();
    std::string text = date_and_time(seconds);
    if (fraction != 0) text += fmt::format(".{:06d}", static_cast<long long>(fraction));
    return text + "+00:00";
}

}  // namespace corvane
