/*
 * Runs the changes command as a child process on two scan payloads and compares its exit status,
 * output and error text. The fixture holds an earlier and a later payload that differ in a known
 * way; the tests write them to a temporary folder, either as files named on the command line or as
 * the saved scans of a market under XDG_DATA_HOME. Text, CSV and JSON output are each expected to
 * report two changes. Calls that leave nothing to compare must end with status 2 and a message on
 * stderr.
 */
#include <gtest/gtest.h>

#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/utils/json_io.h"
#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A row with every stored-score field, so that the command keeps the hand-written figures.
Json row(const std::string& symbol, int score, const std::string& tier, const std::string& entry) {
    // Scoring has to come first: the three assignments below then replace whatever the engine
    // worked out, while the other fields stay as it left them.
    Json scored = OpportunityIntelligenceEngine().ensure_scored(
        Json{{"symbol", symbol}, {"setup_quality", 50}, {"price_series", Json::array({10.0, 10.5, 11.0})}});
    scored["vorn_score"] = score;
    scored["opportunity_tier"] = tier;
    scored["entry_status"] = entry;
    return scored;
}

class CliChanges : public ::testing::Test {
protected:
    test::TempDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialised in declaration
    // order.
    test::ScopedEnv m_xdg{"XDG_DATA_HOME", (m_dir / "xdg").string()};

    test::CliResult run(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{"changes"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test::run_cli(CORVANE_CLI_PATH, all, m_dir.path());
    }

    fs::path write(const std::string& name, const Json& payload) {
        const fs::path path = m_dir / name;
        test::write_file(path, dump_json(payload));
        return path;
    }

    static Json payload(const std::string& generated_at, Json rows) {
        return {{"generated_at", generated_at}, {"scanner_results", std::move(rows)}};
    }

    // AAA goes from 75, tier B, Watch to 81, tier A, Ready, which counts twice: once as a new
    // Ready and once as an upgrade. BBB drops from 82 to 80 but keeps tier A and Ready, so it gets
    // no line in the expected output.
    Json m_before = payload("2027-01-02T16:57:12-05:00", {row("AAA", 75, "B", "Watch"), row("BBB", 82, "A", "Ready")});
    Json m_after = payload("2027-01-03T08:45:00-05:00", {row("AAA", 81, "A", "Ready"), row("BBB", 80, "A", "Ready")});
};

TEST_F(CliChanges, TwoFilesPrintTheSummaryAndOneLinePerChange) {
    const test::CliResult result = run({write("old.json", m_before).string(), write("new.json", m_after).string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "1 new Ready, 1 upgrade since Jan 02, 2027 04:57:12 PM ET\n"
              "Entered Ready      AAA    Tier B \u2192 A, VornScore 81\n"
              "Entered Top Tiers  AAA    Tier B \u2192 A, VornScore 81\n");
}

TEST_F(CliChanges, CsvAndJsonCarryTheSameChanges) {
    const std::string old_file = write("old.json", m_before).string();
    const std::string new_file = write("new.json", m_after).string();
    const test::CliResult csv = run({old_file, new_file, "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The Detail text contains a comma, so its CSV field is expected in quotes.
    EXPECT_EQ(csv.out,
              "Change,Symbol,VornScore,Previous VornScore,Tier,Previous Tier,Detail\n"
              "Entered Ready,AAA,81,75,A,B,\"Tier B \u2192 A, VornScore 81\"\n"
              "Entered Top Tiers,AAA,81,75,A,B,\"Tier B \u2192 A, VornScore 81\"\n");
    const test::CliResult json = run({old_file, new_file, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json document = parse_json(json.out);
    ASSERT_EQ(document["changes"].size(), 2U);
    EXPECT_EQ(document["changes"][1]["kind"], "Entered Top Tiers");
    EXPECT_EQ(document["previous_generated_at"], "2027-01-02T16:57:12-05:00");
}

TEST_F(CliChanges, TheSavedScansOfAMarketAreTheFileAndItsPreviousCopy) {
    fs::create_directories(m_dir / "xdg" / "Corvane Pro" / "data");
    write("xdg/Corvane Pro/data/vorncore.nyse.previous.json", m_before);
    write("xdg/Corvane Pro/data/vorncore.nyse.live.json", m_after);
    const test::CliResult result = run({"--market", "NYSE"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Cuts the output at its first line break, so the summary alone is compared here.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "1 new Ready, 1 upgrade since Jan 02, 2027 04:57:12 PM ET");
}

TEST_F(CliChanges, BadCallsAndUnreadablePayloadsExitWithTwo) {
    const std::string good = write("good.json", m_after).string();
    // Valid JSON, but a bare string: it parses and then fails as a payload, whereas the misplaced
    // comma in stray.json already fails in the parser.
    const std::string broken = write("broken.json", Json("x")).string();
    test::write_file(m_dir / "stray.json", "{\"scanner_results\": [,]}");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is a fragment to look for in stderr. The last case relies on the fixture's own
    // XDG_DATA_HOME, where this test has saved no NASDAQ scan.
    const std::vector<Case> cases{
        {{good}, "give two payload files"},
        {{good, good, "--format", "xml"}, "--format needs text, json or csv"},
        {{"--market", "LSE"}, "--market needs NASDAQ"},
        {{good, broken}, "does not hold a scan payload"},
        {{good, (m_dir / "stray.json").string()}, "stray.json"},
        {{good, (m_dir / "missing.json").string()}, "missing.json"},
        {{"--market", "NASDAQ"}, "Changes need two saved scans"},
    };
    for (const Case& c : cases) {
        const test::CliResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace corvane
