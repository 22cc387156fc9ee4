#include "corvane_pro/services/bar_validation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Prices are decimals the service rounds; a comparison of two of them allows for the last bit.
bool above(double a, double b) {
    return !is_missing(a) && !is_missing(b) && a > b + 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

std::string price_refusal(const DailyBar& bar) {
    const struct {
        const char* name;
        double value;
    } prices[] = {{"open", bar.o}, {"high", bar.h}, {"low", bar.l}, {"close", bar.c}};
    for (const auto& price : prices) {
        if (is_missing(price.value)) continue;
        // A zero price is no trade rather than a wrong one; scoring already skips such closes.
        if (!std::isfinite(price.value) || price.value < 0.0)
            return fmt::format("its {} price {} is not a positive number", price.name, price.value);
    }
    for (const auto& price : prices) {
        if (above(bar.l, price.value))
            return fmt::format("its low {} is above its {} {}", bar.l, price.name, price.value);
        if (above(price.value, bar.h))
            return fmt::format("its {} {} is above its high {}", price.name, price.value, bar.h);
    }
    if (!is_missing(bar.v) && (!std::isfinite(bar.v) || bar.v < 0.0))
        return fmt::format("its volume {} is not zero or more", bar.v);
    return {};
}

}  // namespace

MarketTime latest_bar_time(MarketTime now) { return new_york_session_end(now) + BAR_TIME_ALLOWANCE; }

std::string bar_refusal(const DailyBar& bar, MarketTime latest) {
    const std::optional<MarketTime> stamp = parse_market_time_text(bar.t.text());
    if (!stamp) return "its time \"" + bar.t.text().substr(0, 40) + "\" cannot be read";
    if (*stamp > latest) return "it is dated " + bar.t.text() + ", after the current New York session";
    const std::string price = price_refusal(bar);
    return price.empty() ? std::string() : "the bar of " + bar.t.text() + ": " + price;
}

}  // namespace corvane
