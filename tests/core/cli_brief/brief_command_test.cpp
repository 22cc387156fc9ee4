// corvane-cli brief, run as a process: the document it writes, the briefing it prints, and
// the exit statuses of validation failures and wrong arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/models/morning_document.h"
#include "support/morning_fixtures.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Holds one finished run: status is the exit code, or -1 if the shell did not exit normally, and
// out and err are the captured streams in full.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

class BriefCommand : public ::testing::Test {
protected:
    // The arguments are pasted into the shell command as they stand, so a caller quotes its own
    // paths, and an empty string runs brief with no operands. Both streams go to fixed files that
    // the next run overwrites, which is why the result carries their text and not their paths.
    CliRun run(const std::string& arguments) {
        const char* cli = std::getenv("CORVANE_CLI");
        // ADD_FAILURE marks the test as failed without leaving the function, so the command below
        // still needs a fallback name.
        if (cli == nullptr) ADD_FAILURE() << "CORVANE_CLI is not set";
        const std::string command = std::string("\"") + (cli ? cli : "corvane-cli") + "\" brief " + arguments + " >\"" +
                                    (dir / "out.txt").string() + "\" 2>\"" + (dir / "err.txt").string() + "\"";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(dir / "out.txt"),
                test::read_file(dir / "err.txt")};
    }
    fs::path payload_file(const Json& payload) {
        const fs::path path = dir / "payload.json";
        test::write_file(path, dump_json(payload));
        return path;
    }

    test::TempDir dir;
};

TEST_F(BriefCommand, WritesTheDocumentAndPrintsTheBriefing) {
    const fs::path out = dir / "brief.json";
    const CliRun result =
        run("\"" + payload_file(test::nasdaq_example_payload()).string() + "\" --out \"" + out.string() + "\"");
    ASSERT_EQ(result.status, 0) << result.err;
    Json payload = test::nasdaq_example_payload();
    // The expected document is built in this process by the same engine, so this checks that the
    // command writes that text byte for byte; it does not pin the figures themselves.
    EXPECT_EQ(test::read_file(out), morning_document_text(MorningIntelligenceEngine().build(payload)));
    const std::string expected =
        "Morning Intelligence \u2014 NASDAQ\n"
        "Friday, July 17, 2026  \u2022  6:42 AM ET\n"
        "Stocks analyzed: 3,000 of 3,400\n"
        "Market regime: Transition\n"
        "Market Pulse (Verire Vivev\u2122) 54 (Defensive, Stable)\n"
        "Trading Confidence (Rizuzer Uzavazediz\u2122) 54 (Low)\n"
        "Today's theme: Technology leadership in a transition tape; 1 actionable setups favor patience and "
        "confirmation.\n"
        "\n"
        "Top opportunities:\n"
        "  1. AAA  \u2022  VornScore\u2122 90  \u2022  readiness 70  \u2022  Watch  \u2022  tier B\n"
        "  2. BBB  \u2022  VornScore\u2122 80  \u2022  readiness 70  \u2022  Watch  \u2022  tier B\n"
        "  3. CCC  \u2022  VornScore\u2122 70  \u2022  readiness 70  \u2022  Watch  \u2022  tier B\n"
        "\n"
        "Sector leaders:\n"
        "  1. Technology  \u2022  relative strength 88  \u2022  breadth 70%  \u2022  Leading\n"
        "  2. Health Care  \u2022  relative strength 74  \u2022  breadth 60%  \u2022  Improving\n"
        "  3. Financials  \u2022  relative strength 62  \u2022  breadth 55%  \u2022  Lagging\n"
        "\n"
        "Document written to " +
        out.string() + "\n";
    EXPECT_EQ(result.out, expected);
}

TEST_F(BriefCommand, DefaultsToThePerUserDocument) {
    const CliRun result = run("\"" + payload_file(test::nasdaq_example_payload()).string() + "\"");
    ASSERT_EQ(result.status, 0) << result.err;
    // The child inherits XDG_DATA_HOME from this process, so whoever starts the tests has to set
    // it. The null check must stay ahead of fs::path(data_home), which cannot take a null pointer.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data_home, nullptr);
    EXPECT_TRUE(fs::exists(fs::path(data_home) / "Corvane Pro" / "data" / MORNING_DOCUMENT_FILE_NAME));
}

TEST_F(BriefCommand, FailuresPrintTheProviderMessage) {
    const CliRun missing =
        run("\"" + (dir / "absent.json").string() + "\" --out \"" + (dir / "x.json").string() + "\"");
    EXPECT_EQ(missing.status, 1);
    // With position 0, rfind can match at the very start alone, so this is a prefix test; the
    // reason after the colon is left open.
    EXPECT_EQ(missing.err.rfind("Unable to read VornCore input: ", 0), 0U) << missing.err;
    EXPECT_FALSE(fs::exists(dir / "x.json"));

    const CliRun usage = run("");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage: corvane-cli brief PAYLOAD [--out FILE]"), std::string::npos);
    // This test creates no a.json, yet the status is 2 and not the 1 of an unreadable payload: a
    // second operand, or --out without a value, counts as wrong usage.
    EXPECT_EQ(run("a.json b.json").status, 2);
    EXPECT_EQ(run("a.json --out").status, 2);
}

}  // namespace
}  // namespace corvane
