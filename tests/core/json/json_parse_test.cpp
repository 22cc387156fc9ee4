// The one JSON parse entry: hostile nesting is refused before a tree is built, and every error
// names its source, its line and column, and the value being read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/json_sax.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// `depth` containers opened by `open` and closed by `close`, around `inner`.
std::string nested(std::size_t depth, const std::string& open = "[", const std::string& close = "]",
                   const std::string& inner = "0") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

const std::string TOO_DEEP = "nesting deeper than 256 arrays and objects";

std::string parse_failure(std::string_view text, std::string_view source = {}) {
    try {
        parse_json(text, source);
    } catch (const JsonParseError& error) {
        return error.what();
    }
    return "parsed";
}

TEST(ParseJson, RefusesHostileNestingNamingTheSourceAndWhereItWentTooDeep) {
    struct Case {
        std::string name;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"arrays", nested(100000),
         "Invalid JSON in payload.json at line 1, column 257: " + TOO_DEEP},
        {"objects", nested(30000, "{\"a\":", "}"),
         "Invalid JSON in payload.json at line 1, column 1281: " + TOO_DEEP},
        // Brackets inside strings, escaped quotes included, are text, not nesting.
        {"inside a payload", "{\"note\": \"[[{\\\"[\",\n \"rows\": " + nested(20000, "[{\"x\": ", "}]") + "}",
         "Invalid JSON in payload.json at line 2, column 900: " + TOO_DEEP},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_failure(c.text, "payload.json"), c.message) << c.name;
}

TEST(ParseJson, TheLimitItselfIsAccepted) {
    const Json deepest = parse_json(nested(JSON_MAX_DEPTH));
    const Json* value = &deepest;
    std::size_t depth = 0;
    while (value->is_array()) {
        value = &(*value)[0];
        ++depth;
    }
    EXPECT_EQ(depth, JSON_MAX_DEPTH);
    EXPECT_EQ(parse_failure(nested(JSON_MAX_DEPTH + 1)), "Invalid JSON at line 1, column 257: " + TOO_DEEP);
}

TEST(ParseJson, ErrorsNameTheSourceThePositionInCharactersAndTheValue) {
    struct Case {
        std::string text;
        std::string source;
        std::string message;
        JsonLocation location;
    };
    const std::vector<Case> cases = {
        {"{\n  \"a\": [1, 1e400]\n}", "x.json",
         "Invalid JSON in x.json at line 2, column 16: number overflow parsing '1e400'", {"a", std::size_t{1}}},
        {"[{\"symbol\": \"AB\"}, {\"symbol\": \"CD\", \"price\": tru}]", "rows",
         "Invalid JSON in rows at line 1, column 49: syntax error while parsing value - invalid literal; last read: "
         "'\"price\": tru}'",
         {std::size_t{1}, "price"}},
        {"{\"caf\xC3\xA9\": x}", "", "Invalid JSON at line 1, column 10: syntax error while parsing value - invalid "
                                       "literal; last read: '\"caf\xC3\xA9\": x'",
         {"caf\xC3\xA9"}},
        {"", "", "Invalid JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; "
                 "expected '[', '{', or a literal",
         {}},
        {"[1] [2]", "", "Invalid JSON at line 1, column 5: syntax error while parsing value - unexpected '['; "
                        "expected end of input",
         {}},
    };
    for (const Case& c : cases) {
        try {
            parse_json(c.text, c.source);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const JsonParseError& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.source(), c.source);
            EXPECT_EQ(location_text(error.location()), location_text(c.location)) << c.text;
        }
    }
}

// Counts the events, so a reading that stops early shows.
struct EventCounter {
    int values = 0;
    bool null() { return ++values, true; }
    bool boolean(bool) { return ++values, true; }
    bool number_integer(Json::number_integer_t) { return ++values, true; }
    bool number_unsigned(Json::number_unsigned_t) { return ++values, true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return ++values, true; }
    bool string(Json::string_t&) { return ++values, true; }
    bool binary(Json::binary_t&) { return ++values, true; }
    bool start_object(std::size_t) { return ++values, true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return ++values, true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

TEST(SaxParseJson, TheEventReaderHasTheSameLimitAndErrors) {
    EventCounter counter;
    EXPECT_TRUE(sax_parse_json(R"({"a": [1, "x", null, {"b": true}]})", counter));
    EXPECT_EQ(counter.values, 7);

    for (const std::string& text : {nested(100000), std::string("{\"a\": [1, 1e400]}"), std::string("[1,")}) {
        std::string message;
        try {
            EventCounter events;
            sax_parse_json(text, events, "page");
        } catch (const JsonParseError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, parse_failure(text, "page"));
        EXPECT_NE(message, "parsed");
    }
}

TEST(ReadJsonFile, RefusesDeepNestingAndSaysWhenTheFileIsADirectory) {
    test::TempDir dir;
    const auto deep = dir / "deep.json";
    test::write_file(deep, nested(50000));
    try {
        read_json_file(deep);
        ADD_FAILURE() << "parsed";
    } catch (const JsonFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Invalid JSON in " + deep.string() + " at line 1, column 257: " + TOO_DEEP);
    }
    for (const auto& read : {std::function<void()>([&] { read_json_file(dir.path()); }),
                             std::function<void()>([&] { read_text_file(dir.path()); })}) {
        try {
            read();
            ADD_FAILURE() << "read a directory";
        } catch (const JsonFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot read " + dir.path().string() + ": it is a directory, not a file");
        }
    }
}

}  // namespace
}  // namespace corvane
