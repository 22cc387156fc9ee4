// Fixtures shared by the history synchronisation tests: trading-day bar series, a progress
// recorder and a rig whose wall clock starts on Monday 2026-03-16 14:30 UTC, when the
// 320-day window starts at 2025-04-30T00:00:00Z.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/scan_failure.h"
#include "support/scanner_rig.h"

namespace corvane::test {

inline constexpr const char* WINDOW_START = "2025-04-30T00:00:00Z";

// Weekdays from `first` to `last` (inclusive) as "YYYY-MM-DDT04:00:00Z".
std::vector<std::string> session_times(std::chrono::sys_days first, std::chrono::sys_days last);
// The last `count` weekdays up to Friday 2026-03-13.
std::vector<std::string> recent_sessions(std::size_t count);
// A bar per time, closing at price + index × step.
std::vector<Json> bars_at(const std::vector<std::string>& times, double price, double step = 0.01);

struct ProgressLog {
    std::vector<std::pair<int, std::string>> entries;
    ScanProgress callback() {
        return [this](int percent, const std::string& text) { entries.emplace_back(percent, text); };
    }
};

std::vector<std::string> numbered_symbols(const std::string& prefix, std::size_t count);

}  // namespace corvane::test
