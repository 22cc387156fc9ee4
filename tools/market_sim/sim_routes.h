// Internal to the simulator's server: the shared request context and the route groups. Route
// handlers run on the server's worker threads; everything they share is immutable or locked.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "fault_plan.h"
#include "market_model.h"
#include "sim_options.h"

namespace corvane::market_sim {

struct SimContext {
    const MarketSimOptions& options;
    const MarketModel& model;
    FaultPlan& faults;
    int port = 0;
};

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
