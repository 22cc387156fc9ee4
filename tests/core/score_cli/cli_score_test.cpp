// Runs the built corvane-cli on files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "corvane_pro/engine/payload_scoring.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Holds the exit code, or -1 when the program did not exit normally, together with everything it
// wrote to its two output streams.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so every test has its own temporary folder
// and files of the same name cannot collide between tests.
class CliScore : public ::testing::Test {
protected:
    // Runs the program through the shell with both streams redirected to files in the test's
    // folder, then reads those files back. The arguments reach the shell unchanged, so callers
    // must put single quotes around paths. A second run in the same test overwrites the captured
    // files, but the earlier CliRun keeps its own strings.
    CliRun run(const std::string& arguments, const std::string& stdin_file = "") {
        const char* cli = std::getenv("CORVANE_CLI");
        // A fatal assertion cannot be used in a function that returns a value. An unset variable
        // is therefore recorded as a failure and the run goes on with the name looked up on the
        // PATH.
        EXPECT_NE(cli, nullptr);
        const std::string out = (dir / "stdout.txt").string();
        const std::string err = (dir / "stderr.txt").string();
        std::string command =
            "'" + std::string(cli ? cli : "corvane-cli") + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
        if (!stdin_file.empty()) command += " <'" + stdin_file + "'";
        const int raw = std::system(command.c_str());
        // The value from std::system is a wait status, not an exit code, and has to be unpacked
        // before it can be compared with 0 or 2.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(out), test::read_file(err)};
    }

    // Returns the full path as text, ready to be quoted into a command line.
    std::string write(const std::string& name, const std::string& text) {
        test::write_file(dir / name, text);
        return (dir / name).string();
    }

    test::TempDir dir;
};

const char* const ROWS = R"([
  {"symbol": "AAA", "price": 22.5, "relative_strength": 78, "volume_score": 72, "trend_score": 81,
   "setup_quality": 74, "extended": false, "breakout_ready": true, "institutional_accumulation": true,
   "price_series": [20.0, 20.4, 20.1, 20.8, 21.2, 20.9, 21.5, 21.3, 21.8, 21.6, 22.0, 21.9, 22.1, 22.0,
                    22.3, 22.2, 22.4, 22.5],
   "timeframes": {"daily": 81, "four_hour": 76, "one_hour": 70}, "name": "Caf\u00e9"},
  {"symbol": "BBB", "setup_quality": 40, "price_series": [5, 5.1, 5.2]}
])";

// Works out the expected text with the linked library instead of a stored copy. The tests then
// check that the program agrees with the library, and they keep holding when the scoring itself
// changes.
std::string library_form(const std::string& text, bool force = false) {
    const OpportunityIntelligenceEngine engine;
    return dump_json(score_payload_rows(parse_json(text), engine, {force}));
}

TEST_F(CliScore, WritesTheLibrarysFieldsToStandardOutput) {
    const std::string input = write("rows.json", ROWS);
    const CliRun result = run("score '" + input + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    // Standard output gets one newline after the document; the file written by --out does not.
    EXPECT_EQ(result.out, library_form(ROWS) + "\n");
    // Letters outside ASCII are written back as escapes, so the output does not depend on the
    // terminal's encoding.
    EXPECT_NE(result.out.find("\"name\": \"Caf\\u00e9\""), std::string::npos);
    EXPECT_EQ(result.err, "");
}

TEST_F(CliScore, ReadsStandardInputAndWritesTheOutFile) {
    const std::string input = write("rows.json", ROWS);
    const std::string output = (dir / "scored.json").string();
    const CliRun result = run("score --out '" + output + "'", input);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(test::read_file(output), library_form(ROWS));  // the payload files' form: no final newline
    // The temporary file beside the output must be gone once the command has succeeded.
    EXPECT_FALSE(std::filesystem::exists(output + ".tmp"));
}

TEST_F(CliScore, ForceRescoresStoredRows) {
    const OpportunityIntelligenceEngine engine;
    Json stored = Json::array({engine.ensure_scored(parse_json(ROWS)[0])});
    // The row is already scored, and 3 is planted as a value that scoring would not give. Seeing 3
    // again proves that the stored score was kept, while 79 proves that --force worked it out
    // anew.
    stored[0]["vorn_score"] = 3;
    const std::string input = write("stored.json", dump_json(stored));
    EXPECT_EQ(parse_json(run("score '" + input + "'").out)[0]["vorn_score"], 3);
    EXPECT_EQ(parse_json(run("score --force '" + input + "'").out)[0]["vorn_score"], 79);
}

TEST_F(CliScore, BadInputGivesOneLineAndStatus2AndWritesNothing) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Rows are counted from 1 in messages, so the second element is "row 2". The first row is
    // valid, which shows that one bad row stops the whole document. An empty error means that the
    // wording is not compared, only the status, the single line and the absence of output.
    const std::vector<Case> cases = {
        {R"([{"symbol": "AAA"}, {"symbol": "BAD", "relative_strength": null}])",
         "corvane-cli score: row 2 (BAD): cannot read \"relative_strength\" as a number: null\n"},
        {"[{\"symbol\": ", ""},
        {"\"text\"",
         "corvane-cli score: expected a VornCore payload (a JSON object) or a JSON array of scanner rows\n"},
    };
    for (const Case& c : cases) {
        const std::string input = write("bad.json", c.text);
        const std::string output = (dir / "never.json").string();
        const CliRun result = run("score '" + input + "' --out '" + output + "'");
        EXPECT_EQ(result.status, 2) << c.text;
        if (!c.error.empty()) {
            EXPECT_EQ(result.err, c.error);
        }
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.text;
        EXPECT_EQ(result.out, "");
    }
    const CliRun missing = run("score '" + (dir / "missing.json").string() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.json"), std::string::npos);
    // An unknown option ends with the same status as bad input.
    EXPECT_EQ(run("score --colour").status, 2);
}

TEST_F(CliScore, NumbersTheEnginesCannotUseNameTheRowAndTheKeyAndExit2) {
    std::string huge_series;
    // Each 1e308 fits in a double, but the sum of two already exceeds the largest one, about
    // 1.8e308. The series therefore parses and fails only when it is scored, unlike 1e400, which
    // the parser itself refuses.
    for (int i = 0; i < 20; ++i) huge_series += std::string(i ? ", " : "") + "1e308";
    struct Case {
        std::string text;
        std::string error;  // after the input file's path is put in for {file}
    };
    // The column is that of the number's last character: in the last case 1e400 fills columns 12
    // to 16, and 16 is reported. A number refused while parsing is placed by row and key without
    // the symbol, whereas a failure in scoring can name the symbol as well.
    const std::vector<Case> cases = {
        {"[{\"symbol\": \"AAA\"},\n {\"symbol\": \"BBB\", \"price\": 1e400}]",
         "row 2: cannot read \"price\": number overflow parsing '1e400' (line 2, column 33 of {file})"},
        {"{\"market\": {}, \"scanner_results\": [{\"symbol\": \"AAA\", \"timeframes\": {\"daily\": -1e999}}]}",
         "row 1: cannot read \"timeframes.daily\": number overflow parsing '-1e999' (line 1, column 83 of {file})"},
        {"[{\"symbol\": \"AAA\", \"setup_quality\": 60, \"price_series\": [" + huge_series + "]}]",
         "row 1 (AAA): the value of \"price_series\" cannot be scored: cannot round a value that is not a number"},
        {"{\"market\": 1e400}", "Invalid JSON in {file} at line 1, column 16: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        const std::string input = write("numbers.json", c.text);
        const CliRun result = run("score '" + input + "'");
        EXPECT_EQ(result.status, 2) << c.text;
        EXPECT_EQ(result.err, "corvane-cli score: " + replace_all(c.error, "{file}", input) + "\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CliScore, ADirectoryAsInputIsNamedAsOne) {
    const CliRun result = run("score '" + dir.path().string() + "'");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "corvane-cli score: Cannot read " + dir.path().string() + ": it is a directory, not a file\n");
}

// Nothing but a regular file is read: a pipe would wait for a writer forever and a device or a
// huge file would be held whole in memory.
TEST_F(CliScore, AnInputThatIsNoOrdinaryFileIsRefusedAtOnce) {
    const std::filesystem::path pipe = dir / "pipe.json";
    // Nobody opens the other end of this pipe, so a program that simply opened it for reading
    // would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path loop = dir / "loop.json";
    // The link points to itself, so following it never reaches a file.
    std::filesystem::create_symlink(loop, loop);
    const std::filesystem::path huge = dir / "huge.json";
    // The file has to exist before it can be resized. Growing it to one byte over the limit writes
    // no data, so the test need not produce half a gigabyte itself.
    write("huge.json", "[");
    std::filesystem::resize_file(huge, DOCUMENT_FILE_LIMIT + 1);
    const struct {
        std::string input;
        std::string reason;
    } cases[] = {
        {pipe.string(), "it is a named pipe (FIFO), not a file"},
        {"/dev/zero", "it is a character device, not a file"},
        {loop.string(), "it is a loop of symbolic links"},
        {huge.string(), "it is larger than the 512 MB such a file may hold"},
    };
    for (const auto& c : cases) {
        const CliRun result = run("score '" + c.input + "'");
        EXPECT_EQ(result.status, 2) << c.input;
        EXPECT_EQ(result.err, "corvane-cli score: Cannot read " + c.input + ": " + c.reason + "\n");
    }
}

// A huge field quoted in a message is cut to its start and its length.
TEST_F(CliScore, AHugeFieldIsEchoedByItsStartAndLength) {
    // The message keeps the first 40 characters and gives the full length. For the number that is
    // the 1 and 39 zeros, and its length is 1 + 10,000,000 + 5 for "e9999", which makes
    // 10,000,006.
    const std::string huge(10'000'000, 'A');
    const struct {
        std::string text;
        std::string echoed;
    } cases[] = {
        {"[{\"symbol\": \"" + huge + "\", \"setup_quality\": \"x\"}]",
         "row 1 (" + std::string(40, 'A') + "\u2026 (10,000,000 characters)): "},
        {"[{\"symbol\": \"AAA\", \"setup_quality\": 1" + std::string(10'000'000, '0') + "e9999}]",
         "number overflow parsing '1" + std::string(39, '0') + "\u2026 (10,000,006 characters)'"},
    };
    for (const auto& c : cases) {
        const CliRun result = run("score '" + write("huge.json", c.text) + "'");
        EXPECT_EQ(result.status, 2);
        // The bound covers the whole message, so the huge text cannot slip in at some other place
        // either.
        EXPECT_LT(result.err.size(), 400U);
        EXPECT_NE(result.err.find(c.echoed), std::string::npos) << result.err;
    }
}

// Whatever a message quotes, stderr never shows a credential-looking value.
TEST_F(CliScore, CredentialLookingValuesAreMaskedOnStandardError) {
    // The file does not exist, so the error has to quote its path, and the path contains something
    // shaped like a key with its value. The key name stays readable and only the value is
    // replaced.
    const std::string missing = (dir / "APCA_API_SECRET_KEY=hunter2-value").string();
    const CliRun result = run("score '" + missing + "'");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.find("hunter2-value"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("APCA_API_SECRET_KEY=[REDACTED]"), std::string::npos) << result.err;
}

TEST_F(CliScore, HelpDocumentsTheCommand) {
    const CliRun overview = run("--help");
    // Help that was asked for is a success and belongs on standard output, unlike the usage errors
    // above.
    EXPECT_EQ(overview.status, 0);
    EXPECT_NE(overview.out.find("score"), std::string::npos);
    const CliRun help = run("score --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: corvane-cli score [FILE] [--out FILE] [--force]"), std::string::npos);
}

}  // namespace
}  // namespace corvane
