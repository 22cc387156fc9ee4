/*
 * Checks credentials by sending a GET request and turning the outcome into a ConnectionResult with
 * a sentence for the user. The overloads that take only keys create a client and read the
 * endpoints, then call the overloads that do the work. Those go through the same stages: transport
 * error, then HTTP status, then the shape of the body, so a body is parsed only after an ok
 * status. Around a request only HttpTransportError is caught; an exception of another type passes
 * to the caller.
 */
#include "corvane_pro/providers/validation.h"

#include <optional>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/json_values.h"
#include "corvane_pro/utils/secret_mask.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr const char* ALPACA = "Alpaca";
constexpr const char* FINNHUB = "Finnhub";

// The body as a JSON object, or nothing when it is not UTF-8 JSON or not an object.
std::optional<Json> json_object(const std::string& body) {
    // Catching std::exception gives a parse error the same empty result as valid JSON of another
    // kind, such as [1], so callers have one condition to test.
    try {
        Json value = parse_json(body);
        if (value.is_object()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// validate_alpaca passes both values already trimmed, so the registered text is exactly what the
// headers carry. Registering comes before the request exists, and so before a failure message
// could quote it.
HttpRequest account_request(const std::string& base, const std::string& key, const std::string& secret, double timeout) {
    // Keys being checked before they are saved are masked in every message too.
    register_secret(key);
    register_secret(secret);
    return {base + "/v2/account",
            {},
            {{"Accept", "application/json"},
             {"APCA-API-KEY-ID", key},
             {"APCA-API-SECRET-KEY", secret},
             {"User-Agent", CONNECTION_CHECK_USER_AGENT}},
            timeout};
}

// A missing or falsy status becomes "connected", which account_status_text later turns into
// "Connected", so an account object without a status still counts as a success.
std::string status_member(const Json& account) {
    const auto found = account.find("status");
    if (found == account.end() || !json_truthy(*found)) return "connected";
    return json_text(*found);
}

}  // namespace

std::string account_status_text(const std::string& status) {
    std::string text = replace_all(status, "_", " ");
    // Starts false so that a leading letter is upper-cased. A character that is not an ASCII
    // letter resets it, digits included: "TIER_2B" becomes "Tier 2B".
    bool previous_is_letter = false;
    for (char& c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (letter) c = previous_is_letter ? to_lower_ascii(std::string(1, c))[0] : to_upper_ascii(std::string(1, c))[0];
        previous_is_letter = letter;
    }
    return text;
}

// validate_alpaca deals with 401 and 403 itself, so of the two checks only validate_finnhub
// reaches those sentences. A status without its own case is quoted, as in "Provider returned HTTP
// 500."
ConnectionResult friendly_http_error(const std::string& provider, int status) {
    switch (status) {
        case 401: return {provider, false, "Credentials were rejected. Check the key and secret."};
        case 403:
            return {provider, false, "Credentials were accepted, but this account does not have access to the requested endpoint."};
        case 429: return {provider, false, "Rate limit reached. Please wait and try again."};
        default: return {provider, false, "Provider returned HTTP " + std::to_string(status) + "."};
    }
}

ConnectionResult validate_alpaca(HttpClient& client, const ServiceEndpoints& endpoints, const std::string& api_key,
                                 const std::string& secret_key, double timeout_seconds) {
    const std::string key = trim_whitespace(api_key);
    const std::string secret = trim_whitespace(secret_key);
    if (key.empty() || secret.empty()) return {ALPACA, false, "Enter both the API key and secret key."};

    // Alpaca issues separate key pairs for paper and live trading; a pair valid for either passes.
    const std::pair<const char*, const std::string*> environments[] = {{"Paper", &endpoints.alpaca_paper},
                                                                       {"Live", &endpoints.alpaca_live}};
    for (const auto& [environment, base] : environments) {
        HttpResponse response;
        try {
            response = client.get(account_request(*base, key, secret, timeout_seconds));
        } catch (const HttpTransportError&) {
            return {ALPACA, false, "Could not reach Alpaca. Check your internet connection."};
        }
        // These two statuses mean only that this environment refused the pair, so the loop moves
        // on: 401 from Paper and an ok answer from Live reports the Live account. Other failures
        // end the check at once, so a 429 or a transport error from Paper leaves Live unasked.
        if (response.status == 401 || response.status == 403) continue;
        if (!response.ok()) return friendly_http_error(ALPACA, response.status);
        const auto account = json_object(response.body);
        if (!account) return {ALPACA, false, "Alpaca returned an unexpected response."};
        return {ALPACA, true,
                std::string("Connected \u2014 ") + environment + " account status: " + account_status_text(status_member(*account)) + "."};
    }
    return {ALPACA, false,
            "Credentials were rejected by both Alpaca Paper and Live. Confirm the key and secret are from the same "
            "Alpaca account and environment."};
}

ConnectionResult validate_finnhub(HttpClient& client, const ServiceEndpoints& endpoints, const std::string& api_key,
                                  double timeout_seconds) {
    HttpResponse response;
    try {
        response = client.get({endpoints.finnhub + "/api/v1/quote",
                               {{"symbol", "AAPL"}},
                               {{"Accept", "application/json"},
                                {"X-Finnhub-Token", trim_whitespace(api_key)},
                                {"User-Agent", CONNECTION_CHECK_USER_AGENT}},
                               timeout_seconds});
    } catch (const HttpTransportError&) {
        return {FINNHUB, false, "Could not reach Finnhub. Check your internet connection."};
    }
    if (!response.ok()) return friendly_http_error(FINNHUB, response.status);
    const auto quote = json_object(response.body);
    // The empty case is tested first because contains() needs an object to look into. Only the
    // presence of the key "c" counts; its value is not read.
    if (!quote || !quote->contains("c")) return {FINNHUB, false, "Finnhub returned an unexpected response."};
    return {FINNHUB, true, "Connected \u2014 market data request succeeded."};
}

// The temporary endpoints live until the called overload returns, so passing them by reference
// holds. The client as first argument is what selects that overload.
ConnectionResult validate_alpaca(const std::string& api_key, const std::string& secret_key, double timeout_seconds) {
    CurlHttpClient client;
    return validate_alpaca(client, ServiceEndpoints::from_environment(), api_key, secret_key, timeout_seconds);
}

ConnectionResult validate_finnhub(const std::string& api_key, double timeout_seconds) {
    CurlHttpClient client;
    return validate_finnhub(client, ServiceEndpoints::from_environment(), api_key, timeout_seconds);
}

}  // namespace corvane
