// UTC points in time with microsecond resolution and their ISO 8601 texts, as the bar cache
// stores them and the history synchronisation compares them. Pure functions; any thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

// "2026-07-17T14:30:05.123456+00:00"; the fraction is left out when it is zero.
std::string format_iso8601_utc(UtcTime time);

// The start of the time's UTC day.
UtcTime utc_midnight(UtcTime time);

// "2026-07-17T00:00:00Z": the time's UTC day at midnight, the form bar requests start at.
std::string format_utc_midnight(UtcTime time);

// Wall-clock stamps of the records the program writes (acceptance, Corvane List, support
// package). The owner passes the clock in, so a test can fix or advance the time.
using SystemTime = std::chrono::system_clock::time_point;
using UtcClock = std::function<SystemTime()>;

UtcClock system_utc_clock();  // the computer's clock

// "2026-01-05T14:30:12+00:00": the fraction of a second is dropped.
std::string iso_utc_seconds(SystemTime moment);

// "2026-01-05T14:30:12.123456+00:00", or without the fraction when it is exactly zero.
std::string iso_utc_microseconds(SystemTime moment);

}  // namespace corvane
