// Pieces of command-line parsing that several subcommands share: the usage error, an option's
// value, a price and a market preset. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/universe/models.h"

namespace corvane::cli {

// A command line that does not form a valid call; the message says what is wrong.
class UsageError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The word after args[i] (advancing i to it); "OPTION needs a value" when there is none.
const std::string& option_value(const std::vector<std::string>& args, std::size_t& i);

// A price of 0 or more: "OPTION needs a price such as 2.50, not 'TEXT'" otherwise.
double price_argument(const std::string& option, const std::string& text);
// A maximum price, or "none" (any case) for no upper limit.
std::optional<double> maximum_price_argument(const std::string& option, const std::string& text);

// The market of a preset text: "--market needs NASDAQ, NYSE, … not 'TEXT'" otherwise.
MarketUniverse market_argument(const std::string& text);

}  // namespace corvane::cli
