// The shipped output schema: it loads with the validator, every document the engine builds
// validates, and documents that could not become a record are rejected where they go wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/json_schema.h"
#include "corvane_pro/utils/paths.h"
#include "support/morning_fixtures.h"

namespace corvane {
namespace {

using test::ScoredRowFields;
using test::scored_row;

// Read on first use and then shared, since a function-local static is initialised once. If reading
// throws, the exception reaches the calling test and the next call tries again. Tests get a const
// reference and cannot alter the schema for one another.
const JsonSchema& shipped_schema() {
    static const JsonSchema schema(read_json_file(schema_path(MORNING_SCHEMA_FILE_NAME)));
    return schema;
}

// Sorting by location gives a fixed order with root errors first. The rejection test depends on
// this when it looks at the first line alone.
std::vector<std::string> error_lines(const Json& document) {
    std::vector<SchemaValidationError> errors = shipped_schema().validate(document);
    sort_by_location(errors);
    std::vector<std::string> lines;
    for (const auto& error : errors) lines.push_back(location_text(error.location) + ": " + error.message);
    return lines;
}

// Takes the payload by value because build works on a named, modifiable object. Callers can pass
// temporaries, and their own payload is not changed.
Json built(Json payload) { return MorningIntelligenceEngine().build(payload); }

// No errors gives an empty string, so comparing with "" passes for a valid document and prints the
// whole error list otherwise.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Each payload strains another part of the link between engine and schema, from empty lists to old
// value types. A failure names the payload through its label.
TEST(MorningSchema, EveryEngineDocumentValidates) {
    Json older_rows = test::nasdaq_example_payload();
    older_rows["scanner_results"][0]["setup_quality"] = 72.5;  // rows of older payloads may hold reals
    older_rows["scanner_results"][0]["trade_readiness"] = 64.25;
    older_rows["scanner_results"][1]["exchange"] = nullptr;
    Json with_holdings = test::nasdaq_example_payload();
    // The input holding has a health_score and no status, while the schema demands a status and
    // refuses health_score. The engine has to translate holdings; copying them through would fail
    // here.
    with_holdings["portfolio"] = parse_json(R"({"account_value": 1000, "day_pl": 5, "day_pl_pct": 0.5,
        "holdings": [{"symbol": "AAA", "price": 10, "change_pct": -1.5, "health_score": 60}]})");
    Json skewed = test::payload_with(test::example_market(), Json::array(), {});
    // Eight rows fall into groups of 3, 3 and 2, which is 37.5, 37.5 and 25 percent. Rounded, they
    // add up to 38 + 38 + 25 = 101, leaving -1 for the first bucket. The schema must therefore
    // accept a negative percentage there.
    for (double quality : {80, 80, 80, 65, 65, 65, 50, 50})
        skewed["scanner_results"].push_back(scored_row({.setup_quality = quality}));
    Json stormy = test::nasdaq_example_payload();
    stormy["market"]["volatility_index"] = 40.0;
    // The schema refuses six sector leaders, so validation passes here because the engine cuts the
    // longer list down.
    Json many_sectors = test::nasdaq_example_payload();
    for (int i = 0; i < 8; ++i)
        many_sectors["sectors"].push_back(test::sector("Sector " + std::to_string(i), 50 + i, 40));

    const std::vector<std::pair<const char*, Json>> payloads = {
        {"the NASDAQ example", test::nasdaq_example_payload()},
        {"no sectors and no rows", test::payload_with(test::example_market(), Json::array(), {})},
        {"older rows", older_rows},
        {"holdings", with_holdings},
        {"a first bucket at -1", skewed},
        {"a risk-off market", stormy},
        {"more than five sectors", many_sectors},
    };
    for (const auto& [what, payload] : payloads) EXPECT_EQ(joined(error_lines(built(payload))), "") << what;
}

TEST(MorningSchema, RejectsWhatCannotBecomeARecord) {
    const Json valid = built(test::nasdaq_example_payload());
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; each works on the
        // document it is handed.
        void (*change)(Json&);
        // Compared as a leading part of the first line. Two cases give just the location, which
        // leaves the wording of the array size messages open.
        const char* first_error;
    };
    const std::vector<Case> cases = {
        {"sector with an extra key", [](Json& d) { d["sector_leaders"][0]["trend"] = 1; },
         R"(sector_leaders.0: Additional properties are not allowed ("trend" was unexpected))"},
        {"holding with an extra key",
         [](Json& d) {
             d["holdings"] = parse_json(
                 R"([{"symbol": "A", "price": 1.0, "change_pct": 0.0, "status": "Stable", "health_score": 80}])");
         },
         R"(holdings.0: Additional properties are not allowed ("health_score" was unexpected))"},
        {"holding without status",
         [](Json& d) { d["holdings"] = parse_json(R"([{"symbol": "A", "price": 1.0, "change_pct": 0.0}])"); },
         R"(holdings.0: "status" is a required property)"},
        {"opportunity without entry status", [](Json& d) { d["opportunities"][1].erase("entry_status"); },
         R"(opportunities.1: "entry_status" is a required property)"},
        {"opportunity without a record field", [](Json& d) { d["opportunities"][2].erase("traders_verdict"); },
         R"(opportunities.2: "traders_verdict" is a required property)"},
        {"unknown entry status", [](Json& d) { d["opportunities"][0]["entry_status"] = "Go"; },
         R"(opportunities.0.entry_status: "Go" is not one of ["Ready", "Watch", "Wait"])"},
        {"fractional score", [](Json& d) { d["opportunities"][0]["score"] = 80.5; },
         R"(opportunities.0.score: 80.5 is not of type "integer")"},
        {"pulse above 100", [](Json& d) { d["market_pulse"] = 101; },
         "market_pulse: 101 is greater than the maximum of 100"},
        {"four why-today lines", [](Json& d) { d["why_today"].erase(4); }, "why_today: "},
        {"six sector leaders",
         [](Json& d) {
             // The NASDAQ example yields three leaders, so adding three more makes six, one above
             // what is allowed.
             for (int i = 0; i < 3; ++i) d["sector_leaders"].push_back(d["sector_leaders"][0]);
         },
         "sector_leaders: "},
        {"mission out of order", [](Json& d) { std::swap(d["mission"][0], d["mission"][1]); },
         R"(mission.0.heading: "PRIMARY FOCUS" was expected)"},
        {"distribution item with an extra key", [](Json& d) { d["opportunity_distribution"][3]["count"] = 2; },
         R"(opportunity_distribution.3: Additional properties are not allowed ("count" was unexpected))"},
        {"no user name", [](Json& d) { d.erase("user_name"); }, R"(<root>: "user_name" is a required property)"},
        {"text account value", [](Json& d) { d["account_value"] = "0"; },
         R"(account_value: "0" is not of type "number")"},
    };
    // The starting document must be valid, or a case could pass on an error that its own change
    // did not cause.
    ASSERT_TRUE(error_lines(valid).empty());
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changes from piling up.
        Json document = valid;
        c.change(document);
        const auto lines = error_lines(document);
        ASSERT_FALSE(lines.empty()) << c.what;
        // Further errors are allowed. Swapping two mission items, for instance, puts both headings
        // in the wrong place, and the one at index 0 is sorted to the front.
        EXPECT_EQ(lines.front().substr(0, std::string(c.first_error).size()), c.first_error) << c.what;
    }
}

// Counterpart to the rejections: the root keys erased here have substitutes in the document
// reader, so the schema must not require them, and an older document stays loadable.
TEST(MorningSchema, AcceptsWhatTheProvidersCanSubstitute) {
    Json document = built(test::nasdaq_example_payload());
    for (const char* key :
         {"ranked_candidate_count", "ready_entry_count", "watch_entry_count", "wait_entry_count",
          "institutional_signal_count", "exchange_universe_count", "snapshot_updated_at", "market_data_feed",
          "market_data_feed_label", "market_data_as_of", "market_data_disclaimer"})
        document.erase(key);
    document["opportunities"][0].erase("exchange");
    // Opportunities may carry unknown keys, unlike sector leaders, holdings and distribution
    // items. A newer scanner can add fields without older readers refusing the document.
    document["opportunities"][1]["carried_by_a_newer_scanner"] = true;
    EXPECT_EQ(joined(error_lines(document)), "");
    // Confirms that the document just validated really holds this key, so its acceptance was part
    // of the check.
    EXPECT_TRUE(document["opportunities"][2].contains("relative_strength_intelligence_components"));
}

}  // namespace
}  // namespace corvane
