/*
 * Spaces out request starts so that a scan stays inside its budget. Each caller goes through
 * pace(), which either records a start or works out a wait, sleeps and checks again;
 * announce_limit() and hold_for() change the budget and the hold that those checks read, under the
 * same mutex.
 */
#include "corvane_pro/services/request_pacer.h"

#include <algorithm>
#include <cmath>

#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {

constexpr double SAFETY_SECONDS = 0.05;
constexpr double SHARE_OF_ANNOUNCED_LIMIT = 0.9;

Logger logger() { return get_logger("corvane_pro.live_scan"); }

}  // namespace

int paced_budget(long long announced_per_minute) {
    // Rounded down: 1000 announced gives 900, while 200 gives exactly 180 and stays at the
    // default. The cap at 1e9 keeps the cast within int.
    const double share = std::floor(static_cast<double>(announced_per_minute) * SHARE_OF_ANNOUNCED_LIMIT);
    if (!(share > RequestPacer::DEFAULT_BUDGET)) return RequestPacer::DEFAULT_BUDGET;
    return static_cast<int>(std::min(share, 1e9));
}

RequestPacer::RequestPacer(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<Sleeper> sleeper)
    : m_clock(std::move(clock)), m_sleeper(std::move(sleeper)) {}

double RequestPacer::pace() {
    for (;;) {
        double wait = 0.0;
        {
            const std::lock_guard guard(m_lock);
            const double now = m_clock->now_seconds();
            if (now < m_hold_until) {
                wait = m_hold_until - now;
            } else {
                while (!m_window.empty() && now - m_window.front() >= WINDOW_SECONDS) m_window.pop_front();
                if (m_window.size() < static_cast<std::size_t>(m_budget)) {
                    m_window.push_back(now);
                    return now;
                }
                // The oldest start decides: if it was 12 seconds ago, the wait is 60 - 12 + 0.05 =
                // 48.05 seconds.
                wait = std::max(SAFETY_SECONDS, WINDOW_SECONDS - (now - m_window.front()) + SAFETY_SECONDS);
                // Requests waiting side by side wait out the same pause: it is logged once.
                if (now + wait > m_logged_until) {
                    logger().info(
                        "Alpaca request pacing active; waiting {:.2f} seconds to remain below the free-plan limit",
                        now + wait - std::max(now, m_logged_until));
                    m_logged_until = now + wait;
                }
            }
        }
        // Slept outside the lock, so other threads can still change the hold or budget; the loop
        // then checks afresh, since another caller may have taken the slot.
        m_sleeper->sleep_seconds(wait);
    }
}

std::optional<int> RequestPacer::announce_limit(long long per_minute) {
    const int budget = paced_budget(per_minute);
    const std::lock_guard guard(m_lock);
    if (budget == m_budget) return std::nullopt;
    m_budget = budget;
    return budget;
}

void RequestPacer::hold_for(double seconds) {
    const std::lock_guard guard(m_lock);
    // A shorter hold never cuts an earlier, longer one.
    m_hold_until = std::max(m_hold_until, m_clock->now_seconds() + seconds);
}

int RequestPacer::budget() const {
    const std::lock_guard guard(m_lock);
    return m_budget;
}

}  // namespace corvane
