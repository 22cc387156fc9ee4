// The user's API keys as a value record. The vault store that keeps them joins this file.
// Plain value; any thread.
#pragma once

#include <string>

namespace corvane {

struct ApiCredentials {
    std::string alpaca_key;
    std::string alpaca_secret;
    std::string finnhub_key;

    ApiCredentials normalized() const;  // each value trimmed of surrounding white space
    bool has_alpaca() const;            // key and secret non-empty after trimming
    bool is_complete() const { return has_alpaca(); }

    bool operator==(const ApiCredentials&) const = default;
};

}  // namespace corvane
