// The start-up acceptance dialog: its texts, the required tick, the record it writes, a write
// that fails, and a document that cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "corvane_pro/dialogs/beta_acceptance_dialog.h"
#include "corvane_pro/legal/legal_documents.h"
#include "corvane_pro/release.h"
#include "corvane_pro/theme/theme.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The fixed part of the checkbox caption. A first line that depends on the tick stands above it.
const QString AGREEMENT_LINE = QStringLiteral(
    "I have read and agree to the Terms & Conditions and Privacy Notice.\nI acknowledge the Financial Risk "
    "Disclaimer and understand this is prerelease beta software.");
// Shown at the start and again after unticking, so two tests share it.
const QString NOTICE_REQUIRED =
    QStringLiteral("REQUIRED TO CONTINUE: Check the agreement box below after reviewing the documents.");

// What a button or tab shows: "&&" is one literal "&" there, a lone "&" marks a shortcut.
QString shown(QString caption) {
    // The pairs must be hidden behind a control character before single marks are removed, or both
    // characters of "&&" would go. "Terms && Conditions" passes through "Terms \x01 Conditions" to
    // "Terms & Conditions", while "&Help" becomes "Help".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

class AcceptanceDialog : public ::testing::Test {
protected:
    test::TempDir dir;
    // Members are initialised in the order of declaration, so `dir` has to stay above the store
    // that takes its path from it. The file does not exist at the start, which lets tests use its
    // absence as proof that nothing was recorded.
    LegalAcceptanceStore store{dir / "settings" / "legal_acceptance.json"};

    QString label_text(const QDialog& dialog, const char* name) const {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a marker with its name, so the comparison fails with a readable
        // message and no null pointer is followed.
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }
};

TEST_F(AcceptanceDialog, ShowsTheThreeDocumentsAndWaitsForTheTick) {
    // The empty loader leaves the dialog with the real documents, as the comparison with
    // load_legal_document() below shows. The fixed device id makes the record predictable.
    BetaAcceptanceDialog dialog(store, nullptr, {}, std::string("device-7"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("betaAcceptanceDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Welcome to Corvane Pro 1.1 \u2014 Private Beta 1"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.size(), QSize(900, 680));
    EXPECT_EQ(dialog.minimumSize(), QSize(760, 580));
    EXPECT_EQ(label_text(dialog, "helpCenterTitle"), QStringLiteral("WELCOME TO THE CORVANE PRO PRIVATE BETA"));
    EXPECT_EQ(label_text(dialog, "helpCenterSubtitle"),
              QStringLiteral("Before continuing, review the three documents below. Your acceptance version, date/time, "
                             "application release, and Device ID will be recorded locally on this computer."));
    EXPECT_EQ(label_text(dialog, "legalRequiredNotice"), NOTICE_REQUIRED);

    ASSERT_EQ(dialog.tabs()->count(), 3);
    EXPECT_EQ(dialog.tabs()->objectName(), QStringLiteral("helpCenterTabs"));
    // Section keys and titles run in tab order, so one index serves both arrays and the tab.
    const char* sections[] = {"terms", "privacy", "risk"};
    const QString titles[] = {QStringLiteral("Terms & Conditions"), QStringLiteral("Privacy Notice"),
                              QStringLiteral("Financial Risk Disclaimer")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(dialog.tabs()->tabText(i)), titles[i]);
        // The cast gives null when the page is another kind of widget; the ASSERT then ends the
        // test before the pointer is used.
        auto* view = qobject_cast<QTextBrowser*>(dialog.tabs()->widget(i));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), QStringLiteral("legalDocumentBrowser"));
        EXPECT_TRUE(view->isReadOnly());
        // Both sides become std::string so that a mismatch is printed as readable text.
        EXPECT_EQ(view->toPlainText().toStdString(), QString::fromStdString(load_legal_document(sections[i])).toStdString());
    }

    EXPECT_EQ(dialog.agreement_check()->objectName(), QStringLiteral("legalAgreementCheck"));
    EXPECT_EQ(dialog.agreement_check()->toolTip(),
              QStringLiteral("Select this required checkbox to enable I Agree and Continue."));
    EXPECT_EQ(dialog.decline_button()->text(), QStringLiteral("Decline and Exit"));
    EXPECT_EQ(dialog.continue_button()->text(), QStringLiteral("I Agree and Continue"));
    EXPECT_EQ(dialog.continue_button()->objectName(), QStringLiteral("primaryAction"));
    EXPECT_EQ(dialog.continue_button()->toolTip(),
              QStringLiteral("Check the required agreement box above to enable this button."));
    EXPECT_FALSE(dialog.continue_button()->isEnabled());
    EXPECT_EQ(dialog.acceptance(), std::nullopt);
}

TEST_F(AcceptanceDialog, TickingAndUntickingSwitchTheButtonAndTheTexts) {
    BetaAcceptanceDialog dialog(store, nullptr, {}, std::string("device-7"));
    struct Step {
        // The state expected after the step's click, not before it.
        bool ticked;
        QString first_line;
        QString notice;
    };
    // The third step repeats the first, which shows that the texts and the button follow the box
    // again after it has been cleared once.
    const Step steps[] = {
        {true, QStringLiteral("\u2713 AGREEMENT ACCEPTED"),
         QStringLiteral("ACCEPTANCE SELECTED: Click I Agree and Continue to proceed.")},
        {false, QStringLiteral("CHECK THIS BOX TO ACCEPT"), NOTICE_REQUIRED},
        {true, QStringLiteral("\u2713 AGREEMENT ACCEPTED"),
         QStringLiteral("ACCEPTANCE SELECTED: Click I Agree and Continue to proceed.")},
    };
    // Checks the untouched state, since the loop looks only after a click.
    EXPECT_EQ(shown(dialog.agreement_check()->text()), QStringLiteral("CHECK THIS BOX TO ACCEPT\n") + AGREEMENT_LINE);
    for (const Step& step : steps) {
        dialog.agreement_check()->click();
        ASSERT_EQ(dialog.agreement_check()->isChecked(), step.ticked);
        EXPECT_EQ(dialog.continue_button()->isEnabled(), step.ticked);
        EXPECT_EQ(shown(dialog.agreement_check()->text()), step.first_line + QLatin1Char('\n') + AGREEMENT_LINE);
        EXPECT_EQ(label_text(dialog, "legalRequiredNotice"), step.notice);
    }
    // Ticking alone must not record anything; that takes the continue button.
    EXPECT_FALSE(fs::exists(store.path()));
}

TEST_F(AcceptanceDialog, AgreeingRecordsTheAcceptanceAndEndsAccepted) {
    BetaAcceptanceDialog dialog(store, nullptr, {}, std::string("device-7"));
    // Without this the dialog would be invisible from the start, and the visibility check below
    // would prove nothing.
    dialog.show();
    dialog.agreement_check()->click();
    dialog.continue_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The lines below dereference the optional, so the test must stop when it is empty.
    ASSERT_TRUE(dialog.acceptance());
    EXPECT_EQ(dialog.acceptance()->device_id, "device-7");
    EXPECT_EQ(dialog.acceptance()->legal_version, LEGAL_VERSION);
    // Compares the record the store loads with the one the dialog reports, so the two cannot drift
    // apart.
    EXPECT_EQ(store.load(), dialog.acceptance());
    EXPECT_TRUE(store.is_current());
}

TEST_F(AcceptanceDialog, WithoutARecordNothingEndsAccepted) {
    // Declining, Escape, the close button, and an accept() that bypasses the button.
    const std::function<void(BetaAcceptanceDialog&)> ways[] = {
        [](BetaAcceptanceDialog& d) { d.decline_button()->click(); },
        [](BetaAcceptanceDialog& d) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Delivered straight to the dialog, so the test does not depend on which window has
            // the keyboard focus.
            QCoreApplication::sendEvent(&d, &escape);
        },
        [](BetaAcceptanceDialog& d) { d.close(); },
        [](BetaAcceptanceDialog& d) {
            // The box is ticked first, so the missing record is the only thing left to keep
            // accept() from succeeding.
            d.agreement_check()->click();
            d.accept();
        },
    };
    for (const auto& end : ways) {
        BetaAcceptanceDialog dialog(store, nullptr, {}, std::string("device-7"));
        dialog.show();
        // A new QDialog already has the result 0, which is Rejected. With -1, neither Rejected nor
        // Accepted, the check below passes only if the way out really set the result.
        dialog.setResult(-1);
        end(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.acceptance(), std::nullopt);
    }
    // The four dialogs share one store, so a single check at the end covers them all.
    EXPECT_FALSE(fs::exists(store.path()));
}

TEST_F(AcceptanceDialog, AFailedWriteIsReportedAndKeepsTheDialogOpen) {
    // The settings "folder" is a file, so the record cannot be written.
    test::write_file(dir / "blocked", "not a folder");
    // The path runs through a regular file, so neither the folder nor the record can be created
    // there.
    const LegalAcceptanceStore blocked{dir / "blocked" / "legal_acceptance.json"};
    BetaAcceptanceDialog dialog(blocked, nullptr, {}, std::string("device-7"));
    dialog.show();
    dialog.agreement_check()->click();
    // Has to exist before the click: the message box opens and is answered while click() is still
    // running, and seen() is read right after it returns.
    test::MessageBoxAnswerer answerer;
    dialog.continue_button()->click();

    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.seen()[0].title, QStringLiteral("Acceptance could not be saved"));
    const QString lead = QStringLiteral(
        "Corvane Pro could not record your acceptance on this computer. The beta cannot continue.\n\n");
    EXPECT_TRUE(answerer.seen()[0].text.startsWith(lead)) << answerer.seen()[0].text.toStdString();
    // Something must follow the fixed lead, so that the user is also told the reason.
    EXPECT_GT(answerer.seen()[0].text.size(), lead.size());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.acceptance(), std::nullopt);

    // After the failed write the dialog still works and can be left by declining.
    dialog.decline_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(AcceptanceDialog, DocumentsAreShownAsPlainTextAndAMissingOneFailsTheConstruction) {
    // Returns the section key followed by markup, so the view reveals both which document it got
    // and whether tags were interpreted.
    const LegalDocumentLoader markup = [](std::string_view section) {
        return std::string(section) + " <b>bold</b> & <a href=\"x\">link</a>";
    };
    BetaAcceptanceDialog dialog(store, nullptr, markup, std::string("device-7"));
    auto* view = qobject_cast<QTextBrowser*>(dialog.tabs()->widget(0));
    ASSERT_NE(view, nullptr);
    // Tab 0 asks for "terms". Had the text been taken as HTML, the tags would be missing from the
    // plain text.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("terms <b>bold</b> & <a href=\"x\">link</a>"));

    // Only the second document fails. The first loads normally, so the test shows that one
    // unreadable document is enough to stop the dialog from being built.
    const LegalDocumentLoader missing_privacy = [](std::string_view section) -> std::string {
        if (section == "privacy")
            throw fs::filesystem_error("cannot read legal document", fs::path("PRIVACY_NOTICE.txt"),
                                       std::make_error_code(std::errc::no_such_file_or_directory));
        return "text";
    };
    EXPECT_THROW(BetaAcceptanceDialog(store, nullptr, missing_privacy, std::string("device-7")), fs::filesystem_error);
}

// Renders the themed dialog for a visual check when CORVANE_RENDER_DIR is set.
TEST_F(AcceptanceDialog, RendersForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    qApp->setStyleSheet(APP_STYLESHEET);
    {
        // The inner block destroys the dialog before the style sheet is cleared, so it is not
        // restyled on its way out.
        BetaAcceptanceDialog dialog(store, nullptr, {}, std::string("device-7"));
        dialog.show();
        // Lets waiting layout and style work finish, so the image shows the settled dialog.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/beta_acceptance.png")));
        dialog.agreement_check()->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/beta_acceptance_ticked.png")));
    }
    // This fixture sets no sheet of its own, so the other tests expect the unstyled application
    // back.
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace corvane
