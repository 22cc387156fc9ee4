// A clock for tests: monotonic seconds, UTC wall time and sleeping that only move when the
// test (or a sleep) moves them. Every sleep is recorded so waits can be checked exactly.
// Sleeps on several threads at once overlap as real ones would: a sleep ends its length after
// the sleeping thread last read the clock (or woke), so the clock moves on to the latest end
// among them rather than by their sum; on one thread that is the same as adding them up.
// Any thread.
#pragma once

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "corvane_pro/utils/clock.h"

namespace corvane::test {

class FakeClock final : public MonotonicClock, public Sleeper, public WallClock {
public:
    explicit FakeClock(UtcTime wall = UtcTime{}) : m_wall(wall) {}

    double now_seconds() override;
    // Moves both clocks on to the end of the wait, unless another thread's sleep already has.
    void sleep_seconds(double seconds) override;
    UtcTime now_utc() override;

    void advance(double seconds);
    void set_wall(UtcTime wall);
    std::vector<double> sleeps() const;
    void clear_sleeps();

private:
    void advance_locked(double seconds);

    mutable std::mutex m_lock;
    double m_now = 1000.0;
    UtcTime m_wall;
    std::vector<double> m_sleeps;
    std::map<std::thread::id, double> m_last_seen;  // per thread: its last reading or waking
};

}  // namespace corvane::test
