// corvane-cli diagnostics as support runs it: the package holds no saved or exported key,
// whatever the logs quoted, and a vault that cannot be read still gives a package.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/services/diagnostics.h"
#include "corvane_pro/utils/paths.h"
#include "support/cli_process.h"
#include "support/core_application.h"
#include "support/temp_dir.h"
#include "support/zip_reader.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The test fills the vault itself; QtKeychain needs an application object for that.
const auto* const qt_application = ::testing::AddGlobalTestEnvironment(new test::CoreApplication);

// None of these five values is a substring of another, so a search hit in the package points to
// exactly one source: saved or exported, key or secret.
constexpr const char* SAVED_KEY = "PKSAVEDKEY1234";
constexpr const char* SAVED_SECRET = "saved-secret-5678abcd";
constexpr const char* SAVED_FINNHUB = "finnhub-saved-99";
constexpr const char* ENV_KEY = "PKENVKEY4321";
constexpr const char* ENV_SECRET = "env-secret-dcba8765";

// Every test gets a fresh folder, a filled vault and two exported keys, then starts the real
// executable as a child that inherits this environment. Tests compare what the child prints and
// what the zip holds; no diagnostics code is called in this process.
class CliDiagnostics : public ::testing::Test {
protected:
    // The ScopedEnv members are constructed before SetUp runs, so XDG_DATA_HOME already names the
    // temporary folder when logs_dir() is asked for the log's place.
    void SetUp() override {
        CredentialStore(std::make_shared<KeychainVault>()).save({SAVED_KEY, SAVED_SECRET, SAVED_FINNHUB});
        // A log that quotes every key in the clear, and a header in its usual form.
        test::write_file(logs_dir() / "corvane_pro.log", std::string("saved ") + SAVED_KEY + " " + SAVED_SECRET + " " +
                                                             SAVED_FINNHUB + "\nenv " + ENV_KEY + " " + ENV_SECRET +
                                                             "\nAPCA-API-KEY-ID: header-key-0001\n");
    }
    // Removes the entry that SetUp saved, so the next test does not start from it.
    void TearDown() override { CredentialStore(std::make_shared<KeychainVault>()).clear(); }

    // Puts the subcommand before the given arguments, so run({}) is a bare `diagnostics` call,
    // which the first row of the failure table needs.
    test::CliResult run(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"diagnostics"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test::run_cli(CORVANE_CLI_PATH, all, dir.path());
    }

    // Joins entry names and contents into one string, so a single find covers both. The newlines
    // keep the end of one entry from running into the start of the next and forming a false match.
    static std::string package_text(const fs::path& zip) {
        std::string all;
        for (const test::ZipEntry& entry : test::read_zip(zip)) all += entry.name + "\n" + entry.data + "\n";
        return all;
    }

    // Declared first because the xdg initializer below reads it. Members are destroyed in reverse
    // order, so the folder also outlives the variable that points into it.
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", (dir / "xdg").string()};
    test::ScopedEnv key{"APCA_API_KEY_ID", ENV_KEY};
    test::ScopedEnv secret{"APCA_API_SECRET_KEY", ENV_SECRET};
};

TEST_F(CliDiagnostics, WritesThePackageWithTheSavedAndExportedKeysMasked) {
    // The name asked for ends in .txt, yet the package is expected at support.zip: the command
    // swaps the extension and prints the name it really used.
    const test::CliResult result = run({"--out", (dir / "support.txt").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path written = dir / "support.zip";
    EXPECT_EQ(result.out, written.string() + "\n");
    EXPECT_TRUE(result.err.empty()) << result.err;
    const std::string text = package_text(written);
    EXPECT_NE(text.find(DIAGNOSTIC_SUMMARY_ENTRY), std::string::npos);
    EXPECT_NE(text.find("logs/corvane_pro.log"), std::string::npos);
    // The first five values are known to the command from the vault or the environment.
    // header-key-0001 is in neither, so its masking has to come from the header pattern.
    for (const char* value : {SAVED_KEY, SAVED_SECRET, SAVED_FINNHUB, ENV_KEY, ENV_SECRET, "header-key-0001"})
        EXPECT_EQ(text.find(value), std::string::npos) << value;
    // The header's name has to survive with its value replaced; dropping the whole line would pass
    // the loop above but fail here.
    EXPECT_NE(text.find("APCA-API-KEY-ID: [REDACTED]"), std::string::npos);
}

TEST_F(CliDiagnostics, WithoutTheVaultTheEnvironmentKeysAndThePatternsStillMask) {
    const test::CliResult result = run({"--no-vault", "--out", (dir / "support.zip").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string text = package_text(dir / "support.zip");
    // These values can be masked without the vault: two are exported and the third follows a known
    // header name.
    for (const char* value : {ENV_KEY, ENV_SECRET, "header-key-0001"})
        EXPECT_EQ(text.find(value), std::string::npos) << value;
    // The saved keys were not read, so nothing knew to mask them.
    EXPECT_NE(text.find(SAVED_SECRET), std::string::npos);
}

TEST_F(CliDiagnostics, AnUnreachableVaultWarnsAndStillWritesThePackage) {
    // Points the child at a socket that does not exist. The variable is scoped to the test body,
    // so the old address is back before TearDown, whose clear() needs a vault that answers.
    const test::ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus-here").string());
    const test::CliResult result = run({"--out", (dir / "support.zip").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // The trouble is reported on stderr while the exit status stays 0, so a caller that checks
    // just the status still gets its package.
    EXPECT_NE(result.err.find("warning: the saved keys could not be read"), std::string::npos) << result.err;
    const std::string text = package_text(dir / "support.zip");
    EXPECT_EQ(text.find("header-key-0001"), std::string::npos);
    EXPECT_EQ(text.find(ENV_SECRET), std::string::npos);
}

TEST_F(CliDiagnostics, BadCommandLinesAndUnwritablePlacesFail) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // A regular file in place of the parent folder makes the write fail whatever rights the test's
    // user has, which a read-only folder would not do for root.
    test::write_file(dir / "blocker", "a file where a folder is needed");
    // Status 2 marks a command line that could not be understood, 1 a good command line whose work
    // failed. An empty file name counts as a missing one.
    const std::vector<Case> cases = {
        {{}, 2, "--out FILE is required"},
        {{"--out"}, 2, "--out needs a file name"},
        {{"--out", ""}, 2, "--out needs a file name"},
        {{"--zip", "x.zip"}, 2, "unknown option '--zip'"},
        {{"--out", (dir / "blocker" / "support.zip").string()}, 1, "corvane-cli diagnostics: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const test::CliResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_FALSE(fs::exists(dir / "blocker" / "support.zip"));
}

}  // namespace
}  // namespace corvane
