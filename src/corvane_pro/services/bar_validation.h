// Which daily bars from the market-data service may be stored and scored: a faulty answer
// can carry bars dated years ahead or prices no market trades at, and such a bar would change
// every figure of its symbol until it left the cache. Pure functions; any thread.
#pragma once

#include <chrono>
#include <string>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/services/market_time.h"

namespace corvane {

// Room for a computer clock that is a little behind the service's.
inline constexpr std::chrono::hours BAR_TIME_ALLOWANCE{1};

// The latest time a bar may carry: the end of the current New York session plus the allowance.
MarketTime latest_bar_time(MarketTime now);

// Why the bar cannot be used ("dated 2031-01-02T05:00:00Z, after the current session"), or
// empty text when it can: its time must be readable and not after `latest`; its present
// prices finite and not negative with low <= open, close <= high; its volume not negative.
std::string bar_refusal(const DailyBar& bar, MarketTime latest);

}  // namespace corvane
