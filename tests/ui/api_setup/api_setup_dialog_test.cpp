/*
 * Drives the API setup dialog through its public widgets, from typed keys through the connection
 * test to the saved credentials. Most tests enter a pair, start the check, process events until
 * the test button is enabled again and then look at the status text, the validated pair and the
 * vault. The check goes either to a local account server or to a function passed to the dialog.
 * Wherever a message box is expected, a MessageBoxAnswerer has to exist before the action that
 * opens it, because the box blocks the test until it is closed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <future>

#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/security/vault_advice.h"
#include "corvane_pro/theme/theme.h"
#include "support/alpaca_account_server.h"
#include "support/in_memory_vault.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Expected when the paper address rejects the keys and the live one answers with the status
// ACTIVE, which is shown as "Active".
const QString LIVE_ONLY_STATUS = QStringLiteral("\u2713 Alpaca: Connected \u2014 Live account status: Active.");
const QString REJECTED_BY_BOTH = QStringLiteral(
    "\u2717 Alpaca: Credentials were rejected by both Alpaca Paper and Live. Confirm the key and secret are from the "
    "same Alpaca account and environment.");

// Gives each test an empty in-memory vault and a credential store on top of it. The vault is
// declared first because the store is built from it, and tests keep their own hold on it to make
// reads or writes fail and to count writes.
class ApiSetup : public ::testing::Test {
protected:
    // Reads the raw stored text past the CredentialStore, so a test can check the exact JSON that
    // was written.
    std::optional<std::string> entry() const { return vault->entry(SERVICE_NAME, ACCOUNT_NAME); }

    // setText() emits textChanged but not textEdited, so the dialog has to react to the former for
    // these entries to count as edits.
    static void enter(ApiSetupDialog& dialog, const QString& key, const QString& secret) {
        dialog.key_edit()->setText(key);
        dialog.secret_edit()->setText(secret);
    }

    // The test button is disabled while a check runs. Call this only after a check has started, as
    // it returns true at once on an idle dialog; on a closed dialog the button stays disabled and
    // the wait would run into its limit.
    static bool finished_testing(ApiSetupDialog& dialog) {
        return test::wait_until([&] { return dialog.test_button()->isEnabled(); });
    }

    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore store{vault};
};

// Qt's first size of a window is at most two thirds of the screen's height; on a laptop screen
// that once squeezed the field captions to a few pixels.
TEST_F(ApiSetup, KeepsTheHeightItsFormNeedsWhenAskedToBeShorter) {
    // The style sheet belongs to the whole application, so it is cleared at the end for the tests
    // that follow. The inner block destroys the dialog before that happens.
    qApp->setStyleSheet(APP_STYLESHEET);
    {
        ApiSetupDialog dialog(store, nullptr, true);
        // Deliberately lower than the form needs: the captions must still get at least the height
        // their size hints ask for.
        dialog.resize(660, 400);
        dialog.show();
        for (auto* caption : dialog.findChildren<QLabel*>(QStringLiteral("fieldLabel")))
            EXPECT_GE(caption->height(), caption->sizeHint().height()) << caption->text().toStdString();
        dialog.hide();
    }
    qApp->setStyleSheet(QString());
}

TEST_F(ApiSetup, LayoutCarriesTheNamesTextsAndFieldSettings) {
    // With true as the third argument the dialog has a Cancel button; the last check of this test
    // builds one without it and expects a null pointer.
    ApiSetupDialog dialog(store, nullptr, true);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("apiSetupDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("API Setup \u2014 Corvane Pro 1.1 \u2014 Private Beta 1"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.minimumWidth(), 660);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(32, 28, 32, 28));
    EXPECT_EQ(dialog.layout()->spacing(), 16);

    auto* title = dialog.findChild<QLabel*>(QStringLiteral("setupTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Connect your market data"));
    auto* subtitle = dialog.findChild<QLabel*>(QStringLiteral("setupSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->wordWrap());
    EXPECT_TRUE(subtitle->text().startsWith(QStringLiteral("Enter your Alpaca credentials for live stock scanning")));
    const auto boxed = dialog.findChildren<QLabel*>(QStringLiteral("setupStatus"));
    // Two labels share this object name. The first is the fixed notice on data access, the second
    // the line that reports on the connection test, so their order matters here.
    ASSERT_EQ(boxed.size(), 2);
    EXPECT_TRUE(boxed[0]->text().startsWith(QStringLiteral("MARKET DATA ACCESS: Corvane Pro uses real-time consolidated SIP")));
    EXPECT_EQ(dialog.status_label(), boxed[1]);
    EXPECT_EQ(dialog.status_label()->text(), QStringLiteral("Enter the Alpaca key and secret, then test the connection."));

    auto* card = dialog.findChild<QFrame*>(QStringLiteral("vornCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->layout()->contentsMargins(), QMargins(22, 20, 22, 20));
    EXPECT_EQ(card->layout()->spacing(), 10);
    QStringList captions;
    // Children are found in the order they were added, so this also checks that the key comes
    // before the secret.
    for (auto* label : card->findChildren<QLabel*>(QStringLiteral("fieldLabel"))) captions << label->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Alpaca API Key"), QStringLiteral("Alpaca Secret Key")}));
    for (QLineEdit* edit : {dialog.key_edit(), dialog.secret_edit()}) {
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(edit->isClearButtonEnabled());
        EXPECT_EQ(edit->minimumHeight(), 38);
    }
    dialog.show_credentials_box()->setChecked(true);
    EXPECT_EQ(dialog.key_edit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dialog.secret_edit()->echoMode(), QLineEdit::Normal);
    dialog.show_credentials_box()->setChecked(false);
    EXPECT_EQ(dialog.secret_edit()->echoMode(), QLineEdit::Password);

    ASSERT_NE(dialog.cancel_button(), nullptr);
    EXPECT_EQ(dialog.cancel_button()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.test_button()->text(), QStringLiteral("Test Alpaca Connection"));
    EXPECT_EQ(dialog.save_button()->text(), QStringLiteral("Save and Continue"));
    EXPECT_EQ(dialog.save_button()->objectName(), QStringLiteral("primaryAction"));
    // Nothing has been tested yet, so there is nothing that may be saved.
    EXPECT_FALSE(dialog.save_button()->isEnabled());
    EXPECT_EQ(ApiSetupDialog(store).cancel_button(), nullptr);
}

TEST_F(ApiSetup, FieldsStartWithTheSavedKeysOrEmptyWhenTheVaultCannotBeRead) {
    // All three values are stored, but the form has fields for only the first two.
    store.save({"PKSAVED", "saved-secret", "fh"});
    ApiSetupDialog dialog(store);
    EXPECT_EQ(dialog.key_edit()->text(), QStringLiteral("PKSAVED"));
    EXPECT_EQ(dialog.secret_edit()->text(), QStringLiteral("saved-secret"));
    // Saved keys fill the fields but do not count as tested.
    EXPECT_FALSE(dialog.save_button()->isEnabled());

    vault->fail_reads("Cannot autolaunch D-Bus");
    // Made before the second dialog so that a box opened while it is built would be closed and
    // recorded, failing the last check instead of hanging the test.
    test::MessageBoxAnswerer boxes;
    ApiSetupDialog unreadable(store);
    // Gives a box that was only queued during construction the chance to appear before the list is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(unreadable.key_edit()->text().isEmpty());
    EXPECT_TRUE(unreadable.secret_edit()->text().isEmpty());
    EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(ApiSetup, TestingWithoutBothValuesWarnsAndRunsNoCheck) {
    // Atomic because the dialog runs the check away from the GUI thread; the test only wants to
    // see that it stays at 0.
    std::atomic<int> checks{0};
    ApiSetupDialog dialog(store, nullptr, false, [&](const std::string&, const std::string&) {
        ++checks;
        return ConnectionResult{"Alpaca", true, "unused"};
    });
    test::MessageBoxAnswerer boxes;
    // A secret of three spaces counts as missing, the same as an empty one.
    enter(dialog, QStringLiteral("PKONLY"), QStringLiteral("   "));
    dialog.test_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Credentials required"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Enter the Alpaca API key and secret first."));
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(dialog.test_button()->isEnabled());
}

TEST_F(ApiSetup, LiveOnlyKeysAreTestedAndSavedTrimmed) {
    test::AlpacaAccountServer alpaca;
    // The keys are refused by the paper address and accepted by the live one, so a passing check
    // needs one call to each.
    alpaca.answer_paper({401, R"({"message": "unauthorized."})"});
    alpaca.answer_live({200, R"({"status": "ACTIVE"})"});
    store.save({"PKOLD", "old-secret", "finnhub-before"});
    ApiSetupDialog dialog(store, nullptr, true);
    enter(dialog, QStringLiteral("  PKLIVE1  "), QStringLiteral(" live-secret "));
    dialog.test_button()->click();
    // Read straight after the click, before any events are processed, so the passing state cannot
    // have replaced the testing state yet.
    EXPECT_EQ(dialog.status_label()->text(), QStringLiteral("Testing Alpaca connection\u2026"));
    EXPECT_FALSE(dialog.test_button()->isEnabled());
    EXPECT_FALSE(dialog.save_button()->isEnabled());
    ASSERT_TRUE(finished_testing(dialog));
    EXPECT_EQ(dialog.status_label()->text(), LIVE_ONLY_STATUS);
    EXPECT_TRUE(dialog.save_button()->isEnabled());
    // The spaces typed around both values are gone: "  PKLIVE1  " was tested, and is later saved,
    // as "PKLIVE1".
    EXPECT_EQ(dialog.validated_credentials(), (ApiCredentials{"PKLIVE1", "live-secret", ""}));
    EXPECT_EQ(alpaca.paper_calls(), 1);
    EXPECT_EQ(alpaca.live_calls(), 1);

    dialog.save_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.is_closing());
    // The Finnhub key is not on this form: the saved record replaces the earlier one.
    EXPECT_EQ(entry(), R"({"alpaca_key": "PKLIVE1", "alpaca_secret": "live-secret", "finnhub_key": ""})");
}

TEST_F(ApiSetup, FailedChecksShowTheMarkAndKeepSaveDisabled) {
    struct Case {
        test::AlpacaAccountServer::Answer paper, live;
        QString status;
        int live_calls;
    };
    // Only rejected keys lead on to the live address. A 403 from paper causes one live call, while
    // 429 and 500 end the check with 0 live calls, even though live would have answered 200.
    const std::vector<Case> cases = {
        {{403, "{}"}, {403, "{}"}, REJECTED_BY_BOTH, 1},
        {{429, "{}"}, {200, "{}"}, QStringLiteral("\u2717 Alpaca: Rate limit reached. Please wait and try again."), 0},
        {{500, "{}"}, {200, "{}"}, QStringLiteral("\u2717 Alpaca: Provider returned HTTP 500."), 0},
    };
    for (const auto& c : cases) {
        // A new server for each case starts its call counts at zero.
        test::AlpacaAccountServer alpaca;
        alpaca.answer_paper(c.paper);
        alpaca.answer_live(c.live);
        ApiSetupDialog dialog(store);
        enter(dialog, QStringLiteral("PK"), QStringLiteral("secret"));
        dialog.test_button()->click();
        ASSERT_TRUE(finished_testing(dialog));
        EXPECT_EQ(dialog.status_label()->text(), c.status);
        EXPECT_FALSE(dialog.save_button()->isEnabled());
        EXPECT_FALSE(dialog.validated_credentials().has_value());
        EXPECT_EQ(alpaca.live_calls(), c.live_calls);
    }
    // Counted over all three cases, since they share the fixture's vault.
    EXPECT_EQ(vault->writes(), 0);
}

TEST_F(ApiSetup, AnEditAfterASuccessfulTestNeedsANewTest) {
    // No answers are set here: the server's own defaults let the check pass.
    test::AlpacaAccountServer alpaca;
    ApiSetupDialog dialog(store);
    enter(dialog, QStringLiteral("PK"), QStringLiteral("secret"));
    dialog.test_button()->click();
    ASSERT_TRUE(finished_testing(dialog));
    ASSERT_TRUE(dialog.save_button()->isEnabled());
    ASSERT_TRUE(dialog.status_label()->text().startsWith(QStringLiteral("\u2713 Alpaca: Connected")));
    // Changing one field is enough to drop the validated pair, disable saving and replace the
    // success text.
    dialog.secret_edit()->setText(QStringLiteral("secret2"));
    EXPECT_FALSE(dialog.save_button()->isEnabled());
    EXPECT_FALSE(dialog.validated_credentials().has_value());
    EXPECT_TRUE(dialog.test_button()->isEnabled());
    // The result was about the other keys.
    EXPECT_EQ(dialog.status_label()->text(), QStringLiteral("The keys changed. Test the Alpaca connection again."));
}

TEST_F(ApiSetup, AnEditWhileTestingValidatesOnlyTheTestedPairAndSaveAsksForARetest) {
    test::AlpacaAccountServer alpaca;
    alpaca.hold_answers();
    ApiSetupDialog dialog(store);
    enter(dialog, QStringLiteral("PK"), QStringLiteral("secret"));
    dialog.test_button()->click();
    // One recorded paper call shows that the check is under way with the first pair. The server
    // holds its answer, so the edit below surely falls inside the test.
    ASSERT_TRUE(test::wait_until([&] { return alpaca.paper_calls() == 1; }));
    dialog.key_edit()->setText(QStringLiteral("PK-EDITED"));
    alpaca.release();
    ASSERT_TRUE(finished_testing(dialog));
    // The result belongs to the pair that was sent, not to what the fields hold now. Save is
    // enabled, but the key field says "PK-EDITED" while the validated key is "PK", so pressing it
    // asks for a new test and writes nothing.
    EXPECT_EQ(dialog.validated_credentials(), (ApiCredentials{"PK", "secret", ""}));
    ASSERT_TRUE(dialog.save_button()->isEnabled());

    test::MessageBoxAnswerer boxes;
    dialog.save_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Retest required"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("The credentials changed. Test the Alpaca connection again before saving."));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(vault->writes(), 0);
}

TEST_F(ApiSetup, AVaultThatRefusesTheWriteExplainsItselfAndKeepsTheDialogOpen) {
    test::AlpacaAccountServer alpaca;
    // Only writes fail, so the dialog still opens and tests as usual; the trouble starts when Save
    // is pressed.
    vault->fail_writes("Cannot create an item in a locked collection", VaultProblem::Locked);
    ApiSetupDialog dialog(store);
    dialog.show();
    enter(dialog, QStringLiteral("PK"), QStringLiteral("secret"));
    dialog.test_button()->click();
    ASSERT_TRUE(finished_testing(dialog));
    // Presses the button captioned "Close", which leaves the setup dialog open for another
    // attempt.
    test::MessageBoxAnswerer boxes(QStringLiteral("Close"));
    dialog.save_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Desktop keyring is locked"));
    // The text opens with advice for the user and ends with the vault's own error, so both ends
    // are checked.
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("Your desktop keyring is locked")));
    EXPECT_TRUE(boxes.seen()[0].text.endsWith(
        QStringLiteral("Details: API credentials could not be saved securely: Cannot create an item in a locked collection")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.is_closing());

    // Writes work again. The second Save succeeds without a new connection test, so a failed write
    // must not discard the validated pair.
    vault->fail_writes(std::nullopt);
    dialog.save_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.kept_for_session_only());
    EXPECT_EQ(store.source(), CredentialSource::Vault);
    EXPECT_TRUE(store.load().is_complete());
}

TEST_F(ApiSetup, WithoutAVaultTheTestedPairCanServeThisSessionFromMemory) {
    test::AlpacaAccountServer alpaca;
    vault->fail_writes("The name org.freedesktop.secrets was not provided by any .service files", VaultProblem::Unavailable);
    ApiSetupDialog dialog(store, nullptr, true);
    dialog.show();
    enter(dialog, QStringLiteral(" PKMEMORY "), QStringLiteral("memory-secret"));
    dialog.test_button()->click();
    ASSERT_TRUE(finished_testing(dialog));
    // Picks the button that keeps the keys in memory. Its caption comes from the program's own
    // constant, so the test follows a change of wording.
    test::MessageBoxAnswerer boxes(QString::fromUtf8(SESSION_ONLY_CHOICE));
    dialog.save_button()->click();

    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("No desktop keyring available"));
    EXPECT_NE(boxes.seen()[0].text.indexOf(QStringLiteral("start your desktop keyring, for example GNOME Keyring or KWallet")), -1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.kept_for_session_only());
    // The store now answers from memory: load() returns the trimmed pair although the vault holds
    // no entry.
    EXPECT_EQ(store.source(), CredentialSource::Session);
    EXPECT_EQ(store.load(), (ApiCredentials{"PKMEMORY", "memory-secret", ""}));
    EXPECT_EQ(vault->writes(), 0);
    EXPECT_EQ(entry(), std::nullopt);
}

TEST_F(ApiSetup, AClickedTestSavesNothingAndEnterThenSavesTheTestedPair) {
    test::AlpacaAccountServer alpaca;
    ApiSetupDialog dialog(store, nullptr, true);
    dialog.show();
    // Key presses need a window that is really on screen; the tests below that send keys wait for
    // the same thing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    enter(dialog, QStringLiteral("PK"), QStringLiteral("secret"));
    dialog.test_button()->click();
    ASSERT_TRUE(finished_testing(dialog));
    // A test started with the mouse stops at the result, unlike one started with Enter, which goes
    // on to save.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(vault->writes(), 0);
    // The pair has passed by now, so Enter in a field acts as Save, and the dialog is accepted
    // before keyClick() returns.
    QTest::keyClick(dialog.secret_edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ApiSetup, EnterWithAFieldEditedDuringTheTestDoesNotSave) {
    test::AlpacaAccountServer alpaca;
    alpaca.hold_answers();
    ApiSetupDialog dialog(store, nullptr, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    enter(dialog, QStringLiteral("PK"), QStringLiteral("secret"));
    // Enter starts the check and would save the pair once it passed; the edit made while the
    // answer is held has to cancel that second step.
    QTest::keyClick(dialog.secret_edit(), Qt::Key_Return);
    ASSERT_TRUE(test::wait_until([&] { return alpaca.paper_calls() == 1; }));
    dialog.secret_edit()->setText(QStringLiteral("secret2"));
    alpaca.release();
    ASSERT_TRUE(finished_testing(dialog));
    // The first pair passes its check, yet nothing may be saved, because the secret field now
    // holds "secret2".
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(vault->writes(), 0);
}

TEST_F(ApiSetup, EnterTestsThePairThenSavesItAndNeverCancels) {
    test::AlpacaAccountServer alpaca;
    ApiSetupDialog dialog(store, nullptr, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // In a QDialog, push buttons can become the default by taking focus. If Cancel did, Enter
    // would throw away the typed keys.
    EXPECT_FALSE(dialog.cancel_button()->isDefault());
    EXPECT_TRUE(dialog.test_button()->isDefault());

    // Enter with nothing typed only asks for the keys.
    {
        // The answerer lives only for this block, so its count covers just the one box asking for
        // keys.
        test::MessageBoxAnswerer boxes;
        QTest::keyClick(dialog.key_edit(), Qt::Key_Return);
        ASSERT_EQ(boxes.seen().size(), 1U);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Credentials required"));
    }
    EXPECT_TRUE(dialog.isVisible());

    enter(dialog, QStringLiteral("PKENTER"), QStringLiteral("enter-secret"));
    dialog.cancel_button()->setFocus();
    EXPECT_FALSE(dialog.cancel_button()->isDefault()) << "focus must not make Cancel the default";
    // The keypad's Enter is a different key code from Return, used above, and has to behave the
    // same.
    QTest::keyClick(dialog.secret_edit(), Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.status_label()->text(), QStringLiteral("Testing Alpaca connection\u2026"));
    // One press: the pair is tested and, once it passed, saved.
    ASSERT_TRUE(test::wait_until([&] { return dialog.result() == QDialog::Accepted; }));
    // The single press made one check, so saving did not test the pair a second time.
    EXPECT_EQ(alpaca.paper_calls(), 1);
    EXPECT_EQ(store.load(), (ApiCredentials{"PKENTER", "enter-secret", ""}));

    // After an edit, Enter tests again instead of saving the untested pair.
    ApiSetupDialog again(store, nullptr, true);
    again.show();
    // This dialog opened with the saved PKENTER pair, so changing the secret alone makes a
    // complete but untested pair. No key is pressed; the default button shows what Enter would do.
    again.secret_edit()->setText(QStringLiteral("changed"));
    EXPECT_TRUE(again.test_button()->isDefault());
    EXPECT_FALSE(again.save_button()->isDefault());
}

TEST_F(ApiSetup, TheSubtitleNamesThisPlatformsVault) {
    ApiSetupDialog dialog(store);
    auto* subtitle = dialog.findChild<QLabel*>(QStringLiteral("setupSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    // The expected wording is that of a Linux desktop, where the vault is the Secret Service
    // keyring.
    EXPECT_EQ(subtitle->text(), QStringLiteral("Enter your Alpaca credentials for live stock scanning and company news. Credentials "
                                               "are stored in the desktop keyring (Secret Service) and are never included in "
                                               "Corvane Pro files."));
}

TEST_F(ApiSetup, ClosingWhileATestRunsReturnsAtOnceAndDropsTheLateResult) {
    // Lets the test decide when the check ends. The check holds its own copies of the future and
    // the flags, so they stay valid even if the worker outlives the dialog and this function.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto dialog = std::make_unique<ApiSetupDialog>(store, nullptr, true, [released, started, finished](const std::string&, const std::string&) {
        started->store(true);
        released.wait();
        finished->store(true);
        return ConnectionResult{"Alpaca", true, "Connected \u2014 Paper account status: Active."};
    });
    dialog->show();
    enter(*dialog, QStringLiteral("PK"), QStringLiteral("secret"));
    dialog->test_button()->click();
    // Cancelling before the check has started would not test a running worker.
    ASSERT_TRUE(test::wait_until([&] { return started->load(); }));
    // The check is still blocked at this point, so click() can only return if closing does not
    // wait for the worker.
    dialog->cancel_button()->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->is_closing());
    EXPECT_FALSE(dialog->test_button()->isEnabled());
    EXPECT_FALSE(dialog->save_button()->isEnabled());

    release.set_value();
    // The flag is set just before the check returns its result; the events processed next give a
    // late result the chance to arrive.
    ASSERT_TRUE(test::wait_until([&] { return finished->load(); }));
    QCoreApplication::processEvents();
    // The status still says "Testing", although the check reported success, which shows that the
    // closed dialog ignored the result.
    EXPECT_EQ(dialog->status_label()->text(), QStringLiteral("Testing Alpaca connection\u2026"));
    EXPECT_FALSE(dialog->validated_credentials().has_value());
    EXPECT_FALSE(dialog->save_button()->isEnabled());
    // Destroying the dialog while its worker winds down must not wait for it or crash.
    dialog.reset();
    QCoreApplication::processEvents();
}

TEST_F(ApiSetup, ACheckThatFailsUnexpectedlyEndsTheTestingState) {
    ApiSetupDialog dialog(store, nullptr, false, [](const std::string&, const std::string&) -> ConnectionResult {
        // Thrown inside the check, away from the GUI thread. The dialog has to turn it into a
        // failed test, or the test button would stay disabled.
        throw std::runtime_error("boom");
    });
    enter(dialog, QStringLiteral("PK"), QStringLiteral("secret"));
    dialog.test_button()->click();
    ASSERT_TRUE(finished_testing(dialog));
    // The user sees a general message; the exception's own text, "boom", is not shown.
    EXPECT_EQ(dialog.status_label()->text(),
              QStringLiteral("\u2717 Alpaca: The connection test could not be completed. Please try again."));
    EXPECT_FALSE(dialog.save_button()->isEnabled());
}

}  // namespace
}  // namespace corvane
