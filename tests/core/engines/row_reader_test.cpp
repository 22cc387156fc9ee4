/*
 * Pins the rules that turn loosely typed JSON values into numbers, integers and flags. The strict
 * conversions throw an error that carries the key, while safe_real gives an empty optional where
 * they would throw. RowReader puts these rules behind key lookup and adds defaults, chains of
 * alternative keys, nested mappings and lists. Throughout, a key that is absent is kept distinct
 * from one that is present with an unusable value.
 */
#include "corvane_pro/engine/row_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

TEST(RealOf, ConvertsNumbersNumericTextAndBooleans) {
    // Text may carry surrounding spaces, a sign or an exponent. The largest unsigned 64-bit
    // integer has no exact double, so both sides of that comparison round to 2^64.
    const std::vector<std::pair<Json, double>> cases = {
        {Json(12), 12.0},   {Json(12.5), 12.5}, {Json("12.5"), 12.5},
        {Json(" 7 "), 7.0}, {Json("+3"), 3.0},  {Json("-1e2"), -100.0},
        {Json(true), 1.0},  {Json(false), 0.0}, {Json(18446744073709551615u), 18446744073709551615.0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(real_of(value, "k"), expected) << value.dump();
}

TEST(RealOf, RejectsEverythingElseNamingTheKey) {
    // Text must be numeric to its last character, so "12.5x" fails, and the words nan and inf are
    // refused so that text cannot bring in a non-finite number.
    const std::vector<Json> bad = {Json(nullptr), Json("abc"), Json(""),         Json("12.5x"),
                                   Json("nan"),   Json("inf"), Json::array({1}), Json::object({{"a", 1}})};
    for (const Json& value : bad) {
        // The key and message are inspected, so the exception has to be caught by hand.
        // ADD_FAILURE does not leave the loop, and the remaining values are still tried.
        try {
            real_of(value, "relative_strength");
            ADD_FAILURE() << "accepted " << value.dump();
        } catch (const RowValueError& error) {
            EXPECT_EQ(error.key(), "relative_strength");
            EXPECT_NE(std::string(error.what()).find("\"relative_strength\""), std::string::npos) << error.what();
        }
    }
}

TEST(IntegerOf, TruncatesTowardZeroAndTakesOnlyWholeText) {
    // A number loses its fraction toward zero, so -71.9 becomes -71 and not -72.
    const std::vector<std::pair<Json, std::int64_t>> cases = {
        {Json(71.9), 71},   {Json(-71.9), -71}, {Json(72), 72},   {Json("72"), 72},
        {Json(" -4 "), -4}, {Json(true), 1},    {Json(0.999), 0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(integer_of(value, "k"), expected) << value.dump();
    // Text gets no such truncation: even "72.0" is refused. 1e300 is a number but lies far outside
    // the 64-bit range, so it must be rejected before any cast.
    for (const Json& value : {Json("72.5"), Json("72.0"), Json("abc"), Json(nullptr), Json(1e300), Json::array()})
        EXPECT_THROW(integer_of(value, "trend_score"), RowValueError) << value.dump();
}

TEST(FlagOf, FalseOnlyForEmptyAndZeroValues) {
    // Text is not interpreted, so "false" counts as true. An array is judged by having elements,
    // even if its only element is zero.
    const std::vector<std::pair<Json, bool>> cases = {
        {Json(nullptr), false}, {Json(false), false},   {Json(0), false},        {Json(0.0), false},
        {Json(""), false},      {Json::array(), false}, {Json::object(), false}, {Json(true), true},
        {Json(-1), true},       {Json("false"), true},  {Json(0.1), true},       {Json::array({0}), true},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(flag_of(value), expected) << value.dump();
}

TEST(SafeReal, GivesNothingInsteadOfFailing) {
    const Json text = "abc";
    const Json null = nullptr;
    const Json number = "41.5";
    // A null pointer and a pointer to a JSON null both give nothing, so a lookup result can be
    // passed on unchecked.
    EXPECT_EQ(safe_real(nullptr), std::nullopt);
    EXPECT_EQ(safe_real(&null), std::nullopt);
    EXPECT_EQ(safe_real(&text), std::nullopt);
    EXPECT_EQ(safe_real(&number), 41.5);
}

TEST(RowReader, DefaultsApplyOnlyToAbsentKeys) {
    const Json row = Json::parse(R"({"a": 0, "n": null, "t": "5"})");
    const RowReader reader(row);
    // Zero is a value like any other and must not be replaced by the default.
    EXPECT_EQ(reader.real("a", 50), 0.0);
    EXPECT_EQ(reader.real("missing", 50), 50.0);
    EXPECT_EQ(reader.integer("t", 1), 5);
    EXPECT_TRUE(reader.present("n"));
    EXPECT_FALSE(reader.present("missing"));
    EXPECT_THROW(reader.real("n", 50), RowValueError);  // present null is not absent
    EXPECT_TRUE(reader.flag("missing", true));
    // The default of true is ignored because the key is present, and its null reads as false.
    EXPECT_FALSE(reader.flag("n", true));
}

TEST(RowReader, AChainOfDefaultsConvertsOnlyTheValueItUses) {
    // closing_strength wins, so the unreadable trend score is never converted.
    const Json row = Json::parse(R"({"closing_strength": 61, "trend_score": "bad"})");
    EXPECT_EQ(RowReader(row).real_first({"closing_strength", "trend_score"}, 50), 61.0);
    const Json fallback = Json::parse(R"({"trend_score": 44})");
    EXPECT_EQ(RowReader(fallback).real_first({"closing_strength", "trend_score"}, 50), 44.0);
    EXPECT_EQ(RowReader(Json::object()).real_first({"closing_strength", "trend_score"}, 50), 50.0);
    // Once the unreadable score is the value in use it is converted and throws; the default of 50
    // does not cover for it.
    EXPECT_THROW(
        RowReader(Json::parse(R"({"trend_score": "bad"})")).real_first({"closing_strength", "trend_score"}, 50),
        RowValueError);
}

TEST(RowReader, NestedMappingsAreOptionalAndNameTheirKeys) {
    // A missing key, null, an empty object and an empty array all read as a mapping without keys,
    // so the lookup inside finds nothing and does not throw.
    for (const char* text : {R"({})", R"({"timeframes": null})", R"({"timeframes": {}})", R"({"timeframes": []})"}) {
        const Json row = Json::parse(text);
        EXPECT_FALSE(RowReader(row).mapping("timeframes").present("daily")) << text;
    }
    const Json row = Json::parse(R"({"timeframes": {"daily": "x"}})");
    try {
        RowReader(row).mapping("timeframes").integer("daily", 0);
        ADD_FAILURE();
    } catch (const RowValueError& error) {
        // The nested reader prefixes its parent's key, so the error gives the full path.
        EXPECT_EQ(error.key(), "timeframes.daily");
    }
    // Text is the wrong type here, not a missing mapping.
    EXPECT_THROW(RowReader(Json::parse(R"({"timeframes": "daily"})")).mapping("timeframes"), RowValueError);
}

TEST(RowReader, ListsOfNumbersNameTheBadElement) {
    EXPECT_EQ(RowReader(Json::parse(R"({"p": [1, "2.5", true]})")).reals("p"), (std::vector<double>{1, 2.5, 1}));
    EXPECT_TRUE(RowReader(Json::object()).reals("p").empty());
    try {
        RowReader(Json::parse(R"({"p": [1, "x"]})")).reals("p");
        ADD_FAILURE();
    } catch (const RowValueError& error) {
        // The index counts from zero, so the second element is p[1].
        EXPECT_EQ(error.key(), "p[1]");
    }
    // Unlike mapping, reals does not take a present null as absent.
    EXPECT_THROW(RowReader(Json::parse(R"({"p": null})")).reals("p"), RowValueError);
    EXPECT_THROW(RowReader(Json::parse(R"({"p": 3})")).reals("p"), RowValueError);
}

TEST(RowReader, ARowMustBeAMapping) {
    // The type is checked on construction, before any key is read.
    EXPECT_THROW(RowReader(Json::array()), RowValueError);
    EXPECT_THROW(RowReader(Json(nullptr)), RowValueError);
}

}  // namespace
}  // namespace corvane
