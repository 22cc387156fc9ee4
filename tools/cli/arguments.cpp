/*
 * Turns single command-line words into checked values and reports a bad one as a UsageError whose
 * message names the option.
 */
#include "arguments.h"

#include <charconv>

#include "corvane_pro/utils/text.h"

namespace corvane::cli {

const std::string& option_value(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    // The result refers into args and is valid as long as args is unchanged. With i moved onto the
    // value, the caller's own ++i goes on to the next option.
    return args[++i];
}

double price_argument(const std::string& option, const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "2.50x" stops before the x and is refused. Writing
    // !(value >= 0.0) instead of value < 0.0 refuses NaN too.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !(value >= 0.0))
        throw UsageError(option + " needs a price such as 2.50, not '" + text + "'");
    return value;
}

std::optional<double> maximum_price_argument(const std::string& option, const std::string& text) {
    if (to_lower_ascii(text) == "none") return std::nullopt;
    return price_argument(option, text);
}

MarketUniverse market_argument(const std::string& text) {
    try {
        return MarketUniverse::from_preset(text);
    } catch (const std::invalid_argument&) {
        throw UsageError("--market needs NASDAQ, NYSE, \"NASDAQ + NYSE\" or \"All US Listed\", not '" + text + "'");
    }
}

}  // namespace corvane::cli
