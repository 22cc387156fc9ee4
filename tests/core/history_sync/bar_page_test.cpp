/*
 * Holds the streamed reading of a daily-bar page, parse_bar_page, to the reading that first builds
 * a whole JSON document. One test runs both readings over the same bodies and compares the pages,
 * and another checks a single page against values written out by hand, which would catch a mistake
 * both readings share. The last two cover bodies that do not parse: first the error text of the
 * two readings, then the retries and the message when such a body arrives through the history
 * loader.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/daily_bar_page.h"
#include "history_fixtures.h"

namespace corvane {
namespace {

using test::Route;

// The document reading is the reference: the streamed reading must agree on every body.
BarPage through_document(const std::string& body) { return bar_page_from_json(parse_json(body)); }

// Turns the outcome into text, so that two readings can be compared by their failures. An action
// that throws nothing gives "(parsed)", which a caller must rule out for the reference reading
// first; otherwise two successes would pass for two equal failures. Only exceptions derived from
// std::exception are caught here.
std::string parse_failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(parsed)";
}

TEST(BarPageReading, StreamedReadingMatchesTheDocumentReading) {
    // A new body needs no expected value, since the document reading supplies it. The body with a
    // NUL byte is built with an explicit length, because a plain C string would end at the NUL: 28
    // characters of JSON, 1 NUL and 7 of "garbage" make 36. The count must change with the text.
    const std::vector<std::string> bodies = {
        R"({"bars":{"AAA":[{"t":"2026-01-02T05:00:00Z","o":1,"h":2.5,"l":0.5,"c":1.5,"v":300,"n":7,"vw":1.25}],
                    "BBB":[{"t":" 2026-01-02T05:00:00Z ","o":10,"c":11},{"t":"2026-01-05T05:00:00Z","c":12}]},
            "next_page_token":"  abc  "})",
        // numeric text, signs, blanks, words, infinities and booleans
        R"({"bars":{"AAA":[{"t":"x","o":"12.5","h":" +13 ","l":"abc","c":"inf","v":"1e3","n":" 12 ","vw":true},
                           {"t":"y","o":"","h":"-0","l":"nan","c":false,"v":"1_000","n":"+4","vw":"1.5e"}]}})",
        // nulls and missing values
        R"({"bars":{"AAA":[{"t":null,"o":null,"h":null,"l":null,"c":null,"v":null,"n":null,"vw":null},{},{"c":3}]},
            "next_page_token":null})",
        // trade counts
        R"({"bars":{"AAA":[{"n":12.0},{"n":12.5},{"n":"12.5"},{"n":1e30},{"n":-3},{"n":18446744073709551615},
                           {"n":9223372036854775807},{"n":-9223372036854775808},{"n":false},{"n":true},{"n":"x"},
                           {"n":-0.0},{"n":[1]},{"n":{"v":1}}]}})",
        // unknown keys and nested containers inside a bar
        R"({"bars":{"AAA":[{"x":{"t":"bad","o":9,"deep":[[{"c":1}]]},"t":"2026-01-02","y":[{"o":1},[2]],"o":1,
                            "h":{"h":5},"l":[6],"t2":"no","vwap":4,"c":2}]}})",
        // rows that are not bars
        R"({"bars":{"AAA":[1,"x",null,true,[{"t":"inner"}],{"t":"b","c":1},[],{}]}})",
        // symbol entries that are not lists
        R"({"bars":{"AAA":{"t":"x"},"BBB":null,"CCC":[{"t":"c"}],"DDD":"rows","EEE":7,"FFF":[]}})",
        // page tokens as numbers and other kinds
        R"({"bars":{},"next_page_token":12345})",
        R"({"next_page_token":1.5})",
        R"({"next_page_token":12.0})",
        R"({"next_page_token":-7})",
        R"({"next_page_token":1e300})",
        R"({"next_page_token":18446744073709551616})",
        R"({"next_page_token":true})",
        R"({"next_page_token":{"a":"b"}})",
        R"({"next_page_token":["t"]})",
        R"({"next_page_token":"   "})",
        R"({"next_page_token":"tok","bars":{"AAA":[{"t":"after token"}]}})",
        // texts the fast reader leaves to the full parser: escapes, other characters, huge numbers
        R"({"bars":{"A\u0041A":[{"t":"2026-01-02T05:00:00Z","c":1.5,"n":18446744073709551616}]},
            "next_page_token":"caf\u00e9\n"})",
        "{\"bars\":{\"\xc3\x89T\":[{\"t\":\"2026-01-02\",\"c\":2.5}]}}",
        // pages and bars that are not objects
        R"({"bars":null,"next_page_token":"n"})",
        R"({"bars":[{"t":"x"}],"next_page_token":"n"})",
        R"({"bars":"AAA"})",
        R"([{"bars":{"AAA":[{"t":"x"}]},"next_page_token":"n"}])",
        R"("bars")",
        "null",
        "17",
        "{}",
        // a bars key that is not the page's own
        R"({"meta":{"bars":{"AAA":[{"t":"x"}]},"next_page_token":"inner"},"other":[{"bars":{}}]})",
        // repeated keys: the last value counts
        R"({"bars":{"AAA":[{"t":"first"}]},"bars":{"BBB":[{"t":"second"}]}})",
        R"({"bars":{"AAA":[{"t":"first"}]},"bars":null})",
        R"({"bars":{"AAA":[{"t":"first"}],"BBB":[],"AAA":[{"t":"again"},{"t":"twice"}]}})",
        R"({"bars":{"AAA":[{"t":"first"}],"AAA":{"t":"not a list"}}})",
        R"({"bars":{"AAA":[{"t":"first","t":5,"o":1,"o":"2","n":3,"n":null,"c":{"x":1},"c":4,
                           "h":4,"h":{"x":1},"t":"kept","t":["gone"],"n":5,"n":[6],"v":1,"v":[]}]}})",
        R"({"next_page_token":"a","next_page_token":7,"next_page_token":" b "})",
        R"({"next_page_token":"a","next_page_token":null})",
        // the parser ends its input at a NUL byte
        std::string(R"({"bars":{"AAA":[{"t":"x"}]}})"
                    "\0"
                    "garbage",
                    36),
        // escapes and non-ASCII text
        "{\"bars\":{\"\\u00c5B\":[{\"t\":\"\\t2026\\u002d01\\n\",\"o\":\"\\u0031\"}]},\"next_page_token\":"
        "\"\xC3\xA9\"}",
    };
    for (const std::string& body : bodies) {
        // The body is printed with a failed check, the only way to tell which entry of the list
        // disagreed.
        SCOPED_TRACE(body);
        const BarPage expected = through_document(body);
        const BarPage streamed = parse_bar_page(body);
        EXPECT_EQ(streamed.bars, expected.bars);
        EXPECT_EQ(streamed.next_page_token, expected.next_page_token);
        EXPECT_EQ(streamed.odd_token_kind, expected.odd_token_kind);
    }
}

TEST(BarPageReading, ReadsEveryFieldOfABar) {
    const BarPage page = parse_bar_page(
        R"({"bars":{"AAA":[{"t":" 2026-01-02T05:00:00Z ","o":"1.5","h":2,"l":null,"c":1.25,"v":300,"n":12.0,"vw":"x",
                            "extra":{"o":99}},7]},"next_page_token":4.5})");
    // Fields not set here must keep their defaults in the page too: "l" is null and "vw" is a
    // word, so neither gives a value. The 99 inside "extra" must not replace the bar's own "o",
    // and the 7 after the bar adds no second entry.
    DailyBar bar;
    bar.t = BarTime("2026-01-02T05:00:00Z");
    bar.o = 1.5;
    bar.h = 2.0;
    bar.c = 1.25;
    bar.v = 300.0;
    bar.n = 12;
    EXPECT_EQ(page.bars, (BarHistory{{"AAA", {bar}}}));
    // A numeric token is handed on as text.
    EXPECT_EQ(page.next_page_token, "4.5");
}

TEST(BarPageReading, AnUnreadableBodyFailsWithTheParsersMessage) {
    // Besides cut-off and malformed JSON, the list has a number too large for a double (1e999) and
    // a byte that is not valid UTF-8.
    const std::vector<std::string> bodies = {
        "",
        "   ",
        "{",
        "{not json",
        "not json",
        R"({"bars":{}} trailing)",
        R"({"bars":{"AAA":[1,]}})",
        R"({"bars":{"AAA":[{"o":1e999}]}})",
        "\"\xFF\"",
        R"({"bars":{"AAA":[{"t":"x"}]})",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        const std::string expected = parse_failure([&] { through_document(body); });
        // Guards the comparison below: the reference must really fail. The assertion ends the
        // whole test, so bodies after one that parses are not tried.
        ASSERT_NE(expected, "(parsed)");
        EXPECT_EQ(parse_failure([&] { parse_bar_page(body); }), expected);
    }
}

TEST(BarPageReading, AnUnreadablePageIsRetriedAndReportedLikeAnyResponse) {
    test::ScannerRig rig;
    // Status 200 with a broken body, queued three times: the parsing alone makes each attempt
    // fail.
    rig.server.queue(Route::Bars, 200, "{\"bars\":{", 3);
    auto parts = rig.parts();
    std::string message;
    try {
        parts->history._load_bar_batch({"AAA"}, test::WINDOW_START);
    } catch (const LiveScanError& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "Alpaca response could not be processed: " + parse_failure([] { parse_json("{\"bars\":{"); }));
    EXPECT_EQ(rig.server.requests(Route::Bars).size(), 3u);
    // Three attempts have two waits between them, the second twice the first, and no wait follows
    // the last attempt.
    EXPECT_EQ(rig.clock->sleeps(), (std::vector<double>{1.25, 2.5}));
}

}  // namespace
}  // namespace corvane
