/*
 * Tests the check that startup makes on the saved API keys. With complete keys the gate returns
 * true at once; otherwise it runs a setup dialog, and the dialog's result decides between true and
 * false. Most tests pass in a runner that stands in for the modal loop: it counts the call,
 * inspects the dialog and returns a fixed result. The last test leaves the runner out, so a real
 * modal dialog opens and a timer has to cancel it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "corvane_pro/application.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/utils/logging_config.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

class StartupGate : public ::testing::Test {
protected:
    void SetUp() override { configure_logging(); }

    // A log file that does not exist reads as empty text, so a missing message fails the search
    // instead of the file read.
    static std::string log_text() {
        const auto path = current_log_path();
        return std::filesystem::exists(path) ? test::read_file(path) : std::string();
    }

    // Declared before the store, which is built from it; the tests keep this pointer to plant
    // entries or make reads fail behind the store's back.
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore store{vault};
    int dialogs_shown = 0;
    bool dialog_could_cancel = false;

    SetupDialogRunner runner(int result) {
        return [this, result](ApiSetupDialog& dialog) {
            ++dialogs_shown;
            dialog_could_cancel = dialog.cancel_button() != nullptr;
            return result;
        };
    }
};

TEST_F(StartupGate, CompleteKeysGoStraightOn) {
    store.save({"PK", "secret", ""});
    EXPECT_TRUE(pass_credential_gate(store, runner(QDialog::Rejected)));
    EXPECT_EQ(dialogs_shown, 0);
}

TEST_F(StartupGate, MissingOrIncompleteKeysShowTheDialogWithCancel) {
    for (const char* entry : {"", R"({"alpaca_key": "PK", "alpaca_secret": "  "})"}) {
        // The second gate call below also shows the dialog and raises the count to 2, so each pass
        // starts again from zero.
        dialogs_shown = 0;
        if (*entry != '\0') vault->put(SERVICE_NAME, ACCOUNT_NAME, entry);
        EXPECT_FALSE(pass_credential_gate(store, runner(QDialog::Rejected))) << entry;
        EXPECT_EQ(dialogs_shown, 1);
        EXPECT_TRUE(dialog_could_cancel);
        EXPECT_TRUE(pass_credential_gate(store, runner(QDialog::Accepted)));
    }
    EXPECT_NE(log_text().find("| INFO | corvane_pro.application | First-run API setup was not completed"), std::string::npos);
}

TEST_F(StartupGate, AnUnreadableVaultIsLoggedAndLeadsToTheDialog) {
    vault->fail_reads("Cannot autolaunch D-Bus without X11 $DISPLAY");
    EXPECT_TRUE(pass_credential_gate(store, runner(QDialog::Accepted)));
    EXPECT_EQ(dialogs_shown, 1);
    EXPECT_NE(log_text().find("| WARNING | corvane_pro.application | Credential vault could not be read: Secure credential "
                              "storage is unavailable: Cannot autolaunch D-Bus without X11 $DISPLAY"),
              std::string::npos);
}

TEST_F(StartupGate, CancellingTheModalDialogEndsTheGate) {
    bool cancelled = false;
    // The gate blocks while its dialog is open, so the timer must already be running; its ticks
    // are delivered by the dialog's own event loop.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ApiSetupDialog*>(QApplication::activeModalWidget());
        // Early ticks may find no dialog yet, and later ones must not click a second time.
        if (dialog == nullptr || cancelled) return;
        cancelled = true;
        dialog->cancel_button()->click();
    });
    answer.start();
    EXPECT_FALSE(pass_credential_gate(store));
    EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace corvane
