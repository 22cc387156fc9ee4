#include "support/fake_clock.h"

namespace corvane::test {

void FakeClock::sleep_seconds(double seconds) {
    m_sleeps.push_back(seconds);
    advance(seconds);
}

void FakeClock::advance(double seconds) {
    m_now += seconds;
    m_wall += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace corvane::test
