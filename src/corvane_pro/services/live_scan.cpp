// The scanner's construction, its state and the small pure operations. The request layer is
// in live_scan_requests.cpp, the history synchronisation in history_sync.cpp.
#include "corvane_pro/services/live_scan.h"

#include <algorithm>
#include <utility>

#include "corvane_pro/utils/lenient_number.h"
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

}  // namespace

AlpacaLiveScanner::AlpacaLiveScanner(ApiCredentials credentials, std::optional<double> timeout,
                                     std::optional<ScanPreferences> preferences,
                                     std::shared_ptr<HistoricalBarCache> history_cache,
                                     ScannerDependencies dependencies)
    : m_credentials(credentials.normalized()),
      m_timeout(timeout.value_or(DEFAULT_TIMEOUT_SECONDS)),
      m_preferences(preferences.value_or(ScanPreferences{}).normalized()),
      m_history_cache(history_cache ? std::move(history_cache) : std::make_shared<HistoricalBarCache>()),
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

std::size_t AlpacaLiveScanner::requests_in_flight_for(int budget) {
    return budget > RequestPacer::DEFAULT_BUDGET ? PAID_REQUESTS_IN_FLIGHT : MAX_REQUESTS_IN_FLIGHT;
}

std::size_t AlpacaLiveScanner::requests_in_flight() const {
    if (m_fixed_lanes) return m_clients->capacity();
    return std::min(m_clients->capacity(), requests_in_flight_for(m_pacer.budget()));
}

bool AlpacaLiveScanner::_feed_access_unavailable(const std::exception& error) {
    static constexpr std::array<std::string_view, 6> PHRASES = {
        "subscription does not permit", "not permitted", "not authorized for", "http 403", "http 422", "forbidden"};
    const std::string message = to_lower_ascii(error.what());
    return std::any_of(PHRASES.begin(), PHRASES.end(),
                       [&](std::string_view phrase) { return message.find(phrase) != std::string::npos; });
}

std::string AlpacaLiveScanner::_feed_label(const std::optional<std::string>& feed) const {
    // An empty identifier counts as none given.
    std::string chosen = feed ? *feed : std::string();
    if (chosen.empty()) chosen = m_market_data_feed.value_or("");
    if (chosen.empty()) chosen = "unknown";
    for (const auto& entry : FEED_LABELS)
        if (entry.feed == chosen) return std::string(entry.label);
    return to_upper_ascii(replace_all(chosen, "_", " "));
}

std::string AlpacaLiveScanner::_historical_feed() const {
    if (m_history_feed) return *m_history_feed;
    const std::string feed = m_market_data_feed.value_or("delayed_sip");
    // The bars endpoint has no delayed feed; the service delays recent SIP bars itself.
    if (feed == "sip" || feed == "delayed_sip") return "sip";
    if (feed == "iex") return "iex";
    throw LiveScanError("The selected Alpaca feed '" + feed + "' cannot be used for historical stock bars.");
}

bool AlpacaLiveScanner::_plain_symbol(std::string_view text) {
    if (text.empty() || text.size() > 6) return false;
    // ASCII only, whatever the process locale says about other bytes.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

double AlpacaLiveScanner::_number(const Json& value) { return lenient_number(value); }

}  // namespace corvane
