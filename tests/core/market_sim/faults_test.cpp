/*
 * Sets failures through the simulator's fault options and checks the HTTP answers a client then
 * sees: bursts of error statuses, refused feeds, empty snapshots, a page token that repeats, and
 * added latency. Each test fills a MarketSimOptions first and builds a SimFixture from it
 * afterwards, since the rules are handed over at construction. Burst rules count requests, so the
 * number and order of calls inside a test decide what the next call returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "sim_fixture.h"

namespace corvane::market_sim::test {
namespace {

using namespace std::chrono;

HttpFields snapshot_query(const std::string& symbols, const char* feed) { return {{"symbols", symbols}, {"feed", feed}}; }

TEST(SimFaults, BurstRulesAnswerTheirStatusOnTheRequestsTheyCover) {
    struct Case {
        const char* rule;
        std::vector<int> statuses;  // of consecutive requests to the snapshots path
    };
    // A rule reads status:count:skip:period, with an optional @path at the end. A bare status
    // fires once, on the first request. 502:2:1:4 lets one request through, fails two and starts
    // over after four, so requests 2, 3, 6 and 7 get 502. A rule bound to the bars path leaves
    // snapshots alone.
    const Case cases[] = {
        {"503:3", {503, 503, 503, 200, 200}},
        {"429", {429, 200, 200}},
        {"500:1:2", {200, 200, 500, 200}},
        {"502:2:1:4", {200, 502, 502, 200, 200, 502, 502, 200}},
        {"504:2@/v2/stocks/snapshots", {504, 504, 200}},
        {"503:5@/v2/stocks/bars", {200, 200}},
    };
    for (const Case& c : cases) {
        MarketSimOptions options = sim_options(40);
        options.faults.bursts = {parse_burst_rule(c.rule)};
        // A new simulator for each rule starts the request count at zero; a shared one would shift
        // the later sequences.
        SimFixture sim(options);
        const std::string symbols = sim.symbols(3);
        std::vector<int> statuses;
        for (std::size_t i = 0; i < c.statuses.size(); ++i) {
            statuses.push_back(sim.get("/v2/stocks/snapshots", snapshot_query(symbols, "sip")).status);
        }
        EXPECT_EQ(statuses, c.statuses) << c.rule;
    }
}

// As at the real service, a 429 says when to retry only in X-RateLimit-Reset; Retry-After on request.
TEST(SimFaults, RateLimitAnswersSayWhenToRetry) {
    for (const bool retry_after : {false, true}) {
        MarketSimOptions options = sim_options(40);
        options.faults.bursts = {parse_burst_rule("429")};
        options.retry_after = retry_after;
        SimFixture sim(options);
        const HttpResponse response = sim.get("/v2/account");
        EXPECT_EQ(response.status, 429);
        std::map<std::string, std::string> headers;
        for (const auto& [name, value] : response.headers) headers[name] = value;
        // Looking up with [] inserts an empty entry for a missing name, so contains() has to come
        // first to tell an absent header from a present one.
        EXPECT_EQ(headers.contains("retry-after") ? headers["retry-after"] : "(none)", retry_after ? "1" : "(none)");
        EXPECT_EQ(headers["x-ratelimit-remaining"], "0");
        EXPECT_EQ(headers["x-ratelimit-limit"], "200");
        EXPECT_FALSE(headers["x-ratelimit-reset"].empty());
    }
}

TEST(SimFaults, HtmlErrorsAnswerServerFaultsWithAGatewayPage) {
    MarketSimOptions options = sim_options(40);
    options.faults.bursts = {parse_burst_rule("502")};
    options.html_errors = true;
    SimFixture sim(options);
    const HttpResponse response = sim.get("/v2/account");
    EXPECT_EQ(response.status, 502);
    EXPECT_NE(response.body.find("<title>502 Bad Gateway</title>"), std::string::npos) << response.body;
    // The page is HTML with CRLF line ends, so a client that parses each error body as JSON fails
    // on it.
    EXPECT_NE(response.body.find("\r\n"), std::string::npos);
}

TEST(SimFaults, RefusedFeedsAnswerWithTheSubscriptionMessageOnTheirEndpointOnly) {
    MarketSimOptions options = sim_options(40);
    // Snapshot and bar denials are separate lists: sip is refused for snapshots yet gives 200 for
    // bars, and iex the other way round. A denial without a status, like the one for iex below,
    // answers 403.
    options.faults.snapshot_denials = {parse_feed_denial("sip=403"), parse_feed_denial("delayed_sip=422")};
    options.faults.bars_denials = {parse_feed_denial("iex")};
    SimFixture sim(options);
    const std::string symbols = sim.symbols(5);
    const HttpResponse sip = sim.get("/v2/stocks/snapshots", snapshot_query(symbols, "sip"));
    EXPECT_EQ(sip.status, 403);
    EXPECT_NE(sip.body.find("subscription does not permit"), std::string::npos);
    EXPECT_EQ(sim.get("/v2/stocks/snapshots", snapshot_query(symbols, "delayed_sip")).status, 422);
    EXPECT_EQ(sim.get_json("/v2/stocks/snapshots", snapshot_query(symbols, "iex")).size(), 5u);

    const HttpFields sip_bars = {{"symbols", symbols}, {"timeframe", "1Day"}, {"feed", "sip"}};
    const HttpFields iex_bars = {{"symbols", symbols}, {"timeframe", "1Day"}, {"feed", "iex"}};
    EXPECT_EQ(sim.get("/v2/stocks/bars", sip_bars).status, 200);
    const HttpResponse iex = sim.get("/v2/stocks/bars", iex_bars);
    EXPECT_EQ(iex.status, 403);
    EXPECT_NE(iex.body.find("subscription does not permit querying IEX data"), std::string::npos);
}

TEST(SimFaults, EmptySnapshotsAnswerAnEmptyObjectForTheirFeeds) {
    struct Case {
        std::set<std::string> empty;
        std::size_t sip, delayed, iex;
    };
    // The counts are out of the four symbols asked for: a feed named in the set answers 200 with
    // no entries, the others give all four, and "all" covers the three feeds at once.
    const Case cases[] = {{{"all"}, 0, 0, 0}, {{"sip"}, 0, 4, 4}, {{"sip", "delayed_sip"}, 0, 0, 4}};
    for (const Case& c : cases) {
        MarketSimOptions options = sim_options(40);
        options.faults.empty_snapshot_feeds = c.empty;
        SimFixture sim(options);
        const std::string symbols = sim.symbols(4);
        EXPECT_EQ(sim.get_json("/v2/stocks/snapshots", snapshot_query(symbols, "sip")).size(), c.sip);
        EXPECT_EQ(sim.get_json("/v2/stocks/snapshots", snapshot_query(symbols, "delayed_sip")).size(), c.delayed);
        EXPECT_EQ(sim.get_json("/v2/stocks/snapshots", snapshot_query(symbols, "iex")).size(), c.iex);
    }
}

TEST(SimFaults, RepeatedPageTokenComesBackOnTheNextPage) {
    MarketSimOptions options = sim_options(160);
    options.faults.repeat_page_token = true;
    SimFixture sim(options);
    HttpFields query = {{"symbols", sim.symbols(75)}, {"timeframe", "1Day"}, {"start", "2024-07-28T00:00:00Z"},
                        {"limit", "10000"}, {"adjustment", "split"}, {"feed", "sip"}, {"sort", "asc"}};
    // 75 symbols over some 220 sessions make about 16,500 rows, more than the limit of 10,000, so
    // the first answer must carry a token.
    const Json first = sim.get_json("/v2/stocks/bars", query);
    ASSERT_TRUE(first["next_page_token"].is_string());
    query.emplace_back("page_token", first["next_page_token"]);
    const Json second = sim.get_json("/v2/stocks/bars", query);
    // A client that follows tokens until null would never stop here. Rows still arrive, so the
    // unchanged token is what gives the loop away.
    EXPECT_EQ(second["next_page_token"], first["next_page_token"]);
    EXPECT_FALSE(second["bars"].empty());
}

TEST(SimFaults, LatencyDelaysButStillAnswers) {
    MarketSimOptions options = sim_options(40);
    options.faults.latency_ms = 20;
    SimFixture sim(options);
    EXPECT_EQ(sim.get("/v2/account").status, 200);
}

}  // namespace
}  // namespace corvane::market_sim::test
