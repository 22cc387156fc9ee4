// Connection checks that prove a key pair works before it is saved: Alpaca's account
// endpoint (paper, then live) and Finnhub's quote endpoint. Blocking; run them on a worker
// thread. Each call uses its own HTTP client unless one is given.
#pragma once

#include <string>

#include "corvane_pro/services/endpoints.h"
#include "corvane_pro/utils/http_client.h"

namespace corvane {

struct ConnectionResult {
    std::string provider;  // "Alpaca" or "Finnhub"
    bool success = false;
    std::string message;   // the sentence shown to the user

    bool operator==(const ConnectionResult&) const = default;
};

inline constexpr double CONNECTION_CHECK_TIMEOUT = 10.0;

// Against the configured base addresses (ServiceEndpoints::from_environment).
ConnectionResult validate_alpaca(const std::string& api_key, const std::string& secret_key,
                                 double timeout_seconds = CONNECTION_CHECK_TIMEOUT);
ConnectionResult validate_finnhub(const std::string& api_key, double timeout_seconds = CONNECTION_CHECK_TIMEOUT);

ConnectionResult validate_alpaca(HttpClient& client, const ServiceEndpoints& endpoints, const std::string& api_key,
                                 const std::string& secret_key, double timeout_seconds = CONNECTION_CHECK_TIMEOUT);
ConnectionResult validate_finnhub(HttpClient& client, const ServiceEndpoints& endpoints, const std::string& api_key,
                                  double timeout_seconds = CONNECTION_CHECK_TIMEOUT);

// The failed result for one HTTP status (401, 403 and 429 have their own sentences).
ConnectionResult friendly_http_error(const std::string& provider, int status);

// "ACCOUNT_UPDATED" -> "Account Updated": underscores as blanks, then each word's first
// letter upper-case and the rest lower-case.
std::string account_status_text(const std::string& status);

}  // namespace corvane
