/*
 * Supplies the base address of each service, taking an environment variable where it holds more
 * than blanks and the built-in address otherwise. Both go through the same slash trimming.
 */
#include "corvane_pro/services/endpoints.h"

#include <cstdlib>

#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

std::string without_trailing_slash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string setting(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    if (value == nullptr || trim_whitespace(value).empty()) return without_trailing_slash(fallback);
    return without_trailing_slash(trim_whitespace(value));
}

}  // namespace

ServiceEndpoints ServiceEndpoints::defaults() {
    // The values are in the order of the struct's members; reordering those would silently swap
    // services.
    return {"https://paper-api.alpaca.markets", "https://api.alpaca.markets", "https://data.alpaca.markets",
            "https://finnhub.io"};
}

ServiceEndpoints ServiceEndpoints::from_environment() {
    const ServiceEndpoints base = defaults();
    return {setting("CORVANE_ALPACA_PAPER_URL", base.alpaca_paper), setting("CORVANE_ALPACA_LIVE_URL", base.alpaca_live),
            setting("CORVANE_ALPACA_DATA_URL", base.alpaca_data), setting("CORVANE_FINNHUB_URL", base.finnhub)};
}

}  // namespace corvane
