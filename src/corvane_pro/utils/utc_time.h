// UTC wall-clock stamps of the records the program writes (acceptance, Corvane List, support
// package), as ISO 8601 texts with the offset "+00:00". The owner passes the clock in, so a
// test can fix or advance the time. Pure functions; any thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace corvane {

using SystemTime = std::chrono::system_clock::time_point;
using UtcClock = std::function<SystemTime()>;

// The computer's clock.
UtcClock system_utc_clock();

// "2026-01-05T14:30:12+00:00": the fraction of a second is dropped.
std::string iso_utc_seconds(SystemTime moment);

// "2026-01-05T14:30:12.123456+00:00", or without the fraction when it is exactly zero.
std::string iso_utc_microseconds(SystemTime moment);

}  // namespace corvane
