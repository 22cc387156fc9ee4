/*
 * Drives the Alpaca news service against a local HTTP server with scripted answers and checks the
 * request sent, the articles read back and the error messages. A fake clock records the waits
 * between attempts, so the retry rules are checked as lists of seconds. Server and clock belong to
 * the fixture and are shared by the services a test creates; requests and waits therefore add up
 * within a test, and loops must take differences or clear them. Transient statuses and network
 * failures are retried up to three attempts, while refusals and unreadable bodies fail at once.
 */
#include "corvane_pro/services/company_news.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"
#include "support/local_http_server.h"
#include "support/news_server.h"

namespace corvane {
namespace {

// The surrounding spaces are deliberate: the service has to trim them before it stores the keys or
// sends them as headers.
const ApiCredentials KEYS{" PKNEWS ", " news-secret ", ""};

class CompanyNews : public ::testing::Test {
protected:
    // Builds a new service on each call. Results that span calls, such as the request count, live
    // in the shared server and clock.
    AlpacaCompanyNewsService service(double timeout = 15.0) {
        return AlpacaCompanyNewsService(KEYS, timeout, CompanyNewsDependencies{nullptr, server.url(), clock});
    }

    // The message of the CompanyNewsError `call` raises.
    template <typename Call>
    static std::string failure(Call call) {
        // Catches just CompanyNewsError. Another exception type passes through and fails the test
        // instead of being taken for a message.
        try {
            call();
        } catch (const CompanyNewsError& error) {
            return error.what();
        }
        return "(no error)";
    }

    test::AlpacaNewsServer server;
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
};

TEST_F(CompanyNews, RefusesCredentialsWithoutKeyOrSecret) {
    // A value of blanks counts as missing, for the key as well as for the secret.
    for (const ApiCredentials& credentials :
         {ApiCredentials{}, ApiCredentials{"PK", "  ", ""}, ApiCredentials{" ", "s", ""}}) {
        // The braces matter: with parentheses this statement would declare a variable named
        // credentials instead of building a service from the one in the loop.
        EXPECT_EQ(failure([&] { AlpacaCompanyNewsService{credentials}; }),
                  "Alpaca credentials are required to load company news.");
    }
    EXPECT_EQ(service().credentials(), (ApiCredentials{"PKNEWS", "news-secret", ""}));
    EXPECT_EQ(service().timeout_seconds(), 15.0);
}

TEST_F(CompanyNews, SendsTheQueryInOrderWithTheKeyHeaders) {
    // The symbol is trimmed and put in upper case, and without a limit argument 6 is sent.
    // Comparing the whole target also fixes the order of the parameters.
    service().recent("  aapl ");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/v1beta1/news?symbols=AAPL&limit=6&sort=desc&include_content=false");
    EXPECT_EQ(seen[0].key_id, "PKNEWS");
    EXPECT_EQ(seen[0].secret, "news-secret");
    EXPECT_EQ(seen[0].accept, "application/json");
    EXPECT_EQ(seen[0].user_agent, "CorvanePro/1.0");
}

TEST_F(CompanyNews, KeepsTheLimitWithinOneToFifty) {
    // Values outside the range are clamped, not refused: -4 is sent as 1 and 200 as 50.
    const std::pair<int, std::string> cases[] = {{0, "1"}, {-4, "1"}, {1, "1"}, {50, "50"}, {200, "50"}, {12, "12"}};
    for (const auto& [limit, sent] : cases) {
        service().recent("MSFT", limit);
        // Requests pile up over the loop, so the latest one belongs to this case.
        EXPECT_EQ(server.requests().back().target,
                  "/v1beta1/news?symbols=MSFT&limit=" + sent + "&sort=desc&include_content=false")
            << limit;
    }
}

TEST_F(CompanyNews, AnEmptySymbolMakesNoRequest) {
    // The check comes before any network use, as the request count of zero shows.
    EXPECT_EQ(failure([&] { service().recent("   "); }), "A symbol is required to load company news.");
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(CompanyNews, ReadsRowsAsTheServiceWritesThem) {
    // The first row as Alpaca writes it: pictures as objects, fields the app does not use.
    const std::string full =
        R"({"id": 40432158, "author": "John", "content": "", "created_at": "2024-08-18T20:15:44Z",
            "headline": "  Apple raises guidance  ", "images": [{"size": "large", "url": "https://cdn/large.jpg"}],
            "source": " benzinga ", "summary": " Shares rose. ", "symbols": ["AAPL", "QCOM"],
            "updated_at": "2024-08-18T21:00:00Z", "url": " https://www.benzinga.com/news/1 "})";
    // The last two rows pin the fallbacks. A null source becomes "Market news", but a source of
    // blanks is trimmed to an empty text and stays so. Without created_at the row takes its
    // updated_at time, and with neither both times stay empty.
    const std::string rows[] = {
        full,
        R"({"headline": "", "url": "https://x"})",  // no headline: skipped
        R"({"summary": "headline missing"})",       // skipped
        R"("not an object")",                       // skipped
        R"({"headline": "Updated only", "updated_at": "2024-08-17T10:00:00Z", "source": null, "url": null})",
        R"({"headline": "Bare", "source": "   ", "images": []})",
    };
    server.answer({{200, test::news_body({std::begin(rows), std::end(rows)})}});
    const std::vector<CompanyNewsItem> items = service().recent("AAPL");
    const std::vector<CompanyNewsItem> expected = {
        {"Apple raises guidance", "benzinga", "2024-08-18T20:15:44Z", "https://www.benzinga.com/news/1",
         "Shares rose.", "2024-08-18T21:00:00Z"},
        {"Updated only", "Market news", "2024-08-17T10:00:00Z", "", "", "2024-08-17T10:00:00Z"},
        {"Bare", "", "", "", "", ""},
    };
    EXPECT_EQ(items, expected);
}

TEST_F(CompanyNews, BodiesWithoutANewsListReadAsNoArticles) {
    // Valid JSON without a list under "news" is an empty result, not an error, even when the top
    // level is an array or a number.
    for (const char* body : {R"([])", R"({"news": {}})", R"({"message": "ok"})", R"({"news": null})", R"(42)"}) {
        server.answer({{200, body}});
        EXPECT_TRUE(service().recent("AAPL").empty()) << body;
    }
}

TEST_F(CompanyNews, UnreadableBodiesFailAtOnce) {
    // Three ways to be unreadable: text that is not JSON, a string holding bytes that are not
    // valid UTF-8, and an empty body.
    for (const std::string& body : {std::string("<html>busy</html>"),
                                    std::string("{\"news\": [{\"headline\": \"\xff\xfe\"}]}"), std::string("")}) {
        server.answer({{200, body}});
        const std::size_t before = server.request_count();
        EXPECT_EQ(failure([&] { service().recent("AAPL"); }), "Alpaca returned an unreadable news response.") << body;
        // Exactly one more request: a bad body with status 200 is not retried, and no wait is
        // recorded.
        EXPECT_EQ(server.request_count(), before + 1);
    }
    EXPECT_TRUE(clock->sleeps().empty());
}

TEST_F(CompanyNews, RetriesBusyAnswersWithGrowingWaits) {
    struct Case {
        std::vector<int> statuses;
        std::string outcome;  // "" for success
        std::vector<double> waits;
        std::size_t requests;
    };
    const std::string busy = "Alpaca news is temporarily busy. Please try again in a moment.";
    // 429, 500, 502, 503 and 504 are retried after 0.5 and then 1.0 seconds, and the third failure
    // is final. A single {429} still leads to three requests, because the server repeats its last
    // answer. In {503, 403} the first status is retried and the second ends the call after one
    // wait. A 301 is reported as a failure, not followed.
    const Case cases[] = {
        {{503, 200}, "", {0.5}, 2},
        {{429, 500, 200}, "", {0.5, 1.0}, 3},
        {{502, 504, 503}, busy, {0.5, 1.0}, 3},
        {{429}, busy, {0.5, 1.0}, 3},
        {{401}, "Alpaca did not authorize the news request. Check the saved API credentials.", {}, 1},
        {{503, 403}, "Alpaca did not authorize the news request. Check the saved API credentials.", {0.5}, 2},
        {{404}, "Alpaca news request failed (HTTP 404).", {}, 1},
        {{422}, "Alpaca news request failed (HTTP 422).", {}, 1},
        {{301}, "Alpaca news request failed (HTTP 301).", {}, 1},
    };
    for (const Case& c : cases) {
        std::vector<test::AlpacaNewsServer::Answer> answers;
        for (int status : c.statuses)
            answers.push_back({status, status == 200 ? test::news_body({test::news_row("Up")}) : "{}"});
        server.answer(answers);
        // The clock is shared by the cases, so waits left from the previous one would spoil the
        // comparison.
        clock->clear_sleeps();
        const std::size_t before = server.request_count();
        // The inner check runs just when recent returns; when it throws, the message is compared
        // instead.
        const std::string message = failure([&] { EXPECT_EQ(service().recent("AAPL").size(), 1u); });
        EXPECT_EQ(message, c.outcome.empty() ? "(no error)" : c.outcome) << c.statuses.front();
        EXPECT_EQ(clock->sleeps(), c.waits) << c.statuses.front();
        EXPECT_EQ(server.request_count() - before, c.requests) << c.statuses.front();
    }
}

TEST_F(CompanyNews, RetriesAnUnreachableServiceThenSaysSo) {
    // With no listener on the port, the connection itself fails and no HTTP status exists to judge
    // by.
    const AlpacaCompanyNewsService unreachable(
        KEYS, 2.0,
        CompanyNewsDependencies{nullptr, "http://127.0.0.1:" + std::to_string(test::unused_local_port()), clock});
    EXPECT_EQ(failure([&] { unreachable.recent("AAPL"); }),
              "Could not reach Alpaca news. Check the internet connection and try again.");
    EXPECT_EQ(clock->sleeps(), (std::vector<double>{0.5, 1.0}));
}

TEST_F(CompanyNews, ATimedOutAttemptIsRetriedLikeANetworkFailure) {
    test::SilentTcpServer silent;
    // Two recorded waits mean three attempts. Each has to run into its timeout, so 0.3 seconds
    // keeps the test to about a second.
    const AlpacaCompanyNewsService slow(KEYS, 0.3, CompanyNewsDependencies{nullptr, silent.url(), clock});
    EXPECT_EQ(failure([&] { slow.recent("AAPL"); }),
              "Could not reach Alpaca news. Check the internet connection and try again.");
    EXPECT_EQ(clock->sleeps(), (std::vector<double>{0.5, 1.0}));
}

TEST_F(CompanyNews, UsesTheConfiguredMarketDataAddressByDefault) {
    // The server object points CORVANE_ALPACA_DATA_URL at itself.
    server.answer({{200, test::news_body({test::news_row("From the environment")})}});
    // Neither an address nor the fake clock is handed over here, so the request can reach the test
    // server just through the environment variable.
    const AlpacaCompanyNewsService configured(KEYS);
    ASSERT_EQ(configured.recent("AAPL").size(), 1u);
    EXPECT_EQ(server.request_count(), 1u);
}

}  // namespace
}  // namespace corvane
