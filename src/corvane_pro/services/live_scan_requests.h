// The live scanner's request layer: every request to the brokerage's trading and market-data
// APIs (pacing, retries, readable failures), the choice of one market-data feed per scan and
// its labels, and the asset list. One object serves one scan: its feed choice is used from
// the scan's worker thread, while its requests (pacing, clients, the stop and abandon flags)
// may come from any of the scan's threads at once.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/daily_bar_page.h"
#include "corvane_pro/services/endpoints.h"
#include "corvane_pro/services/live_scan_error.h"
#include "corvane_pro/services/refused_tickers.h"
#include "corvane_pro/services/request_pacer.h"
#include "corvane_pro/utils/clock.h"
#include "corvane_pro/utils/http_client.h"
#include "corvane_pro/utils/http_client_pool.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// What the scanner talks to and how it tells time. Every member left empty gets the real one:
// libcurl, the endpoints of the environment, the system clocks. The clocks and the sleeper
// are used from the scanner's request threads too.
struct ScannerDependencies {
    // One client for every request: they then take turns, one at a time.
    std::shared_ptr<HttpClient> http;
    std::optional<ServiceEndpoints> endpoints;
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<Sleeper> sleeper;
    std::shared_ptr<WallClock> wall_clock;
    // Requests under way at once at most; 0: as the plan allows (requests_in_flight_for).
    std::size_t requests_in_flight = 0;
};

class MarketDataRequests final {
public:
    static constexpr int API_REQUESTS_PER_MINUTE = RequestPacer::DEFAULT_BUDGET;
    static constexpr double API_REQUEST_WINDOW_SECONDS = RequestPacer::WINDOW_SECONDS;
    static constexpr std::array<std::string_view, 3> FEED_PRIORITY = {"sip", "delayed_sip", "iex"};
    static constexpr const char* USER_AGENT = SCANNER_USER_AGENT;
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 30.0;

    // Batches fetched at once: enough to hide a long round trip, few enough to stay a polite
    // client; each still passes the one request window. A plan that allows more than the
    // default budget gets more at once: the window, not the lanes, then bounds the rate.
    static constexpr std::size_t MAX_REQUESTS_IN_FLIGHT = 8;
    static constexpr std::size_t PAID_REQUESTS_IN_FLIGHT = 16;
    static std::size_t requests_in_flight_for(int budget);
    // The longest wait a 429 answer's Retry-After or X-RateLimit-Reset is followed for.
    static constexpr double MAX_RATE_LIMIT_WAIT_SECONDS = 60.0;

    // Fails with "Alpaca credentials are required to run a live scan." when the trimmed key
    // or secret is empty. The timeout is in seconds per request.
    explicit MarketDataRequests(ApiCredentials credentials, std::optional<double> timeout = std::nullopt,
                                ScannerDependencies dependencies = {});

    const ApiCredentials& credentials() const { return m_credentials; }
    double timeout() const { return m_timeout; }
    const ServiceEndpoints& endpoints() const { return m_endpoints; }
    const std::string& trading_base() const { return m_endpoints.alpaca_paper; }  // TRADING_BASE
    const std::string& data_base() const { return m_endpoints.alpaca_data; }      // DATA_BASE
    // The scan's clocks: the wall clock judges dates, the monotonic one elapsed time.
    UtcTime now_utc() const { return m_wall_clock->now_utc(); }
    double now_seconds() const { return m_clock->now_seconds(); }

    // Asks a running scan to stop before its next request (or the next one's pacing wait).
    // Callable from any thread; the requests then fail with ScanStopped.
    void request_stop() { m_stop_requested->store(true); }
    bool stop_requested() const { return m_stop_requested->load(); }
    // Requests still under way when their phase has failed give up at their next attempt.
    void abandon_requests(bool on) { m_abandoning = on; }
    // Requests under way at once: the number the dependencies fixed, else what the budget allows.
    std::size_t requests_in_flight() const;
    // Request starts allowed in any 60 s: 180, or 90% of a higher limit the service announced.
    int request_budget() const { return m_pacer.budget(); }

    // The parsed body of a GET (any JSON value), with up to three paced attempts.
    Json _get_json(const std::string& url, const HttpFields& query = {});
    // One page of daily bars, fetched exactly as _get_json fetches and read straight into bars.
    BarPage get_bar_page(const std::string& url, const HttpFields& query);
    // The active US-equity asset list, from the paper environment or else the live one.
    Json _load_assets();

    // Probes sip, delayed_sip, iex with the first five plain symbols (the next five when the
    // service refuses one of them); stores and returns the first feed that answers with data.
    // A feed the account may not use is not probed again by this object.
    std::string _select_market_data_feed(const std::vector<std::string>& symbols);
    // The feed selected for this scan, none before a selection succeeded.
    const std::optional<std::string>& market_data_feed() const { return m_market_data_feed; }
    static bool _feed_access_unavailable(const std::exception& error);
    // The display label of the feed, or of the selected one when none is given.
    std::string _feed_label(const std::optional<std::string>& feed = std::nullopt) const;
    // The feed the daily bars are requested from.
    std::string _historical_feed() const;
    // The bars of the usual feed were refused: the history comes from this feed from now on.
    void use_history_feed(std::string feed) { m_history_feed = std::move(feed); }
    // The tickers the service refuses by name, as this scan and the last full scan found them.
    RefusedTickers& refused_tickers() { return m_refused_tickers; }

private:
    // Returns when one more request may start (at most 180 starts in any 60 s, or the budget
    // of a higher limit the service announced) and records it; every attempt of every request
    // passes here. Any of the scan's threads.
    void _pace_request();
    HttpRequest _request(const std::string& url, const HttpFields& query) const;
    // The wait a 429 answer asks for (Retry-After, else X-RateLimit-Reset), if it says.
    std::optional<double> _rate_limit_wait(const HttpResponse& response) const;
    void _note_rate_limit(const std::string& url, const HttpResponse& response);
    // The paced, retried GET both readers share: `read` takes a successful body, and a body it
    // cannot read (any exception) counts as a failed attempt like an HTTP failure.
    void _fetch(const std::string& url, const HttpFields& query, const std::function<void(const std::string&)>& read);

    ApiCredentials m_credentials;
    double m_timeout;
    std::optional<std::string> m_market_data_feed;
    std::optional<std::string> m_history_feed;           // set when the bars of the usual feed were refused
    std::map<std::string, std::string> m_refused_feeds;  // feed -> its note, for this object's life
    RefusedTickers m_refused_tickers;

    ServiceEndpoints m_endpoints;
    std::shared_ptr<MonotonicClock> m_clock;
    std::shared_ptr<Sleeper> m_sleeper;
    std::shared_ptr<WallClock> m_wall_clock;
    RequestPacer m_pacer;  // the request window
    bool m_fixed_lanes;    // the dependencies set the requests under way
    std::unique_ptr<HttpClientPool> m_clients;
    std::atomic<bool> m_abandoning{false};
    std::shared_ptr<std::atomic<bool>> m_stop_requested = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace corvane
