// Recent company news headlines from Alpaca's news endpoint, for the symbol review. A small
// read-only client without a cache: every `recent` call makes a new request. Blocking; the
// review runs it on its own worker thread. A service object may be created on one thread and
// used on another, but by one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/utils/clock.h"
#include "corvane_pro/utils/http_client.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct CompanyNewsItem {
    std::string headline;      // never empty
    std::string source;        // publisher, "Market news" when the row names none
    std::string published_at;  // creation time, else update time, else empty; as the service wrote it
    std::string url;           // may be empty
    std::string summary;
    std::string updated_at;    // update time as the service wrote it; may be empty

    bool operator==(const CompanyNewsItem&) const = default;
};

// The service's one error type; the message is the text the review shows.
class CompanyNewsError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the service talks to. Members left empty get the real ones: a new libcurl client per
// call, the market-data address of the environment, thread sleeping.
struct CompanyNewsDependencies {
    std::shared_ptr<HttpClient> http;
    std::optional<std::string> market_data_url;
    std::shared_ptr<Sleeper> sleeper;
};

class AlpacaCompanyNewsService final {
public:
    static constexpr int MAX_ATTEMPTS = 3;
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 15.0;
    static constexpr int DEFAULT_LIMIT = 6;
    static constexpr int MAX_LIMIT = 50;

    // Throws CompanyNewsError when the normalised credentials lack the key or the secret.
    explicit AlpacaCompanyNewsService(const ApiCredentials& credentials,
                                      double timeout_seconds = DEFAULT_TIMEOUT_SECONDS,
                                      CompanyNewsDependencies dependencies = {});

    const ApiCredentials& credentials() const { return m_credentials; }
    double timeout_seconds() const { return m_timeout_seconds; }

    // Newest first, as the service orders them; `limit` is kept within 1..50. Throws
    // CompanyNewsError with the sentence to show.
    std::vector<CompanyNewsItem> recent(const std::string& symbol, int limit = DEFAULT_LIMIT) const;

    // The rows of a decoded body: anything but an object with a "news" list reads as none;
    // rows that are not objects or carry no headline are skipped.
    static std::vector<CompanyNewsItem> items_from_body(const Json& body);

private:
    Json _fetch(const HttpRequest& request) const;

    ApiCredentials m_credentials;
    double m_timeout_seconds;
    CompanyNewsDependencies m_dependencies;
    std::string m_market_data_url;
};

}  // namespace corvane
