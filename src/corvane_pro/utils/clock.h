// Time as the scanner sees it: a monotonic clock in seconds for pacing and stopwatches, a
// sleeper for waits, and the UTC wall clock for the dates a history synchronisation records.
// They are interfaces so tests can check exact waits without waiting. The system
// implementations are stateless and may be shared by any threads.
#pragma once

#include <memory>

#include "corvane_pro/utils/utc_time.h"

namespace corvane {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Seconds since an arbitrary fixed origin; never goes backwards.
    virtual double now_seconds() = 0;
};

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep_seconds(double seconds) = 0;
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual UtcTime now_utc() = 0;
};

// The process's steady clock, thread sleeping and the system clock.
class SystemClock final : public MonotonicClock, public Sleeper, public WallClock {
public:
    double now_seconds() override;
    void sleep_seconds(double seconds) override;
    UtcTime now_utc() override;
};

std::shared_ptr<SystemClock> system_clock();

}  // namespace corvane
