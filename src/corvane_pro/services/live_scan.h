// The live scanner: every request to the brokerage's trading and market-data APIs (pacing,
// retries, readable failures), the choice of one market-data feed per scan, the asset list,
// and the synchronisation of the daily-bar history into the local cache. A scanner is created
// for one scan and then used by one worker thread at a time; nothing in it is shared.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/services/endpoints.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/utils/clock.h"
#include "corvane_pro/utils/http_client.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The scanner's one error type; its message is the text the window shows.
class LiveScanError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Progress of a scan: percent 0..100 and a display text, called on the scan's thread.
using ScanProgress = std::function<void(int percent, const std::string& text)>;

// What the scanner talks to and how it tells time. Every member left empty gets the real one:
// libcurl, the endpoints of the environment, the system clocks.
struct ScannerDependencies {
    std::shared_ptr<HttpClient> http;
    std::optional<ServiceEndpoints> endpoints;
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<Sleeper> sleeper;
    std::shared_ptr<WallClock> wall_clock;
};

// The synchronised window of bars (symbols with bars only) and the cache details that go
// into the payload's market_data, in their order.
struct HistorySyncResult {
    BarHistory bars;
    Json details;
};

class AlpacaLiveScanner final {
public:
    static constexpr int API_REQUESTS_PER_MINUTE = 180;
    static constexpr double API_REQUEST_WINDOW_SECONDS = 60.0;
    static constexpr std::array<std::string_view, 3> FEED_PRIORITY = {"sip", "delayed_sip", "iex"};
    static constexpr const char* USER_AGENT = SCANNER_USER_AGENT;
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 30.0;

    static constexpr int HISTORY_DAYS = HISTORY_FOUNDATION_DAYS;
    static constexpr std::string_view HISTORY_ADJUSTMENT = corvane::HISTORY_ADJUSTMENT;
    static constexpr std::size_t BAR_BATCH = 75;
    static constexpr std::size_t INCREMENTAL_BAR_BATCH = 200;
    static constexpr int CACHE_OVERLAP_DAYS = 7;
    static constexpr int MAX_BAR_ROWS = 10000;
    static constexpr std::size_t MIN_BATCH_SPLIT = 1;
    static constexpr double MIN_HISTORY_COVERAGE = 0.9;
    static constexpr std::size_t MIN_HISTORY_BARS = 30;
    static constexpr std::size_t SMA200_BARS = 200;

    // Fails with "Alpaca credentials are required to run a live scan." when the trimmed key
    // or secret is empty (after the default cache has been opened, as the state is filled in
    // order). The timeout is in seconds per request.
    explicit AlpacaLiveScanner(ApiCredentials credentials, std::optional<double> timeout = std::nullopt,
                               std::optional<ScanPreferences> preferences = std::nullopt,
                               std::shared_ptr<HistoricalBarCache> history_cache = nullptr,
                               ScannerDependencies dependencies = {});

    const ApiCredentials& credentials() const { return m_credentials; }
    double timeout() const { return m_timeout; }
    const ScanPreferences& preferences() const { return m_preferences; }
    const std::optional<std::string>& market_data_feed() const { return m_market_data_feed; }
    const std::shared_ptr<HistoricalBarCache>& history_cache() const { return m_history_cache; }
    const ServiceEndpoints& endpoints() const { return m_endpoints; }
    const std::string& trading_base() const { return m_endpoints.alpaca_paper; }  // TRADING_BASE
    const std::string& data_base() const { return m_endpoints.alpaca_data; }      // DATA_BASE

    // --- request layer ------------------------------------------------------------------
    // Returns when one more request may start (at most 180 starts in any 60 s) and records it.
    void _pace_request();
    // The parsed body of a GET (any JSON value), with up to three paced attempts.
    Json _get_json(const std::string& url, const HttpFields& query = {});
    // Probes sip, delayed_sip, iex with the first five plain symbols; stores and returns the
    // first feed that answers with data.
    std::string _select_market_data_feed(const std::vector<std::string>& symbols);
    static bool _feed_access_unavailable(const std::exception& error);
    std::string _feed_label(const std::optional<std::string>& feed = std::nullopt) const;
    std::string _historical_feed() const;
    // The active US-equity asset list, from the paper environment or else the live one.
    Json _load_assets();

    template <typename T>
    static std::vector<std::vector<T>> _batches(const std::vector<T>& items, std::size_t size);
    static bool _plain_symbol(std::string_view text);
    static double _number(const Json& value);

    // --- history synchronisation ----------------------------------------------------------
    HistorySyncResult _synchronize_history(const std::vector<std::string>& symbols, const ScanProgress& progress,
                                           int start_percent, int percent_span, bool mark_complete);
    // Every page of one batch's bars from `start`; symbols the service rejects are isolated
    // by halving the batch and skipped.
    BarHistory _load_bar_batch(const std::vector<std::string>& symbols, const std::string& start);

private:
    HttpRequest _request(const std::string& url, const HttpFields& query) const;
    BarHistory _load_bar_pages(const std::vector<std::string>& symbols, const std::string& start);

    ApiCredentials m_credentials;
    double m_timeout;
    ScanPreferences m_preferences;
    std::optional<std::string> m_market_data_feed;
    std::shared_ptr<HistoricalBarCache> m_history_cache;
    std::deque<double> m_request_window;  // monotonic start times of recent requests, oldest first

    std::shared_ptr<HttpClient> m_http;
    ServiceEndpoints m_endpoints;
    std::shared_ptr<MonotonicClock> m_clock;
    std::shared_ptr<Sleeper> m_sleeper;
    std::shared_ptr<WallClock> m_wall_clock;
};

template <typename T>
std::vector<std::vector<T>> AlpacaLiveScanner::_batches(const std::vector<T>& items, std::size_t size) {
    if (size == 0) throw std::invalid_argument("Batch size must be at least 1.");
    std::vector<std::vector<T>> slices;
    for (std::size_t start = 0; start < items.size(); start += size) {
        const std::size_t end = std::min(items.size(), start + size);
        slices.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                            items.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return slices;
}

}  // namespace corvane
