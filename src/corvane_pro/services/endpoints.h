// Base addresses of the outside services. They are deployment settings: the defaults are the
// production services, and environment variables point the app at a local simulator or a
// test server. Read once per call; any thread.
#pragma once

#include <string>

namespace corvane {

struct ServiceEndpoints {
    std::string alpaca_paper;  // trading API, paper environment
    std::string alpaca_live;   // trading API, live environment
    std::string alpaca_data;   // market-data API
    std::string finnhub;       // Finnhub quote API

    // The defaults, overridden by CORVANE_ALPACA_PAPER_URL, CORVANE_ALPACA_LIVE_URL,
    // CORVANE_ALPACA_DATA_URL and CORVANE_FINNHUB_URL when set and non-empty. A trailing "/"
    // is dropped so paths can be appended.
    static ServiceEndpoints from_environment();
    static ServiceEndpoints defaults();

    bool operator==(const ServiceEndpoints&) const = default;
};

inline constexpr const char* SCANNER_USER_AGENT = "CorvanePro/1.1-Build50.6";
inline constexpr const char* NEWS_USER_AGENT = "CorvanePro/1.0";
inline constexpr const char* CONNECTION_CHECK_USER_AGENT = "CorvanePro/1.1";

}  // namespace corvane
