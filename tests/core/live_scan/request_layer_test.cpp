/*
 * Checks how a scan's HTTP requests are paced, retried, explained and pointed at a data feed,
 * against a local fake server and a clock that records waits instead of spending them. Most tests
 * queue faults or snapshots on a rig's server, call one operation, then compare the returned JSON
 * or error text, the requests the server saw and the sleeps the clock noted. Server, clock and
 * sleep list belong to the rig, so request objects made from one rig add to the same records,
 * while each object keeps its own pacing window and chosen feed. Faults must be queued before the
 * call they are meant for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/request_pacer.h"
#include "corvane_pro/services/scan_symbols.h"
#include "corvane_pro/utils/lenient_number.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/log_watch.h"
#include "support/scan_failure.h"
#include "support/scanner_rig.h"

namespace corvane {
namespace {

using test::Route;

// --- construction ---------------------------------------------------------------------------

TEST(ScannerConstruction, RequiresKeyAndSecretAfterOpeningTheDefaultCache) {
    // The folder is declared before the variable that points into it, so it is destroyed after it.
    // The default cache opened below lands here and not in the user's own data folder.
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    // One part is blank in each pair, as an empty string or as spaces only. Blank text must count
    // as missing, so the check has to come after trimming.
    for (const auto& [key, secret] :
         std::vector<std::pair<std::string, std::string>>{{"", "s"}, {"k", "  "}, {" ", ""}}) {
        SCOPED_TRACE(key + "/" + secret);
        EXPECT_EQ(test::scan_failure([&] {
                      AlpacaLiveScanner scanner(ApiCredentials{key, secret, ""});
                  }),
                  "Alpaca credentials are required to run a live scan.");
    }
    // The default cache was created on the way, as the state is filled in order.
    EXPECT_TRUE(std::filesystem::exists(writable_data_path("market_history.sqlite3")));
}

// Hands over untidy input and expects it tidied: keys lose surrounding spaces, tabs and newlines,
// an absent timeout becomes 30 seconds, and a first preference of 0.0 is raised to 0.01.
TEST(ScannerConstruction, NormalisesItsInputsAndStartsWithoutFeed) {
    test::ScannerRig rig;
    ScannerDependencies dependencies;
    dependencies.endpoints = rig.server.endpoints();
    const AlpacaLiveScanner scanner(ApiCredentials{" key ", "\tsecret\n", ""}, std::nullopt,
                                    ScanPreferences{0.0, std::nullopt}, rig.cache, dependencies);
    EXPECT_EQ(scanner.credentials().alpaca_key, "key");
    EXPECT_EQ(scanner.credentials().alpaca_secret, "secret");
    EXPECT_EQ(scanner.timeout(), 30.0);
    EXPECT_EQ(scanner.preferences(), (ScanPreferences{0.01, std::nullopt}));
    EXPECT_EQ(scanner.history_cache(), rig.cache);
    EXPECT_FALSE(scanner.market_data_feed().has_value());
    EXPECT_EQ(scanner.trading_base(), rig.server.endpoints().alpaca_paper);

    // The request layer can be built without a scanner and must tidy the same input in the same
    // way. Before a feed is chosen its label says unavailable, yet the historical feed already
    // reads "sip".
    const MarketDataRequests requests(ApiCredentials{" key ", "\tsecret\n", ""}, std::nullopt, dependencies);
    EXPECT_EQ(requests.credentials(), scanner.credentials());
    EXPECT_EQ(requests.timeout(), 30.0);
    EXPECT_FALSE(requests.market_data_feed().has_value());
    EXPECT_EQ(requests._feed_label(), "MARKET DATA FEED UNAVAILABLE");
    EXPECT_EQ(requests._historical_feed(), "sip");
}

// --- pacing ---------------------------------------------------------------------------------

TEST(RequestPacing, The181stRequestWaitsUntilTheOldestStartIs60_05SecondsOld) {
    test::ScannerRig rig;
    auto requests = rig.requests();
    const std::string url = rig.server.endpoints().alpaca_paper + "/v2/assets";
    const double first = rig.clock->now_seconds();
    // 180 starts fill the window exactly. With 0.25 s after each one, the clock stands at 45 s
    // when the loop ends, and none of them may have waited.
    for (int i = 0; i < 180; ++i) {
        requests->_get_json(url);
        rig.clock->advance(0.25);
    }
    EXPECT_TRUE(rig.clock->sleeps().empty());
    const double before = rig.clock->now_seconds();  // 45 s after the first start
    requests->_get_json(url);
    ASSERT_EQ(rig.clock->sleeps().size(), 1u);
    // The wait is measured from the oldest start, not from the latest: 60 - 45 + 0.05 = 15.05 s.
    // The extra 0.05 s puts the new start just past the edge of the window.
    EXPECT_DOUBLE_EQ(rig.clock->sleeps()[0], 60.0 - (before - first) + 0.05);
    // A recorded sleep also moves the fake clock, so 45 s plus the 15.05 s wait gives 60.05 s
    // since the first start.
    EXPECT_NEAR(rig.clock->now_seconds() - first, 60.05, 1e-9);
    EXPECT_EQ(rig.server.requests().size(), 181u);
}

// Each case makes 180 requests with its own gaps and then one more, whose wait is the only one
// allowed.
TEST(RequestPacing, WaitsFollowTheSlidingWindow) {
    struct Case {
        std::vector<double> gaps;  // clock advance after each of the first requests
        std::vector<double> expected_sleeps;
    };
    // All 180 starts share one instant, so the next request has to wait the full 60.05 s.
    const std::vector<double> burst(180, 0.0);
    std::vector<double> long_pause(180, 0.0);
    // The last gap comes after the 180th request. By the next one every start is 60.5 s old and
    // has left the window, so no sleep is expected.
    long_pause.back() = 60.5;
    std::vector<double> mid_pause(180, 0.0);
    // Index 89 is the gap after the 90th request: 90 starts at 0 s and 90 at 30 s. The 181st
    // arrives at 30 s and waits 30.05 s for the oldest to leave.
    mid_pause[89] = 30.0;  // the second 90 start 30 s later
    const std::vector<Case> cases = {
        {burst, {60.05}},
        {long_pause, {}},
        {mid_pause, {60.05 - 30.0 + 0.0}},  // oldest is 30 s old when the 181st arrives
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        test::ScannerRig rig;
        auto requests = rig.requests();
        const std::string url = rig.server.endpoints().alpaca_paper + "/v2/assets";
        for (double gap : cases[i].gaps) {
            requests->_get_json(url);
            rig.clock->advance(gap);
        }
        requests->_get_json(url);
        ASSERT_EQ(rig.clock->sleeps().size(), cases[i].expected_sleeps.size());
        for (std::size_t k = 0; k < cases[i].expected_sleeps.size(); ++k)
            EXPECT_NEAR(rig.clock->sleeps()[k], cases[i].expected_sleeps[k], 1e-9);
    }
}

TEST(RequestPacing, AnAnnouncedLimitRaisesTheBudgetTo90PercentButNeverBelow180) {
    // The result is a whole number, rounded down: 90 percent of 201 is 180.9 and gives 180. Zero
    // and negative announcements fall back to the same floor of 180.
    const std::vector<std::pair<long long, int>> cases = {{10000, 9000}, {1000, 900}, {201, 180}, {200, 180},
                                                          {100, 180},    {0, 180},    {-5, 180}};
    for (const auto& [announced, budget] : cases) EXPECT_EQ(paced_budget(announced), budget) << announced;
}

TEST(RequestPacing, PacesAtTheBudgetTheMarketDataServiceAnnounces) {
    test::ScannerRig rig;
    test::LogWatch log;
    rig.server.set_snapshot("AAPL", {{"dailyBar", {{"c", 1.5}}}});
    // The queued answer is never used up, so all 400 snapshot replies carry the limit header. The
    // log line below must still appear once, which means that an unchanged limit is not reported
    // again.
    rig.server.queue(Route::Snapshots, 200, R"({"AAPL":{}})", test::MarketServer::ALWAYS,
                     {{"X-RateLimit-Limit", "10000"}, {"X-RateLimit-Remaining", "9999"}});
    rig.server.queue(Route::PaperAssets, 200, "[]", test::MarketServer::ALWAYS, {{"X-RateLimit-Limit", "50000"}});
    auto requests = rig.requests();
    // The trading API's own limit is not the one a scan spends.
    requests->_get_json(rig.server.endpoints().alpaca_paper + "/v2/assets");
    // The assets reply announced 50000, yet the budget stays at its starting value. Taking that
    // header into account would pace market data by a limit that belongs to another service.
    EXPECT_EQ(requests->request_budget(), 180);
    // The clock stands still here, so all these starts fall into one window. The first reply
    // raises the budget to 9000 before the 181st start is due; at 180 the loop would have to
    // sleep.
    for (int i = 0; i < 400; ++i)
        requests->_get_json(rig.server.endpoints().alpaca_data + "/v2/stocks/snapshots", {{"symbols", "AAPL"}});
    EXPECT_EQ(requests->request_budget(), 9000);
    EXPECT_TRUE(rig.clock->sleeps().empty());
    EXPECT_EQ(log.lines_with("Alpaca allows 10000 requests per minute for these keys; pacing at 9000 requests per 60 "
                             "seconds")
                  .size(),
              1u);
}

// Eight threads with 60 starts each share one pacer, 480 starts in all. Counting per thread would
// let every one of them through at once, since none reaches 180 alone.
TEST(RequestPacing, EveryStartOnAnyThreadPassesTheOneWindow) {
    auto clock = std::make_shared<test::FakeClock>();
    RequestPacer pacer(clock, clock);
    std::mutex lock;
    std::vector<double> starts;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 60; ++i) {
                // Called outside the test's own lock, so the threads really compete inside the
                // pacer. The lock below protects nothing but the vector.
                const double start = pacer.pace();
                const std::lock_guard guard(lock);
                starts.push_back(start);
            }
        });
    for (auto& thread : threads) thread.join();
    // Threads may store their times in another order than they were granted, and the window check
    // needs them in order of time.
    std::sort(starts.begin(), starts.end());
    ASSERT_EQ(starts.size(), 480u);
    // In sorted order, start i and the one 180 places earlier must lie at least 60 s apart;
    // otherwise 181 starts would fit into one window.
    for (std::size_t i = 180; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 180], 60.0) << i;
    // 480 starts need three bursts, at about 0, 60.05 and 120.1 s. The bound of 181.15 s leaves
    // room for one more window but fails if threads add up their waits.
    EXPECT_LT(starts.back() - starts.front(), 3 * 60.05 + 1.0);  // and no waits beyond the window's
}

// The window belongs to the request object, not to the clock or the process. The second object's
// request passes at the very instant at which the first object's 181st has to sleep.
TEST(RequestPacing, EachScannerStartsWithAnEmptyWindow) {
    test::ScannerRig rig;
    const std::string url = rig.server.endpoints().alpaca_paper + "/v2/assets";
    auto first = rig.requests();
    for (int i = 0; i < 180; ++i) first->_get_json(url);
    auto second = rig.requests();
    second->_get_json(url);
    EXPECT_TRUE(rig.clock->sleeps().empty());
    first->_get_json(url);
    EXPECT_EQ(rig.clock->sleeps().size(), 1u);
}

// --- the JSON fetch -------------------------------------------------------------------------

TEST(GetJson, SendsTheKeysAndAsksForJson) {
    test::ScannerRig rig;
    rig.server.require_keys(test::TEST_KEY, test::TEST_SECRET);
    rig.server.set_snapshot("AAPL", {{"dailyBar", {{"c", 1.5}}}});
    auto requests = rig.requests();
    // MSFT has no snapshot on the server, so the reply holds AAPL alone and is returned as it
    // came, without an error for the absent symbol.
    const Json body = requests->_get_json(rig.server.endpoints().alpaca_data + "/v2/stocks/snapshots",
                                          {{"symbols", "AAPL,MSFT"}, {"feed", "sip"}});
    EXPECT_EQ(body, Json::parse(R"({"AAPL":{"dailyBar":{"c":1.5}}})"));
    const auto request = rig.server.requests().at(0);
    EXPECT_EQ(request.headers.at("apca-api-key-id"), test::TEST_KEY);
    EXPECT_EQ(request.headers.at("apca-api-secret-key"), test::TEST_SECRET);
    EXPECT_EQ(request.headers.at("accept"), "application/json");
    EXPECT_EQ(request.headers.at("user-agent"), "CorvanePro/1.1-Build50.6");
    // The comma in the symbol list is percent-encoded and the parameters keep the order in which
    // they were passed. The exact text is compared, so reordering them breaks this test.
    EXPECT_EQ(request.target, "/data/v2/stocks/snapshots?symbols=AAPL%2CMSFT&feed=sip");
}

// Server errors, 429 and unreadable JSON get three attempts with waits of 1.25 and 2.5 s between
// them. Other 4xx answers fail on the first attempt, as the same request would be refused again.
// An empty body is replaced by the status's standard phrase, except after the rejected-key text,
// which then ends in a space.
TEST(GetJson, RetriesOnlyWhatMayPassAndExplainsEveryFailure) {
    struct Case {
        int status;
        std::string body;
        // How often the queued answer is given. After that the server returns the asset list, so a
        // 500 queued once leads to success on the second attempt.
        int times;
        // Empty means that the call succeeds.
        std::string message;
        std::size_t requests;
        std::vector<double> sleeps;
    };
    // 499 letters and one two-byte character make 500 characters but 501 bytes. The excerpt must
    // keep the last character whole, so the cut counts characters; a cut at 500 bytes would split
    // it.
    const std::string long_body = std::string(499, 'x') + "\xC3\xA9" + "tail that is cut away";
    const std::vector<Case> cases = {
        {503, "busy", 3, "HTTP 503: busy", 3, {1.25, 2.5}},
        {502, "", 3, "HTTP 502: Bad Gateway", 3, {1.25, 2.5}},
        {429, "  slow down  ", 3, "HTTP 429: slow down", 3, {1.25, 2.5}},
        {500, "oops", 1, "", 2, {1.25}},  // the second attempt succeeds
        {401,
         R"({"message":"forbidden"})",
         1,
         R"(HTTP 401: Alpaca rejected the saved API key and secret. {"message":"forbidden"})",
         1,
         {}},
        {403, "", 1, "HTTP 403: Alpaca rejected the saved API key and secret. ", 1, {}},
        {404, "no such route", 1, "HTTP 404: no such route", 1, {}},
        {400, "bad symbol", 1, "HTTP 400: bad symbol", 1, {}},
        {422, "invalid feed", 1, "HTTP 422: invalid feed", 1, {}},
        {404, long_body, 1, "HTTP 404: " + std::string(499, 'x') + "\xC3\xA9", 1, {}},
        {404, "bad \xFF byte", 1, "HTTP 404: bad \xEF\xBF\xBD byte", 1, {}},
        {200, "{not json", 3, "Alpaca response could not be processed: ", 3, {1.25, 2.5}},
        // A gateway's page is named, not shown; a text that merely contains markup is shown.
        {502,
         "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>nginx</body>\r\n</html>\r\n",
         3,
         "HTTP 502 from 127.0.0.1 (an HTML error page)",
         3,
         {1.25, 2.5}},
        {404,
         "  <!DOCTYPE html>\n<html><body>Not here</body></html>",
         1,
         "HTTP 404 from 127.0.0.1 (an HTML error page)",
         1,
         {}},
        {401,
         "<html><body>401 Authorization Required</body></html>",
         1,
         "HTTP 401: Alpaca rejected the saved API key and secret. (an HTML error page from 127.0.0.1)",
         1,
         {}},
        {400, "symbol must be <= 21 characters", 1, "HTTP 400: symbol must be <= 21 characters", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.substr(0, 20));
        // A new rig per case starts with an empty queue, request list and sleep list, so the
        // counts below belong to this case alone.
        test::ScannerRig rig;
        rig.server.set_assets(Json::array({Json{{"symbol", "AAPL"}}}));
        rig.server.queue(Route::PaperAssets, c.status, c.body, c.times);
        auto requests = rig.requests();
        const std::string message =
            test::scan_failure([&] { requests->_get_json(rig.server.endpoints().alpaca_paper + "/v2/assets"); });
        // For the 200 case only the start is compared, because the rest of the text is not fixed
        // here. The other failures must match to the last character.
        if (c.message.empty())
            EXPECT_EQ(message, "(no LiveScanError)");
        else if (c.status == 200)
            EXPECT_TRUE(message.starts_with(c.message)) << message;
        else
            EXPECT_EQ(message, c.message);
        EXPECT_EQ(rig.server.requests().size(), c.requests);
        EXPECT_EQ(rig.clock->sleeps(), c.sleeps);
    }
}

// A rate limit that lasts (another program spending the same key) is waited out as the
// service says, within a bound, instead of by the short retry steps.
TEST(GetJson, A429IsRetriedAfterTheWaitTheServiceNames) {
    // Gives the reset time as whole seconds since the Unix epoch. The base must equal the rig's
    // starting wall time, or the expected first wait of 20 s would not come out.
    const auto reset_in = [](int seconds) {
        const auto wall = test::utc(2026, 3, 16, 14, 30) + std::chrono::seconds(seconds);
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wall.time_since_epoch()).count());
    };
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<double> sleeps;
    };
    // In the reset case the first wait is 20 s; the second answer then names a moment 0 s away, so
    // the usual second step of 2.5 s applies. In the same way a Retry-After of 0 gives way to 1.25
    // and 2.5 s, while 500 is cut to 60 s.
    const std::vector<Case> cases = {
        {{{"Retry-After", "7"}}, {7.0, 7.0}},
        // A reset time: the second answer names the same moment, which is then reached.
        {{{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", reset_in(20)}}, {20.0, 2.5}},
        {{{"Retry-After", "500"}}, {60.0, 60.0}},  // bounded
        {{{"Retry-After", "0"}}, {1.25, 2.5}},     // never shorter than the usual steps
        {{}, {1.25, 2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.empty() ? "none" : c.headers.back().second);
        test::ScannerRig rig;
        test::LogWatch log;
        rig.server.queue(Route::PaperAssets, 429, R"({"message":"too many requests."})", 3, c.headers);
        auto requests = rig.requests();
        EXPECT_EQ(test::scan_failure([&] { requests->_get_json(rig.server.endpoints().alpaca_paper + "/v2/assets"); }),
                  R"(HTTP 429: {"message":"too many requests."})");
        // Three answers but two waits: the last 429 is thrown at once, without a sleep that no
        // attempt would follow.
        EXPECT_EQ(rig.server.requests().size(), 3u);
        EXPECT_EQ(rig.clock->sleeps(), c.sleeps);
        // Every wait the service asked for is logged.
        EXPECT_EQ(log.lines_with("Alpaca rate limit reached (HTTP 429); waiting ").size(), c.headers.empty() ? 0u : 2u);
    }
    // A single 429 this time, so the call recovers and must not throw. The log has to name the
    // wait really taken, 60.0 s, and not the 500 s in the header.
    test::ScannerRig rig;
    test::LogWatch log;
    rig.server.queue(Route::PaperAssets, 429, "", 1, {{"Retry-After", "500"}});
    rig.requests()->_get_json(rig.server.endpoints().alpaca_paper + "/v2/assets");
    EXPECT_EQ(log.lines_with("Alpaca rate limit reached (HTTP 429); waiting 60.0 seconds as the service asks").size(),
              1u);
}

// Both answers have status 403 and the body's text decides between them. Neither is retried.
TEST(GetJson, A403AboutThePlanIsNotCalledARejectedKey) {
    struct Case {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {R"({"code":42210000,"message":"subscription does not permit querying recent SIP data"})",
         R"(The Alpaca market-data plan of this account does not include this data (the saved keys were accepted). )"
         R"({"code":42210000,"message":"subscription does not permit querying recent SIP data"})"},
        {R"({"message":"forbidden."})",
         R"(HTTP 403: Alpaca rejected the saved API key and secret. {"message":"forbidden."})"},
    };
    for (const Case& c : cases) {
        test::ScannerRig rig;
        rig.server.queue(Route::Bars, 403, c.body);
        auto requests = rig.requests();
        const std::string message =
            test::scan_failure([&] { requests->_get_json(rig.server.endpoints().alpaca_data + "/v2/stocks/bars"); });
        // The plan message leaves out the status number on purpose of the check below: with "403"
        // in it, a user whose keys work would be sent to the key settings.
        EXPECT_EQ(message, c.message);
        // The window points to the key settings for texts that mention 401 or 403.
        EXPECT_EQ(message.find("403") == std::string::npos, c.body.find("subscription") != std::string::npos);
        EXPECT_EQ(rig.server.requests().size(), 1u);
    }
}

// A refused connection and a read timeout are both retried with the usual waits but reported with
// different openings.
TEST(GetJson, RetriesAnUnreachableServiceAndAReadTimeout) {
    test::ScannerRig rig;
    test::ClosedPort closed;
    auto unreachable = rig.requests(ServiceEndpoints{closed.url(), closed.url(), closed.url(), closed.url()});
    const std::string refused = test::scan_failure([&] { unreachable->_get_json(closed.url() + "/v2/assets"); });
    EXPECT_TRUE(refused.starts_with("Could not reach Alpaca: ")) << refused;
    EXPECT_EQ(rig.clock->sleeps(), (std::vector<double>{1.25, 2.5}));

    // Both request objects sleep on the rig's one clock, so the first two waits must be cleared
    // before the second half is counted.
    rig.clock->clear_sleeps();
    // The answer is held back for 30 s against a timeout of 0.2 s. The server therefore sees all
    // three requests although none is answered in time.
    rig.server.set_delay(Route::PaperAssets, 30.0);
    auto slow = rig.requests(std::nullopt, 0.2);
    const std::string timed_out =
        test::scan_failure([&] { slow->_get_json(rig.server.endpoints().alpaca_paper + "/v2/assets"); });
    EXPECT_TRUE(timed_out.starts_with("Alpaca response could not be processed: ")) << timed_out;
    EXPECT_EQ(rig.server.requests(Route::PaperAssets).size(), 3u);
    EXPECT_EQ(rig.clock->sleeps(), (std::vector<double>{1.25, 2.5}));
}

// --- feed selection -------------------------------------------------------------------------

TEST(FeedSelection, FallsBackFromSipToDelayedSipOn403) {
    test::ScannerRig rig;
    // The resulting message carries no "HTTP 403", so the fallback depends on the phrase about the
    // subscription being recognised. Changing that wording in the error text would end the
    // selection at sip.
    rig.server.set_feed_status("sip", 403, R"({"message":"subscription does not permit querying recent SIP data"})");
    rig.server.set_snapshot("AAPL", {{"latestTrade", {{"p", 190.5}}}});
    auto requests = rig.requests();
    // The list is cut to five symbols before the unusable one is dropped. That is why TSLA, the
    // sixth, does not move up to take the place of BRK/B.
    EXPECT_EQ(requests->_select_market_data_feed({"BRK/B", "AAPL", "MSFT", "GOOG", "AMZN", "TSLA"}), "delayed_sip");
    EXPECT_EQ(requests->market_data_feed(), std::optional<std::string>("delayed_sip"));
    EXPECT_EQ(requests->_feed_label(), "15-MINUTE DELAYED SIP");
    // Historical bars still come from sip when live prices are delayed; of the feeds tried in
    // these tests, iex alone changes it.
    EXPECT_EQ(requests->_historical_feed(), "sip");
    const auto probes = rig.server.requests(Route::Snapshots);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0].param("feed"), "sip");
    EXPECT_EQ(probes[1].param("feed"), "delayed_sip");
    // The first five symbols, without the one that is not plain.
    EXPECT_EQ(probes[1].param("symbols"), "AAPL,MSFT,GOOG,AMZN");
}

TEST(FeedSelection, ReportsEveryFeedItTriedWhenNoneServes) {
    struct Case {
        std::vector<std::pair<std::string, std::pair<int, std::string>>> statuses;
        std::string message;
        std::optional<std::string> selected;
    };
    const std::vector<Case> cases = {
        {{},
         "Alpaca did not provide an available stock market-data feed. sip: no snapshot data returned | delayed_sip: "
         "no snapshot data returned | iex: no snapshot data returned",
         std::nullopt},
        {{{"sip", {422, "invalid feed: subscription does not permit"}}, {"delayed_sip", {403, "forbidden"}}},
         "Alpaca did not provide an available stock market-data feed. sip: HTTP 422: invalid feed: subscription does "
         "not permit | delayed_sip: HTTP 403: Alpaca rejected the saved API key and secret. forbidden | iex: no "
         "snapshot data returned",
         std::nullopt},
    };
    for (const auto& c : cases) {
        test::ScannerRig rig;
        for (const auto& feed : {"sip", "delayed_sip", "iex"}) rig.server.set_empty_snapshots(feed);
        // Must follow the loop above, so that a refusal replaces the empty answer set for the same
        // feed.
        for (const auto& [feed, status] : c.statuses) rig.server.set_feed_status(feed, status.first, status.second);
        auto requests = rig.requests();
        EXPECT_EQ(test::scan_failure([&] { requests->_select_market_data_feed({"AAPL"}); }), c.message);
        EXPECT_EQ(requests->market_data_feed(), c.selected);
        // One probe per feed: with a single symbol there is no next group to try after an empty
        // answer, and the refusals are not retried.
        EXPECT_EQ(rig.server.requests(Route::Snapshots).size(), 3u);
    }
}

// The service answers null for a listed symbol it has no data for: an answer of nulls proves the
// feed. An answer without any entry says nothing about it, so the next symbols are probed.
TEST(FeedSelection, NullEntriesProveTheFeedAndAnEmptyAnswerProbesTheNextSymbols) {
    const std::vector<std::string> symbols = {"OTCA", "OTCB", "OTCC", "OTCD", "OTCE", "AAPL", "MSFT"};
    {
        test::ScannerRig rig;
        // A default-constructed Json is null, so the reply has five entries without data, unlike a
        // reply with no entries.
        for (std::size_t i = 0; i < 5; ++i) rig.server.set_snapshot(symbols[i], Json());
        auto requests = rig.requests();
        EXPECT_EQ(requests->_select_market_data_feed(symbols), "sip");
        EXPECT_EQ(rig.server.requests(Route::Snapshots).size(), 1u);
    }
    {
        // Here the first five symbols are unknown to the server and the reply is empty. The next
        // group is probed on the same feed before the selection would move on to another.
        test::ScannerRig rig;
        rig.server.set_snapshot("MSFT", {{"latestTrade", {{"p", 410.0}}}});
        auto requests = rig.requests();
        EXPECT_EQ(requests->_select_market_data_feed(symbols), "sip");
        const auto probes = rig.server.requests(Route::Snapshots);
        ASSERT_EQ(probes.size(), 2u);
        EXPECT_EQ(probes[0].param("symbols"), "OTCA,OTCB,OTCC,OTCD,OTCE");
        EXPECT_EQ(probes[1].param("symbols"), "AAPL,MSFT");
        EXPECT_EQ(probes[1].param("feed"), "sip");
    }
}

// The two ways to pass over a feed in one run: sip refuses access and delayed_sip answers without
// entries. Historical bars must then come from iex too, since sip was refused.
TEST(FeedSelection, SelectsIexLastAndDisclosesIt) {
    test::ScannerRig rig;
    rig.server.set_feed_status("sip", 422, "not permitted");
    rig.server.set_empty_snapshots("delayed_sip");
    rig.server.set_snapshot("AAPL", {{"dailyBar", {{"c", 1.0}}}});
    auto requests = rig.requests();
    EXPECT_EQ(requests->_select_market_data_feed({"AAPL"}), "iex");
    EXPECT_EQ(requests->_feed_label(), "LIMITED IEX FEED");
    EXPECT_EQ(requests->_historical_feed(), "iex");
}

TEST(FeedSelection, OtherFailuresEndTheSelectionAtOnce) {
    test::ScannerRig rig;
    test::ClosedPort closed;
    auto unreachable = rig.requests(ServiceEndpoints{closed.url(), closed.url(), closed.url(), closed.url()});
    EXPECT_TRUE(test::scan_failure([&] {
                    unreachable->_select_market_data_feed({"AAPL"});
                }).starts_with("Could not reach Alpaca"));
    EXPECT_FALSE(unreachable->market_data_feed().has_value());
    EXPECT_EQ(rig.clock->sleeps().size(), 2u);  // the sip probe's own retries, and no other feed

    // A 500 says nothing about access to the feed, so it is retried and then thrown as it is;
    // trying another feed would hide an outage.
    rig.server.set_feed_status("sip", 500, "boom");
    auto failing = rig.requests();
    EXPECT_EQ(test::scan_failure([&] { failing->_select_market_data_feed({"AAPL"}); }), "HTTP 500: boom");
    EXPECT_EQ(rig.server.requests(Route::Snapshots).size(), 3u);  // three attempts at sip only

    // Cleared so that the last check can show that a list without a plain symbol fails before any
    // request is sent. The three entries fail for a slash, for being empty and for having eight
    // characters.
    rig.server.clear_requests();
    EXPECT_EQ(test::scan_failure([&] {
                  failing->_select_market_data_feed({"BRK/B", "", "TOOLONGX"});
              }),
              "No valid stock symbol was available to select a market-data feed.");
    EXPECT_TRUE(rig.server.requests().empty());
}

TEST(FeedRules, AccessPhrasesLabelsAndPlainSymbols) {
    // The match ignores case and looks for phrases, so "not authorized for sip" counts but a bare
    // "not authorized" does not. A 401 is not a matter of feed access, as it concerns the keys
    // themselves.
    for (const auto& [message, unavailable] :
         std::vector<std::pair<std::string, bool>>{{"HTTP 403: Alpaca rejected the saved API key and secret. ", true},
                                                   {"http 422: x", true},
                                                   {"Your SUBSCRIPTION DOES NOT PERMIT this", true},
                                                   {"feed not permitted", true},
                                                   {"not authorized for sip", true},
                                                   {"Forbidden", true},
                                                   {"not authorized", false},
                                                   {"HTTP 401: Alpaca rejected the saved API key and secret. ", false},
                                                   {"HTTP 500: boom", false}}) {
        EXPECT_EQ(MarketDataRequests::_feed_access_unavailable(LiveScanError(message)), unavailable) << message;
    }
    test::ScannerRig rig;
    auto requests = rig.requests();
    // A name without a label of its own is shown in capitals with spaces for underscores, as in
    // the last pair. An empty name and "unknown" count as no feed.
    for (const auto& [feed, label] :
         std::vector<std::pair<std::string, std::string>>{{"sip", "REAL-TIME SIP"},
                                                          {"delayed_sip", "15-MINUTE DELAYED SIP"},
                                                          {"iex", "LIMITED IEX FEED"},
                                                          {"unknown", "MARKET DATA FEED UNAVAILABLE"},
                                                          {"", "MARKET DATA FEED UNAVAILABLE"},
                                                          {"otc_feed_x", "OTC FEED X"}}) {
        EXPECT_EQ(requests->_feed_label(feed), label);
    }
    // Plain means one to six characters, with a dot or hyphen allowed. The last entry is short
    // enough but fails because its first letter is not ASCII.
    for (const auto& [text, plain] : std::vector<std::pair<std::string, bool>>{{"BRK.B", true},
                                                                               {"BF-B", true},
                                                                               {"A", true},
                                                                               {"ABCDEF", true},
                                                                               {"", false},
                                                                               {"ABCDEFG", false},
                                                                               {"AB/C", false},
                                                                               {"AB C", false},
                                                                               {"\xC3\x89T", false}}) {
        EXPECT_EQ(plain_symbol(text), plain) << text;
    }
}

TEST(SmallOperations, BatchesAndNumbers) {
    const std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(symbol_batches(seven, 3), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}, {7}}));
    EXPECT_EQ(symbol_batches(seven, 7), (std::vector<std::vector<int>>{seven}));
    // No items give no batches, not one empty batch, so a loop over the result sends no request. A
    // size of zero throws, as it could never use up the items.
    EXPECT_TRUE(symbol_batches(std::vector<int>{}, 75).empty());
    EXPECT_THROW(symbol_batches(seven, 0), std::invalid_argument);
    // Whatever is not a number or numeric text becomes 0.0 instead of throwing, so a caller can't
    // tell a missing value from a real zero.
    for (const auto& [value, number] : std::vector<std::pair<Json, double>>{
             {nullptr, 0.0}, {"", 0.0}, {false, 0.0}, {"12.5", 12.5}, {7, 7.0}, {"abc", 0.0}, {Json::object(), 0.0}}) {
        EXPECT_EQ(lenient_number(value), number) << value.dump();
    }
}

// --- the asset list -------------------------------------------------------------------------

TEST(LoadAssets, TriesLiveOnlyWhenPaperRejectsTheKeys) {
    const Json assets = Json::parse(R"([{"symbol":"AAPL","exchange":"NASDAQ"}])");
    struct Case {
        std::vector<std::pair<Route, std::pair<int, int>>> faults;  // route, status, times
        std::string message;                                        // empty: the list comes back
        std::size_t paper_requests, live_requests;
    };
    // A 500 has to be queued three times to outlast the retries. In the last case both refusals
    // are joined into one message; the two spaces before the bar come from the empty body after
    // "secret. ".
    const std::vector<Case> cases = {
        {{}, "", 1, 0},
        {{{Route::PaperAssets, {401, 1}}}, "", 1, 1},
        {{{Route::PaperAssets, {403, 1}}}, "", 1, 1},
        {{{Route::PaperAssets, {500, 3}}}, "HTTP 500: Internal Server Error", 3, 0},
        {{{Route::PaperAssets, {404, 1}}}, "HTTP 404: Not Found", 1, 0},
        {{{Route::PaperAssets, {401, 1}}, {Route::LiveAssets, {403, 1}}},
         "Alpaca rejected the saved API key and secret in both Paper and Live environments. Open Settings > API "
         "Connections and enter the current matching key pair. HTTP 401: Alpaca rejected the saved API key and "
         "secret.  | HTTP 403: Alpaca rejected the saved API key and secret. ",
         1,
         1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        test::ScannerRig rig;
        rig.server.set_assets(assets);
        for (const auto& [route, fault] : cases[i].faults) rig.server.queue(route, fault.first, "", fault.second);
        auto requests = rig.requests();
        Json loaded;
        const std::string message = test::scan_failure([&] { loaded = requests->_load_assets(); });
        if (cases[i].message.empty())
            EXPECT_EQ(loaded, assets) << message;
        else
            EXPECT_EQ(message, cases[i].message);
        EXPECT_EQ(rig.server.requests(Route::PaperAssets).size(), cases[i].paper_requests);
        EXPECT_EQ(rig.server.requests(Route::LiveAssets).size(), cases[i].live_requests);
    }
}

TEST(LoadAssets, AsksForActiveUsEquities) {
    test::ScannerRig rig;
    // An object where a list is expected gives an empty list and no error, so callers can go
    // through the result without checking its type.
    rig.server.set_assets(Json::object({{"not", "a list"}}));
    auto requests = rig.requests();
    EXPECT_EQ(requests->_load_assets(), Json::array());
    EXPECT_EQ(rig.server.requests().at(0).target, "/paper/v2/assets?status=active&asset_class=us_equity");
}

}  // namespace
}  // namespace corvane
