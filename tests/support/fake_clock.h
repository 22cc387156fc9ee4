// A clock for tests: monotonic seconds, UTC wall time and sleeping that only move when the
// test (or a sleep) moves them. Every sleep is recorded so waits can be checked exactly.
// Test thread only.
#pragma once

#include <vector>

#include "corvane_pro/utils/clock.h"

namespace corvane::test {

class FakeClock final : public MonotonicClock, public Sleeper, public WallClock {
public:
    explicit FakeClock(UtcTime wall = UtcTime{}) : m_wall(wall) {}

    double now_seconds() override { return m_now; }
    // Moves both clocks on by the wait, as a real sleep would.
    void sleep_seconds(double seconds) override;
    UtcTime now_utc() override { return m_wall; }

    void advance(double seconds);
    void set_wall(UtcTime wall) { m_wall = wall; }
    const std::vector<double>& sleeps() const { return m_sleeps; }
    void clear_sleeps() { m_sleeps.clear(); }

private:
    double m_now = 1000.0;
    UtcTime m_wall;
    std::vector<double> m_sleeps;
};

}  // namespace corvane::test
