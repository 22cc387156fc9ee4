// The scanner's request layer: pacing, the JSON fetch with its three attempts, the choice of
// the market-data feed and its labels, and the asset list. Runs on the scan's threads.
#include "corvane_pro/services/live_scan_requests.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "corvane_pro/services/scan_symbols.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/secret_mask.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

struct FeedLabel {
    std::string_view feed;
    std::string_view label;
};

// FEED_LABELS
constexpr std::array<FeedLabel, 4> FEED_LABELS = {{
    {"sip", "REAL-TIME SIP"},
    {"delayed_sip", "15-MINUTE DELAYED SIP"},
    {"iex", "LIMITED IEX FEED"},
    {"unknown", "MARKET DATA FEED UNAVAILABLE"},
}};

// Sends the scanner's GET requests through _fetch, which paces them, retries passing failures and
// turns the rest into a LiveScanError whose cause tells callers how to react. _get_json and
// _get_bar_page hand _fetch a parser, so a body that cannot be read is retried like a failed
// request. On top of that, _select_market_data_feed probes the feeds in priority order and stores
// the first that yields data, and _load_assets tries the paper environment before the live one.
// Concurrent requests share the pacer, the client pool and the m_abandoning flag.
constexpr int MAX_ATTEMPTS = 3;
// Multiplied by the attempt number: 1.25 seconds after the first failure and 2.5 after the second.
constexpr double RETRY_STEP_SECONDS = 1.25;
// Counted in characters, so the kept text can take up to 2000 bytes of UTF-8.
constexpr std::size_t ERROR_DETAIL_CHARACTERS = 500;
constexpr std::size_t FEED_PROBE_SYMBOLS = 5;

Logger logger() { return get_logger("corvane_pro.live_scan"); }

// Expects a valid code point; the decoder below has already excluded surrogates and values above
// U+10FFFF. For example U+00E9 becomes 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
void append_code_point(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The first `limit` characters of a body decoded as UTF-8, each maximal invalid sequence
// replaced by U+FFFD (the usual "replace" decoding).
std::string decode_utf8_prefix(const std::string& bytes, std::size_t limit) {
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    while (i < bytes.size() && characters < limit) {
        const unsigned char lead = byte(i);
        // A replaced sequence counts as one character, just like a decoded one.
        ++characters;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // A length left at 0 marks a byte that cannot start a character: 80 to C1 and F5 to FF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        std::uint32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, cp = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, cp = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, cp = lead & 0x07;
        // Four lead bytes narrow the range of the second byte. E0 and F0 raise its lower end to
        // exclude overlong forms, ED lowers the upper end to exclude surrogates, and F4 lowers it
        // to stay within U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        // Counts the lead and the continuation bytes that fitted, not the one that broke the
        // sequence, which is read again as a new lead. E2 82 41 thus gives one U+FFFD for the
        // first two bytes and then "A".
        std::size_t used = 1;
        bool valid = length > 0;
        for (int k = 1; valid && k < length; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            // A sequence cut off by the end of the body fails the range check and is replaced as
            // well.
            const unsigned char next = at < bytes.size() ? byte(at) : 0;
            const bool in_range = at < bytes.size() && next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xBF);
            if (!in_range)
                valid = false;
            else
                cp = (cp << 6) | (next & 0x3F), ++used;
        }
        if (valid)
            append_code_point(out, cp);
        else
            out += "\xEF\xBF\xBD";
        i += used;
    }
    return out;
}

std::string error_detail(const std::string& body) {
    return trim_whitespace(decode_utf8_prefix(body, ERROR_DETAIL_CHARACTERS));
}

constexpr std::size_t LOGGED_PAGE_CHARACTERS = 4000;

// A gateway's error page (a proxy in front of the service answering for it): its markup and
// line breaks mean nothing in a message box.
bool is_html_page(const HttpResponse& response, const std::string& detail) {
    for (const auto& [name, value] : response.headers)
        if (name == "content-type" && to_lower_ascii(value).find("text/html") != std::string::npos) return true;
    const std::string start = to_lower_ascii(detail.substr(0, 64));
    return start.starts_with("<!doctype html") || start.starts_with("<html");
}

// The host of a URL: "data.alpaca.markets" of "https://data.alpaca.markets/v2/...".
std::string host_of(const std::string& url) {
    const auto scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t end = url.find_first_of(":/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// These failures may pass with time. Any other error status ends _fetch at its first answer.
bool is_retried_status(int status) {
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

using Cause = LiveScanError::Cause;

Cause cause_of_status(int status) {
    // Rejected is the cause on which _load_snapshot_batch splits its symbols and the feed probe
    // moves to its next group.
    if (status == 400) return Cause::Rejected;
    if (status == 422) return Cause::FeedRefused;
    // Tested before is_retried_status, which is true for 429 too and would turn a rate limit into
    // a service error.
    if (status == 429) return Cause::RateLimited;
    if (is_retried_status(status)) return Cause::ServiceError;
    return Cause::HttpOther;
}

// A 403 that names the subscription: the keys were accepted, the plan does not cover the data.
bool plan_refusal(const std::string& detail) {
    // The text is lowered first, so the phrase searched for must stay in lower case.
    return to_lower_ascii(detail).find("subscription does not permit") != std::string::npos;
}

std::optional<std::string> header_value(const HttpResponse& response, std::string_view name) {
    // The comparison is exact and the callers ask in lower case, so the response's header names
    // have to be stored that way.
    for (const auto& [key, value] : response.headers)
        if (key == name) return value;
    return std::nullopt;
}

// A whole or decimal number of the header's text, nothing for anything else.
std::optional<double> header_number(const HttpResponse& response, std::string_view name) {
    const std::optional<std::string> text = header_value(response, name);
    if (!text) return std::nullopt;
    const std::string trimmed = trim_whitespace(*text);
    // Anything but digits and dots is turned down, so a retry-after given as an HTTP date yields
    // nothing and not a misread number.
    if (trimmed.empty() || trimmed.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    try {
        return std::stod(trimmed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Whether the service accepted the probe for this feed: an answer keyed by symbol, each entry a
// snapshot or null. Null is how the service answers a listed symbol it has no data for (an OTC
// or new listing, a renamed ticker), so an answer of nulls proves the feed as well as any.
bool proves_feed(const Json& snapshots) {
    if (!snapshots.is_object() || snapshots.empty()) return false;
    return std::all_of(snapshots.begin(), snapshots.end(),
                       [](const Json& entry) { return entry.is_object() || entry.is_null(); });
}

// The plain symbols of the list in runs of five: the feed probes, in the order they are tried.
std::vector<std::vector<std::string>> probe_groups(const std::vector<std::string>& symbols) {
    std::vector<std::vector<std::string>> groups;
    for (std::size_t start = 0; start < symbols.size(); start += FEED_PROBE_SYMBOLS) {
        std::vector<std::string> group;
        for (std::size_t i = start; i < symbols.size() && i < start + FEED_PROBE_SYMBOLS; ++i)
            if (plain_symbol(symbols[i])) group.push_back(symbols[i]);
        if (!group.empty() || start == 0) groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace

MarketDataRequests::MarketDataRequests(ApiCredentials credentials, std::optional<double> timeout,
                                       ScannerDependencies dependencies)
    : m_credentials(credentials.normalized()),
      m_timeout(timeout.value_or(DEFAULT_TIMEOUT_SECONDS)),
      m_endpoints(dependencies.endpoints.value_or(ServiceEndpoints::from_environment())),
      m_clock(dependencies.clock ? std::move(dependencies.clock) : system_clock()),
      m_sleeper(dependencies.sleeper ? std::move(dependencies.sleeper) : system_clock()),
      m_wall_clock(dependencies.wall_clock ? std::move(dependencies.wall_clock) : system_clock()),
      m_pacer(m_clock, m_sleeper),
      m_fixed_lanes(dependencies.http || dependencies.requests_in_flight != 0),
      m_clients(dependencies.http
                    ? std::make_unique<HttpClientPool>(std::move(dependencies.http))
                    : std::make_unique<HttpClientPool>(make_http_client, dependencies.requests_in_flight == 0
                                                                             ? PAID_REQUESTS_IN_FLIGHT
                                                                             : dependencies.requests_in_flight)) {
    m_clients->set_limit(requests_in_flight());
    if (m_credentials.alpaca_key.empty() || m_credentials.alpaca_secret.empty())
        throw LiveScanError("Alpaca credentials are required to run a live scan.");
}

std::size_t MarketDataRequests::requests_in_flight_for(int budget) {
    return budget > RequestPacer::DEFAULT_BUDGET ? PAID_REQUESTS_IN_FLIGHT : MAX_REQUESTS_IN_FLIGHT;
}

std::size_t MarketDataRequests::requests_in_flight() const {
    if (m_fixed_lanes) return m_clients->capacity();
    return std::min(m_clients->capacity(), requests_in_flight_for(m_pacer.budget()));
}

HttpRequest MarketDataRequests::_request(const std::string& url, const HttpFields& query) const {
    HttpRequest request;
    request.url = url;
    request.query = query;
    // Keys handed to the scanner directly (not through the credential store) are masked too.
    register_secret(m_credentials.alpaca_key);
    register_secret(m_credentials.alpaca_secret);
    request.headers = {{"APCA-API-KEY-ID", m_credentials.alpaca_key},
                       {"APCA-API-SECRET-KEY", m_credentials.alpaca_secret},
                       {"Accept", "application/json"},
                       {"User-Agent", USER_AGENT}};
    request.timeout_seconds = m_timeout;
    return request;
}

void MarketDataRequests::_pace_request() {
    if (stop_requested()) throw ScanStopped();
    m_pacer.pace();
    // A stop asked for during a pacing wait ends the scan before the request goes out.
    if (stop_requested()) throw ScanStopped();
}

std::optional<double> MarketDataRequests::_rate_limit_wait(const HttpResponse& response) const {
    if (const std::optional<double> seconds = header_number(response, "retry-after")) return *seconds;
    if (const std::optional<double> reset = header_number(response, "x-ratelimit-reset")) {
        // A Unix time in seconds, judged by the wall clock.
        const auto now = m_wall_clock->now_utc().time_since_epoch();
        return std::max(0.0, *reset - std::chrono::duration<double>(now).count());
    }
    return std::nullopt;
}

void MarketDataRequests::_note_rate_limit(const std::string& url, const HttpResponse& response) {
    // The market-data limit is the one a scan spends; the trading API has its own.
    if (url.rfind(data_base(), 0) != 0) return;
    const std::optional<double> limit = header_number(response, "x-ratelimit-limit");
    if (!limit || *limit < 1.0 || *limit > 1e9) return;
    const auto announced = static_cast<long long>(*limit);
    if (const std::optional<int> budget = m_pacer.announce_limit(announced)) {
        logger().info("Alpaca allows {} requests per minute for these keys; pacing at {} requests per 60 seconds",
                      announced, *budget);
        // Requests that split a refused batch share the same clients: no more are under way.
        m_clients->set_limit(requests_in_flight());
    }
}

void MarketDataRequests::_fetch(const std::string& url, const HttpFields& query,
                                const std::function<void(const std::string&)>& read) {
    std::string last_error;
    Cause last_cause = Cause::Other;
    for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
        if (m_abandoning) throw LiveScanError("The request was abandoned because the scan had already failed.");
        _pace_request();
        std::optional<double> asked_wait;
        try {
            HttpResponse response;
            {
                const HttpClientPool::Lease lease = m_clients->lease();
                // A stop asked for while this request waited for a connection: it never goes out.
                if (stop_requested()) throw ScanStopped();
                response = lease.client().get(_request(url, query));
            }
            _note_rate_limit(url, response);
            if (response.ok()) {
                try {
                    read(response.body);
                    return;
                } catch (const std::exception& error) {
                    last_error = std::string("Alpaca response could not be processed: ") + error.what();
                    last_cause = Cause::Unreadable;
                }
            } else {
                std::string detail = error_detail(response.body);
                const bool page = is_html_page(response, detail);
                if (page) {
                    // The page itself goes to the log; the message only says what came.
                    std::string logged = trim_whitespace(decode_utf8_prefix(response.body, LOGGED_PAGE_CHARACTERS));
                    std::replace_if(
                        logged.begin(), logged.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
                    logger().warning("HTTP {} from {} came as an HTML error page: {}", response.status, host_of(url),
                                     logged);
                    detail = "(an HTML error page from " + host_of(url) + ")";
                }
                if (response.status == 403 && plan_refusal(detail))
                    throw LiveScanError(
                        "The Alpaca market-data plan of this account does not include this data (the saved keys were "
                        "accepted). " +
                            detail,
                        Cause::PlanRefused);
                if (response.status == 401 || response.status == 403)
                    throw LiveScanError(fmt::format("HTTP {}: Alpaca rejected the saved API key and secret. {}",
                                                    response.status, detail),
                                        Cause::KeysRejected);
                if (page)
                    last_error = fmt::format("HTTP {} from {} (an HTML error page)", response.status, host_of(url));
                else
                    last_error = fmt::format("HTTP {}: {}", response.status, detail.empty() ? response.reason : detail);
                last_cause = cause_of_status(response.status);
                if (!is_retried_status(response.status)) throw LiveScanError(last_error, last_cause);
                if (response.status == 429) asked_wait = _rate_limit_wait(response);
            }
        } catch (const HttpTransportError& error) {
            // A limit of one answer (its size, its time) would be passed again by a retry.
            if (error.is_limit())
                throw LiveScanError(std::string("Alpaca response could not be processed: ") + error.what() + ".",
                                    Cause::Unreadable);
            const bool read_timeout = error.kind() == HttpTransportError::Kind::ReadTimeout;
            last_error = read_timeout ? std::string("Alpaca response could not be processed: ") + error.what()
                                      : std::string("Could not reach Alpaca: ") + error.what();
            last_cause = read_timeout ? Cause::Unreadable : Cause::Unreachable;
        }
        if (attempt == MAX_ATTEMPTS) break;
        const double backoff = attempt * RETRY_STEP_SECONDS;
        if (asked_wait) {
            // The limit belongs to the key, so no request of this scan starts before the wait is over.
            const double wait = std::max(backoff, std::min(*asked_wait, MAX_RATE_LIMIT_WAIT_SECONDS));
            logger().warning("Alpaca rate limit reached (HTTP 429); waiting {:.1f} seconds as the service asks", wait);
            m_pacer.hold_for(wait);
        } else {
            m_sleeper->sleep_seconds(backoff);
        }
    }
    throw LiveScanError(last_error.empty() ? "Alpaca request failed after three attempts." : last_error, last_cause);
}

Json MarketDataRequests::_get_json(const std::string& url, const HttpFields& query) {
    Json result;
    _fetch(url, query, [&result](const std::string& body) { result = parse_json(body); });
    return result;
}

BarPage MarketDataRequests::get_bar_page(const std::string& url, const HttpFields& query) {
    BarPage page;
    _fetch(url, query, [&page](const std::string& body) { page = parse_bar_page(body); });
    return page;
}

std::string MarketDataRequests::_select_market_data_feed(const std::vector<std::string>& symbols) {
    const std::vector<std::vector<std::string>> groups = probe_groups(symbols);
    if (groups.front().empty())
        throw LiveScanError("No valid stock symbol was available to select a market-data feed.");

    std::vector<std::string> notes;
    std::size_t first_group = 0;  // groups before it named a refused ticker, whatever the feed
    for (const std::string_view feed_view : FEED_PRIORITY) {
        const std::string feed(feed_view);
        if (const auto refused = m_refused_feeds.find(feed); refused != m_refused_feeds.end()) {
            notes.push_back(refused->second);
            continue;
        }
        bool refused = false;
        for (std::size_t group = first_group; group < groups.size() && !refused; ++group) {
            Json snapshots;
            try {
                snapshots = _get_json(data_base() + "/v2/stocks/snapshots",
                                      {{"symbols", join(groups[group], ",")}, {"feed", feed}});
            } catch (const LiveScanError& error) {
                if (_feed_access_unavailable(error)) {
                    notes.push_back(feed + ": " + error.what());
                    m_refused_feeds.emplace(feed, notes.back());
                    logger().info("Alpaca feed {} is not available for this account", feed);
                    refused = true;
                    continue;
                }
                // A refused ticker says nothing about the feed: probe with the next symbols.
                if (error.cause() != Cause::Rejected || group + 1 >= groups.size()) throw;
                logger().info("Feed probe {} was refused for its symbols; probing with the next ones",
                              join(groups[group], ","));
                first_group = group + 1;
                continue;
            }
            if (proves_feed(snapshots)) {
                m_market_data_feed = feed;
                logger().info("Alpaca market-data feed selected: {}", _feed_label(feed));
                return feed;
            }
            // Nothing at all for these symbols says nothing either: probe with the next ones.
            if (group + 1 < groups.size())
                logger().info("Feed probe {} on {} returned no snapshot data; probing with the next symbols",
                              join(groups[group], ","), feed);
        }
        if (!refused) notes.push_back(feed + ": no snapshot data returned");
    }
    if (notes.size() > 3) notes.resize(3);
    throw LiveScanError("Alpaca did not provide an available stock market-data feed. " + join(notes, " | "));
}

bool MarketDataRequests::_feed_access_unavailable(const std::exception& error) {
    static constexpr std::array<std::string_view, 6> PHRASES = {
        "subscription does not permit", "not permitted", "not authorized for", "http 403", "http 422", "forbidden"};
    const std::string message = to_lower_ascii(error.what());
    return std::any_of(PHRASES.begin(), PHRASES.end(),
                       [&](std::string_view phrase) { return message.find(phrase) != std::string::npos; });
}

std::string MarketDataRequests::_feed_label(const std::optional<std::string>& feed) const {
    // An empty identifier counts as none given.
    std::string chosen = feed ? *feed : std::string();
    if (chosen.empty()) chosen = m_market_data_feed.value_or("");
    if (chosen.empty()) chosen = "unknown";
    for (const auto& entry : FEED_LABELS)
        if (entry.feed == chosen) return std::string(entry.label);
    return to_upper_ascii(replace_all(chosen, "_", " "));
}

std::string MarketDataRequests::_historical_feed() const {
    if (m_history_feed) return *m_history_feed;
    const std::string feed = m_market_data_feed.value_or("delayed_sip");
    // The bars endpoint has no delayed feed; the service delays recent SIP bars itself.
    if (feed == "sip" || feed == "delayed_sip") return "sip";
    if (feed == "iex") return "iex";
    throw LiveScanError("The selected Alpaca feed '" + feed + "' cannot be used for historical stock bars.");
}

Json MarketDataRequests::_load_assets() {
    std::vector<std::string> notes;
    for (const std::string* base : {&m_endpoints.alpaca_paper, &m_endpoints.alpaca_live}) {
        try {
            Json assets = _get_json(*base + "/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}});
            // Anything but a list holds no assets (an object's values are not listings).
            return assets.is_array() ? assets : Json::array();
        } catch (const LiveScanError& error) {
            const std::string message = error_message_or_class(error);
            notes.push_back(message);
            // Keys belong to one environment; only a rejection is worth trying the other.
            if (message.find("HTTP 401") == std::string::npos && message.find("HTTP 403") == std::string::npos) throw;
        }
    }
    throw LiveScanError(
        "Alpaca rejected the saved API key and secret in both Paper and Live environments. Open Settings > API "
        "Connections and enter the current matching key pair. " +
        join(notes, " | "));
}

}  // namespace corvane
