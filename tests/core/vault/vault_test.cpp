// Runs against a real Secret Service on a private bus (see area.cmake): each suite is started
// by its own CTest entry with the matching vault set-up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <filesystem>
#include <memory>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/universe/service.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/core_application.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// QtKeychain needs an application object for its jobs' event loop.
const auto* const qt_application = ::testing::AddGlobalTestEnvironment(new test::CoreApplication);

// Returns the message of a CredentialStoreError, or the marker "no error" when the call returns
// normally, so an unexpected success shows up as a text mismatch. Exceptions of other types pass
// through and fail the test.
std::string error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const CredentialStoreError& error) {
        return error.what();
    }
    return "no error";
}

// The kind of trouble the store's error reported, or nothing when the call succeeded.
std::optional<VaultProblem> problem_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const CredentialStoreError& error) {
        return error.vault_problem();
    }
    return std::nullopt;
}

// Reads through a vault of its own rather than through CredentialStore, so tests see the stored
// text before the store parses it. An absent entry comes back as nullopt.
std::optional<std::string> raw_entry() { return KeychainVault().read(SERVICE_NAME, ACCOUNT_NAME); }

// Every regular file under `root` that contains `needle`, except those under `skip`.
std::vector<fs::path> files_containing(const fs::path& root, const std::string& needle, const fs::path& skip) {
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            // Skipping the entry with continue alone would still let the iterator descend into the
            // directory and visit its files. This call cancels that descent.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && test::read_file(it->path()).find(needle) != std::string::npos) found.push_back(it->path());
    }
    return found;
}

class SecretService : public ::testing::Test {
protected:
    // The entry lives in the Secret Service and outlasts the fixture object, so each test starts
    // by removing what the one before it left. This also relies on clear succeeding when there is
    // no entry.
    void SetUp() override { CredentialStore().clear(); }
    CredentialStore store;
};

TEST_F(SecretService, KeepsTheTrimmedRecordAsCompactJsonInTheVaultEntry) {
    EXPECT_EQ(store.load(), ApiCredentials{});
    store.save({"  PKTEST7Q2  ", "\tvault-secret-3f9a\n", ""});
    // The comparison is on the exact text, so the key order, the space after each comma and colon,
    // and the empty finnhub_key are all pinned.
    EXPECT_EQ(raw_entry(), R"({"alpaca_key": "PKTEST7Q2", "alpaca_secret": "vault-secret-3f9a", "finnhub_key": ""})");
    // A second store reads the same entry: the store keeps nothing itself.
    EXPECT_EQ(CredentialStore().load(), (ApiCredentials{"PKTEST7Q2", "vault-secret-3f9a", ""}));

    store.save({"PKNEW", "new-secret", "fh-key"});
    EXPECT_EQ(store.load(), (ApiCredentials{"PKNEW", "new-secret", "fh-key"}));
}

TEST_F(SecretService, RefusedSaveLeavesTheEntryAndClearingTwiceSucceeds) {
    store.save({"PKKEEP", "keep-secret", ""});
    // A secret of three spaces trims to nothing, so the save is refused. The load that follows
    // shows that the earlier record was not touched.
    EXPECT_EQ(error_of([&] { store.save({"PKOTHER", "   ", ""}); }), "Alpaca API key and secret are required.");
    EXPECT_EQ(store.load(), (ApiCredentials{"PKKEEP", "keep-secret", ""}));
    store.clear();
    store.clear();
    EXPECT_EQ(raw_entry(), std::nullopt);
    EXPECT_EQ(store.load(), ApiCredentials{});
}

TEST_F(SecretService, AnEntryThatIsNotJsonCannotBeRead) {
    // The text is written past the store, since save would produce valid JSON. A damaged entry has
    // to raise an error instead of passing for an empty record.
    KeychainVault().write(SERVICE_NAME, ACCOUNT_NAME, "not-json");
    EXPECT_EQ(error_of([&] { store.load(); }), "Saved API credentials could not be read.");
}

TEST_F(SecretService, KeysNeverReachAFileOfTheUserFolders) {
    const std::string secret = "only-in-the-vault-8c1d2e";
    const std::string key = "PKFILECHECK42";
    // Logging, the universe preset and the scan preferences all run before the search, so that the
    // user folders hold real application files to look through.
    configure_logging();
    get_logger("corvane_pro.application").info("Starting with stored keys");
    MarketUniverseManager(settings_dir() / MARKET_UNIVERSE_FILE).select_preset(UniversePreset::NYSE);
    ScanPreferencesStore(settings_dir() / SCAN_PREFERENCES_FILE).save({});
    store.save({key, secret, ""});
    // Stops here if the secret did not reach the vault, because the search below would then find
    // nothing and prove nothing.
    ASSERT_EQ(store.load().alpaca_secret, secret);

    // HOME and XDG_DATA_HOME must both be set for this test, since a path cannot be built from a
    // null pointer.
    const fs::path home = std::getenv("HOME");
    const fs::path keyrings = fs::path(std::getenv("XDG_DATA_HOME")) / "keyrings";
    ASSERT_TRUE(fs::exists(user_data_dir() / "logs" / LOG_FILE_NAME));
    ASSERT_TRUE(fs::exists(keyrings)) << "the entry should sit in the test's own keyring";
    // The keyring folder is left out because the entry is meant to be there. Comparing with an
    // empty list makes a failure print the offending paths.
    EXPECT_EQ(files_containing(home, secret, keyrings), std::vector<fs::path>{});
    EXPECT_EQ(files_containing(home, key, keyrings), std::vector<fs::path>{});
    shutdown_logging();
}

TEST(LockedKeyring, ReadsFindNothingAndWritesReportTheVaultText) {
    CredentialStore store;
    // A locked keyring looks like an empty one to a reader, while a save throws. The final load
    // checks that the refused saves left nothing readable.
    EXPECT_EQ(store.load(), ApiCredentials{});
    const std::string error = error_of([&] { store.save({"PKLOCKED", "locked-secret", ""}); });
    const std::string prefix = "API credentials could not be saved securely: ";
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    ASSERT_EQ(error.rfind(prefix, 0), 0U) << error;
    EXPECT_GT(error.size(), prefix.size()) << "the vault's own text follows";
    EXPECT_EQ(problem_of([&] { store.save({"PKLOCKED", "locked-secret", ""}); }), VaultProblem::Locked) << error;
    EXPECT_EQ(store.load(), ApiCredentials{});
}

TEST(NoSecretService, ReadsAndWritesReportAMissingVault) {
    CredentialStore store;
    // Unlike the locked keyring, a missing service makes load throw as well, so callers can tell
    // it from having no saved keys.
    const std::string error = error_of([&] { store.load(); });
    EXPECT_EQ(error.rfind("Secure credential storage is unavailable: ", 0), 0U) << error;
    EXPECT_EQ(problem_of([&] { store.load(); }), VaultProblem::Unavailable) << error;
    EXPECT_EQ(problem_of([&] { store.save({"PK", "secret", ""}); }), VaultProblem::Unavailable);
}

// Owns the Secret Service name on the bus and never answers anything.
class SilentSecretService final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt D-Bus that the message was handled, so no error reply goes out and
    // the caller is left waiting for its own time limit.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

TEST(StalledVault, EveryCallEndsWithinItsTimeLimit) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    SilentSecretService silent;
    // SubPath also routes calls for paths below this one to the silent object. It is registered
    // before the name is claimed, so nobody finds the service without its handler.
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &silent, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

    // The short limit keeps the test quick and appears in the message below: 500 milliseconds is
    // reported as 0.5 seconds.
    CredentialStore store(std::make_shared<KeychainVault>(std::chrono::milliseconds(500)));
    EXPECT_EQ(error_of([&] { store.load(); }),
              "Secure credential storage is unavailable: The credential vault did not answer within 0.5 seconds.");
    // The stuck request still holds the vault: later calls fail at once instead of queueing.
    EXPECT_EQ(error_of([&] { store.save({"PK", "secret", ""}); }),
              "API credentials could not be saved securely: The credential vault is still busy with an earlier request.");
    EXPECT_EQ(error_of([&] { store.clear(); }),
              "Saved API credentials could not be removed: The credential vault is still busy with an earlier request.");
    // Both registrations are undone while the silent object still exists, and UnregisterTree
    // covers the paths below it.
    bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/secrets"), QDBusConnection::UnregisterTree);
}

TEST(NoBus, AnUnreachableVaultIsReportedAsUnavailable) {
    const std::string error = error_of([] { CredentialStore().load(); });
    const std::string prefix = "Secure credential storage is unavailable: ";
    ASSERT_EQ(error.rfind(prefix, 0), 0U) << error;
    // The reason after the prefix has to be present, but its wording is not fixed here.
    EXPECT_GT(error.size(), prefix.size());
    EXPECT_EQ(problem_of([] { CredentialStore().load(); }), VaultProblem::Unavailable) << error;
}

}  // namespace
}  // namespace corvane
