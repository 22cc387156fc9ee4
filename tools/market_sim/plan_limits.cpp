/*
 * Turns a plan name into a plan, a plan into its requests per minute, and counts requests against
 * that number. A RequestAllowance raises its limit to at least 1, and admit changes the window and
 * count under one mutex.
 */
#include "plan_limits.h"

#include <algorithm>

namespace corvane::market_sim {

std::optional<Plan> plan_from_text(std::string_view text) {
    if (text == "free") return Plan::Free;
    if (text == "paid") return Plan::Paid;
    return std::nullopt;
}

int plan_request_limit(Plan plan) {
    switch (plan) {
        case Plan::Free:
            return 200;
        case Plan::Paid:
            return 10000;
        case Plan::Unmetered:
            break;
    }
    return 0;
}

RequestAllowance::RequestAllowance(int limit_per_minute) : m_limit(std::max(limit_per_minute, 1)) {}

RequestAllowance::Verdict RequestAllowance::admit(Instant now) {
    constexpr auto WINDOW = std::chrono::minutes{1};
    std::lock_guard lock(m_mutex);
    // A window opened at 10:00:40 closes at 10:01:40, and a request at exactly 10:01:40 opens the
    // next.
    if (!m_open || now >= m_window_start + WINDOW) {
        m_open = true;
        m_window_start = now;
        m_used = 0;
    }
    Verdict verdict;
    verdict.limit = m_limit;
    verdict.reset = m_window_start + WINDOW;
    verdict.allowed = m_used < m_limit;
    if (verdict.allowed) ++m_used;
    verdict.remaining = m_limit - m_used;
    return verdict;
}

}  // namespace corvane::market_sim
