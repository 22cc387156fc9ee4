// Entry point and crash handling: brings the process up in its fixed order and turns the
// outcome into the exit status. Main (GUI) thread only.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <exception>
#include <filesystem>
#include <functional>

namespace corvane {

// Reports errors nobody handled: a CRITICAL log line with the traceback, then the crash box
// (or standard error before the application object exists). It never ends the program.
class CrashHandler final {
public:
    static void install(const std::filesystem::path& log_path);
    static void report(const std::exception& error);
    static void report_unknown();

    // "{class}: {detail}\n\nDiagnostic log: {path}"; the detail is the trimmed message, or
    // the class name when that is empty.
    static QString box_text(const QString& class_name, const QString& message, const std::filesystem::path& log_path);

    // Tests replace the modal box with a recorder.
    static void set_box_presenter(std::function<void(const QString& title, const QString& text)> presenter);
};

// The application object: routes every error escaping an event handler or slot to the
// crash handler and keeps running.
class CorvaneApplication final : public QApplication {
    Q_OBJECT
public:
    CorvaneApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Sets the four identity properties on the application object.
void apply_application_identity(QCoreApplication& application);

// The window icon of every window: the shipped "icons/corvane-pro-{N}.png" assets for N of
// 16, 32, 48, 64, 128 and 256 pixels (sizes whose file is missing are left out).
QIcon application_icon();

class ApiSetupDialog;
class BetaAcceptanceDialog;
class CredentialStore;
class LegalAcceptanceStore;

// Shows the dialog and returns its result; tests answer the dialog through their own runner.
using AcceptanceDialogRunner = std::function<int(BetaAcceptanceDialog& dialog)>;

// The start-up terms step: true when the current terms are on record, or the acceptance
// dialog ended accepted (which records them). A legal document that cannot be read throws
// while the dialog is built.
bool pass_terms_gate(const LegalAcceptanceStore& store, const AcceptanceDialogRunner& run_dialog = {});

// Shows the dialog and returns its result, like AcceptanceDialogRunner.
using SetupDialogRunner = std::function<int(ApiSetupDialog& dialog)>;

// The start-up credential step: true when APCA_API_KEY_ID and APCA_API_SECRET_KEY hold a
// pair (used for this session, never stored, no dialog), when the vault holds complete keys,
// or when the API setup dialog (cancelling allowed) ended accepted, with the keys saved or
// kept for this session only. A vault that cannot be read is logged and counts as holding no
// keys.
bool pass_credential_gate(CredentialStore& store, const SetupDialogRunner& run_dialog = {});

// The guard around the start-up steps after the application object exists: whatever they
// throw (a standard error or any other value) is logged as a fatal start-up failure, the
// "Corvane Pro could not start" box names the log, and the result is 1.
int run_startup_guarded(const std::filesystem::path& log_path, const std::function<int()>& steps);

int run(int argc, char** argv);

}  // namespace corvane
