// The live scanner: every request to the brokerage's trading and market-data APIs (pacing,
// retries, readable failures), the choice of one market-data feed per scan, the asset list,
// the synchronisation of the daily-bar history into the local cache, and the two scans built
// on them (the full exchange scan and the Corvane List scan). A scanner is created for one
// scan and then used by one worker thread at a time. For snapshot and bar batches it sends a
// few requests at once from threads of its own, which share its request pacing and clients
// and hand their results back to the scan's thread, which takes them in batch order.
#pragma once

#include <QDateTime>
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/services/daily_bar_page.h"
#include "corvane_pro/services/endpoints.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/market_snapshot.h"
#include "corvane_pro/services/request_pacer.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/services/vorncore_payload.h"
#include "corvane_pro/universe/models.h"
#include "corvane_pro/utils/clock.h"
#include "corvane_pro/utils/http_client.h"
#include "corvane_pro/utils/http_client_pool.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The scanner's one error type; its message is the text the window shows.
class LiveScanError final : public std::runtime_error {
public:
    // What ended the request behind the failure, or which of the scan's own rules did.
    enum class Cause {
        Other,
        NoCandidatesInRange,  // the market has no stock with usable data inside the price range
        Rejected,             // HTTP 400: the service refused what the request named
        KeysRejected,         // HTTP 401 or 403
        PlanRefused,          // HTTP 403: the account's plan does not include the data
        FeedRefused,          // HTTP 422
        RateLimited,          // HTTP 429, after every attempt
        ServiceError,         // HTTP 500, 502, 503, 504, after every attempt
        Unreachable,          // no connection, after every attempt
        Unreadable,           // a read time-out or an answer that could not be read, after every attempt
        HttpOther,            // any other HTTP status
    };

    explicit LiveScanError(const std::string& message, Cause cause = Cause::Other)
        : std::runtime_error(message), m_cause(cause) {}
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// Thrown in place of the next request once a stop was asked for. Not a failure and not a
// LiveScanError, so no retry or batch split inside the scanner takes it for one: the scan
// simply ends without a result, keeping the bars the cache already stored.
class ScanStopped final : public std::runtime_error {
public:
    ScanStopped() : std::runtime_error("The scan was stopped.") {}
};

// Progress of a scan: percent 0..100 and a display text, called on the scan's thread.
using ScanProgress = std::function<void(int percent, const std::string& text)>;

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

// The synchronised window of bars (symbols with bars only) and the cache details that go
// into the payload's market_data, in their order.
struct HistorySyncResult {
    BarHistory bars;
    Json details;
};

// A symbol inside the price range with traded volume, as candidate selection ranks it.
struct OpportunityCandidate {
    std::string symbol;
    double volume = 0.0;
    double price = 0.0;

    bool operator==(const OpportunityCandidate&) const = default;
};

class AlpacaLiveScanner final {
public:
    static constexpr int API_REQUESTS_PER_MINUTE = RequestPacer::DEFAULT_BUDGET;
    static constexpr double API_REQUEST_WINDOW_SECONDS = RequestPacer::WINDOW_SECONDS;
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

    static constexpr std::size_t SNAPSHOT_BATCH = 75;
    static constexpr std::size_t FAVORITES_LIMIT = 100;

    // Batches fetched at once: enough to hide a long round trip, few enough to stay a polite
    // client; each still passes the one request window. A plan that allows more than the
    // default budget gets more at once: the window, not the lanes, then bounds the rate.
    static constexpr std::size_t MAX_REQUESTS_IN_FLIGHT = 8;
    static constexpr std::size_t PAID_REQUESTS_IN_FLIGHT = 16;
    static std::size_t requests_in_flight_for(int budget);
    // The longest wait a 429 answer's Retry-After or X-RateLimit-Reset is followed for.
    static constexpr double MAX_RATE_LIMIT_WAIT_SECONDS = 60.0;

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
    const MarketSnapshotService& market_snapshot_service() const { return m_market_snapshot_service; }
    const OpportunityIntelligenceEngine& opportunity_engine() const { return m_opportunity_engine; }
    const ServiceEndpoints& endpoints() const { return m_endpoints; }

    // Asks a running scan to stop before its next request (or the next one's pacing wait).
    // Callable from any thread; the scan then ends with ScanStopped.
    void request_stop() { m_stop_requested->store(true); }
    bool stop_requested() const { return m_stop_requested->load(); }
    const std::string& trading_base() const { return m_endpoints.alpaca_paper; }  // TRADING_BASE
    const std::string& data_base() const { return m_endpoints.alpaca_data; }      // DATA_BASE
    // Requests under way at once: the number the dependencies fixed, else what the budget allows.
    std::size_t requests_in_flight() const;
    // Request starts allowed in any 60 s: 180, or 90% of a higher limit the service announced.
    int request_budget() const { return m_pacer.budget(); }

    // --- request layer ------------------------------------------------------------------
    // Returns when one more request may start (at most 180 starts in any 60 s, or the budget
    // of a higher limit the service announced) and records it. Any of the scan's threads.
    void _pace_request();
    // The parsed body of a GET (any JSON value), with up to three paced attempts.
    Json _get_json(const std::string& url, const HttpFields& query = {});
    // One page of daily bars, fetched exactly as _get_json fetches and read straight into bars.
    BarPage _get_bar_page(const std::string& url, const HttpFields& query);
    // Probes sip, delayed_sip, iex with the first five plain symbols (the next five when the
    // service refuses one of them); stores and returns the first feed that answers with data.
    // A feed the account may not use is not probed again by this scanner.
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

    // --- the scans ---------------------------------------------------------------------------
    // The full payload of the universe's exchange scan. Progress may be empty (discarded).
    Json scan(const MarketUniverse& universe, const ScanProgress& progress = {});
    // The Corvane List payload; the symbols are cleaned (trimmed, upper-cased, plain, first
    // occurrence) and at most 100 may remain.
    Json scan_favorites(const std::vector<std::string>& symbols, const ScanProgress& progress = {});
    // The screener figures of the last finished scan's rows, to be kept beside its payload
    // (never inside it); empty before a scan has finished.
    const ScreenerFigureTable& screener_figures() const { return m_screener_figures; }

    // Snapshots of one batch keyed as the service keys them, in the order received. Selects
    // the feed first when none is chosen yet; a request the service refuses for its symbols
    // (HTTP 400) is halved until the refused symbols stand alone and are skipped; any other
    // failure is passed on.
    Json _load_snapshot_batch(const std::vector<std::string>& symbols);
    // Symbols priced inside the range with volume above zero, highest volume first.
    std::vector<OpportunityCandidate> _select_opportunity_candidates(const Json& snapshots) const;
    // The first eight keys of the payload's market_data.
    PriceProvenance _market_data_metadata(const Json& rows, const QDateTime& completed_at) const;
    // The raw scanner row of one symbol, judged at the wall clock's now; nothing below 30 closes.
    std::optional<Json> _score_symbol(const std::string& symbol, const BarSeries& bars, const Json* snapshot) const;

private:
    // Every batch's snapshots merged in batch order, and the messages of the failed batches.
    // A full exchange has thousands of symbols and a JSON object's lookup is linear, so the
    // round keeps its own index of the entries.
    struct SnapshotRound {
        Json snapshots = Json::object();
        std::vector<std::string> failures;

        // A later entry for a symbol replaces the earlier one in its place.
        void merge(Json batch);
        // The symbol's entry, nullptr without one.
        const Json* find(const std::string& symbol) const;

    private:
        std::unordered_map<std::string, std::size_t> m_index;
    };
    // The batches of both scans: a failed batch is logged at warning as "{failure_label} n/count
    // failed: message"; after each batch progress is 8 plus its share of `span` points, with
    // "{progress_label} n/count…".
    SnapshotRound _load_snapshots(const std::vector<std::string>& symbols, const ScanProgress& progress,
                                  std::string_view failure_label, int span, std::string_view progress_label);
    QDateTime _local_now() const;
    // The screener figures of the scored rows, from the round's snapshots, the synchronised
    // bars and the asset names (scan_figures.cpp).
    ScreenerFigureTable _screener_figures(const std::vector<Json>& rows, const BarHistory& bars,
                                          const SnapshotRound& round, const AssetNames& names) const;
    // The history synchronisation on one bar feed.
    HistorySyncResult _synchronize_history_on(const std::string& feed, const std::vector<std::string>& symbols,
                                              const ScanProgress& progress, int start_percent, int percent_span,
                                              bool mark_complete);
    // Requests still under way when their phase has failed give up at their next attempt.
    void _abandon_requests(bool on) { m_abandoning = on; }

    HttpRequest _request(const std::string& url, const HttpFields& query) const;
    // The wait a 429 answer asks for (Retry-After, else X-RateLimit-Reset), if it says.
    std::optional<double> _rate_limit_wait(const HttpResponse& response) const;
    void _note_rate_limit(const std::string& url, const HttpResponse& response);
    // The paced, retried GET both readers share: `read` takes a successful body, and a body it
    // cannot read (any exception) counts as a failed attempt like an HTTP failure.
    void _fetch(const std::string& url, const HttpFields& query, const std::function<void(const std::string&)>& read);
    BarHistory _load_bar_pages(const std::vector<std::string>& symbols, const std::string& start);

    ApiCredentials m_credentials;
    double m_timeout;
    ScanPreferences m_preferences;
    MarketSnapshotService m_market_snapshot_service;
    OpportunityIntelligenceEngine m_opportunity_engine;
    std::optional<std::string> m_market_data_feed;
    std::optional<std::string> m_history_feed;           // set when the bars of the usual feed were refused
    std::map<std::string, std::string> m_refused_feeds;  // feed -> its note, for this scanner's life
    std::shared_ptr<HistoricalBarCache> m_history_cache;
    ScreenerFigureTable m_screener_figures;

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
