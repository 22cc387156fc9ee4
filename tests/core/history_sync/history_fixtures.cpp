/*
 * Builds the data that the history tests give to the server and the cache: weekday timestamps,
 * bars priced along them and numbered symbols. The results depend on the arguments alone, so a
 * cached series and a served one made from equal arguments hold equal bars.
 */
#include "history_fixtures.h"

#include <fmt/format.h>

namespace corvane::test {

std::vector<std::string> session_times(std::chrono::sys_days first, std::chrono::sys_days last) {
    using namespace std::chrono;
    std::vector<std::string> times;
    for (sys_days day = first; day <= last; day += days(1)) {
        const weekday wd{day};
        if (wd == Saturday || wd == Sunday) continue;
        const year_month_day date{day};
        times.push_back(fmt::format("{:04d}-{:02d}-{:02d}T04:00:00Z", static_cast<int>(date.year()),
                                    static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())));
    }
    return times;
}

std::vector<std::string> recent_sessions(std::size_t count) {
    using namespace std::chrono;
    const auto all = session_times(sys_days(2024y / 1 / 1), sys_days(2026y / 3 / 13));
    // The count must not exceed the number of weekdays since 2024-01-01, or the range would begin
    // before the vector does.
    return {all.end() - static_cast<std::ptrdiff_t>(count), all.end()};
}

std::vector<Json> bars_at(const std::vector<std::string>& times, double price, double step) {
    std::vector<Json> bars;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double close = price + static_cast<double>(i) * step;
        bars.push_back(bar_json(times[i], close - 0.05, close + 0.1, close - 0.1, close,
                                1000.0 + static_cast<double>(i), static_cast<long long>(50 + i), close - 0.02));
    }
    return bars;
}

std::vector<std::string> numbered_symbols(const std::string& prefix, std::size_t count) {
    std::vector<std::string> symbols;
    // Three digits keep text order and number order the same up to 999; beyond that, S1000 sorts
    // before S101.
    for (std::size_t i = 0; i < count; ++i) symbols.push_back(fmt::format("{}{:03d}", prefix, i));
    return symbols;
}

}  // namespace corvane::test
