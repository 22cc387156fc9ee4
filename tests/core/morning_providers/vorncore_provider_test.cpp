// VornCoreMorningProvider: reading the payload, validating, saving and converting,
// and every failure of that road with its message and what it leaves behind.
#include "corvane_pro/data/vorncore_provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "corvane_pro/data/data_validation_error.h"
#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/json_lookup.h"
#include "corvane_pro/utils/json_schema.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/morning_fixtures.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A schema that fails the NASDAQ document at 12 places: 3 at the root, 4 in the mission and
// 5 in the why-today lines, listed so that the validator reports the root errors last.
constexpr const char* TWELVE_ERROR_SCHEMA = R"({
  "type": "object",
  "properties": {
    "why_today": {"items": {"minLength": 500}},
    "mission": {"items": {"properties": {"heading": {"minLength": 100}}}}
  },
  "required": ["missing_1", "missing_2", "missing_3"]
})";

// Each test gets a fresh fixture, so it starts with its own folder, no payload and no document.
// The helpers fix the shape of a run: payload_file puts a valid input on disk, provider binds an
// input and a schema to the shared output path, and failure_of turns a failed load into its
// message.
class VornCoreProviderTest : public ::testing::Test {
protected:
    // Calling this twice in a test rewrites the same file with the same payload, so two providers
    // can each be given a valid input.
    fs::path payload_file() {
        const fs::path path = dir / "vorncore.live.json";
        test::write_file(path, dump_json(test::nasdaq_example_payload()));
        return path;
    }
    // The output is `generated` whatever the arguments, so two providers made in one test write to
    // the same document. Tests that care about a document surviving a later failure depend on
    // that.
    VornCoreMorningProvider provider(const fs::path& input,
                                     const fs::path& schema = schema_path(MORNING_SCHEMA_FILE_NAME)) {
        return VornCoreMorningProvider(input, schema, generated);
    }
    // Only DataValidationError is turned into text; an exception of an unrelated type escapes and
    // fails the test. A load that succeeds gives a fixed string that matches none of the expected
    // messages, so a missing failure shows up in the comparison.
    std::string failure_of(VornCoreMorningProvider& p) {
        try {
            p.load();
        } catch (const DataValidationError& error) {
            return error.what();
        }
        return "(no failure)";
    }

    // Must stay declared before `generated`, whose initialiser uses it: members are initialised in
    // declaration order.
    TempDir dir;
    // The user/data folders are not created here, so a test that loads without making them also
    // proves that the provider does.
    fs::path generated = dir / "user" / "data" / MORNING_DOCUMENT_FILE_NAME;
};

// A reader holding the old document (here a second link to it) keeps the old text whole: the
// new one is a new file put in its place, never the old file rewritten.
TEST_F(VornCoreProviderTest, TheDocumentIsReplacedByANewFileNotRewrittenInPlace) {
    fs::create_directories(generated.parent_path());
    test::write_file(generated, "previous document");
    fs::create_hard_link(generated, dir / "held_by_a_reader.json");
    VornCoreMorningProvider p = provider(payload_file());
    p.load();
    EXPECT_EQ(test::read_file(dir / "held_by_a_reader.json"), "previous document");
    EXPECT_NE(test::read_file(generated), "previous document");
    // After a successful save no temporary file may be left beside the document.
    for (const fs::directory_entry& entry : fs::directory_iterator(generated.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(VornCoreProviderTest, WritesTheDocumentInFolderItCreatesAndReturnsTheRecord) {
    VornCoreMorningProvider p = provider(payload_file());
    const MorningIntelligenceData data = p.load();
    Json payload = test::nasdaq_example_payload();
    // The expected text comes from running the engine directly on a second, untouched copy of the
    // payload, so the file is checked against the engine's output and not against a stored sample.
    const Json expected = MorningIntelligenceEngine().build(payload);
    EXPECT_EQ(test::read_file(generated), morning_document_text(expected));
    EXPECT_EQ(data.market_name, "NASDAQ");
    EXPECT_EQ(data.generated_time, "6:42 AM ET");
    EXPECT_EQ(data.generated_date, "Friday, July 17, 2026");
    EXPECT_EQ(data.market_pulse, 54);
    ASSERT_EQ(data.opportunities.size(), 3U);
    EXPECT_EQ(data.opportunities[0].symbol, "AAA");
    EXPECT_EQ(data.opportunities[0].vorn_score(), 90);
    EXPECT_EQ(data.opportunities[0].exchange, "NASDAQ");
    EXPECT_EQ(data.sector_leaders.size(), 3U);
    EXPECT_EQ(data.mission[2], (MissionItem{"RISK DISCIPLINE", "Reduce size and avoid marginal breakouts."}));
    EXPECT_EQ(data.opportunity_distribution[0], (DistributionItem{"High Quality", 0}));
    // The three ranked candidates split into 0 ready and 3 watched. The top row's score of 90
    // therefore does not make it a ready entry by itself.
    EXPECT_EQ(data.ranked_candidate_count, 3);
    EXPECT_EQ(data.ready_entry_count, 0);
    EXPECT_EQ(data.watch_entry_count, 3);
    EXPECT_EQ(data.exchange_universe_count, 3400);
}

TEST_F(VornCoreProviderTest, IdenticalPayloadsWriteIdenticalDocuments) {
    VornCoreMorningProvider p = provider(payload_file());
    const MorningIntelligenceData first = p.load();
    const std::string first_text = test::read_file(generated);
    // Without this removal the second comparison could pass on the text left by the first load.
    fs::remove(generated);
    const MorningIntelligenceData second = p.load();
    EXPECT_EQ(test::read_file(generated), first_text);
    EXPECT_EQ(first, second);
}

TEST_F(VornCoreProviderTest, LatestRawIsTheSamePayloadWithItsRowsSorted) {
    VornCoreMorningProvider p = provider(dir / "unused.json");
    auto raw = std::make_shared<Json>(test::nasdaq_example_payload());
    // Puts CCC first and AAA last, so the order checked below can only come from the provider's
    // sorting.
    std::swap((*raw)["scanner_results"][0], (*raw)["scanner_results"][2]);
    p.load_raw(raw);
    // Compares pointers, not contents: latest_raw is the caller's own object, and the sorting is
    // therefore visible through `raw` as well.
    EXPECT_EQ(p.latest_raw(), raw);
    EXPECT_EQ((*raw)["scanner_results"][0]["symbol"], "AAA");
    EXPECT_EQ((*raw)["scanner_results"][2]["symbol"], "CCC");
}

TEST_F(VornCoreProviderTest, UnreadableInputIsReportedAndLeavesLatestRaw) {
    VornCoreMorningProvider p = provider(payload_file());
    // A successful load first gives latest_raw a value, so the loop can tell "kept" from "never
    // set".
    p.load();
    const std::shared_ptr<Json> before = p.latest_raw();
    ASSERT_NE(before, nullptr);

    // Three ways to be unreadable: no file at all, malformed JSON, and a byte sequence that is not
    // UTF-8 (0xE9 opens a multi-byte character, but a plain `n` follows). Empty content means the
    // file is not written.
    const std::vector<std::pair<const char*, std::string>> inputs = {{"missing.json", ""},
                                                                     {"broken.json", "{\"market\": \n  oops}"},
                                                                     {"latin1.json", "{\"user_name\": \"Tob\xE9n\"}"}};
    for (const auto& [name, content] : inputs) {
        if (!content.empty()) test::write_file(dir / name, content);
        p.set_input_path(dir / name);
        const std::string message = failure_of(p);
        // rfind from position 0 can match only at the start, which makes it a prefix test; the
        // size check after it requires some cause to follow the prefix.
        EXPECT_EQ(message.rfind("Unable to read VornCore input: ", 0), 0U) << message;
        EXPECT_GT(message.size(), std::string("Unable to read VornCore input: ").size()) << name;
        EXPECT_EQ(p.latest_raw(), before) << name;
    }
    p.set_input_path(dir / "broken.json");
    EXPECT_NE(failure_of(p).find("line 2, column 3"), std::string::npos);
}

TEST_F(VornCoreProviderTest, TwelveErrorsGiveTheHeaderAndTenLinesRootFirst) {
    test::write_file(dir / "strict.schema.json", TWELVE_ERROR_SCHEMA);
    VornCoreMorningProvider p = provider(payload_file(), dir / "strict.schema.json");
    const std::string message = failure_of(p);
    // Of the 12 errors, 3 root, 4 mission and 3 of the 5 why-today lines fill the ten places;
    // why_today.3 and why_today.4 are dropped. The last line has no newline after it.
    const std::string expected =
        "Generated Market Intelligence failed validation:\n"
        "<root>: \"missing_1\" is a required property\n"
        "<root>: \"missing_2\" is a required property\n"
        "<root>: \"missing_3\" is a required property\n"
        "mission.0.heading: \"PRIMARY FOCUS\" is too short (expected at least 100 characters)\n"
        "mission.1.heading: \"CONFIRMATION\" is too short (expected at least 100 characters)\n"
        "mission.2.heading: \"RISK DISCIPLINE\" is too short (expected at least 100 characters)\n"
        "mission.3.heading: \"MINDSET\" is too short (expected at least 100 characters)\n"
        "why_today.0: \"Market breadth stands at 60%\" is too short (expected at least 500 characters)\n"
        "why_today.1: \"Institutional participation scores 50\" is too short (expected at least 500 characters)\n"
        "why_today.2: \"Up-volume represents 58% of activity\" is too short (expected at least 500 characters)";
    EXPECT_EQ(message, expected);
    EXPECT_FALSE(fs::exists(generated));  // nothing written
    ASSERT_NE(p.latest_raw(), nullptr);   // the engine had succeeded
}

TEST_F(VornCoreProviderTest, AFailedLoadLeavesThePreviousDocument) {
    VornCoreMorningProvider p = provider(payload_file());
    p.load();
    const std::string previous = test::read_file(generated);
    test::write_file(dir / "strict.schema.json", TWELVE_ERROR_SCHEMA);
    // Shares its output path with `p`, so a write before validation would replace the document
    // saved above.
    VornCoreMorningProvider strict = provider(payload_file(), dir / "strict.schema.json");
    EXPECT_THROW(strict.load(), DataValidationError);
    EXPECT_EQ(test::read_file(generated), previous);
}

TEST_F(VornCoreProviderTest, SchemaProblemsAndEngineErrorsPassThroughUntranslated) {
    // Building a provider with an absent schema succeeds; the error appears in load, and only
    // after the engine has run, which is why latest_raw is set.
    VornCoreMorningProvider no_schema = provider(payload_file(), dir / "absent.schema.json");
    EXPECT_THROW(no_schema.load(), JsonFileError);
    EXPECT_NE(no_schema.latest_raw(), nullptr);

    test::write_file(dir / "unsupported.schema.json", R"({"allOf": [{"type": "object"}]})");
    VornCoreMorningProvider unsupported = provider(payload_file(), dir / "unsupported.schema.json");
    EXPECT_THROW(unsupported.load(), JsonSchemaError);

    VornCoreMorningProvider p = provider(dir / "unused.json");
    auto raw = std::make_shared<Json>(test::nasdaq_example_payload());
    raw->erase("portfolio");
    EXPECT_THROW(p.load_raw(raw), MissingKeyError);
    // An engine failure comes before latest_raw is stored, so this new provider still has none.
    EXPECT_EQ(p.latest_raw(), nullptr);
    // All three providers share this path, so the check covers each of the failures above.
    EXPECT_FALSE(fs::exists(generated));
}

TEST_F(VornCoreProviderTest, AnUnwritableDocumentIsASaveFailureLoggedWithItsTraceback) {
    const fs::path log = configure_logging();
    const std::size_t earlier = test::read_file(log).size();  // the log outlives a single test
    // This also creates the parent folders, so what blocks the save is the folder standing at the
    // document's own path.
    fs::create_directories(generated);  // a folder where the file should go
    VornCoreMorningProvider p = provider(payload_file());
    const std::string message = failure_of(p);
    shutdown_logging();
    EXPECT_EQ(message.rfind("Unable to save generated Market Intelligence: ", 0), 0U) << message;
    // Skips what earlier tests logged; otherwise their success lines would break the last check
    // here. substr throws if the log is now shorter than `earlier`, so the log must only grow.
    const std::string logged = test::read_file(log).substr(earlier);
    EXPECT_NE(logged.find("| INFO | corvane_pro.vorncore_provider | Loading VornCore input from " +
                          (dir / "vorncore.live.json").string()),
              std::string::npos)
        << logged;
    EXPECT_NE(
        logged.find(
            "| ERROR | corvane_pro.vorncore_provider | Unable to write generated Market Intelligence\nTraceback: "),
        std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("Generated Market Intelligence written to"), std::string::npos);
}

TEST_F(VornCoreProviderTest, LogsWhereTheDocumentWasWritten) {
    // Logging is configured before the load and shut down before the log is read, the same order
    // as in the test above.
    const fs::path log = configure_logging();
    VornCoreMorningProvider p = provider(payload_file());
    p.load();
    shutdown_logging();
    EXPECT_NE(
        test::read_file(log).find("| INFO | corvane_pro.vorncore_provider | Generated Market Intelligence written to " +
                                  generated.string()),
        std::string::npos);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Builds its provider without the fixture and saves straight into the temporary folder. The rows
// carry no vorn_score, so the scores and their source found afterwards were added during load_raw.
TEST(VornCoreProviderScoring, UnscoredRowsAreAnalysedAndKeptSortedInLatestRaw) {
    test::TempDir dir;
    VornCoreMorningProvider p(dir / "unused.json", schema_path(MORNING_SCHEMA_FILE_NAME),
                              dir / MORNING_DOCUMENT_FILE_NAME);
    auto raw = std::make_shared<Json>(test::payload_with(test::example_market(), Json::array(), {}));
    // Strengths 10, 90, 50, 70 give setup qualities 61, 69, 65, 67. Both inputs rank the rows
    // alike, R90 first, while the insertion order is sorted neither way.
    for (int strength : {10, 90, 50, 70})
        (*raw)["scanner_results"].push_back(Json{{"symbol", "R" + std::to_string(strength)},
                                                 {"relative_strength", strength},
                                                 {"setup_quality", 60 + strength / 10},
                                                 {"price_series", Json::array({1.0, 1.1})}});
    const MorningIntelligenceData data = p.load_raw(raw);
    const Json& rows = p.latest_raw()->at("scanner_results");
    ASSERT_EQ(rows.size(), 4U);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("vorn_score_source"), "decision_engine_v1");
        // The first row has no predecessor, and `i - 1` on an unsigned zero would wrap. Equal
        // neighbouring scores are accepted.
        if (i > 0) {
            EXPECT_GE(rows[i - 1].at("vorn_score").get<double>(), rows[i].at("vorn_score").get<double>());
        }
    }
    EXPECT_EQ(rows[0].at("symbol"), "R90");
    EXPECT_EQ(data.ranked_candidate_count, 4);
    // All four rows count as ranked, yet only three become opportunities.
    EXPECT_EQ(data.opportunities.size(), 3U);
}

}  // namespace
}  // namespace corvane
