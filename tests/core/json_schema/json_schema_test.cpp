// The validator's own contract beyond the official suite: refusal of what it cannot check,
// the locations of errors, every error collected, and the order errors are reported in.
#include "corvane_pro/utils/json_schema.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(JsonSchemaLoad, RefusesWhatItCannotCheckInsteadOfIgnoringIt) {
    // Each entry is well-formed JSON, so the refusal has to come from the schema constructor. They
    // cover keywords it does not know, including the misspelt "requried", a foreign draft,
    // identifiers below the root, references that leave the document or lead nowhere, a loop from
    // a to b and back, wrong keyword values, and 42, which is neither an object nor a boolean.
    // Ignoring one of them would let documents pass unchecked.
    const char* refused[] = {
        R"({"patternProperties": {"^a": {"type": "string"}}})",
        R"({"properties": {"a": {"allOf": [{"type": "string"}]}}})",
        R"({"definitions": {"a": {}}})",
        R"({"requried": ["a"]})",
        R"({"$schema": "http://json-schema.org/draft-07/schema#"})",
        R"({"$defs": {"a": {"$schema": "https://json-schema.org/draft/2020-12/schema"}}})",
        R"({"$defs": {"a": {"$id": "a.json"}}})",
        R"({"$ref": "other.json#/a"})",
        R"({"$ref": "#anchor"})",
        R"({"$ref": "#/$defs/missing"})",
        R"({"$ref": "#/$defs/a", "$defs": {"a": {"$ref": "#/$defs/b"}, "b": {"$ref": "#/$defs/a"}}})",
        R"({"minItems": -1})",
        R"({"minLength": 1.5})",
        R"({"type": "float"})",
        R"({"required": "a"})",
        R"({"items": [{"type": "string"}]})",
        R"(42)",
    };
    for (const char* text : refused) EXPECT_THROW(JsonSchema(parse_json(text)), JsonSchemaError) << text;
}

TEST(JsonSchemaLoad, AcceptsAnnotationsAndTheDraftIdentifier) {
    // None of these keywords limits the value: a string passes although "default" and "examples"
    // hold numbers.
    const Json schema = parse_json(R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "$id": "x.json",
        "title": "t", "description": "d", "$comment": "c", "format": "date-time", "default": 1, "examples": [1]})");
    EXPECT_TRUE(JsonSchema(schema).is_valid(Json("not a date")));  // formats only annotate
}

TEST(JsonSchemaValidate, CollectsEveryErrorAtItsLocation) {
    const JsonSchema schema(parse_json(R"({
        "type": "object",
        "required": ["a", "b"],
        "properties": {
            "list": {"type": "array", "items": {"$ref": "#/$defs/closed"}},
            "n": {"type": "integer", "minimum": 0, "maximum": 10}
        },
        "$defs": {"closed": {"type": "object", "properties": {"k": {"enum": ["x"]}}, "additionalProperties": false}}
    })"));
    // The value 11.5 breaks both "type" and "maximum", and the second list item breaks its "enum"
    // and the ban on extra keys. Checking therefore has to go on after the first error at a place.
    const Json document = parse_json(R"({"n": 11.5, "list": [{"k": "x"}, {"k": "y", "extra": 1, "more": 2}]})");
    const std::vector<SchemaValidationError> errors = schema.validate(document);
    std::vector<std::string> lines;
    for (const auto& error : errors) lines.push_back(location_text(error.location) + ": " + error.message);
    // The order is part of the contract. "list" comes before "n" although the document names n
    // first, and list.1.k comes before its parent list.1, which differs from the order that
    // sort_by_location gives.
    const std::vector<std::string> expected = {
        R"(<root>: "a" is a required property)",
        R"(<root>: "b" is a required property)",
        R"(list.1.k: "y" is not one of ["x"])",
        R"(list.1: Additional properties are not allowed ("extra", "more" were unexpected))",
        R"(n: 11.5 is not of type "integer")",
        R"(n: 11.5 is greater than the maximum of 10)",
    };
    EXPECT_EQ(lines, expected);
}

TEST(JsonSchemaValidate, WholeRealsAreIntegersAndBoundsCompareExactly) {
    // The bound is 2^53. The next whole number has no double of its own and rounds to the bound,
    // so comparing as doubles would accept it.
    const JsonSchema schema(parse_json(R"({"type": "integer", "maximum": 9007199254740992})"));
    EXPECT_TRUE(schema.is_valid(parse_json("1.0")));
    EXPECT_TRUE(schema.is_valid(parse_json("9007199254740992")));
    EXPECT_FALSE(schema.is_valid(parse_json("9007199254740993")));  // equal to the bound as a double
    // C++ would convert true to 1, but a boolean must not count as an integer.
    EXPECT_FALSE(schema.is_valid(parse_json("true")));
}

TEST(JsonSchemaValidate, LengthCountsCharactersNotBytes) {
    const JsonSchema schema(parse_json(R"({"minLength": 2})"));
    // Counting bytes would give 2 here and wrongly satisfy the minimum.
    EXPECT_FALSE(schema.is_valid(Json("\xC3\xA9")));  // one character, two bytes
    EXPECT_TRUE(schema.is_valid(Json("\xC3\xA9\xC3\xA9")));
}

TEST(JsonSchemaErrors, SortByLocationWithPrefixesAndRootFirstStably) {
    // Indexes have to compare as numbers: 2 comes before 10, while as text "10" would come before
    // "2". The two root errors share a location and must keep their input order, which needs a
    // stable sort.
    std::vector<SchemaValidationError> errors = {
        {{std::string("b")}, "b"},
        {{std::string("a"), std::size_t{10}}, "a.10"},
        {{std::string("a"), std::size_t{2}}, "a.2"},
        {{}, "root 1"},
        {{std::string("a")}, "a"},
        {{}, "root 2"},
        {{std::string("a"), std::size_t{2}, std::string("x")}, "a.2.x"},
    };
    sort_by_location(errors);
    std::vector<std::string> order;
    for (const auto& error : errors) order.push_back(error.message);
    EXPECT_EQ(order, (std::vector<std::string>{"root 1", "root 2", "a", "a.2", "a.2.x", "a.10", "b"}));
    // Position 4 is read after sorting: two root errors, then a, a.2 and a.2.x.
    EXPECT_EQ(location_text(errors[4].location), "a.2.x");
    EXPECT_EQ(location_text(errors[0].location), "<root>");
}

}  // namespace
}  // namespace corvane
