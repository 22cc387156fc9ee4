/*
 * Asks Alpaca's news endpoint for one symbol's headlines and turns the answer into plain records.
 * The constructor settles credentials, address and sleeper; recent() builds a request from them,
 * _fetch() sends it until a body parses or an error is final, and items_from_body() picks out the
 * usable rows. Refusals and failed attempts become a CompanyNewsError whose sentence can be shown
 * as it is, while valid JSON of another shape simply reads as no news.
 */
#include "corvane_pro/services/company_news.h"

#include <algorithm>

#include "corvane_pro/services/endpoints.h"
#include "corvane_pro/utils/json_values.h"
#include "corvane_pro/utils/secret_mask.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// Multiplied by the attempt number: 0.5 s after the first failure and 1.0 s after the second. The
// third one throws without waiting, so a call sleeps 1.5 s at most.
constexpr double RETRY_STEP_SECONDS = 0.5;
constexpr const char* DEFAULT_SOURCE = "Market news";

const char* const CREDENTIALS_REQUIRED = "Alpaca credentials are required to load company news.";
const char* const SYMBOL_REQUIRED = "A symbol is required to load company news.";
const char* const NOT_AUTHORIZED = "Alpaca did not authorize the news request. Check the saved API credentials.";
const char* const BUSY = "Alpaca news is temporarily busy. Please try again in a moment.";
const char* const UNREACHABLE = "Could not reach Alpaca news. Check the internet connection and try again.";
const char* const UNREADABLE = "Alpaca returned an unreadable news response.";

// A member as trimmed text; missing, null and other empty values read as `fallback`.
std::string member_text(const Json& row, const char* key, const std::string& fallback = "") {
    const auto found = row.find(key);
    if (found == row.end() || !json_truthy(*found)) return trim_whitespace(fallback);
    return trim_whitespace(json_text(*found));
}

// The first key with a usable value wins, so the update time counts only for a row without a
// creation time.
std::string published_text(const Json& row) {
    for (const char* key : {"created_at", "updated_at"}) {
        const auto found = row.find(key);
        if (found != row.end() && json_truthy(*found)) return trim_whitespace(json_text(*found));
    }
    return "";
}

// Rate limiting and server errors may pass by themselves; another status, such as 404, would meet
// the same answer again and fails at once.
bool is_retried_status(int status) { return status == 429 || status >= 500; }

}  // namespace

AlpacaCompanyNewsService::AlpacaCompanyNewsService(const ApiCredentials& credentials, double timeout_seconds,
                                                   CompanyNewsDependencies dependencies)
    : m_credentials(credentials.normalized()),
      m_timeout_seconds(timeout_seconds),
      m_dependencies(std::move(dependencies)) {
    if (!m_credentials.has_alpaca()) throw CompanyNewsError(CREDENTIALS_REQUIRED);
    m_market_data_url = m_dependencies.market_data_url ? *m_dependencies.market_data_url
                                                       : ServiceEndpoints::from_environment().alpaca_data;
    // Filled in here so that _fetch() can use the sleeper without a check; an absent HTTP client
    // stays null and is made per call instead.
    if (!m_dependencies.sleeper) m_dependencies.sleeper = system_clock();
}

std::vector<CompanyNewsItem> AlpacaCompanyNewsService::recent(const std::string& symbol, int limit) const {
    const std::string wanted = to_upper_ascii(trim_whitespace(symbol));
    if (wanted.empty()) throw CompanyNewsError(SYMBOL_REQUIRED);
    // A limit of 0 is sent as 1 and a limit of 200 as 50.
    const int bounded = std::clamp(limit, 1, MAX_LIMIT);
    // Both values are registered with the secret mask before the request that carries them is
    // built.
    register_secret(m_credentials.alpaca_key);
    register_secret(m_credentials.alpaca_secret);
    const HttpRequest request{
        m_market_data_url + "/v1beta1/news",
        {{"symbols", wanted}, {"limit", std::to_string(bounded)}, {"sort", "desc"}, {"include_content", "false"}},
        {{"APCA-API-KEY-ID", m_credentials.alpaca_key},
         {"APCA-API-SECRET-KEY", m_credentials.alpaca_secret},
         {"Accept", "application/json"},
         {"User-Agent", NEWS_USER_AGENT}},
        m_timeout_seconds};
    return items_from_body(_fetch(request));
}

Json AlpacaCompanyNewsService::_fetch(const HttpRequest& request) const {
    std::shared_ptr<HttpClient> client = m_dependencies.http;
    // Made once before the loop, so the attempts of one call share a client.
    if (!client) client = make_http_client();
    // The loop needs no end condition: a pass returns, throws, or sleeps and goes on, and on the
    // last attempt both retry paths throw instead of sleeping.
    for (int attempt = 1;; ++attempt) {
        const bool last = attempt == MAX_ATTEMPTS;
        HttpResponse response;
        try {
            response = client->get(request);
        } catch (const HttpTransportError&) {
            if (last) throw CompanyNewsError(UNREACHABLE);
            m_dependencies.sleeper->sleep_seconds(RETRY_STEP_SECONDS * attempt);
            continue;
        }
        if (response.ok()) {
            // A successful status with an unreadable body is final; it is not requested again.
            try {
                return parse_json(response.body);
            } catch (const std::exception&) {
                // nlohmann's reader refuses ill-formed UTF-8 as well as broken JSON.
                throw CompanyNewsError(UNREADABLE);
            }
        }
        if (response.status == 401 || response.status == 403) throw CompanyNewsError(NOT_AUTHORIZED);
        if (!is_retried_status(response.status))
            throw CompanyNewsError("Alpaca news request failed (HTTP " + std::to_string(response.status) + ").");
        if (last) throw CompanyNewsError(BUSY);
        m_dependencies.sleeper->sleep_seconds(RETRY_STEP_SECONDS * attempt);
    }
}

std::vector<CompanyNewsItem> AlpacaCompanyNewsService::items_from_body(const Json& body) {
    std::vector<CompanyNewsItem> items;
    if (!body.is_object()) return items;
    const auto news = body.find("news");
    if (news == body.end() || !news->is_array()) return items;
    for (const Json& row : *news) {
        if (!row.is_object()) continue;
        CompanyNewsItem item;
        item.headline = member_text(row, "headline");
        // Checked first, because a row without a headline is dropped whatever else it holds.
        if (item.headline.empty()) continue;
        item.source = member_text(row, "source", DEFAULT_SOURCE);
        // A row with only an update time carries that same text here and in updated_at.
        item.published_at = published_text(row);
        item.url = member_text(row, "url");
        item.summary = member_text(row, "summary");
        item.updated_at = member_text(row, "updated_at");
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace corvane
