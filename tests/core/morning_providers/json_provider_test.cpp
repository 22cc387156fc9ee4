// JsonMorningIntelligenceProvider and the conversion of documents into records, with the
// substitutes each provider puts in place of keys an older document lacks.
#include "corvane_pro/data/json_provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "corvane_pro/data/data_validation_error.h"
#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/data/morning_document_reader.h"
#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/json_lookup.h"
#include "corvane_pro/utils/paths.h"
#include "support/morning_fixtures.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ScoredRowFields;
using test::scored_row;

// Four rows go in and three come out as opportunities, which lets the tests tell a count over the
// ranked rows from a count over the list. DDD, the lowest score, is ranked but not listed. Ready
// entries are therefore 3 among the rows and 2 in the list, and the list holds two accumulation
// labels, those of AAA and BBB.
Json example_document() {
    Json payload = test::payload_with(test::example_market(), Json::array({test::sector("Technology", 88, 70)}),
                                      {scored_row({.symbol = "AAA",
                                                   .vorn_score = 90,
                                                   .entry_status = "Ready",
                                                   .institutional_activity_label = "Accumulation"}),
                                       scored_row({.symbol = "BBB",
                                                   .vorn_score = 80,
                                                   .entry_status = "Ready",
                                                   .institutional_activity_label = "Strong Accumulation"}),
                                       scored_row({.symbol = "CCC", .vorn_score = 70, .entry_status = "Wait"}),
                                       scored_row({.symbol = "DDD", .vorn_score = 60, .entry_status = "Ready"})});
    return MorningIntelligenceEngine().build(payload);
}

// Works on its own copy, so the caller's document stays complete. The keys are those that the
// schema lets a document omit, and each has a substitute in the reader.
Json without_optional_root_keys(Json document) {
    for (const char* key :
         {"ranked_candidate_count", "ready_entry_count", "watch_entry_count", "wait_entry_count",
          "institutional_signal_count", "exchange_universe_count", "snapshot_updated_at", "market_data_feed",
          "market_data_feed_label", "market_data_as_of", "market_data_disclaimer"})
        document.erase(key);
    return document;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own temporary folder
// and no document in it.
class JsonProviderTest : public ::testing::Test {
protected:
    // Each call overwrites the same file. A provider should be loaded before the next call, or it
    // will read the later text.
    JsonMorningIntelligenceProvider provider_for(const std::string& text) {
        test::write_file(file, text);
        return JsonMorningIntelligenceProvider(file, schema_path(MORNING_SCHEMA_FILE_NAME));
    }
    // Just DataValidationError is turned into text; another exception type escapes and fails the
    // test. The provider is constructed before the try block is entered, so the messages compared
    // come from load(), not from the constructor.
    std::string failure_of(JsonMorningIntelligenceProvider p) {
        try {
            p.load();
        } catch (const DataValidationError& error) {
            return error.what();
        }
        return "(no failure)";
    }

    test::TempDir dir;
    // Must be declared after dir, because members are initialised in declaration order and this
    // path is built from the folder.
    fs::path file = dir / MORNING_DOCUMENT_FILE_NAME;
};

// The document is converted once from memory and once after being written, read and validated.
// Equal records show that the text form loses nothing and that, for a complete document, the
// Stored and Generated rules agree.
TEST_F(JsonProviderTest, LoadsWhatTheEngineWroteIntoTheSameRecord) {
    const Json document = example_document();
    const MorningIntelligenceData data = provider_for(morning_document_text(document)).load();
    EXPECT_EQ(data, morning_data_from_document(document, DocumentSource::Generated));
    EXPECT_EQ(data.ranked_candidate_count, 4);  // every row, not only the three shown
    // AAA, BBB and DDD. Recounting the listed opportunities would give 2, so this shows that the
    // stored number is used when it is there.
    EXPECT_EQ(data.ready_entry_count, 3);
}

TEST_F(JsonProviderTest, MissingFileAndInvalidJsonHaveTheirOwnMessages) {
    EXPECT_EQ(failure_of(JsonMorningIntelligenceProvider(dir / "none.json", schema_path(MORNING_SCHEMA_FILE_NAME))),
              "Data file not found: " + (dir / "none.json").string());
    EXPECT_EQ(failure_of(provider_for("{\n  \"user_name\": \"T\",\n  \"market_name\" \"NASDAQ\"\n}")),
              "Invalid JSON in " + file.string() +
                  ": line 3, column 24");  // where the parser stopped: after the unexpected text
    // The accented letter takes two bytes but counts as one column: the stray x is the 22nd
    // character and the 23rd byte. Counting bytes would report 23.
    EXPECT_EQ(failure_of(provider_for("{\"market_name\": \"\xC3\xA9\", x}")),
              "Invalid JSON in " + file.string() + ": line 1, column 22");
    // Empty text has no character to point at and is reported at the start of the file.
    EXPECT_EQ(failure_of(provider_for("")), "Invalid JSON in " + file.string() + ": line 1, column 1");
}

TEST_F(JsonProviderTest, TwelveErrorsGiveEightLines) {
    Json document = example_document();
    for (const char* key : {"user_name", "market_name", "generated_time"}) document.erase(key);
    for (int i = 0; i < 5; ++i) document["why_today"][i] = 7;
    for (int i = 0; i < 4; ++i) document["mission"][i]["heading"] = "";
    const std::string message = failure_of(provider_for(morning_document_text(document)));
    std::vector<std::string> lines;
    // The last piece has no newline after it, so find returns npos; substr then runs to the end of
    // the message and the loop stops after storing it.
    for (std::size_t start = 0;;) {
        const std::size_t end = message.find('\n', start);
        lines.push_back(message.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 9U) << message;
    EXPECT_EQ(lines[0], "Market Intelligence data failed validation:");
    // Errors at one location are not sorted by their wording: user_name is listed first although
    // generated_time would precede it alphabetically.
    EXPECT_EQ(lines[1], "<root>: \"user_name\" is a required property");
    EXPECT_EQ(lines[4].substr(0, 18), "mission.0.heading:");
    EXPECT_EQ(lines[8].substr(0, 12), "why_today.0:");
}

// The steps build on each other: exchange is already gone when risk_level is erased, yet the
// message names risk_level alone.
TEST_F(JsonProviderTest, StoredDocumentsRequireEveryOpportunityFieldButExchange) {
    Json document = example_document();
    document["opportunities"][0].erase("exchange");
    EXPECT_EQ(provider_for(morning_document_text(document)).load().opportunities[0].exchange, "");
    document["opportunities"][0].erase("risk_level");
    EXPECT_EQ(failure_of(provider_for(morning_document_text(document))),
              "Market Intelligence data failed validation:\nopportunities.0: \"risk_level\" is a required property");
    // The conversion checks for itself. Called without the schema in front of it, it throws
    // MissingKeyError where the provider reports a validation error.
    EXPECT_THROW(morning_data_from_document(document, DocumentSource::Stored), MissingKeyError);
}

// One reduced document is converted under both rules. The loop holds what they share; the entry
// and signal counts after it are where they part.
TEST(MorningDocumentReader, RootSubstitutesDifferByProvider) {
    const Json document = without_optional_root_keys(example_document());
    const MorningIntelligenceData generated = morning_data_from_document(document, DocumentSource::Generated);
    const MorningIntelligenceData stored = morning_data_from_document(document, DocumentSource::Stored);
    for (const MorningIntelligenceData* data : {&generated, &stored}) {
        EXPECT_EQ(data->exchange_universe_count, 3000);  // stocks_analyzed
        EXPECT_EQ(data->snapshot_updated_at, "");
        EXPECT_EQ(data->ranked_candidate_count, 3);  // the opportunities listed
        EXPECT_EQ(data->market_data_feed, "unknown");
        EXPECT_EQ(data->market_data_feed_label, "MARKET DATA FEED UNAVAILABLE");
        EXPECT_EQ(data->market_data_as_of, "");
        EXPECT_EQ(data->market_data_disclaimer, "");
    }
    // Generated documents get zeros and no recount, although the list holds two Ready entries.
    EXPECT_EQ(generated.ready_entry_count, 0);
    EXPECT_EQ(generated.watch_entry_count, 0);
    EXPECT_EQ(generated.wait_entry_count, 0);
    EXPECT_EQ(generated.institutional_signal_count, 0);
    // Stored documents are recounted from the opportunities listed, which can fall short of the
    // full ranking: the engine had counted 3 Ready entries, but DDD is not in the list.
    EXPECT_EQ(stored.ready_entry_count, 2);  // AAA, BBB among the three shown
    EXPECT_EQ(stored.watch_entry_count, 0);
    EXPECT_EQ(stored.wait_entry_count, 1);
    EXPECT_EQ(stored.institutional_signal_count, 2);
}

TEST(MorningDocumentReader, GeneratedDocumentsGetStandInsForOlderOpportunityFields) {
    Json document = example_document();
    // A reference into the document, so the erasures below change what is converted. It stays
    // valid because the opportunities array itself is not resized.
    Json& item = document["opportunities"][0];
    // The loop runs over the reader's own key list and spares seven names. A key added to that
    // list is erased here too, so the conversion must cope without it or this test fails.
    for (const char* key : OPPORTUNITY_COPIED_KEYS) {
        const std::string name = key;
        if (name != "reasons" && name != "risk" && name != "setup_quality" && name != "relative_strength" &&
            name != "volume_score" && name != "trend_alignment" && name != "entry_status")
            item.erase(key);
    }
    // A null exchange is handled like an absent one and becomes an empty string.
    item["exchange"] = nullptr;
    const Opportunity o = morning_data_from_document(document, DocumentSource::Generated).opportunities[0];
    EXPECT_EQ(o.multi_timeframe_score, 0);
    EXPECT_EQ(o.trade_readiness, 0);
    EXPECT_EQ(o.decision_confidence, 0);
    EXPECT_EQ(o.relative_strength_label, "Unavailable");
    EXPECT_EQ(o.breakout_trigger_status, "Unavailable");
    EXPECT_EQ(o.market_dna, std::vector<std::string>{"Developing Setup"});
    EXPECT_EQ(o.opportunity_tier, "Watch");
    EXPECT_EQ(o.risk_score, 50);
    EXPECT_EQ(o.risk_level, "Moderate");
    EXPECT_EQ(o.traders_verdict, "Decision intelligence unavailable.");
    EXPECT_EQ(o.decision_evidence, std::vector<std::string>{"Decision intelligence unavailable"});
    EXPECT_EQ(o.exchange, "");
    // Score and sparkline still carry the values of row AAA, so substitutes are filled in field by
    // field and do not replace the whole opportunity.
    EXPECT_EQ(o.score, 90);
    EXPECT_EQ(o.sparkline, (std::vector<double>{24.1, 24.6, 25.0, 25.5}));
    // The same document is refused under the Stored rule, so the substitutes belong to the
    // Generated rule.
    EXPECT_THROW(morning_data_from_document(document, DocumentSource::Stored), MissingKeyError);
}

// The fraction is dropped, not rounded: 72.9 becomes 72, where rounding would give 73.
TEST(MorningDocumentReader, RealsOfOlderRowsBecomeTruncatedIntegers) {
    Json document = example_document();
    document["opportunities"][0]["setup_quality"] = 72.9;
    document["opportunities"][0]["trade_readiness"] = 64.5;
    const Opportunity o = morning_data_from_document(document, DocumentSource::Generated).opportunities[0];
    EXPECT_EQ(o.setup_quality, 72);
    EXPECT_EQ(o.trade_readiness, 64);
}

// Extra keys are refused even under the Generated rule, which is lenient about absent opportunity
// fields. The holding is first converted with its four keys, so the later exception can be put
// down to the added note.
TEST(MorningDocumentReader, SectorsAndHoldingsNeedExactlyTheirKeys) {
    Json with_sector_extra = example_document();
    with_sector_extra["sector_leaders"][0]["extra"] = 1;
    EXPECT_THROW(morning_data_from_document(with_sector_extra, DocumentSource::Generated), std::invalid_argument);
    Json with_holding = example_document();
    with_holding["holdings"] = parse_json(R"([{"symbol": "A", "price": 1.5, "change_pct": -2.0, "status": "Stable"}])");
    EXPECT_EQ(morning_data_from_document(with_holding, DocumentSource::Generated).holdings,
              (std::vector<Holding>{{"A", 1.5, -2.0, "Stable"}}));
    with_holding["holdings"][0]["note"] = "x";
    EXPECT_THROW(morning_data_from_document(with_holding, DocumentSource::Generated), std::invalid_argument);
}

// Besides the list sizes this holds the mock to rules a reader of the briefing relies on: ranks
// run from 1 without gaps, each opportunity has a verdict, and the distribution adds up to 100
// percent.
TEST(MockMorningProvider, GivesACompleteNasdaqBriefing) {
    const MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    EXPECT_EQ(data.user_name, "Tobren");
    EXPECT_EQ(data.market_name, "NASDAQ");
    EXPECT_EQ(data.opportunities.size(), 3U);
    EXPECT_EQ(data.holdings.size(), 3U);
    EXPECT_EQ(data.why_today.size(), 5U);
    EXPECT_EQ(data.mission.size(), 4U);
    EXPECT_EQ(data.opportunity_distribution.size(), 4U);
    int sum = 0;
    for (const auto& item : data.opportunity_distribution) sum += item.percent;
    EXPECT_EQ(sum, 100);
    for (std::size_t i = 0; i < data.opportunities.size(); ++i) {
        EXPECT_EQ(data.opportunities[i].rank, static_cast<int>(i + 1));
        EXPECT_FALSE(data.opportunities[i].traders_verdict.empty());
    }
    // Two separate providers give equal records, so the mock data must not take in the current
    // time or random values.
    EXPECT_EQ(data, MockMorningIntelligenceProvider().load());
}

}  // namespace
}  // namespace corvane
