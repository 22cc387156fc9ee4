/*
 * Builds synthetic stocks and stages them on the local market server. Each fixture's parameters
 * become a linear series of daily bars, whose last close normally sets the snapshot price, so bars
 * and snapshot agree unless a test overrides the trade price. Dates are fixed, which keeps results
 * independent of the real clock.
 */
#include "market_fixtures.h"

#include <fmt/format.h>

#include <chrono>

namespace corvane::test {

namespace {

std::string day_text(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    return fmt::format("{:04d}-{:02d}-{:02d}T05:00:00Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

}  // namespace

Json asset_json(const std::string& symbol, const std::string& exchange) {
    return {{"symbol", symbol},     {"name", symbol + " Holdings Inc"},
            {"exchange", exchange}, {"class", "us_equity"},
            {"tradable", true},     {"status", "active"}};
}

Json snapshot_json(double trade_price, double day_close, double day_volume) {
    return {{"latestTrade", {{"p", trade_price}, {"t", "2026-03-16T14:29:30Z"}}},
            {"dailyBar", {{"c", day_close}, {"v", day_volume}, {"t", "2026-03-16T04:00:00Z"}}}};
}

std::vector<Json> daily_bars(std::size_t count, double first, double step) {
    using namespace std::chrono;
    const sys_days last = year{2026} / March / 13;
    std::vector<Json> bars;
    for (std::size_t i = 0; i < count; ++i) {
        const double close = first + step * static_cast<double>(i);
        // Counts back from the last day so the series is oldest first: with count 3 the bars fall
        // on March 11, 12 and 13. Weekends are not skipped, and a count of 0 yields no bars.
        const sys_days day = last - days{static_cast<int>(count - 1 - i)};
        bars.push_back(bar_json(day_text(day), close, close * 1.01, close * 0.99, close,
                                1000.0 + 10.0 * static_cast<double>(i), 50, close));
    }
    return bars;
}

void stage_market(MarketServer& server, const std::vector<StockFixture>& stocks) {
    Json assets = Json::array();
    server.clear_bars();
    for (const StockFixture& stock : stocks) {
        assets.push_back(asset_json(stock.symbol, stock.exchange));
        const std::vector<Json> bars = daily_bars(stock.bars, stock.first_close, stock.step);
        // A stock without bars still needs a price, so its first close stands in. With the default
        // fixture the last close is 10.0 + 0.05 * 59 = 12.95.
        const double last_close = bars.empty() ? stock.first_close : bars.back()["c"].get<double>();
        const double price = stock.trade_price > 0.0 ? stock.trade_price : last_close;
        server.set_snapshot(stock.symbol, snapshot_json(price, price, stock.day_volume));
        server.set_bars(stock.symbol, bars);
    }
    server.set_assets(assets);
}

std::vector<StockFixture> numbered_stocks(std::size_t count) {
    std::vector<StockFixture> stocks;
    for (std::size_t i = 0; i < count; ++i) {
        StockFixture stock;
        stock.symbol = fmt::format("S{:03d}", i);
        stock.first_close = 8.0 + static_cast<double>(i % 7);
        // Steps run from -0.03 to 0.07, mixing falling and rising stocks; S000 drops from 8.00 to
        // 6.23 over the default 60 bars. Start and step pairs repeat after 77 stocks, but the
        // volume still differs.
        stock.step = 0.01 * static_cast<double>(i % 11) - 0.03;
        stock.day_volume = 100000.0 + 1000.0 * static_cast<double>(i);
        stocks.push_back(stock);
    }
    return stocks;
}

}  // namespace corvane::test
