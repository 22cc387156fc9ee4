/*
 * Checks the stored acceptance of the legal terms, the shipped legal texts, the glossary and the
 * device identifier. The acceptance tests share a fixture whose store works on a file in a
 * temporary folder and takes its time from a variable, so a test can move the clock or put damaged
 * content in place before it asks the store again. Loading a record and having current terms are
 * checked separately, because a file can be readable and still belong to earlier terms. The
 * remaining tests need no fixture: they compare texts and entries with expected wording, order and
 * limits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>

#include "corvane_pro/legal/device_identity.h"
#include "corvane_pro/legal/glossary.h"
#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/legal/legal_documents.h"
#include "corvane_pro/release.h"
#include "corvane_pro/utils/value_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The order of the members matters: the path is built from the folder and the store from the path,
// and members are initialised in the order they are declared.
class AcceptanceStore : public ::testing::Test {
protected:
    test::TempDir m_dir;
    fs::path m_path = m_dir / "settings" / "legal_acceptance.json";
    // 2026-01-05T14:30:12.75 UTC, moved on by each test as needed.
    SystemTime m_now = SystemTime(std::chrono::milliseconds(1767623412750));
    // The clock lambda reads m_now at each call, so advancing m_now changes the time of the next
    // record without building a new store.
    LegalAcceptanceStore m_store{m_path, [this] { return m_now; }};

    // Puts content in place without going through the store. The settings folder has to be created
    // first, because a fresh temporary folder does not contain it.
    void write(const std::string& text) {
        fs::create_directories(m_path.parent_path());
        test::write_file(m_path, text);
    }
};

TEST_F(AcceptanceStore, WithoutAFileThereIsNoRecord) {
    EXPECT_EQ(m_store.load(), std::nullopt);
    EXPECT_FALSE(m_store.is_current());
}

TEST_F(AcceptanceStore, RecordWritesTheFiveTextsAndMakesTheTermsCurrent) {
    const LegalAcceptance recorded = m_store.record("device-1");
    // The clock stands at 12.75 seconds and the record says 12: the fraction is cut off, where
    // rounding would give 13.
    EXPECT_EQ(recorded, (LegalAcceptance{"private-beta-1-2026-08-17", "2026-01-05T14:30:12+00:00",
                                         "corvane-pro-1.1-private-beta-1-build-50.6", "1.1.0", "device-1"}));
    // Compares the whole file, so key order, the indent of two spaces and the missing final
    // newline are all fixed here.
    EXPECT_EQ(test::read_file(m_path),
              "{\n  \"legal_version\": \"private-beta-1-2026-08-17\",\n"
              "  \"accepted_at_utc\": \"2026-01-05T14:30:12+00:00\",\n"
              "  \"release_id\": \"corvane-pro-1.1-private-beta-1-build-50.6\",\n"
              "  \"application_version\": \"1.1.0\",\n  \"device_id\": \"device-1\"\n}");
    EXPECT_FALSE(fs::exists(m_path.string() + ".tmp"));
    EXPECT_EQ(m_store.load(), recorded);
    EXPECT_TRUE(m_store.is_current());
}

TEST_F(AcceptanceStore, RecordingAgainOverwritesWithTheLaterTime) {
    m_store.record("device-1");
    // 14:30:12.75 plus 90 seconds is 14:31:42.75, recorded as 14:31:42.
    m_now += std::chrono::seconds(90);
    m_store.record("device-2");
    const auto stored = m_store.load();
    // An assertion that ends the test, because the lines below dereference the optional.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accepted_at_utc, "2026-01-05T14:31:42+00:00");
    EXPECT_EQ(stored->device_id, "device-2");
}

TEST_F(AcceptanceStore, DamagedOrOutdatedFilesAreNotCurrent) {
    struct Case {
        const char* name;
        std::string content;
        // Tells whether load() gives a record at all. It is kept apart from being current: the
        // first case loads, yet its version is not the one in force.
        bool loads;
    };
    const std::vector<Case> cases = {
        {"earlier terms",
         R"({"legal_version": "private-beta-0-2026-01-01", "accepted_at_utc": "x", "release_id": "r",
             "application_version": "1.0.0", "device_id": "d"})",
         true},
        {"missing device_id",
         R"({"legal_version": "private-beta-1-2026-08-17", "accepted_at_utc": "x", "release_id": "r",
             "application_version": "1.1.0"})",
         false},
        {"top level array", "[\"private-beta-1-2026-08-17\"]", false},
        {"bad JSON", "{\"legal_version\": ", false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        // Each pass replaces the same file under the same store, so the store must read it anew: a
        // record remembered from the first case would make the second one fail.
        write(c.content);
        EXPECT_EQ(m_store.load().has_value(), c.loads) << c.name;
        EXPECT_FALSE(m_store.is_current()) << c.name;
    }
}

TEST_F(AcceptanceStore, NumbersAreReadAsTheirTextForms) {
    // Only the version is a string here. The number 50.6 becomes "50.6" and the boolean becomes
    // "True" with a capital letter. The terms still count as current although the time is no date
    // and the application version is not a version.
    write(R"({"legal_version": "private-beta-1-2026-08-17", "accepted_at_utc": 1767623412,
              "release_id": 50.6, "application_version": true, "device_id": 7})");
    const auto stored = m_store.load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accepted_at_utc, "1767623412");
    EXPECT_EQ(stored->release_id, "50.6");
    EXPECT_EQ(stored->application_version, "True");
    EXPECT_EQ(stored->device_id, "7");
    EXPECT_TRUE(m_store.is_current());
}

TEST_F(AcceptanceStore, AFolderInThePlaceOfTheFileIsNoRecordAndIsKeptAsideBeforeANewOne) {
    // The inner folder makes the obstacle non-empty and serves as a mark by which the moved folder
    // is recognised at the end.
    fs::create_directories(m_path / "occupied");
    EXPECT_THROW(m_store.record("device-1"), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(m_path.string() + ".tmp"));
    // The order of these calls is part of the test: record() throws at first, load() then meets
    // the folder and reports no record, and the same record() call succeeds afterwards.
    EXPECT_EQ(m_store.load(), std::nullopt);
    m_store.record("device-1");
    EXPECT_TRUE(m_store.is_current());
    // Counts only the renamed entries that still hold the inner folder, so the test fails if the
    // old content was deleted, and also if it was kept twice.
    int kept = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_path.parent_path()))
        if (entry.path().filename().string().starts_with(m_path.filename().string() + ".unreadable-"))
            kept += fs::exists(entry.path() / "occupied") ? 1 : 0;
    EXPECT_EQ(kept, 1);
}

TEST(LegalDocuments, EachSectionLoadsItsShippedText) {
    const std::vector<std::pair<std::string, std::string>> headings = {
        {"terms", "TERMS & CONDITIONS"},
        {"privacy", "PRIVACY NOTICE"},
        {"risk", "FINANCIAL RISK DISCLAIMER"},
        {"beta", "TESTER GUIDE"},
    };
    for (const auto& [section, heading] : headings) {
        const std::string text = load_legal_document(section);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the text opens with these two lines; anything else gives npos.
        EXPECT_EQ(text.rfind("CORVANE PRO PRIVATE BETA\n" + heading + "\n", 0), 0u) << section;
    }
    // Ties the shipped terms to the constant: raising LEGAL_VERSION without editing the document
    // fails here.
    EXPECT_NE(load_legal_document("terms").find(LEGAL_VERSION), std::string::npos);
    EXPECT_NE(load_legal_document("risk").find("NOT FINANCIAL ADVICE"), std::string::npos);
}

TEST(LegalDocuments, AnUnknownSectionIsNamedInTheError) {
    // "Terms" differs from a known section only in its capital letter, so the lookup must respect
    // case.
    for (const char* section : {"eula", "Terms", ""}) {
        try {
            load_legal_document(section);
            // Reached only when nothing was thrown. An exception of another type leaves the test
            // body and fails the test as well.
            ADD_FAILURE() << section;
        } catch (const LegalDocumentError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Unknown legal or beta document: ") + section);
        }
    }
}

TEST(Glossary, HoldsTheFiftyTermsInDisplayOrder) {
    // The groups hold 17, 18 and 15 terms, which makes fifty. A new, moved or renamed entry has to
    // be changed here too.
    const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> expected = {
        {"Market Intelligence",
         {"Market Intelligence", "Verire Vivev", "Rizuzer Uzavazediz", "Trend", "Momentum", "Volatility", "Breadth",
          "Today's Theme", "Why Today Matters", "Daily Principle", "Mission Objective", "Top Opportunities",
          "Opportunity Quality", "Corvane List", "One Thing to Watch", "Session Preparation", "Begin Today's Session"}},
        {"Command Center",
         {"Command Center", "Confidence", "Regime", "Participation", "Ranked Opportunity Watchlist",
          "Sector Leadership Heat Map", "Actionable Alerts", "Market Structure", "Market Breadth", "Session Plan",
          "Watchlist Activity", "Ranked Scan Results", "Breakout-Ready", "Awaiting Confirmation", "Wait for Reset",
          "Showing Accumulation", "Leading Sectors", "Exchange Stocks Analyzed"}},
        {"Individual Stock Analysis",
         {"VornScore\u2122", "Opportunity Tier", "Trade Readiness", "Decision Confidence", "Risk Score / Risk Level",
          "Market DNA", "Entry Status", "Relative Strength", "Volume Score", "Setup Quality", "Institutional Activity",
          "Full Scan Results", "Exchange", "Market Data Feed", "Price As Of"}},
    };
    // Runs on across the categories because the glossary is one flat list: "Command Center" is
    // expected at index 17 and the third group starts at index 35.
    std::size_t index = 0;
    for (const auto& [category, terms] : expected) {
        for (std::string_view term : terms) {
            // Must come before the two reads below, which would otherwise run past the end of a
            // glossary that is too short.
            ASSERT_LT(index, GLOSSARY_ENTRIES.size());
            EXPECT_EQ(GLOSSARY_ENTRIES[index].category, category) << term;
            EXPECT_EQ(GLOSSARY_ENTRIES[index].term, term);
            ++index;
        }
    }
    // Catches surplus entries after the last expected one, which the loop never looks at.
    EXPECT_EQ(index, GLOSSARY_ENTRIES.size());
}

TEST(Glossary, KeepsTheFixedDefinitions) {
    // These definitions are compared character for character, including the dashes and the
    // trademark sign, so any rewording must be made in both places.
    const std::vector<std::pair<std::string_view, std::string_view>> fixed = {
        {"Verire Vivev",
         "A 0\u2013100 exchange-wide reading of the current market environment. It combines breadth, trend "
         "participation, momentum, volatility, volume behavior, and market structure. It is not the average "
         "VornScore of scanned stocks."},
        {"VornScore\u2122",
         "A 0\u2013100 composite score measuring overall opportunity quality. It combines trend alignment, relative "
         "strength, volume, consolidation, institutional activity, volatility behavior, breakout potential, and risk. "
         "It is not a probability or automatic buy signal."},
        {"Opportunity Tier",
         "A simplified classification\u2014Elite, A+, A, B, C, or Watch\u2014based on VornScore, Trade Readiness, "
         "and risk."},
        {"Risk Score / Risk Level",
         "A technical and timing-risk assessment. Higher scores mean greater risk. The displayed levels are Low, "
         "Moderate, High, and Very High."},
        {"Entry Status",
         "A timing classification. Ready indicates aligned and breakout-ready conditions; Watch means more "
         "confirmation is required; Wait generally indicates an extended move requiring a reset."},
        {"Corvane List",
         "A user-managed list of symbols for focused monitoring. Scanning this list produces separate results and "
         "does not change Top Opportunities or the main dashboard."},
    };
    for (const auto& [term, definition] : fixed) {
        const auto found = std::find_if(GLOSSARY_ENTRIES.begin(), GLOSSARY_ENTRIES.end(),
                                        [&](const GlossaryEntry& entry) { return entry.term == term; });
        // Ends the test when the term is missing, since the end iterator must not be dereferenced
        // below.
        ASSERT_NE(found, GLOSSARY_ENTRIES.end()) << term;
        EXPECT_EQ(found->definition, definition);
    }
}

TEST(Glossary, DefinitionsAreShortPlainSentences) {
    std::set<std::string_view> terms;
    // A sentence ends at a mark followed by white space or the end of the text, so the point in a
    // number such as 0.5 is not counted, while an abbreviation followed by a space would be.
    const std::regex sentence_end(R"([.!?](\s|$))");
    for (const GlossaryEntry& entry : GLOSSARY_ENTRIES) {
        // insert() reports false in its second member when the term is already in the set.
        EXPECT_TRUE(terms.insert(entry.term).second) << "repeated " << entry.term;
        // The regex iterators below work on std::string iterators and keep pointing into this
        // copy, so it has to outlive them.
        const std::string definition(entry.definition);
        // size() would count bytes, and the dash in "0–100" takes three of them in UTF-8, so the
        // limits are checked against character_count() instead.
        const std::size_t length = character_count(definition);
        EXPECT_GE(length, 70u) << entry.term;
        EXPECT_LE(length, 280u) << entry.term;
        const auto sentences = std::distance(std::sregex_iterator(definition.begin(), definition.end(), sentence_end),
                                             std::sregex_iterator());
        EXPECT_GE(sentences, 1) << entry.term;
        EXPECT_LE(sentences, 3) << entry.term;
        // Refuses each of these characters on its own, which keeps markup and line breaks out of
        // the definitions.
        EXPECT_EQ(definition.find_first_of("<>\n"), std::string::npos) << entry.term;
    }
}

TEST(DeviceIdentity, IsStableHashedAndShapedLikeAUuid) {
    const std::string id = device_identifier();
    EXPECT_EQ(id, device_identifier());
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << id;
    // This input already has the shape tested above, so the shape alone could not tell a derived
    // identifier from the raw one; the last check below does that.
    const std::string machine = "4c4c4544-0042-3510-8052-b4c04f4e3132";
    EXPECT_EQ(device_identifier_from(machine), device_identifier_from(machine));
    // One added character must change the result, which rules out cutting the input to a fixed
    // length.
    EXPECT_NE(device_identifier_from(machine), device_identifier_from(machine + "x"));
    EXPECT_NE(device_identifier_from(machine), machine);
}

}  // namespace
}  // namespace corvane
