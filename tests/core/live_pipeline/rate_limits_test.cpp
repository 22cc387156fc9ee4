// The scans against a simulated account plan and a rate limit that lasts: the free plan's
// refused real-time data, its request limit, the paid plan's higher one, and 429 answers
// that go on for longer than the usual retry steps.
#include <gtest/gtest.h>

#include <map>

#include "sim_rig.h"

namespace corvane {
namespace {

// With no ticker set up as refused, a snapshot batch that shrinks in the rate-limit tests can only
// have been halved because of the 429 answers.
market_sim::MarketSimOptions simulator(market_sim::Plan plan = market_sim::Plan::Unmetered) {
    market_sim::MarketSimOptions options;
    options.symbols = 400;
    options.seed = 7;
    options.rejected = 0;
    options.plan = plan;
    return options;
}

// Snapshot requests after the feed probe per batch (named by its first symbol) and their sizes.
std::map<std::string, std::vector<std::size_t>> snapshot_attempts(const market_sim::MarketSimServer& sim) {
    std::map<std::string, std::vector<std::size_t>> attempts;
    const auto requests = test::requests_to(sim, "/v2/stocks/snapshots");
    // Starts at 1 because the first snapshot request selects the feed and belongs to no batch.
    // Counting it would mix its size with those of a real batch.
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const auto symbols = test::symbols_of(requests[i]);
        // A retried batch keeps its first symbol, so its attempts gather under one key: 75 symbols
        // sent twice give {75, 75}. A halved batch would add a smaller size under that key.
        attempts[symbols.front()].push_back(symbols.size());
    }
    return attempts;
}

TEST(RateLimitedScan, ALastingRateLimitIsWaitedOutWithoutHalvingABatch) {
    test::LogWatch log;
    auto options = simulator();
    // Another program spends the key's allowance for 100 s, from just after the feed probe.
    options.faults.throttles = {market_sim::parse_throttle_rule("100:1@/v2/stocks/snapshots")};
    // The throttle has to be in the options before this line, as the rig starts its simulator
    // while it is being built.
    test::SimRig rig(options);
    const auto symbols = test::plain_stocks(*rig.sim, 160);
    const Json payload = rig.scanner()->scan(test::custom_universe(symbols));

    EXPECT_GT(payload["scanner_results"].size(), 0u);
    std::size_t requests = 0;
    for (const auto& [first, sizes] : snapshot_attempts(*rig.sim)) {
        for (std::size_t size : sizes) EXPECT_EQ(size, sizes.front()) << first;  // never halved
        // Waits of 60 s put the attempts at about 0, 60 and 120 s. The first two can fall inside
        // the 100 s throttle and the third comes after it, so three attempts are enough.
        EXPECT_LE(sizes.size(), 3u) << first;
        requests += sizes.size();
    }
    // 160 symbols go out as batches of 75, 75 and 10; three batches with three attempts each make
    // nine requests at most.
    EXPECT_LE(requests, 3u * 3u);
    EXPECT_FALSE(
        log.lines_with("Alpaca rate limit reached (HTTP 429); waiting 60.0 seconds as the service asks").empty());
    EXPECT_TRUE(log.lines_with("Skipping rejected snapshot").empty());
}

TEST(RateLimitedScan, ARateLimitThatOutlastsTheAttemptsEndsTheScanNamingIt) {
    auto options = simulator();
    // At 1000 s the throttle covers the attempts at about 0, 60 and 120 s alike, so no batch can
    // get through.
    options.faults.throttles = {market_sim::parse_throttle_rule("1000:1@/v2/stocks/snapshots")};
    test::SimRig rig(options);
    const auto symbols = test::plain_stocks(*rig.sim, 160);
    const std::string message = test::scan_failure([&] { rig.scanner()->scan(test::custom_universe(symbols)); });
    EXPECT_EQ(message,
              "Alpaca's rate limit stopped the snapshot download: snapshot batch 1/3 still failed after three "
              "attempts. Another program may be using the same API key; wait a minute, then run the scan again. "
              "Details: HTTP 429: {\"code\":42910000,\"message\":\"too many requests.\"}");
    std::size_t requests = 0;
    for (const auto& [first, sizes] : snapshot_attempts(*rig.sim)) {
        for (std::size_t size : sizes) EXPECT_EQ(size, sizes.front()) << first;
        requests += sizes.size();
    }
    EXPECT_LE(requests, 3u * 3u);
    // The snapshots choose the candidates, so a scan that fails there must end before it spends
    // requests on daily bars.
    EXPECT_TRUE(test::requests_to(*rig.sim, "/v2/stocks/bars").empty());
}

TEST(PlanScan, AFreeAccountScansOnDelayedSipAndNeverMeetsItsRequestLimit) {
    test::SimRig rig(simulator(market_sim::Plan::Free));
    const Json payload = rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    EXPECT_EQ(payload["market_data"]["feed"], "delayed_sip");
    EXPECT_EQ(payload["market_data"]["historical_feed"], "sip");

    // Its limit is 200 a minute; the pacing's 180 keeps every burst below it.
    auto parts = rig.parts();
    // Looked up before the clock moves and the request log is cleared, because plain_stocks itself
    // asks the simulator for its listing.
    const std::string symbol = test::plain_stocks(*rig.sim, 1).front();
    rig.clock->advance(61.0);  // past the minute the scan's own requests counted in
    // Requests and sleeps are both cleared so that the checks below see the 400 calls of the loop
    // and nothing of the scan.
    rig.sim->clear_requests();
    rig.clock->clear_sleeps();
    for (int i = 0; i < 400; ++i)
        parts->requests._get_json(rig.sim->base_url() + "/v2/stocks/snapshots", {{"symbols", symbol}, {"feed", "iex"}});
    // Checked on the simulator's side, since a 429 that was retried with success would not show in
    // what the calls return.
    for (const auto& request : rig.sim->requests()) ASSERT_EQ(request.status, 200);
    // 400 calls at 180 a minute go out as 180, 180 and 40, with one wait between each burst and
    // the next.
    EXPECT_EQ(rig.clock->sleeps().size(), 2u);
    EXPECT_EQ(parts->requests.request_budget(), 180);
}

TEST(PlanScan, APaidAccountIsPacedAtItsOwnLimit) {
    // Watching starts before any request is made, so the line that announces the pace cannot be
    // missed.
    test::LogWatch log;
    test::SimRig rig(simulator(market_sim::Plan::Paid));
    auto parts = rig.parts();
    const std::string symbol = test::plain_stocks(*rig.sim, 1).front();
    for (int i = 0; i < 400; ++i)
        parts->requests._get_json(rig.sim->base_url() + "/v2/stocks/snapshots", {{"symbols", symbol}, {"feed", "sip"}});
    // 400 calls stay far below the budget of 9000, so the pacing has no reason to wait even once.
    EXPECT_TRUE(rig.clock->sleeps().empty());
    EXPECT_EQ(parts->requests.request_budget(), 9000);
    EXPECT_EQ(log.lines_with("pacing at 9000 requests per 60 seconds").size(), 1u);
}

TEST(PlanScan, SipBarsRefusedToThePlanAreLoadedFromIex) {
    test::LogWatch log;
    auto options = simulator();
    // The denial covers the bars alone. Snapshots stay on sip while the history moves to iex,
    // which is why the payload names the two feeds separately.
    options.faults.bars_denials = {market_sim::parse_feed_denial("sip=403")};
    test::SimRig rig(options);
    const Json payload = rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    EXPECT_EQ(payload["market_data"]["feed"], "sip");
    EXPECT_EQ(payload["market_data"]["historical_feed"], "iex");
    // The sync is recorded under the feed that delivered the bars. A record under sip would claim
    // a complete history that was never loaded.
    EXPECT_TRUE(rig.cache->last_complete_sync("iex").has_value());
    EXPECT_FALSE(rig.cache->last_complete_sync("sip").has_value());
    EXPECT_EQ(log.lines_with("Alpaca refused sip daily bars for this account (The Alpaca market-data plan of this "
                             "account does not include this data")
                  .size(),
              1u);
}

}  // namespace
}  // namespace corvane
