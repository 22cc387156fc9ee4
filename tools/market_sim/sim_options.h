// The simulator's settings and their command line. Parsing is pure and throws
// std::invalid_argument with a message naming the option; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fault_plan.h"
#include "plan_limits.h"
#include "trading_calendar.h"

namespace corvane::market_sim {

struct MarketSimOptions {
    int port = 0;                 // 0: any free port
    int symbols = 2000;
    std::uint64_t seed = 1;
    std::optional<Day> date;      // absent: the latest weekday in New York
    std::string key;              // empty: any key is accepted
    std::string secret;           // empty: any secret is accepted
    std::string finnhub_token;    // empty: any token is accepted
    std::optional<int> rejected;  // refused tickers; absent: default_rejected_count
    bool plain_listing = false;   // every asset an active, tradable NASDAQ common stock
    std::vector<std::string> tickers;      // tickers of the first assets
    std::vector<int> recent_listing_bars;  // sessions of the first recent listings on the session date
    std::optional<int> clock_minutes;      // New York time of day on the session date; absent: after the close
    Plan plan = Plan::Unmetered;
    FaultSettings faults;
    int null_snapshots = 0;       // the first listed symbols (in symbol order) whose snapshots are null
    bool html_errors = false;     // 5xx answers are a gateway's HTML page, not JSON
    bool retry_after = false;     // 429 answers also carry Retry-After
    std::string port_file;        // where the chosen port is written, if anywhere
    bool verbose = false;         // one line per request on standard error
};

struct ParsedCommandLine {
    MarketSimOptions options;
    bool help = false;
};

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments);
std::string usage_text();

}  // namespace corvane::market_sim
