// Listings, snapshots and daily bars staged on the local test market server for the scan
// tests, around the rig's wall clock (Monday 2026-03-16 14:30 UTC, a New York session).
// Test thread only.
#pragma once

#include <string>
#include <vector>

#include "support/market_server.h"

namespace corvane::test {

struct StockFixture {
    std::string symbol;
    std::size_t bars = 60;  // daily bars ending on Friday 2026-03-13
    double first_close = 10.0;
    double step = 0.05;            // close change per session
    double trade_price = 0.0;      // 0: the last close
    double day_volume = 100000.0;  // the snapshot's daily volume
    std::string exchange = "NASDAQ";
};

// The asset list, each listed symbol's snapshot and its bars, replacing what was staged.
void stage_market(MarketServer& server, const std::vector<StockFixture>& stocks);

Json asset_json(const std::string& symbol, const std::string& exchange);
Json snapshot_json(double trade_price, double day_close, double day_volume);
// `count` daily bars on consecutive days ending 2026-03-13, closes from `first` by `step`.
std::vector<Json> daily_bars(std::size_t count, double first, double step);

// Stocks named "S000", "S001", ... with distinct trends.
std::vector<StockFixture> numbered_stocks(std::size_t count);

}  // namespace corvane::test
