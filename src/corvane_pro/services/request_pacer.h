// The request budget of one scan, shared by every request it has under way: a sliding window
// of at most `budget` request starts in any 60 seconds (180 unless the service announces a
// higher limit for the key), and a hold when the service has said how long to wait. Time and
// sleeping come from the scanner's clock. Any thread; every operation is serialised.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "corvane_pro/utils/clock.h"

namespace corvane {

// The budget for an announced per-minute limit: 90% of it, never below the default of 180
// (below 200 the default already leaves room).
int paced_budget(long long announced_per_minute);

class RequestPacer final {
public:
    static constexpr int DEFAULT_BUDGET = 180;
    static constexpr double WINDOW_SECONDS = 60.0;

    RequestPacer(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<Sleeper> sleeper);

    // Returns when one more request may start, after any hold; records the start and returns
    // its time on the monotonic clock.
    double pace();
    // Takes the limit the service announced; the new budget when it changed.
    std::optional<int> announce_limit(long long per_minute);
    // No request starts sooner than `seconds` from now.
    void hold_for(double seconds);
    int budget() const;

private:
    std::shared_ptr<MonotonicClock> m_clock;
    std::shared_ptr<Sleeper> m_sleeper;
    mutable std::mutex m_lock;
    std::deque<double> m_window;  // start times of recent requests, oldest first
    int m_budget = DEFAULT_BUDGET;
    double m_hold_until = 0.0;
    double m_logged_until = 0.0;  // the end of the last pause logged
};

}  // namespace corvane
