// "Export Diagnostic Package…": the save dialog, which keys mask the package, and the boxes
// that report the outcome. The real file dialog is answered the way a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "corvane_pro/core/help_commands.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"
#include "support/zip_reader.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// These values are unusual enough that finding one in the package can only mean it was copied
// there unmasked.
constexpr const char* KEY = "PKDIAGNOSTICKEY42";
constexpr const char* SECRET = "diagnostic-secret-value-9f3b";
constexpr const char* FINNHUB = "finnhub-token-77aa";

// Holds copies of what the dialog showed, so the tests can look at them after the dialog has
// closed.
struct SeenFileDialog {
    QString title;
    QString suggested;  // the file the dialog proposes
    QStringList filters;
    QString default_suffix;
    bool seen = false;
};

// Answers the next modal file dialog: records it, then saves to `choice` or, when that is
// empty, cancels.
class FileDialogAnswerer final {
public:
    explicit FileDialogAnswerer(QString choice) : m_choice(std::move(choice)) {
        // A modal dialog runs its own event loop and blocks the caller, so the answer has to come
        // from a timer that fires inside that loop. The answerer must therefore exist before the
        // call that opens the dialog.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { _answer(); });
        m_timer.start();
    }
    const SeenFileDialog& seen() const { return m_seen; }

private:
    void _answer() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks before the dialog is up do nothing, and once one dialog was answered later ticks
        // do nothing either, so one object answers one dialog.
        if (dialog == nullptr || !dialog->isVisible() || m_seen.seen) return;
        // The values follow the field order of SeenFileDialog. They are taken before any answer is
        // given, because selectFile below would replace the proposed file; value(0) gives an empty
        // string when nothing is proposed.
        m_seen = {dialog->windowTitle(), dialog->selectedFiles().value(0), dialog->nameFilters(),
                  dialog->defaultSuffix(), true};
        if (m_choice.isEmpty()) {
            dialog->reject();
            return;
        }
        // The dialog leaves the file name field alone while that field has the focus, and
        // whether it has it yet depends on how soon the window was activated.
        if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
        dialog->selectFile(m_choice);
        // QFileDialog declares accept() protected, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
    }

    QString m_choice;
    QTimer m_timer;
    SeenFileDialog m_seen;
};

// Fixture with a window, a vault and a log folder that already contains keys in the clear. Tests
// store keys if they need them, call export_to with a path or an empty string for cancel, and then
// check the dialog, the message boxes, the package and the log.
class DiagnosticsExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Logging set up by an earlier test is closed first. The members, including both
        // environment overrides, are built before SetUp runs, so the new configuration already
        // sees them.
        shutdown_logging();
        configure_logging();
        // A log from earlier runs that quotes the keys in the clear, as a careless line would.
        test::write_file(logs_dir() / "corvane_pro.log.1", std::string("2026-01-05 | INFO | corvane_pro.test | key ") +
                                                               KEY + " secret " + SECRET + " finnhub " + FINNHUB +
                                                               "\nAPCA-API-SECRET-KEY: header-value-123\n");
    }
    // Runs before the members are destroyed, so the log file is closed while its temporary
    // directory still exists.
    void TearDown() override { shutdown_logging(); }

    // Goes through a second store on the same vault, so the window's store can learn of the keys
    // only by reading the vault.
    void store_keys() { CredentialStore(vault).save(ApiCredentials{KEY, SECRET, FINNHUB}); }

    std::string log_text() const { return test::read_file(current_log_path()); }

    // Every entry of the package as one text.
    static std::string package_text(const fs::path& zip) {
        std::string all;
        // Entry names are included, so a key that ended up in a file name would be found as well.
        for (const test::ZipEntry& entry : test::read_zip(zip)) all += entry.name + "\n" + entry.data + "\n";
        return all;
    }

    // The export returns only after the dialog was answered, so the record is complete when it is
    // copied. The answerer ends with the call, which lets a test export twice.
    void export_to(const QString& choice) {
        FileDialogAnswerer answer(choice);
        window.help().export_diagnostics();
        dialog = answer.seen();
    }

    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", (dir / "xdg").string()};
    // Points the home folder into the temporary directory without creating it; tests that need it,
    // or a Desktop inside it, create them.
    test::ScopedEnv home{"HOME", (dir / "home").string()};
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore store{vault};
    // Must stay below the overrides and the store: building the window already uses them.
    CorvaneMainWindow window{&store};
    SeenFileDialog dialog;
};

TEST_F(DiagnosticsExport, CancellingTheSaveDialogDoesNothingAndReadsNoKeys) {
    store_keys();
    // The window may have read the vault while it was being built, so the test compares two counts
    // and does not expect zero.
    const int reads_before = vault->reads();
    test::MessageBoxAnswerer boxes;
    export_to(QString());
    ASSERT_TRUE(dialog.seen);
    EXPECT_EQ(vault->reads(), reads_before);
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_FALSE(fs::exists(dir / "home" / "CorvanePro_PrivateBeta_Diagnostics.zip"));
}

TEST_F(DiagnosticsExport, TheDialogProposesTheNamedZipOnTheDesktopOrInTheHomeFolder) {
    // The home folder exists but has no Desktop yet, which is the fallback case; the second export
    // below runs after Desktop was added.
    fs::create_directories(dir / "home");
    test::MessageBoxAnswerer boxes;
    export_to(QString());
    EXPECT_EQ(dialog.title, QStringLiteral("Export Corvane Pro Diagnostic Package"));
    EXPECT_EQ(dialog.filters, QStringList{QStringLiteral("ZIP archives (*.zip)")});
    EXPECT_EQ(dialog.default_suffix, QStringLiteral("zip"));
    // No desktop folder here: the home folder stands in.
    EXPECT_EQ(fs::path(dialog.suggested.toStdString()), dir / "home" / "CorvanePro_PrivateBeta_Diagnostics.zip");

    fs::create_directories(dir / "home" / "Desktop");
    export_to(QString());
    EXPECT_EQ(fs::path(dialog.suggested.toStdString()),
              dir / "home" / "Desktop" / "CorvanePro_PrivateBeta_Diagnostics.zip");
}

TEST_F(DiagnosticsExport, ThePackageMasksTheStoredKeysAndTheBoxNamesWhereItWent) {
    store_keys();
    // Chosen with the wrong extension on purpose: support.txt has to become support.zip, and not
    // support.txt.zip.
    const fs::path chosen = dir / "out" / "support.txt";
    fs::create_directories(chosen.parent_path());
    test::MessageBoxAnswerer boxes;
    export_to(QString::fromStdString(chosen.string()));

    const fs::path written = dir / "out" / "support.zip";
    ASSERT_TRUE(fs::exists(written));
    const std::string text = package_text(written);
    // The first three are masked because the vault knows them. The last was never stored, so only
    // its header name can lead to it.
    for (const char* value : {KEY, SECRET, FINNHUB, "header-value-123"})
        EXPECT_EQ(text.find(value), std::string::npos) << value;
    EXPECT_NE(text.find("APCA-API-SECRET-KEY: [REDACTED]"), std::string::npos);
    // The words around the values survive, so the log line stays readable after masking.
    EXPECT_NE(text.find("key [REDACTED] secret [REDACTED] finnhub [REDACTED]"), std::string::npos);

    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Diagnostic package created"));
    // The box has to name the file that was written, with .zip, and not the path picked in the
    // dialog.
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("The support ZIP was saved to:\n\n") + QString::fromStdString(written.string()) +
                  QStringLiteral("\n\nYou control whether it is emailed. Review it before attaching "
                                 "it to feedback."));
}

TEST_F(DiagnosticsExport, AnUnreadableVaultStillGivesAPackageMaskedByPatternOnly) {
    store_keys();
    // The keys are stored first and reading fails afterwards, so this is a vault that has keys but
    // will not give them out.
    vault->fail_reads("The vault is locked.");
    const fs::path chosen = dir / "support.zip";
    test::MessageBoxAnswerer boxes;
    export_to(QString::fromStdString(chosen.string()));

    ASSERT_TRUE(fs::exists(chosen));
    const std::string text = package_text(chosen);
    EXPECT_NE(text.find("APCA-API-SECRET-KEY: [REDACTED]"), std::string::npos);
    // Without the stored values, a key quoted without a credential-looking name stays.
    EXPECT_NE(text.find(std::string("key ") + KEY), std::string::npos);
    // The search starts at the separator after the time stamp, which varies, and ends with the
    // line break, so nothing may follow the message on that line.
    EXPECT_NE(log_text().find(
                  " | WARNING | corvane_pro.window | Credential values were unavailable for diagnostic redaction\n"),
              std::string::npos);
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Diagnostic package created"));
}

TEST_F(DiagnosticsExport, AFailedWriteShowsTheErrorAndLeavesNoFile) {
    // A regular file in the place of the parent folder makes the write fail whatever rights the
    // user running the tests has.
    test::write_file(dir / "blocker", "a file where a folder is needed");
    const fs::path chosen = dir / "blocker" / "support.zip";
    test::MessageBoxAnswerer boxes;
    export_to(QString::fromStdString(chosen.string()));

    // For a path that leads through a regular file, exists() answers false and does not throw.
    EXPECT_FALSE(fs::exists(chosen));
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Diagnostic export failed"));
    EXPECT_FALSE(boxes.seen()[0].text.isEmpty());
    // The traceback has to follow directly on the line after the message, so the log keeps the
    // cause that belongs to the error box.
    EXPECT_NE(log_text().find(" | ERROR | corvane_pro.window | Diagnostic export failed\nTraceback: "),
              std::string::npos);
}

}  // namespace
}  // namespace corvane
