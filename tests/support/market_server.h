// A local stand-in for the brokerage's REST services, for tests: cpp-httplib on 127.0.0.1 with
// an ephemeral port, answering the asset list (paper and live), snapshots and daily bars from
// fixtures, with faults on request (statuses, slow answers, empty objects, rejected tickers,
// repeated page tokens). It records every request. Its methods may be called from the test
// thread while the server threads answer.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "corvane_pro/services/endpoints.h"
#include "corvane_pro/utils/json_io.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace corvane::test {

enum class Route { PaperAssets, LiveAssets, Snapshots, Bars, Other };

struct RecordedRequest {
    Route route = Route::Other;
    std::string path;                                        // as sent, with the environment prefix
    std::string target;                                      // path and query exactly as sent (still encoded)
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
    std::map<std::string, std::string> headers;              // names lower-cased

    // The first value of a query key, empty when absent.
    std::string param(const std::string& key) const;
    bool has_param(const std::string& key) const;
    // The comma-separated `symbols` value.
    std::vector<std::string> symbols() const;
};

class MarketServer final {
public:
    static constexpr int ALWAYS = -1;

    MarketServer();  // listening when it returns
    ~MarketServer();
    MarketServer(const MarketServer&) = delete;
    MarketServer& operator=(const MarketServer&) = delete;

    int port() const { return m_port; }
    // Paper, live and market-data bases of this server (the Finnhub base points here too).
    ServiceEndpoints endpoints() const;

    // --- fixtures ---
    void set_assets(Json assets);  // both environments answer the same list
    void set_snapshot(const std::string& symbol, Json snapshot);
    // Bars of a symbol in time order, as the service's objects; replaces earlier ones.
    void set_bars(const std::string& symbol, std::vector<Json> bars);
    void clear_bars();
    // Rows per bars page at most (the request's `limit` also applies).
    void set_max_page_rows(std::size_t rows);
    // Required key headers; any other pair gets 401.
    void require_keys(const std::string& key, const std::string& secret);

    // --- faults ---
    // The next `times` answers on the route (ALWAYS: every answer) are this status and body,
    // with these extra headers.
    void queue(Route route, int status, std::string body = "", int times = 1,
               std::vector<std::pair<std::string, std::string>> headers = {});
    // Every snapshots or bars request naming the symbol (and no refused one) gets this status
    // and body, after a wait of `delay` seconds (so a failure can be made to come late).
    void fail_symbol(const std::string& symbol, int status, std::string body, double delay = 0.0);
    // Snapshots and bars requests naming this feed get the status and body.
    void set_feed_status(const std::string& feed, int status, std::string body = "");
    // Snapshot requests for this feed answer an empty object.
    void set_empty_snapshots(const std::string& feed);
    // Any snapshots or bars request that names this symbol gets HTTP 400, as the service
    // refuses a whole multi-symbol request for one unknown ticker.
    void reject_symbol(const std::string& symbol);
    // Answers on the route wait this long first (the wait ends early when the server stops).
    void set_delay(Route route, double seconds);
    // Every bars page claims a next page under the same token.
    void set_repeated_page_token(bool on);
    // Every bars page claims a next page under a new token, without end.
    void set_endless_page_tokens(bool on);
    // Answers on the route start at once and then send one blank every `seconds`, without end
    // (until the server stops): a drip that never stalls.
    void set_drip(Route route, double seconds);
    // Every answer also carries these headers (an account's announced rate limit, say).
    void set_answer_headers(std::vector<std::pair<std::string, std::string>> headers);
    void clear_faults();

    // The most requests that were being answered at the same moment.
    int peak_in_flight() const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(Route route) const;
    void clear_requests();

private:
    struct Scripted {
        int status;
        std::string body;
        int remaining;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    struct SymbolFault {
        int status;
        std::string body;
        double delay;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    bool answer_fault(Route route, const RecordedRequest& recorded, httplib::Response& response);
    void answer_snapshots(const RecordedRequest& recorded, httplib::Response& response);
    void answer_bars(const RecordedRequest& recorded, httplib::Response& response);
    void pause_for(Route route);
    void pause_seconds(std::unique_lock<std::mutex>& lock, double seconds);
    const SymbolFault* symbol_fault(const RecordedRequest& recorded) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping_signal;
    bool m_stopping = false;
    std::vector<RecordedRequest> m_requests;
    Json m_assets = Json::array();
    std::map<std::string, Json> m_snapshots;
    std::map<std::string, std::vector<Json>> m_bars;
    std::size_t m_max_page_rows = 10000;
    std::string m_key, m_secret;
    std::map<Route, std::deque<Scripted>> m_scripted;
    std::map<std::string, std::pair<int, std::string>> m_feed_status;
    std::set<std::string> m_empty_snapshot_feeds;
    std::set<std::string> m_rejected_symbols;
    std::map<Route, double> m_delays;
    std::map<std::string, SymbolFault> m_symbol_faults;
    bool m_repeated_token = false;
    bool m_endless_tokens = false;
    std::map<Route, double> m_drips;
    std::vector<std::pair<std::string, std::string>> m_answer_headers;
    int m_in_flight = 0;
    int m_peak_in_flight = 0;
};

// A bar object of the service's form.
Json bar_json(const std::string& time, double open, double high, double low, double close, double volume,
              long long trades, double vwap);

// A local port with nothing listening on it, held for the object's life (connections are refused).
class ClosedPort final {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return m_port; }
    std::string url() const;

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace corvane::test
