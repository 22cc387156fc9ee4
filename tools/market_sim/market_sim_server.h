// corvane-market-sim's HTTP server: the simulated market behind the same paths, queries,
// headers, fields and statuses the app uses against Alpaca and Finnhub, on 127.0.0.1 only.
// Tests start one in-process on an ephemeral port. start/stop/destruction from one thread;
// the accessors may be called from any thread while it serves.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "corvane_pro/utils/http_client.h"
#include "corvane_pro/utils/utc_time.h"
#include "market_model.h"
#include "sim_options.h"

namespace corvane::market_sim {

// One request as the server saw it, recorded on arrival. The secret header's value is never kept.
struct SimRequest {
    std::string method;
    std::string path;
    HttpFields query;  // decoded, in the order sent
    std::string user_agent;
    std::string key_id;  // the APCA-API-KEY-ID header
    bool has_secret = false;
    int status = 0;  // 0 while the answer is still being made
};

class MarketSimServer final {
public:
    // Builds the market at once (the session date defaults to the latest weekday in New York
    // at `now`); throws std::invalid_argument for settings the market cannot be built from.
    // `clock` is the simulator's clock for rate-limit windows, throttles and --clock (default
    // the computer's); tests pass one they move themselves.
    explicit MarketSimServer(MarketSimOptions options,
                             std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
                             UtcClock clock = {});
    ~MarketSimServer();
    MarketSimServer(const MarketSimServer&) = delete;
    MarketSimServer& operator=(const MarketSimServer&) = delete;

    // Binds 127.0.0.1 (port 0: any free one) and serves on a background thread; returns once
    // the server accepts connections. Throws std::runtime_error when the port cannot be bound.
    void start();
    // Waits for the workers; one still holding an idle client connection lets go within about
    // five seconds, so close clients first.
    void stop();

    int port() const;
    std::string base_url() const;   // "http://127.0.0.1:{port}": market data and Finnhub
    std::string paper_url() const;  // trading API, paper environment
    std::string live_url() const;   // trading API, live environment
    // The environment variables that point the app at this server.
    HttpFields endpoint_environment() const;

    const MarketModel& model() const;
    const MarketSimOptions& options() const;
    std::vector<SimRequest> requests() const;
    void clear_requests();

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

}  // namespace corvane::market_sim
