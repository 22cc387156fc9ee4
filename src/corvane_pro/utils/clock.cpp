/*
 * Implements the clock interfaces on the standard library: steady time for intervals, system time
 * for dates.
 */
#include "corvane_pro/utils/clock.h"

#include <chrono>
#include <thread>

namespace corvane {

double SystemClock::now_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep_seconds(double seconds) {
    // Zero, negative and NaN waits return at once.
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

UtcTime SystemClock::now_utc() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::shared_ptr<SystemClock> system_clock() {
    // Built on the first call; C++ makes this initialisation thread-safe.
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace corvane
