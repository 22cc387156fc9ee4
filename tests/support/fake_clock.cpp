/*
 * Keeps simulated time that moves only on request, with one mutex around all state. Monotonic and
 * wall time advance together, except that set_wall() moves the wall time alone.
 */
#include "support/fake_clock.h"

namespace corvane::test {

double FakeClock::now_seconds() {
    const std::lock_guard guard(m_lock);
    m_last_seen[std::this_thread::get_id()] = m_now;
    return m_now;
}

void FakeClock::sleep_seconds(double seconds) {
    const std::lock_guard guard(m_lock);
    m_sleeps.push_back(seconds);
    // Suppose two threads last read 1000. The first sleeps 5 and moves the clock to 1005; the
    // second sleeps 3, ends at 1003, and leaves the clock alone. It then counts as awake at 1005.
    double& seen = m_last_seen.try_emplace(std::this_thread::get_id(), m_now).first->second;
    const double end = seen + seconds;
    if (end > m_now) advance_locked(end - m_now);
    seen = m_now;
}

UtcTime FakeClock::now_utc() {
    const std::lock_guard guard(m_lock);
    return m_wall;
}

void FakeClock::advance(double seconds) {
    const std::lock_guard guard(m_lock);
    advance_locked(seconds);
}

void FakeClock::set_wall(UtcTime wall) {
    const std::lock_guard guard(m_lock);
    m_wall = wall;
}

std::vector<double> FakeClock::sleeps() const {
    const std::lock_guard guard(m_lock);
    return m_sleeps;
}

void FakeClock::clear_sleeps() {
    const std::lock_guard guard(m_lock);
    m_sleeps.clear();
}

// The caller must hold m_lock, which is not recursive.
void FakeClock::advance_locked(double seconds) {
    m_now += seconds;
    m_wall += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace corvane::test
