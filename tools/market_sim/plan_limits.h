// The account's market-data plan as the service enforces it: how many requests a minute it
// allows, announced on every answer in the X-RateLimit headers, and answered 429 past that
// until the minute's window resets. RequestAllowance is safe to use from the server's worker
// threads at once.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include "trading_calendar.h"

namespace corvane::market_sim {

// Unmetered: no plan at all (no headers, no limit, every feed in real time).
enum class Plan { Unmetered, Free, Paid };
std::optional<Plan> plan_from_text(std::string_view text);  // "free", "paid"
// Requests a minute the plan allows; 0 for Unmetered.
int plan_request_limit(Plan plan);

// A fixed window of one minute that opens with the first request after the last one closed.
class RequestAllowance final {
public:
    explicit RequestAllowance(int limit_per_minute);

    struct Verdict {
        bool allowed = true;
        int limit = 0;
        int remaining = 0;
        Instant reset;  // when the current window closes
    };
    // Counts the request when it is allowed.
    Verdict admit(Instant now);

private:
    int m_limit;
    std::mutex m_mutex;
    Instant m_window_start{};
    int m_used = 0;
    bool m_open = false;
};

}  // namespace corvane::market_sim
