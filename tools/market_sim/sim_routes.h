// Internal to the simulator's server: the shared request context and the route groups. Route
// handlers run on the server's worker threads; everything they share is immutable or locked.
#pragma once

#include <httplib.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/utc_time.h"
#include "fault_plan.h"
#include "market_model.h"
#include "sim_options.h"

namespace corvane::market_sim {

// The simulator's sense of time: its clock (the computer's, or one a test moves) and the
// market moment its answers describe.
struct SimTime {
    UtcClock clock;
    Instant started;                   // the clock's reading when the server was built
    std::optional<int> clock_minutes;  // --clock
    Day session;

    Instant now() const;
    // With --clock: the session date at that New York time, running on with the clock.
    // Without: nothing, the market stands after the close and every bar is final.
    std::optional<Instant> market_time() const;
    // "Now" for the rules about recent data: the market time, else the clock.
    Instant present() const;
};

struct SimContext {
    const MarketSimOptions& options;
    const MarketModel& model;
    FaultPlan& faults;
    const SimTime& time;
    int port = 0;
    std::set<std::string> no_snapshot_data;  // listed symbols whose snapshots are null
};

// OTC listings and the first --null-snapshots symbols in symbol order.
std::set<std::string> symbols_without_snapshots(const MarketModel& model, int first_symbols);

void add_trading_routes(httplib::Server& server, const SimContext& context);
void add_market_data_routes(httplib::Server& server, const SimContext& context);
void add_news_routes(httplib::Server& server, const SimContext& context);

// Helpers shared by the route groups.
void send_json(httplib::Response& response, int status, const Json& body);
// An Alpaca-style error body: {"code": ..., "message": ...}.
void send_error(httplib::Response& response, int status, const std::string& message);
// False (with a 401 answer written) unless both key headers are present and match the settings.
bool check_alpaca_keys(const httplib::Request& request, httplib::Response& response, const SimContext& context);
std::string query_value(const httplib::Request& request, const std::string& key, const std::string& fallback = "");

// The "symbols" list of a data request: trimmed, upper-cased, without repeats, in order.
// Writes a 400 answer and returns false for a missing or malformed list, or one that names a
// ticker the service refuses.
bool read_symbols(const httplib::Request& request, httplib::Response& response, const SimContext& context,
                  std::vector<std::string>& symbols, bool required = true);

std::string rfc3339(Instant moment, bool with_fraction = false);

}  // namespace corvane::market_sim
