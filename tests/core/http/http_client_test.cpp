#include "corvane_pro/utils/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "support/local_http_server.h"

namespace corvane {
namespace {

using Kind = HttpTransportError::Kind;

const HttpFields SECRET_HEADERS = {{"APCA-API-KEY-ID", "PKSECRETKEY1"}, {"APCA-API-SECRET-KEY", "topsecret-value-9"}};

HttpTransportError transport_error(HttpRequest request) {
    CurlHttpClient client;
    try {
        client.get(request);
    } catch (const HttpTransportError& error) {
        return error;
    }
    return HttpTransportError(Kind::Other, "no transport error");
}

void expect_no_credentials(const std::string& text) {
    EXPECT_EQ(text.find("PKSECRETKEY1"), std::string::npos) << text;
    EXPECT_EQ(text.find("topsecret"), std::string::npos) << text;
}

TEST(HttpClient, SendsHeadersAndFormEncodedQueryAndReadsTheResponse) {
    test::LocalHttpServer server;
    std::promise<std::pair<std::string, std::string>> seen;
    server.server().Get("/v2/stocks/snapshots", [&](const httplib::Request& request, httplib::Response& response) {
        seen.set_value({request.target, request.get_header_value("APCA-API-KEY-ID") + "|" + request.get_header_value("User-Agent")});
        response.set_header("X-Request-Id", "abc");
        response.set_content(R"({"AAPL": {}})", "application/json");
    });
    server.start();

    CurlHttpClient client;
    const HttpResponse response = client.get({server.url("/v2/stocks/snapshots"),
                                              {{"symbols", "AAPL,BRK.B"}, {"feed", "delayed_sip"}, {"q", "a b&c=d"}},
                                              {{"APCA-API-KEY-ID", "PK1"}, {"User-Agent", "CorvanePro/1.1"}},
                                              5.0});
    const auto [target, headers] = seen.get_future().get();
    EXPECT_EQ(target, "/v2/stocks/snapshots?symbols=AAPL%2CBRK.B&feed=delayed_sip&q=a+b%26c%3Dd");
    EXPECT_EQ(headers, "PK1|CorvanePro/1.1");
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.reason, "OK");
    EXPECT_EQ(response.body, R"({"AAPL": {}})");
    const auto header = std::find(response.headers.begin(), response.headers.end(), std::pair<std::string, std::string>{"x-request-id", "abc"});
    EXPECT_NE(header, response.headers.end());
}

TEST(HttpClient, ErrorStatusIsAResponseWithReasonAndBody) {
    test::LocalHttpServer server;
    server.server().Get("/broken", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content(R"({"message": "internal failure"})", "application/json");
    });
    server.server().Get("/denied", [](const httplib::Request&, httplib::Response& response) {
        response.status = 403;
        response.set_content("subscription does not permit querying recent SIP data", "text/plain");
    });
    server.start();
    CurlHttpClient client;
    const HttpResponse broken = client.get({server.url("/broken"), {}, SECRET_HEADERS, 5.0});
    EXPECT_EQ(broken.status, 500);
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(broken.reason, "Internal Server Error");
    EXPECT_EQ(broken.body, R"({"message": "internal failure"})");
    // The same client object goes on working after an error status.
    const HttpResponse denied = client.get({server.url("/denied"), {}, SECRET_HEADERS, 5.0});
    EXPECT_EQ(denied.status, 403);
    EXPECT_EQ(denied.reason, "Forbidden");
    EXPECT_EQ(denied.body, "subscription does not permit querying recent SIP data");
}

TEST(HttpClient, TellsTransportFailuresApartWithoutQuotingCredentials) {
    test::SilentTcpServer silent;
    struct Case {
        const char* what;
        std::string url;
        Kind kind;
        bool connection_failure;
    };
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(test::unused_local_port()) + "/v2/account", Kind::ConnectionRefused, true},
        {"unresolvable", "http://no-such-host.invalid/v2/account", Kind::NameResolution, true},
        {"never answers", silent.url("/v2/account"), Kind::ReadTimeout, false},
    };
    for (const auto& c : cases) {
        const HttpTransportError error = transport_error({c.url, {{"token", "topsecret-query"}}, SECRET_HEADERS, 0.5});
        EXPECT_EQ(error.kind(), c.kind) << c.what << ": " << error.what();
        EXPECT_EQ(error.is_connection_failure(), c.connection_failure) << c.what;
        EXPECT_EQ(error.is_timeout(), c.kind == Kind::ReadTimeout) << c.what;
        expect_no_credentials(error.what());
    }
}

TEST(HttpClient, ConnectionThatIsNeverAcceptedIsAConnectTimeout) {
    test::SilentTcpServer full;
    if (!full.fill_backlog()) GTEST_SKIP() << "this kernel answers every handshake";
    const HttpTransportError error = transport_error({full.url("/v2/account"), {}, SECRET_HEADERS, 0.5});
    EXPECT_EQ(error.kind(), Kind::ConnectTimeout) << error.what();
    EXPECT_TRUE(error.is_connection_failure());
}

TEST(HttpClient, StalledAnswerOnAReusedConnectionIsAReadTimeout) {
    test::LocalHttpServer server;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.server().Get("/fast", [](const httplib::Request&, httplib::Response& response) { response.set_content("{}", "application/json"); });
    server.server().Get("/stalled", [released](const httplib::Request&, httplib::Response& response) {
        released.wait();
        response.set_content("{}", "application/json");
    });
    server.start();
    CurlHttpClient client;
    ASSERT_EQ(client.get({server.url("/fast"), {}, {}, 5.0}).status, 200);
    try {
        client.get({server.url("/stalled"), {}, {}, 0.3});
        ADD_FAILURE() << "expected a time-out";
    } catch (const HttpTransportError& error) {
        EXPECT_EQ(error.kind(), Kind::ReadTimeout) << error.what();
    }
    release.set_value();
}

// A slow line: the answer takes longer than the time-out to arrive, but never stops moving.
TEST(HttpClient, SlowButSteadyAnswerOutlastsTheTimeOut) {
    test::LocalHttpServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        // Not a compressible type: a compressor would hold the parts back until the end.
        response.set_chunked_content_provider("application/octet-stream",
                                              [sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                                  sink.write(sent == 0 ? "[0" : ",0", 2);
                                                  if (++sent == 40) {
                                                      sink.write("]", 1);
                                                      sink.done();
                                                  }
                                                  return true;
                                              });
    });
    server.start();
    CurlHttpClient client;
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse response = client.get({server.url("/slow"), {}, {}, 2.0});
    EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3000));  // longer than the time-out
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.size(), 1 + 40 * 2u);
}

// Each limit of one answer ends the request with a message that names it.
TEST(HttpClient, AnAnswerPastItsSizeOrTimeLimitIsStoppedThere) {
    test::LocalHttpServer server;
    server.server().Get("/big", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(5000, ' ') + "{}", "application/octet-stream");
    });
    server.server().Get("/drip", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return sink.write(" ", 1);
        });
    });
    server.start();
    CurlHttpClient client;
    HttpRequest big{server.url("/big"), {}, {}, 5.0};
    big.max_body_bytes = 4096;
    HttpRequest drip{server.url("/drip"), {}, {}, 5.0};
    drip.deadline_seconds = 1.0;
    const std::string host = server.url().substr(std::string("http://").size());
    const struct {
        HttpRequest request;
        Kind kind;
        std::string message;
    } cases[] = {
        {big, Kind::TooLarge,
         "The answer from " + host + " was larger than the 4096-byte limit for one answer; the request was stopped"},
        {drip, Kind::Deadline,
         "The answer from " + host + " took longer than the 1-second limit for one request; the request was stopped"},
    };
    for (const auto& c : cases) {
        try {
            client.get(c.request);
            ADD_FAILURE() << "no limit reached: " << c.message;
        } catch (const HttpTransportError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_TRUE(error.is_limit());
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(HttpClient, AnswerThatStallsHalfwayIsAReadTimeout) {
    test::LocalHttpServer server;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.server().Get("/stalls", [released](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [released](std::size_t offset, httplib::DataSink& sink) {
                if (offset > 0) released.wait_for(std::chrono::seconds(10));  // the first part, then nothing
                sink.write("[1,2,3", 6);
                return offset == 0;
            });
    });
    server.start();
    try {
        CurlHttpClient().get({server.url("/stalls"), {}, {}, 2.0});
        ADD_FAILURE() << "expected a time-out";
    } catch (const HttpTransportError& error) {
        EXPECT_EQ(error.kind(), Kind::ReadTimeout) << error.what();
    }
    release.set_value();
}

TEST(HttpClient, UserInformationInAnAddressNeverReachesTheMessage) {
    const std::string url = "http://user:topsecret-pw@127.0.0.1:" + std::to_string(test::unused_local_port()) + "/x";
    const HttpTransportError error = transport_error({url, {}, {}, 0.5});
    EXPECT_EQ(error.kind(), Kind::ConnectionRefused);
    expect_no_credentials(error.what());
}

TEST(FormEncode, EncodesLikeABrowserForm) {
    EXPECT_EQ(form_encode({{"symbols", "AAPL,MSFT"}, {"start", "2024-01-02T00:00:00Z"}}),
              "symbols=AAPL%2CMSFT&start=2024-01-02T00%3A00%3A00Z");
    EXPECT_EQ(form_encode({{"a b", "x y~z"}, {"u", "\u00e9"}}), "a+b=x+y~z&u=%C3%A9");
    EXPECT_EQ(url_with_query("http://h/p", {}), "http://h/p");
    EXPECT_EQ(url_with_query("http://h/p", {{"symbol", "AAPL"}}), "http://h/p?symbol=AAPL");
}

}  // namespace
}  // namespace corvane
