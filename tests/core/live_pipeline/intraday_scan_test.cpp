// Scans while the session still trades: the day's bar is cached while it forms, and the next
// catch-up must tell that apart from a split or a correction of bars that had closed.
#include <gtest/gtest.h>

#include "corvane_pro/services/daily_bar_json.h"
#include "sim_rig.h"

namespace corvane {
namespace {

constexpr int ELEVEN_AM = 11 * 60;
constexpr int FIVE_PM = 17 * 60;
constexpr const char* REPAIR_LINE = "Historical bars changed since they were cached";

market_sim::MarketSimOptions clocked_simulator(int minutes) {
    market_sim::MarketSimOptions options;
    options.symbols = 400;
    options.seed = 7;
    options.rejected = 0;
    options.clock_minutes = minutes;
    return options;
}

market_sim::Day day_of(const std::string& text) { return *market_sim::parse_iso_date(text); }

// The simulator's final bars of one symbol in the window that starts at `start`.
BarSeries final_bars(const std::string& symbol, const std::string& session, const std::string& start) {
    market_sim::MarketSimOptions options = clocked_simulator(FIVE_PM);
    options.clock_minutes.reset();
    auto sim = test::start_simulator(options, session);
    HttpRequest request;
    request.url = sim->base_url() + "/v2/stocks/bars";
    request.query = {{"symbols", symbol},     {"timeframe", "1Day"}, {"start", start}, {"limit", "10000"},
                     {"adjustment", "split"}, {"feed", "sip"},       {"sort", "asc"}};
    request.headers = {{"APCA-API-KEY-ID", "PK"}, {"APCA-API-SECRET-KEY", "S"}};
    BarSeries bars;
    const Json page = parse_json(make_http_client()->get(request).body);
    for (const Json& bar : page["bars"][symbol]) bars.push_back(bar_from_json(bar));
    return bars;
}

TEST(IntradayScan, ABarCachedWhileItFormedIsNoReasonToDownloadAgain) {
    test::LogWatch log;
    test::SimRig rig(clocked_simulator(ELEVEN_AM));
    const std::vector<std::string> symbols = test::plain_stocks(*rig.sim, 120);
    const auto universe = test::custom_universe(symbols);
    rig.scanner()->scan(universe);
    const std::string& symbol = symbols.front();
    const BarSeries morning = rig.cache->load({symbol}, "sip", "2025-06-13T00:00:00Z").at(symbol);
    ASSERT_EQ(morning.size(), 1u);
    const BarSeries closed = final_bars(symbol, test::SESSION, "2025-06-13T00:00:00Z");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_LT(morning.back().v, closed.back().v);  // the day so far

    // The same session after the close: the catch-up re-fetches the week and finds the
    // morning's bar finished, which is no change to repair.
    rig.move_to(test::SESSION, FIVE_PM);
    const Json payload = rig.scanner()->scan(universe);
    EXPECT_EQ(payload["market_data"]["historical_cache_mode"], "catch-up");
    EXPECT_TRUE(log.lines_with(REPAIR_LINE).empty());
    for (const auto& request : test::requests_to(*rig.sim, "/v2/stocks/bars"))
        EXPECT_EQ(test::query_value(request, "start"), "2025-06-06T00:00:00Z");
    EXPECT_EQ(rig.cache->load({symbol}, "sip", "2025-06-13T00:00:00Z").at(symbol), closed);
}

// A symbol that splits on the session after an intraday scan: its closed bars in the overlap
// are re-adjusted, so its whole window is downloaded again, and only its.
TEST(IntradayScan, ASplitAfterAnIntradayScanIsStillRepaired) {
    // A split listing, with the session of its split and the one before.
    market_sim::MarketModel model(market_sim::ListingSettings{7, 400, 0}, day_of(test::SESSION));
    std::string splitter, before, split_day;
    for (const auto& asset : model.universe().assets()) {
        for (const int session : model.prices().split_sessions(asset)) {
            const std::string day = market_sim::iso_date(model.sessions()[static_cast<std::size_t>(session)]);
            if (day > "2025-03-01" && day <= test::SESSION && splitter.empty()) {
                splitter = asset.symbol;
                before = market_sim::iso_date(model.sessions()[static_cast<std::size_t>(session) - 1]);
                split_day = day;
            }
        }
    }
    ASSERT_FALSE(splitter.empty());

    test::LogWatch log;
    test::SimRig rig(clocked_simulator(ELEVEN_AM), before);
    std::vector<std::string> symbols = test::plain_stocks(*rig.sim, 40);
    symbols.push_back(splitter);
    const auto universe = test::custom_universe(symbols);
    rig.scanner()->scan(universe);

    rig.move_to(split_day, FIVE_PM);
    rig.scanner()->scan(universe);
    const auto repairs = log.lines_with(REPAIR_LINE);
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_TRUE(repairs[0].ends_with("downloading the full window again for " + splitter)) << repairs[0];
    std::vector<std::vector<std::string>> whole_window;
    for (const auto& request : test::requests_to(*rig.sim, "/v2/stocks/bars"))
        if (test::query_value(request, "start") < "2025-01-01") whole_window.push_back(test::symbols_of(request));
    EXPECT_EQ(whole_window, (std::vector<std::vector<std::string>>{{splitter}}));
}

}  // namespace
}  // namespace corvane
