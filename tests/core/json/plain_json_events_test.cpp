/*
 * Checks the quick reader for plain JSON against nlohmann's full parser: a text it accepts has to
 * give the same events in the same order, and a text outside its range has to make it return
 * false. Recorder turns each SAX event into a line of text, so two runs can be compared as
 * vectors. Fixed texts cover the edge cases, and documents generated from a fixed seed widen the
 * same comparison.
 */
#include "corvane_pro/utils/plain_json_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {
namespace {

// Writes every event down with the value it carries, exactly typed.
class Recorder final {
public:
    std::vector<std::string> events;

    bool null() { return add("null"); }
    bool boolean(bool v) { return add(v ? "true" : "false"); }
    // The prefix keeps the number type visible: 7 arrives as "unsigned 7" and -7 as "int -7", so a
    // reader that picks the wrong type fails even when the digits agree.
    bool number_integer(Json::number_integer_t v) { return add("int " + std::to_string(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add("unsigned " + std::to_string(v)); }
    // The source text is kept beside the value because 2.50 and 2.5 are the same double and would
    // otherwise look alike.
    bool number_float(Json::number_float_t v, const Json::string_t& text) {
        return add("float " + format_real(v) + " as " + text);
    }
    bool string(Json::string_t& v) { return add("string " + v); }
    bool binary(Json::binary_t&) { return add("binary"); }
    bool start_object(std::size_t) { return add("{"); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    bool key(Json::string_t& k) { return add("key " + k); }
    // Returning false ends the parse, so a syntax error shows up as a failed expectation in the
    // helpers below.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // Returns true because a handler that returns false stops the parser and would cut the
    // recording short.
    bool add(std::string event) {
        events.push_back(std::move(event));
        return true;
    }
};

std::vector<std::string> full_parser_events(const std::string& text) {
    Recorder recorder;
    EXPECT_TRUE(Json::sax_parse(text, &recorder)) << text;
    return recorder.events;
}

std::vector<std::string> plain_events(const std::string& text) {
    Recorder recorder;
    EXPECT_TRUE(read_plain_json_events(text, recorder)) << text;
    return recorder.events;
}

TEST(PlainJsonEvents, GivesTheFullParsersEventsForPlainText) {
    // The long integers are the limits of the signed and unsigned 64-bit types. The repeated key
    // "k" has to be reported twice, since events are not merged the way members of an object are.
    const std::vector<std::string> texts = {
        "{}", "[]", " \t\r\n{ } ", "0", "-0", "7", "-7", "1.5", "-0.0", "2.50", "1e3", "1E+3", "1.25e-2", "0.1",
        "123456789012345678901234567890.5", "2.2250738585072014e-308", "9223372036854775807", "-9223372036854775808",
        "18446744073709551615", "true", "false", "null", R"("")", R"x("a b ~!@#$%^&*()")x",
        R"({"bars":{"AAA":[{"t":"2026-01-02T05:00:00Z","o":1,"h":2.5,"n":7}],"BBB":[]},"next_page_token":null})",
        R"([1, [2, [3, {"a": [true, false, null]}]], {"": {}}])", R"({"k":1,"k":2})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(plain_events(text), full_parser_events(text));
    }
}

TEST(PlainJsonEvents, LeavesEverythingElseToTheFullParser) {
    // Several of these are valid JSON, such as the escapes, the accented letter and
    // 18446744073709551616, which is one above the unsigned limit. False therefore means "not
    // handled here", not "malformed".
    const std::vector<std::string> texts = {
        "", " ", R"("a\"b")", R"("a\u0041")", "\"caf\xc3\xa9\"", "\"tab\there\"", "\xef\xbb\xbf{}",
        "18446744073709551616", "-9223372036854775809", "1e400", "01", "-", "1.", ".5", "1e", "+1", "[1,]",
        "{\"a\" 1}", "{\"a\":1,}", "{1:2}", "[1 2]", "{} x", "[", "{\"a\":", "tru", "nul", "NaN", "[1]]",
        "/* c */ 1",
    };
    for (const std::string& text : texts) {
        Recorder recorder;
        EXPECT_FALSE(read_plain_json_events(text, recorder)) << text;
    }
}

TEST(PlainJsonEvents, DeepNestingIsLeftToTheFullParserInsteadOfExhaustingTheStack) {
    // A reader that recurses once per bracket would overflow the stack on a million of them. The
    // test fixes only that 64 levels are accepted, not where the limit lies.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    Recorder recorder;
    EXPECT_FALSE(read_plain_json_events(deep, recorder));
    const std::string allowed = std::string(64, '[') + std::string(64, ']');
    EXPECT_EQ(plain_events(allowed), full_parser_events(allowed));
}

// Random nested documents written by the project's own writer, as services write theirs.
Json random_value(std::mt19937_64& random, int depth) {
    // Kinds 6 and 7 are the containers. They are drawn only at depths 0 to 3, so the recursion
    // ends with scalars at depth 4 at the latest.
    std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
    switch (kind(random)) {
    case 0: return nullptr;
    case 1: return random() % 2 == 0;
    // Shifting by 0 to 63 bits spreads the sizes. Unshifted 64-bit draws would nearly all have 18
    // to 20 digits.
    case 2: return static_cast<std::int64_t>(random()) >> (random() % 64);
    case 3: return random() >> (random() % 64);
    case 4: {
        // The shift leaves 53 bits, which a double holds exactly, and the exponent runs from -150
        // to 49.
        const double magnitude = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 150);
        return random() % 2 == 0 ? magnitude : -magnitude;
    }
    // These characters need no escape, which keeps the text within what the quick reader accepts.
    case 5: return "t" + std::to_string(random() % 1000) + "-x:y.z";
    case 6: {
        Json list = Json::array();
        for (int i = static_cast<int>(random() % 5); i > 0; --i) list.push_back(random_value(random, depth + 1));
        return list;
    }
    default: {
        Json object = Json::object();
        // With eight possible names a later draw can overwrite an earlier one, so the object may
        // end up with fewer members than the loop has rounds.
        for (int i = static_cast<int>(random() % 5); i > 0; --i)
            object["k" + std::to_string(random() % 8)] = random_value(random, depth + 1);
        return object;
    }
    }
}

TEST(PlainJsonEvents, AgreesWithTheFullParserOnRandomDocuments) {
    std::mt19937_64 random(20261220);
    for (int round = 0; round < 2000; ++round) {
        const std::string text = dump_json(random_value(random, 0));
        SCOPED_TRACE(text);
        EXPECT_EQ(plain_events(text), full_parser_events(text));
    }
}

}  // namespace
}  // namespace corvane
