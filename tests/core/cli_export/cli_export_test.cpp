/*
 * Runs the built command's export subcommand through the shell and checks its exit status, its two
 * output streams and the files it leaves. A test writes a small JSON payload into its temporary
 * folder, passes the path to run(), then takes the export folder's name from stdout and inspects
 * the files there. XDG_DATA_HOME points into that same folder, so exports land where the test can
 * find them and vanish from the user's own data. Output goes through two fixed file names, so runs
 * within one test have to follow one another.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "corvane_pro/utils/json_io.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// status is the exit code, or -1 when the child did not exit normally, for example after a signal.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

class CliExport : public ::testing::Test {
protected:
    // Has to stay ahead of m_xdg, whose initializer builds its path from it.
    test::TempDir m_dir;
    test::ScopedEnv m_xdg{"XDG_DATA_HOME", (m_dir / "xdg").string()};

    // The argument text is pasted into the shell command unchanged, so callers put single quotes
    // around paths themselves. Each run overwrites out.txt and err.txt, and both are read before
    // returning.
    CliResult run(const std::string& arguments) {
        const std::string command = std::string("'") + CORVANE_CLI_PATH + "' export " + arguments + " >'" +
                                    (m_dir / "out.txt").string() + "' 2>'" + (m_dir / "err.txt").string() + "'";
        // std::system gives a wait status, not an exit code: an exit with 2 has to be unpacked by
        // WEXITSTATUS, which is meaningful just when WIFEXITED holds.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(m_dir / "out.txt"),
                test::read_file(m_dir / "err.txt")};
    }

    // Uses one fixed name, so a second call in the same test replaces the earlier payload.
    fs::path payload_file(const Json& payload) {
        const fs::path path = m_dir / "payload.json";
        test::write_file(path, dump_json(payload));
        return path;
    }

    // Holds one row per status, so a `ready` view must keep AAA and drop BBB; an export that
    // ignored the view would show both.
    static Json full_payload() {
        Json payload = Json::object();
        payload["market"] = {{"name", "NASDAQ + NYSE"}};
        payload["scanner_results"] = Json::array(
            {{{"symbol", "AAA"}, {"entry_status", "Ready"}}, {{"symbol", "BBB"}, {"entry_status", "Watch"}}});
        return payload;
    }

    // The one file in `folder` with the given extension.
    static fs::path only_file(const fs::path& folder, const std::string& extension) {
        // Stays empty when nothing matches, which callers use to assert that a kind of file is
        // absent. With two matches the expectation fails and the last one visited is returned.
        fs::path found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == extension) {
                EXPECT_TRUE(found.empty()) << "two " << extension << " files";
                found = entry.path();
            }
        return found;
    }
};

TEST_F(CliExport, WritesAnActivityViewAndPrintsTheFolder) {
    const CliResult result = run("'" + payload_file(full_payload()).string() + "' --view ready");
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_FALSE(result.out.empty());
    // Drops the newline after the printed path. The assertion before it matters: on empty output,
    // size() - 1 would wrap around.
    const fs::path folder = result.out.substr(0, result.out.size() - 1);
    // Two parent steps lead from the export folder to the tree's root, so one level lies between
    // them.
    EXPECT_EQ(folder.parent_path().parent_path(), m_dir / "xdg" / "Corvane Pro" / "Scan Exports");
    const fs::path csv = only_file(folder, ".csv");
    EXPECT_EQ(csv.filename().string().rfind("CorvanePro_NASDAQ_+_NYSE_", 0), 0u);
    const std::string text = test::read_file(csv);
    // The leading line break and trailing comma tie the match to the first cell of a row below the
    // header, and also check for CRLF line ends.
    EXPECT_NE(text.find("\r\nAAA,"), std::string::npos);
    EXPECT_EQ(text.find("BBB"), std::string::npos);
    EXPECT_FALSE(only_file(folder, ".xlsx").empty());
}

TEST_F(CliExport, ACorvaneListPayloadGoesToItsOwnTreeAndNoCsvSkipsTheCsv) {
    Json payload = full_payload();
    // This one field moves the export to another tree and gives its files another name prefix; the
    // rows are the same as before.
    payload["scan_type"] = "portfolio_favorites";
    const CliResult result = run("'" + payload_file(payload).string() + "' --no-csv");
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path folder = result.out.substr(0, result.out.size() - 1);
    EXPECT_EQ(folder.parent_path().parent_path(), m_dir / "xdg" / "Corvane Pro" / "Corvane List Exports");
    EXPECT_TRUE(only_file(folder, ".csv").empty());
    EXPECT_EQ(only_file(folder, ".xlsx").filename().string().rfind("CorvanePro_Corvane_List_", 0), 0u);
}

TEST_F(CliExport, ReportsBadCallsWithoutWriting) {
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const std::string payload = "'" + payload_file(full_payload()).string() + "'";
    // View keys are case-sensitive: `ready` works in the first test while `Ready` is refused. That
    // refusal gives 1, as an unreadable payload does, whereas missing or unknown options give 2.
    const std::vector<Case> cases = {
        {payload + " --view Ready", 1, "Unknown Watchlist Activity view: Ready"},
        {payload + " --view", 2, "--view needs a view key"},
        {payload + " --csv", 2, "unknown option --csv"},
        {"", 2, "usage: corvane-cli export PAYLOAD"},
        {"'" + (m_dir / "missing.json").string() + "'", 1, "missing.json"},
    };
    for (const Case& c : cases) {
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << c.arguments;
    }
    // Checked once after the loop, because the cases share one data folder and none may have
    // created the export tree.
    EXPECT_FALSE(fs::exists(m_dir / "xdg" / "Corvane Pro" / "Scan Exports"));
}

}  // namespace
}  // namespace corvane
