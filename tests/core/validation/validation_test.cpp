/*
 * Checks the connection tests for Alpaca and Finnhub keys against a local HTTP server. A test sets
 * the answers for the paper, live and quote routes, runs a check through a real curl client, and
 * compares the result and its message. The routes also count their calls and keep the last
 * request, which shows whether a second address was tried and what was sent. Handlers run on the
 * server's side while the test waits, so the counters are atomic and the kept request is guarded
 * by a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "corvane_pro/providers/validation.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

struct Answer {
    int status = 200;
    std::string body = "{}";
};

// Stands in for Alpaca's paper and live trading APIs and Finnhub, under three path prefixes.
class Providers : public ::testing::Test {
protected:
    // Each service gets its own path prefix on the one server, so the path alone tells which was
    // called. The data prefix has no route.
    void SetUp() override {
        serve("/paper/v2/account", paper, paper_calls);
        serve("/live/v2/account", live, live_calls);
        serve("/finnhub/api/v1/quote", finnhub, finnhub_calls);
        server.start();
        endpoints = {server.url("/paper"), server.url("/live"), server.url("/data"), server.url("/finnhub")};
    }

    void serve(const std::string& path, Answer& answer, std::atomic<int>& calls) {
        // The answer is captured by reference and read when a request arrives, so a test can
        // change it between checks without registering the route again. Both references point to
        // members of the fixture.
        server.server().Get(path, [this, &answer, &calls](const httplib::Request& request, httplib::Response& response) {
            ++calls;
            {
                std::lock_guard lock(mutex);
                last_request = request;
            }
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
        });
    }

    ConnectionResult alpaca(const std::string& key = "PKTEST", const std::string& secret = "SECRET") {
        CurlHttpClient client;
        return validate_alpaca(client, endpoints, key, secret, 5.0);
    }

    ConnectionResult finnhub_check(const std::string& key = "fh-token") {
        CurlHttpClient client;
        return validate_finnhub(client, endpoints, key, 5.0);
    }

    test::LocalHttpServer server;
    ServiceEndpoints endpoints;
    Answer paper, live, finnhub;
    std::atomic<int> paper_calls{0}, live_calls{0}, finnhub_calls{0};
    std::mutex mutex;
    httplib::Request last_request;
};

// Used when paper and live both answer 401 or 403, in any mix.
const char* const REJECTED_BY_BOTH =
    "Credentials were rejected by both Alpaca Paper and Live. Confirm the key and secret are from the same Alpaca "
    "account and environment.";

// Only 401 and 403 move the check on from paper to live. Any other answer ends it: 429 and 500 are
// reported from paper and live is not called, while 401 followed by 502 reports the live error. A
// 200 whose body is not a JSON object, or not valid UTF-8, is an unexpected response and also ends
// it. A missing or null status still succeeds and reads as "Connected".
TEST_F(Providers, AlpacaTriesPaperThenLiveAndStopsAtTheFirstAnswerThatIsNotARejection) {
    struct Case {
        Answer paper, live;
        bool success;
        std::string message;
        int live_calls;
    };
    const std::vector<Case> cases = {
        {{401, "{}"}, {200, R"({"status": "ACTIVE"})"}, true, "Connected \u2014 Live account status: Active.", 1},
        {{403, "{}"}, {403, "{}"}, false, REJECTED_BY_BOTH, 1},
        {{401, "{}"}, {403, "{}"}, false, REJECTED_BY_BOTH, 1},
        {{429, "{}"}, {200, "{}"}, false, "Rate limit reached. Please wait and try again.", 0},
        {{500, "{}"}, {200, "{}"}, false, "Provider returned HTTP 500.", 0},
        {{401, "{}"}, {502, "{}"}, false, "Provider returned HTTP 502.", 1},
        {{200, R"({"id": "x"})"}, {200, "{}"}, true, "Connected \u2014 Paper account status: Connected.", 0},
        {{200, R"({"status": "ACCOUNT_UPDATED"})"}, {200, "{}"}, true, "Connected \u2014 Paper account status: Account Updated.", 0},
        {{200, R"({"status": null})"}, {200, "{}"}, true, "Connected \u2014 Paper account status: Connected.", 0},
        {{200, "[1, 2]"}, {200, "{}"}, false, "Alpaca returned an unexpected response.", 0},
        {{200, "<html>maintenance</html>"}, {200, "{}"}, false, "Alpaca returned an unexpected response.", 0},
        {{200, "{\"status\": \"\xff\xfe\"}"}, {200, "{}"}, false, "Alpaca returned an unexpected response.", 0},
        {{401, "{}"}, {200, "not json"}, false, "Alpaca returned an unexpected response.", 1},
    };
    for (const auto& c : cases) {
        paper = c.paper;
        live = c.live;
        // The counter belongs to the fixture and would otherwise add up over the rows.
        live_calls = 0;
        EXPECT_EQ(alpaca(), (ConnectionResult{"Alpaca", c.success, c.message})) << c.paper.status << "/" << c.live.status;
        EXPECT_EQ(live_calls, c.live_calls) << c.paper.status << "/" << c.live.status;
    }
}

// Blanks, tabs and newlines around pasted keys must not reach the headers.
TEST_F(Providers, AlpacaSendsTheTrimmedKeysWithTheCheckHeaders) {
    paper = {200, R"({"status": "ACTIVE"})"};
    EXPECT_TRUE(alpaca("  PKTRIM  ", "\tsecret-trim\n").success);
    std::lock_guard lock(mutex);
    EXPECT_EQ(last_request.get_header_value("APCA-API-KEY-ID"), "PKTRIM");
    EXPECT_EQ(last_request.get_header_value("APCA-API-SECRET-KEY"), "secret-trim");
    EXPECT_EQ(last_request.get_header_value("Accept"), "application/json");
    EXPECT_EQ(last_request.get_header_value("User-Agent"), "CorvanePro/1.1");
    EXPECT_EQ(last_request.target, "/paper/v2/account");
}

// Blanks alone count as empty, and one missing half is enough to refuse. The paper address is the
// first one tried, so a paper count of zero shows that no check got started.
TEST_F(Providers, EmptyKeysNeverReachTheNetwork) {
    for (const auto& [key, secret] : std::vector<std::pair<std::string, std::string>>{{"", "s"}, {"k", "   "}, {" ", ""}}) {
        EXPECT_EQ(alpaca(key, secret), (ConnectionResult{"Alpaca", false, "Enter both the API key and secret key."}));
    }
    EXPECT_EQ(paper_calls, 0);
}

// A failed connection is not a rejection: the live address works here, yet it must not be tried.
// Two kinds of failure are covered, a local port with no listener and a host name under the
// reserved "invalid" domain, which does not resolve.
TEST_F(Providers, UnreachableAlpacaIsANetworkFailure) {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(test::unused_local_port());
    CurlHttpClient client;
    const ServiceEndpoints unreachable{nowhere, server.url("/live"), nowhere, nowhere};
    EXPECT_EQ(validate_alpaca(client, unreachable, "PK", "S", 2.0),
              (ConnectionResult{"Alpaca", false, "Could not reach Alpaca. Check your internet connection."}));
    EXPECT_EQ(live_calls, 0);
    const ServiceEndpoints no_dns{"http://no-such-host.invalid", server.url("/live"), nowhere, "http://no-such-host.invalid"};
    EXPECT_FALSE(validate_alpaca(client, no_dns, "PK", "S", 2.0).success);
    EXPECT_EQ(validate_finnhub(client, no_dns, "fh", 2.0),
              (ConnectionResult{"Finnhub", false, "Could not reach Finnhub. Check your internet connection."}));
}

// The key "c" has to be present, but its value may be null. Unlike Alpaca, 401 and 403 have
// different messages here: 403 means the key was accepted but lacks access to the endpoint.
TEST_F(Providers, FinnhubNeedsAQuoteObjectWithAPrice) {
    const std::vector<std::pair<Answer, ConnectionResult>> cases = {
        {{200, R"({"c": 189.5, "d": 1.2})"}, {"Finnhub", true, "Connected \u2014 market data request succeeded."}},
        {{200, R"({"c": null})"}, {"Finnhub", true, "Connected \u2014 market data request succeeded."}},
        {{200, R"({"d": 1.2})"}, {"Finnhub", false, "Finnhub returned an unexpected response."}},
        {{200, "[]"}, {"Finnhub", false, "Finnhub returned an unexpected response."}},
        {{200, "quota"}, {"Finnhub", false, "Finnhub returned an unexpected response."}},
        {{401, "{}"}, {"Finnhub", false, "Credentials were rejected. Check the key and secret."}},
        {{403, "{}"},
         {"Finnhub", false, "Credentials were accepted, but this account does not have access to the requested endpoint."}},
        {{429, "{}"}, {"Finnhub", false, "Rate limit reached. Please wait and try again."}},
        {{503, "{}"}, {"Finnhub", false, "Provider returned HTTP 503."}},
    };
    for (const auto& [answer, expected] : cases) {
        finnhub = answer;
        EXPECT_EQ(finnhub_check(), expected) << answer.status << " " << answer.body;
    }
    // The route still gives the last answer of the table, HTTP 503. That does not matter, since
    // only the request that was sent is examined.
    finnhub_check("  fh-trimmed  ");
    std::lock_guard lock(mutex);
    EXPECT_EQ(last_request.target, "/finnhub/api/v1/quote?symbol=AAPL");
    EXPECT_EQ(last_request.get_header_value("X-Finnhub-Token"), "fh-trimmed");
    EXPECT_EQ(last_request.get_header_value("User-Agent"), "CorvanePro/1.1");
}

// The overloads without client and endpoints take their addresses from the environment. The paper
// address ends in a slash that has to be cut off: with a doubled slash the request would miss the
// route and its 401, and the check would not go on to live.
TEST_F(Providers, DefaultChecksUseTheConfiguredAddresses) {
    test::ScopedEnv paper_url("CORVANE_ALPACA_PAPER_URL", server.url("/paper/"));
    test::ScopedEnv live_url("CORVANE_ALPACA_LIVE_URL", server.url("/live"));
    test::ScopedEnv finnhub_url("CORVANE_FINNHUB_URL", server.url("/finnhub"));
    paper = {401, "{}"};
    live = {200, R"({"status": "ACTIVE"})"};
    finnhub = {200, R"({"c": 1.0})"};
    EXPECT_EQ(validate_alpaca("PK", "S").message, "Connected \u2014 Live account status: Active.");
    EXPECT_TRUE(validate_finnhub("fh").success);
}

// A letter after a digit starts a new word, so "2FA" becomes "2Fa". Empty text stays empty.
TEST(AccountStatusText, UnderscoresBecomeBlanksAndWordsAreTitleCased) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ACTIVE", "Active"}, {"ACCOUNT_UPDATED", "Account Updated"}, {"connected", "Connected"},
        {"SUBMISSION_FAILED", "Submission Failed"}, {"2FA_PENDING", "2Fa Pending"}, {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(account_status_text(input), expected);
}

}  // namespace
}  // namespace corvane
