// corvane-cli scan as a user runs it: a child process against the simulated market, with the
// endpoints and keys in its environment and its own per-user folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/scan_lock.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/services/vorncore_payload.h"
#include "corvane_pro/utils/json_io.h"
#include "market_sim_server.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Gives each test a simulated market of its own and points the child process at it through
// environment variables, which the child inherits from this process.
class CliScan : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    // Can be called again within a test to swap in a server with other options, as the failed-scan
    // cases do. The old server is stopped first, and the old variables are dropped before new ones
    // are set, so the two sets do not overlap. Files under m_dir survive the swap.
    void start(market_sim::MarketSimOptions options) {
        if (m_sim) m_sim->stop();
        // Overrides whatever symbol count the caller put in its copy of the options.
        options.symbols = 300;
        m_sim = std::make_unique<market_sim::MarketSimServer>(options);
        m_sim->start();
        m_env.clear();
        m_env.push_back(std::make_unique<test::ScopedEnv>("XDG_DATA_HOME", (m_dir / "xdg").string()));
        // The endpoints are read from the running server, so this has to follow m_sim->start().
        for (const auto& [name, value] : m_sim->endpoint_environment())
            m_env.push_back(std::make_unique<test::ScopedEnv>(name, value));
        // The request checks below look for this key id; a simulator started with a different key
        // refuses it.
        m_env.push_back(std::make_unique<test::ScopedEnv>("APCA_API_KEY_ID", "PKCLIKEY"));
        m_env.push_back(std::make_unique<test::ScopedEnv>("APCA_API_SECRET_KEY", "cli-secret"));
    }

    // Arguments are passed to the shell inside single quotes, one by one.
    CliResult run(const std::vector<std::string>& arguments) {
        // Since each argument is wrapped in single quotes, it must not contain one itself.
        std::string command = std::string("'") + CORVANE_CLI_PATH + "' scan";
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        command += " >'" + (m_dir / "out.txt").string() + "' 2>'" + (m_dir / "err.txt").string() + "'";
        // Blocks until the child has ended, so a test that needs to act during a scan has to call
        // run from a second thread.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(m_dir / "out.txt"),
                test::read_file(m_dir / "err.txt")};
    }

    // Must name the same folder as the XDG_DATA_HOME value set in start.
    fs::path data_file(const std::string& name) const { return m_dir / "xdg" / "Corvane Pro" / "data" / name; }

    std::vector<fs::path> saved_payloads() const {
        std::vector<fs::path> found;
        const fs::path data = m_dir / "xdg" / "Corvane Pro" / "data";
        // A scan that saved nothing may not have created the folder, and directory_iterator throws
        // on a missing one. The order of the returned paths is unspecified, so callers compare a
        // count, an empty list or a single entry.
        if (!fs::exists(data)) return found;
        // Payload files only: each has its screener figures' sidecar beside it.
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().extension() == ".json" && !entry.path().string().ends_with(".screener.json"))
                found.push_back(entry.path());
        return found;
    }

    // Declared first and so destroyed last: the variables go, then the server, and then the folder
    // both were used with.
    test::TempDir m_dir;
    std::unique_ptr<market_sim::MarketSimServer> m_sim;
    std::vector<std::unique_ptr<test::ScopedEnv>> m_env;
};

TEST_F(CliScan, FullScanSavesBothPayloadFilesAsTheAppDoes) {
    const CliResult result = run({"--market", "NASDAQ + NYSE", "--min-price", "5", "--max-price", "none"});
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path live = data_file("vorncore.live.json");
    const fs::path market = data_file("vorncore.nasdaq_nyse.live.json");
    // Standard output is just the saved paths, one per line, with the shared live file ahead of
    // the market's own file.
    EXPECT_EQ(result.out, live.string() + "\n" + market.string() + "\n");
    const std::string text = test::read_file(live);
    EXPECT_EQ(test::read_file(market), text);
    const Json payload = parse_json(text);
    EXPECT_EQ(text, payload_text(payload));  // the payload file format, through the atomic writer
    EXPECT_FALSE(fs::exists(live.string() + ".tmp"));
    EXPECT_EQ(payload["market"]["name"], "NASDAQ + NYSE");
    EXPECT_EQ(payload["market"]["scan_min_price"], 5.0);
    // The word none on the command line means no upper limit and is stored as null, not as a
    // number.
    EXPECT_TRUE(payload["market"]["scan_max_price"].is_null());
    EXPECT_GT(payload["scanner_results"].size(), 0u);

    // Not a terminal: one plain line per progress report, ending with the scan's own words.
    EXPECT_EQ(
        result.err.rfind("[  3%] Loading the selected market universe\u2026\n[  8%] Checking live snapshots for ", 0),
        0u)
        << result.err;
    // The closing line is rebuilt from the counts in the saved payload, so the message and the
    // file have to agree.
    const std::string last = "[100%] Live scan complete: " + std::to_string(payload["scanner_results"].size()) +
                             " opportunities from " + std::to_string(payload["market"]["stocks_analyzed"].get<int>()) +
                             " exchange stocks.\n";
    // Must stay ahead of the substr below: with a shorter stderr the unsigned subtraction would
    // wrap around and substr would throw.
    ASSERT_GE(result.err.size(), last.size());
    EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);
    EXPECT_EQ(result.err.find('\r'), std::string::npos);

    // The keys came from the environment, as sent to the service.
    for (const auto& request : m_sim->requests()) {
        EXPECT_EQ(request.key_id, "PKCLIKEY");
        EXPECT_TRUE(request.has_secret);
    }
}

// A damaged price range file is kept aside, and the user reads so before the scan runs with the
// default range.
TEST_F(CliScan, ADamagedPriceRangeIsKeptAsideAndNamedBeforeTheScanRuns) {
    const fs::path settings = m_dir / "xdg" / "Corvane Pro" / "settings";
    fs::create_directories(settings);
    // The doubled comma makes the file invalid JSON, although both prices in it could still be
    // read by eye.
    test::write_file(settings / "scan_preferences.json", R"({"min_price": 5.0,, "max_price": 20.0})");
    const CliResult result = run({"--market", "NASDAQ"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.rfind("corvane-cli: Corvane Pro could not read your scan price range.\n\nInvalid JSON in ", 0), 0u)
        << result.err;
    EXPECT_NE(result.err.find("Scans use the default price range $2.00\u2013$50.00 until you choose one again"),
              std::string::npos);
    EXPECT_LT(result.err.find("could not read"), result.err.find("Loading the selected market universe"));
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(settings)) kept.push_back(entry.path().filename().string());
    // Exactly one file may remain, and it bears the unreadable name: the damaged file was renamed,
    // not copied, and no fresh preferences file was written in its place.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].starts_with("scan_preferences.json.unreadable-")) << kept[0];
    // The damaged file said 5.0, so 2.0 shows that the default was used and nothing was salvaged
    // from the file.
    EXPECT_EQ(parse_json(test::read_file(data_file("vorncore.live.json")))["market"]["scan_min_price"], 2.0);
}

TEST_F(CliScan, CorvaneListScanWritesItsOwnPayloadOrOnlyTheOutFile) {
    std::string symbols;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& asset = m_sim->model().universe().assets()[i];
        symbols += (i ? "," : "") + asset.symbol;
    }
    // Five entries go in, but four are expected in requested_symbols. The second run below leaves
    // out brk/b and must give the same list, so that entry is the one dropped.
    const CliResult result = run({"--symbols", symbols + ",brk/b"});
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path saved = data_file("portfolio_favorites_scan.json");
    EXPECT_EQ(result.out, saved.string() + "\n");
    // The single entry also shows that a list scan leaves the live payload files of a market scan
    // unwritten.
    EXPECT_EQ(saved_payloads(), std::vector<fs::path>{saved});
    const Json payload = read_json_file(saved);
    // The sidecar must hold as many entries as the payload has result rows.
    EXPECT_EQ(read_screener_figures(saved, payload).size(), payload["scanner_results"].size());
    EXPECT_EQ(payload["scan_type"], "portfolio_favorites");
    EXPECT_EQ(payload["requested_symbols"].size(), 4u);

    const fs::path out = m_dir / "list.json";
    ASSERT_EQ(run({"--symbols", symbols, "--out", out.string()}).status, 0);
    EXPECT_EQ(read_json_file(out)["requested_symbols"], payload["requested_symbols"]);
}

TEST_F(CliScan, FailedScanPrintsItsMessageExitsNonZeroAndSavesNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
        bool keys_refused;
    };
    // The first case fails on the market name while the simulator accepts the keys; the second
    // names a good market but has its keys refused, and checks that a failed scan leaves no --out
    // file either.
    const std::vector<Case> cases = {
        {{"--market", "Forex"},
         "corvane-cli scan: Forex scanning is coming soon. Select NASDAQ, NYSE, NASDAQ + NYSE, or All US Listed.\n",
         false},
        {{"--market", "NASDAQ", "--out", (m_dir / "never.json").string()},
         "corvane-cli scan: Alpaca rejected the saved API key and secret in both Paper and Live environments. Open "
         "Settings > API Connections and enter the current matching key pair. HTTP 401: Alpaca rejected the saved "
         "API key and secret.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        market_sim::MarketSimOptions options;
        if (c.keys_refused) options.key = "another-key";
        // Replaces the server that SetUp started, so that each case meets its own key setting.
        start(options);
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
        EXPECT_TRUE(saved_payloads().empty());
        EXPECT_FALSE(fs::exists(m_dir / "never.json"));
    }
}

TEST_F(CliScan, WhileAnotherScanRunsItSaysSoOrWithWaitWaitsForIt) {
    // This test process plays the app in the middle of a scan of the same per-user folder.
    ScanLock app_scan(m_dir / "xdg" / "Corvane Pro" / "scan.lock");
    // An empty optional means the lock was obtained. This process now holds it, which is why the
    // expected messages carry the result of getpid().
    ASSERT_EQ(app_scan.try_acquire(), std::nullopt);
    const std::string running =
        "Another Corvane Pro scan is running (process " + std::to_string(static_cast<long long>(getpid())) + ").";

    const CliResult refused = run({"--market", "NASDAQ"});
    EXPECT_EQ(refused.status, 1);
    // Compared whole, so not even a progress line may come before the refusal.
    EXPECT_EQ(refused.err, "corvane-cli scan: " + running + "\n");
    EXPECT_TRUE(refused.out.empty());
    EXPECT_TRUE(m_sim->requests().empty());
    EXPECT_TRUE(saved_payloads().empty());

    CliResult waited;
    // The thread writes to waited, so it must not be read before the join. Until then the checks
    // have to be EXPECT: a failing ASSERT would return with the thread still joinable, which ends
    // the whole process.
    std::thread second([&] { waited = run({"--market", "NASDAQ", "--wait"}); });
    const std::string waiting = "Waiting for another Corvane Pro scan (process " +
                                std::to_string(static_cast<long long>(getpid())) + ") to finish\u2026\n";
    // Polls for at least a minute if the line does not appear, then goes on, leaving the prefix
    // check after the join to report it. The text of the refused run may still be in err.txt at
    // first, but it starts differently and cannot end the loop early.
    for (int i = 0; i < 60000 && test::read_file(m_dir / "err.txt").rfind(waiting, 0) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Has to come before the release, after which the waiting scan is free to send requests.
    EXPECT_TRUE(m_sim->requests().empty());  // nothing asked while waiting
    app_scan.release();
    second.join();
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(waited.err.rfind(waiting, 0), 0u) << waited.err;
    EXPECT_EQ(saved_payloads().size(), 2u);
}

TEST_F(CliScan, UnusableCommandLinesExitWithUsageStatusBeforeAnyRequest) {
    // In order: a market name in the wrong case, a price that is not a number, two options that
    // exclude each other, an option without its value and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {"--market", "Nasdaq"}, {"--min-price", "cheap"}, {"--symbols", "AAPL", "--market", "NYSE"}, {"--market"},
        {"--verbose"},
    };
    for (const auto& arguments : cases) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments[0];
        EXPECT_NE(result.err.find("usage: corvane-cli scan"), std::string::npos);
    }
    // One server serves the whole loop, so a request from any of the cases would show up here.
    EXPECT_TRUE(m_sim->requests().empty());
}

// Keys from the vault, as a user who set up the app runs the command. This suite runs inside
// a private Secret Service (see area.cmake), without the Alpaca variables.
class CliScanVault : public CliScan {
protected:
    // The base class sets both key variables, so they are overridden after its SetUp. Calling
    // start again in such a test would clear m_env and bring the environment keys back.
    void SetUp() override {
        CliScan::SetUp();
        m_env.push_back(std::make_unique<test::ScopedEnv>("APCA_API_KEY_ID", std::nullopt));
        m_env.push_back(std::make_unique<test::ScopedEnv>("APCA_API_SECRET_KEY", std::nullopt));
    }

    // What the app's API setup does; the vault's jobs need an application object.
    static void vault(const std::function<void(CredentialStore&)>& use) {
        // QCoreApplication keeps referring to argc and argv, so they are locals that outlive it.
        // The store is declared after the application and is therefore destroyed before it.
        int argc = 1;
        char name[] = "core_cli_scan";
        char* argv[] = {name, nullptr};
        const QCoreApplication application(argc, argv);
        CredentialStore store;
        use(store);
    }

    // Joins the first count symbols of the simulated universe with commas; count must not exceed
    // the number of assets, as the index is not checked.
    std::string symbols(std::size_t count) const {
        std::string list;
        for (std::size_t i = 0; i < count; ++i) list += (i ? "," : "") + m_sim->model().universe().assets()[i].symbol;
        return list;
    }
};

TEST_F(CliScanVault, KeysSavedInTheVaultAreUsedAndTheCommandEndsCleanly) {
    vault([](CredentialStore& store) { store.save({"PKVAULTKEY", "vault-secret", ""}); });
    const CliResult result = run({"--symbols", symbols(3)});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, data_file("portfolio_favorites_scan.json").string() + "\n");
    // Without this, an empty request list would let the loop below pass with nothing checked.
    ASSERT_FALSE(m_sim->requests().empty());
    for (const auto& request : m_sim->requests()) EXPECT_EQ(request.key_id, "PKVAULTKEY");
}

TEST_F(CliScanVault, WithoutSavedKeysItSaysWhereKeysComeFrom) {
    // Clears the vault first, so that the outcome does not depend on keys saved by another test.
    vault([](CredentialStore& store) { store.clear(); });
    const CliResult result = run({"--symbols", symbols(2)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "corvane-cli scan: No Alpaca API keys are available. Set APCA_API_KEY_ID and APCA_API_SECRET_KEY, or "
              "save the keys in Corvane Pro's API setup.\n");
    EXPECT_TRUE(m_sim->requests().empty());
    EXPECT_TRUE(saved_payloads().empty());
}

}  // namespace
}  // namespace corvane
