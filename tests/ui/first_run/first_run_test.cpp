// A user without keys starts the app: the setup dialog checks the pair against a local
// stand-in for Alpaca and saves it in the real Secret Service of a private session bus. The
// same start is also made with a locked keyring and with no Secret Service at all (see
// area.cmake), and with Alpaca's keys in the environment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "corvane_pro/application.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/core/window_scans.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/security/vault_advice.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/alpaca_account_server.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* KEY = "PKFIRSTRUN4711";
constexpr const char* SECRET = "first-run-secret-5b7e9d";

// Files under `root` holding `needle`, leaving out the keyring folder (the vault itself).
std::vector<fs::path> files_containing(const fs::path& root, const std::string& needle, const fs::path& keyrings) {
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == keyrings) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && test::read_file(it->path()).find(needle) != std::string::npos) found.push_back(it->path());
    }
    return found;
}

// Enters the pair with stray blanks, tests it and reports the status line; then saves or
// cancels.
SetupDialogRunner enter_and_test(QString* status, bool save) {
    return [status, save](ApiSetupDialog& dialog) {
        dialog.show();
        dialog.key_edit()->setText(QStringLiteral("  ") + QString::fromLatin1(KEY) + QStringLiteral(" "));
        dialog.secret_edit()->setText(QStringLiteral("\t") + QString::fromLatin1(SECRET) + QStringLiteral("  "));
        dialog.test_button()->click();
        if (!test::wait_until([&] { return dialog.test_button()->isEnabled(); })) return int(QDialog::Rejected);
        *status = dialog.status_label()->text();
        if (save && dialog.save_button()->isEnabled()) dialog.save_button()->click();
        else dialog.cancel_button()->click();
        return dialog.result();
    };
}

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        configure_logging();
        store.clear();
    }
    CredentialStore store;  // the operating system's vault: here the private gnome-keyring
    test::AlpacaAccountServer alpaca;
};

TEST_F(FirstRun, LiveKeysAreSavedInTheVaultAndTheNextStartGoesStraightToTheWindow) {
    alpaca.answer_paper({401, R"({"message": "unauthorized."})"});
    alpaca.answer_live({200, R"({"id": "acct", "status": "ACTIVE"})"});

    QString status;
    ASSERT_TRUE(pass_credential_gate(store, enter_and_test(&status, true)));
    EXPECT_EQ(status, QStringLiteral("\u2713 Alpaca: Connected \u2014 Live account status: Active."));
    EXPECT_EQ(KeychainVault().read(SERVICE_NAME, ACCOUNT_NAME),
              std::string(R"({"alpaca_key": "PKFIRSTRUN4711", "alpaca_secret": "first-run-secret-5b7e9d", "finnhub_key": ""})"));
    {
        CorvaneMainWindow window(&store);
        EXPECT_EQ(window.status().api_chip()->text(), QStringLiteral("APIs: configured"));
        ASSERT_TRUE(window._change_universe(QStringLiteral("NYSE")));
    }

    bool dialog_shown = false;
    EXPECT_TRUE(pass_credential_gate(store, [&](ApiSetupDialog&) {
        dialog_shown = true;
        return int(QDialog::Rejected);
    }));
    EXPECT_FALSE(dialog_shown);

    const fs::path home = std::getenv("HOME");
    const fs::path keyrings = fs::path(std::getenv("XDG_DATA_HOME")) / "keyrings";
    ASSERT_TRUE(fs::exists(settings_dir() / "market_universe.json"));
    ASSERT_TRUE(fs::exists(current_log_path()));
    EXPECT_EQ(files_containing(home, SECRET, keyrings), std::vector<fs::path>{});
    EXPECT_EQ(files_containing(home, KEY, keyrings), std::vector<fs::path>{});
}

TEST_F(FirstRun, KeysRejectedByBothEnvironmentsAreNotSaved) {
    alpaca.answer_paper({401, "{}"});
    alpaca.answer_live({401, "{}"});
    QString status;
    EXPECT_FALSE(pass_credential_gate(store, enter_and_test(&status, true)));
    EXPECT_EQ(status, QStringLiteral("\u2717 Alpaca: Credentials were rejected by both Alpaca Paper and Live. Confirm the "
                                     "key and secret are from the same Alpaca account and environment."));
    EXPECT_EQ(alpaca.live_calls(), 1);
    EXPECT_EQ(KeychainVault().read(SERVICE_NAME, ACCOUNT_NAME), std::nullopt);
    EXPECT_EQ(store.load(), ApiCredentials{});
}

// Files under HOME holding the test key or secret, outside the keyring folder.
// The keys the window's credential gate hands a scan; the gate answers from the event loop.
std::optional<ApiCredentials> gate_keys(CorvaneMainWindow& window) {
    std::optional<std::optional<ApiCredentials>> answer;
    window.scans().credentials_for_scan([&](std::optional<ApiCredentials> keys) { answer = std::move(keys); });
    EXPECT_TRUE(test::wait_until([&] { return answer.has_value(); }));
    return answer.value_or(std::nullopt);
}

std::vector<fs::path> files_with_the_keys() {
    const fs::path home = std::getenv("HOME");
    const fs::path keyrings = fs::path(std::getenv("XDG_DATA_HOME")) / "keyrings";
    std::vector<fs::path> found = files_containing(home, SECRET, keyrings);
    for (const fs::path& path : files_containing(home, KEY, keyrings)) found.push_back(path);
    return found;
}

// The vault's entry, or nothing when there is none or the vault cannot be asked.
std::optional<std::string> vault_entry() {
    try {
        return KeychainVault().read(SERVICE_NAME, ACCOUNT_NAME);
    } catch (const VaultError&) {
        return std::nullopt;
    }
}

// Rejects (and counts) any API setup dialog that opens while it lives: the keys in use must
// never send the user back there.
class SetupDialogGuard final {
public:
    SetupDialogGuard() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<ApiSetupDialog*>(QApplication::activeModalWidget())) {
                ++m_shown;
                dialog->reject();
            }
        });
        m_timer.start(10);
    }
    int shown() const { return m_shown; }

private:
    QTimer m_timer;
    int m_shown = 0;
};

// Runs with a locked keyring and with no Secret Service (area.cmake): saving is refused, and
// the tested pair serves the session from memory.
TEST(WithoutUsableVault, TheTestedPairServesThisSessionAndNothingIsWritten) {
    configure_logging();
    test::AlpacaAccountServer alpaca;
    CredentialStore store;
    QString status;
    QString box_title;
    const bool passed = pass_credential_gate(store, [&](ApiSetupDialog& dialog) {
        test::MessageBoxAnswerer boxes(QString::fromUtf8(SESSION_ONLY_CHOICE));
        const int result = enter_and_test(&status, true)(dialog);
        if (!boxes.seen().empty()) box_title = boxes.seen()[0].title;
        return result;
    });
    ASSERT_TRUE(passed) << status.toStdString();
    EXPECT_EQ(status, QStringLiteral("\u2713 Alpaca: Connected \u2014 Paper account status: Active."));
    // The variant says which trouble its vault has: a locked keyring, or none at all.
    const char* expected = std::getenv("EXPECTED_VAULT_TROUBLE");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(box_title, QString::fromUtf8(expected));
    EXPECT_EQ(store.source(), CredentialSource::Session);

    {
        SetupDialogGuard guard;
        CorvaneMainWindow window(&store);
        EXPECT_EQ(window.status().api_chip()->text(), QStringLiteral("APIs: this session only \u2014 not stored"));
        EXPECT_EQ(gate_keys(window), (ApiCredentials{KEY, SECRET, ""}));
        EXPECT_EQ(guard.shown(), 0);
    }
    EXPECT_EQ(vault_entry(), std::nullopt);
    ASSERT_TRUE(fs::exists(current_log_path()));
    EXPECT_NE(test::read_file(current_log_path()).find("kept in memory for this session only"), std::string::npos);
    EXPECT_EQ(files_with_the_keys(), std::vector<fs::path>{});
}

TEST(FirstRunEnvironment, AlpacasVariablesSkipTheDialogAndAreNeverStored) {
    configure_logging();
    CredentialStore().clear();
    test::ScopedEnv key(KEY_ID_VARIABLE, std::string("  ") + KEY);
    test::ScopedEnv secret(SECRET_KEY_VARIABLE, std::string(SECRET));
    CredentialStore store;
    int dialogs = 0;
    ASSERT_TRUE(pass_credential_gate(store, [&](ApiSetupDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(store.source(), CredentialSource::Environment);
    {
        SetupDialogGuard guard;
        CorvaneMainWindow window(&store);
        EXPECT_EQ(window.status().api_chip()->text(), QStringLiteral("APIs: from environment \u2014 not stored"));
        EXPECT_EQ(gate_keys(window), (ApiCredentials{KEY, SECRET, ""}));
        EXPECT_EQ(guard.shown(), 0);
    }
    EXPECT_EQ(KeychainVault().read(SERVICE_NAME, ACCOUNT_NAME), std::nullopt);
    EXPECT_EQ(files_with_the_keys(), std::vector<fs::path>{});
}

}  // namespace
}  // namespace corvane
