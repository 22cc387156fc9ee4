/*
 * Shared helpers that the route groups call while answering a request: a market clock, JSON and
 * error answers, the key check, and parsing of the symbol list. The two checks that can refuse a
 * request write the complete error answer themselves and return false, so a handler has to stop
 * there and leave the response alone. Nothing here keeps state between calls; settings and the
 * universe are read through the context passed in.
 */
#include "sim_routes.h"

#include <algorithm>
#include <unordered_set>

namespace corvane::market_sim {

namespace {

constexpr std::size_t MAX_SYMBOL_LENGTH = 21;

bool well_formed_symbol(const std::string& symbol) {
    if (symbol.empty() || symbol.size() > MAX_SYMBOL_LENGTH) return false;
    for (const char c : symbol) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Instant SimTime::now() const { return std::chrono::time_point_cast<std::chrono::nanoseconds>(clock()); }

// The time that has passed on the clock since `started` is added to the configured minute: 615
// gives 10:15 New York time at the start and 10:17 two minutes later.
std::optional<Instant> SimTime::market_time() const {
    if (!clock_minutes) return std::nullopt;
    return new_york_time(session, *clock_minutes / 60, *clock_minutes % 60) + (now() - started);
}

Instant SimTime::present() const { return market_time().value_or(now()); }

void send_json(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(dump_json(body, JsonFormat::compact()), "application/json; charset=UTF-8");
}

void send_error(httplib::Response& response, int status, const std::string& message) {
    Json body = Json::object();
    // The service's codes extend the status: 40010001 for a bad request, 40110000 for keys, ...
    // (a refused subscription is 42210000 even when it comes as a 403).
    const bool subscription = message.rfind("subscription does not permit", 0) == 0;
    // A 404 gives 404 * 100000 + 10000 = 40410000; only 400 ends in 10001.
    body["code"] = subscription ? 42210000 : status * 100000 + (status == 400 ? 10001 : 10000);
    body["message"] = message;
    send_json(response, status, body);
}

bool check_alpaca_keys(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    const std::string key = request.get_header_value("APCA-API-KEY-ID");
    const std::string secret = request.get_header_value("APCA-API-SECRET-KEY");
    const bool present = !key.empty() && !secret.empty();
    // An empty setting accepts any value, but `present` still demands that both headers be
    // non-empty.
    const bool key_matches = context.options.key.empty() || key == context.options.key;
    const bool secret_matches = context.options.secret.empty() || secret == context.options.secret;
    if (present && key_matches && secret_matches) return true;
    send_error(response, 401, "request is not authorized");
    return false;
}

// The fallback stands in only for an absent parameter; one given with an empty value comes back
// empty.
std::string query_value(const httplib::Request& request, const std::string& key, const std::string& fallback) {
    return request.has_param(key) ? request.get_param_value(key) : fallback;
}

// After a false return `symbols` may hold the entries read before the bad one.
bool read_symbols(const httplib::Request& request, httplib::Response& response, const SimContext& context,
                  std::vector<std::string>& symbols, bool required) {
    symbols.clear();
    const std::string text = query_value(request, "symbols");
    std::unordered_set<std::string> seen;
    std::size_t start = 0;
    // `start` may equal the size after a trailing comma; `substr` then yields an empty entry,
    // which is skipped. So "aapl,,MSFT,AAPL," becomes AAPL, MSFT.
    while (start <= text.size() && !text.empty()) {
        const auto comma = text.find(',', start);
        std::string symbol = trim(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // Upper-casing comes before the lookup, which is exact, and before the form check, which
        // refuses lower case.
        for (char& c : symbol) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        if (!symbol.empty()) {
            const SimAsset* asset = context.model.universe().find(symbol);
            // A well-formed ticker that the universe doesn't know passes; callers must expect
            // symbols without an asset.
            if (!well_formed_symbol(symbol) || (asset != nullptr && asset->rejected)) {
                send_error(response, 400, "invalid symbol: " + symbol);
                return false;
            }
            if (seen.insert(symbol).second) symbols.push_back(symbol);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (symbols.empty() && required) {
        send_error(response, 400, "missing symbols");
        return false;
    }
    return true;
}

std::string rfc3339(Instant moment, bool with_fraction) {
    std::string text = utc_timestamp(moment, with_fraction);
    if (!with_fraction) return text;
    // The service writes nanoseconds without their trailing zeros, keeping at least milliseconds.
    const std::size_t dot = text.find('.');
    // Stopping at `dot + 4` keeps three digits: ".120000000Z" becomes ".120Z", and ".123450000Z"
    // becomes ".12345Z".
    std::size_t end = text.size() - 1;  // the "Z"
    while (end > dot + 4 && text[end - 1] == '0') --end;
    return text.substr(0, end) + "Z";
}

std::set<std::string> symbols_without_snapshots(const MarketModel& model, int first_symbols) {
    std::set<std::string> symbols;
    std::vector<std::string> listed;
    for (const SimAsset& asset : model.universe().assets()) {
        listed.push_back(asset.symbol);
        if (asset.exchange == "OTC") symbols.insert(asset.symbol);
    }
    std::sort(listed.begin(), listed.end());
    // Negative counts are raised to 0 before the cast, which would otherwise turn them into huge
    // values and select every symbol.
    const auto count = std::min(listed.size(), static_cast<std::size_t>(std::max(0, first_symbols)));
    symbols.insert(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(count));
    return symbols;
}

}  // namespace corvane::market_sim
