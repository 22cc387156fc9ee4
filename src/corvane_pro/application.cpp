/*
 * Starts the desktop application and turns errors that escape into a log entry and a readable
 * message. run() sets up logging and the crash handler, creates the Qt application, then passes
 * the terms gate and the credential gate before the main window opens. Errors leave by three
 * routes: notify() catches those thrown while an event is delivered and lets the event loop go on,
 * run_startup_guarded() catches those from the startup steps, and the terminate handler reports
 * what is left and ends the process. The first and last share one process-wide state holding the
 * log path and the box presenter.
 */
#include "corvane_pro/application.h"

#include <cstdio>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/beta_acceptance_dialog.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/release.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/secret_mask.h"
#include "corvane_pro/widgets/button_hover_animator.h"

namespace corvane {

namespace {

constexpr const char* CRASH_TITLE = "Corvane Pro encountered a problem";
// The crash box keeps its text at least this wide, so a long traceback line stays readable.
constexpr int CRASH_TEXT_MIN_WIDTH = 600;
// What the log records for a thrown value that is not a standard exception.
constexpr const char* UNKNOWN_TRACEBACK = "UnknownError: unknown error";

// An empty `log_path` makes the box name the data folder instead, and an empty `presenter` means
// the built-in box.
struct CrashState {
    std::filesystem::path log_path;
    std::function<void(const QString&, const QString&)> presenter;
};

// Created on first use, so install() and set_box_presenter() may be called in either order.
CrashState& crash_state() {
    static CrashState state;
    return state;
}

void show_crash_box(const QString& title, const QString& text) {
    show_readable_box(nullptr, QMessageBox::Critical, title, text, CRASH_TEXT_MIN_WIDTH);
}

// The log entry comes first, so it is already written if showing the box fails.
void report_text(const QString& class_name, const QString& message, const std::string& traceback) {
    get_logger("corvane_pro.application").log(LogLevel::Critical, "Unhandled exception\nTraceback: " + traceback);
    const QString text = CrashHandler::box_text(class_name, message, crash_state().log_path);
    // Without an application object no widget can be shown, so the report goes to stderr, with
    // secrets masked.
    if (QCoreApplication::instance() == nullptr) {
        std::fprintf(stderr, "Unhandled exception\nTraceback: %s\n", mask_secrets(traceback).c_str());
        return;
    }
    const auto& presenter = crash_state().presenter;
    if (presenter) presenter(QString::fromUtf8(CRASH_TITLE), text);
    else show_crash_box(QString::fromUtf8(CRASH_TITLE), text);
}

void on_terminate() {
    // Reached only when an error escaped everything else: report it, then end.
    if (auto current = std::current_exception()) {
        // Rethrowing is how the stored exception gets its type back, so that the handlers below
        // can tell a standard exception from any other value.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            CrashHandler::report(error);
        } catch (...) {
            CrashHandler::report_unknown();
        }
    }
    // A terminate handler must not return. _Exit ends the process with status 1 without running
    // static destructors or atexit handlers. A terminate with no current exception comes straight
    // here and reports nothing.
    std::_Exit(1);
}

}  // namespace

void CrashHandler::install(const std::filesystem::path& log_path) {
    crash_state().log_path = log_path;
    std::set_terminate(on_terminate);
}

void CrashHandler::set_box_presenter(std::function<void(const QString&, const QString&)> presenter) {
    crash_state().presenter = std::move(presenter);
}

// A blank message is replaced by the class name, so the line never ends at the colon:
// report_unknown() passes an empty message and gets "UnknownError: UnknownError".
QString CrashHandler::box_text(const QString& class_name, const QString& message, const std::filesystem::path& log_path) {
    const QString detail = message.trimmed().isEmpty() ? class_name : message.trimmed();
    const QString where = log_path.empty() ? QStringLiteral("Corvane Pro data folder") : QString::fromStdString(log_path.string());
    return class_name + QStringLiteral(": ") + detail + QStringLiteral("\n\nDiagnostic log: ") + where;
}

void CrashHandler::report(const std::exception& error) {
    report_text(QString::fromStdString(error_class_name(error)), QString::fromUtf8(error.what()), error_traceback(error));
}

void CrashHandler::report_unknown() { report_text(QStringLiteral("UnknownError"), QString(), UNKNOWN_TRACEBACK); }

CorvaneApplication::CorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Qt delivers events through this call, and exceptions must not travel back through its event
// loop. After a report the event counts as not handled and the loop carries on.
bool CorvaneApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        CrashHandler::report(error);
    } catch (...) {
        CrashHandler::report_unknown();
    }
    return false;
}

void apply_application_identity(QCoreApplication& application) {
    application.setApplicationName(QString::fromUtf8(PRODUCT_NAME));
    application.setApplicationVersion(QString::fromUtf8(APPLICATION_VERSION));
    application.setOrganizationName(QString::fromUtf8(ORGANIZATION_NAME));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(RELEASE_NAME));
    // Ties the windows to the installed launcher entry, so the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane-pro"));
}

// Sizes whose file is missing are skipped; with none present the icon is null.
QIcon application_icon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::filesystem::path file = asset_path("icons/corvane-pro-" + std::to_string(size) + ".png");
        if (std::filesystem::exists(file)) icon.addFile(QString::fromStdString(file.string()), QSize(size, size));
    }
    return icon;
}

bool pass_terms_gate(const LegalAcceptanceStore& store, const AcceptanceDialogRunner& run_dialog) {
    if (store.is_current()) return true;
    BetaAcceptanceDialog dialog(store);
    const int result = run_dialog ? run_dialog(dialog) : dialog.exec();
    // Both are needed: a dialog that returns Accepted but holds no acceptance still counts as
    // declined.
    if (result != QDialog::Accepted || !dialog.acceptance()) {
        get_logger("corvane_pro.application").info("Private-beta legal acceptance was declined or canceled");
        return false;
    }
    return true;
}

// Tries the environment, then the vault, then the setup dialog, and stops at the first that
// provides keys. False means the user left the setup, and run() then ends.
bool pass_credential_gate(CredentialStore& store, const SetupDialogRunner& run_dialog) {
    const Logger log = get_logger("corvane_pro.application");
    // Alpaca's own convention: keys in the environment serve this run and are never stored,
    // so the vault is not even asked.
    if (const auto from_environment = credentials_from_environment()) {
        store.use_for_session(*from_environment, CredentialSource::Environment);
        log.info("Using the Alpaca keys from {} and {} for this session; they are not stored", KEY_ID_VARIABLE,
                 SECRET_KEY_VARIABLE);
        return true;
    }
    // If load() throws, these stay as constructed and the completeness check below decides, so an
    // unreadable vault does not itself end the startup.
    ApiCredentials credentials;
    try {
        credentials = store.load();
    } catch (const CredentialStoreError& error) {
        log.warning("Credential vault could not be read: {}", error.what());
    }
    if (credentials.is_complete()) return true;
    ApiSetupDialog dialog(store, nullptr, true);
    const int result = run_dialog ? run_dialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) {
        log.info("First-run API setup was not completed");
        return false;
    }
    if (store.source() == CredentialSource::Session)
        log.info("The credential vault could not store the API keys; they are kept in memory for this session only");
    return true;
}

// Returns the exit code of `steps`, or 1 after an error was logged and shown. The error box is a
// widget, so the application object must exist before this is called, as it does in run().
int run_startup_guarded(const std::filesystem::path& log_path, const std::function<int()>& steps) {
    const Logger log = get_logger("corvane_pro.application");
    const std::string line = fmt::format("Fatal startup failure; diagnostic log: {}", log_path.string());
    try {
        return steps();
    } catch (const std::exception& error) {
        log.exception(line, error);
    } catch (...) {
        // Anything thrown, not only standard errors: the user must still learn where the log is.
        log.log(LogLevel::Error, line + "\nTraceback: " + UNKNOWN_TRACEBACK);
    }
    show_readable_error(nullptr, QStringLiteral("Corvane Pro could not start"),
                        QStringLiteral("Corvane Pro could not start. A diagnostic log was created at:\n\n") +
                            QString::fromStdString(log_path.string()));
    return 1;
}

// The order matters: configure_logging() yields the path that install() needs, and the crash
// handler is in place before the application object is built.
int run(int argc, char** argv) {
    restrict_user_files();
    const std::filesystem::path log_path = configure_logging();
    CrashHandler::install(log_path);
    const Logger log = get_logger("corvane_pro.application");
    log.info("Starting {}", RELEASE_NAME);

    CorvaneApplication application(argc, argv);
    apply_application_identity(application);
    application.setStyleSheet(APP_STYLESHEET);
    application.setWindowIcon(application_icon());
    // Owned by the application, so it watches every widget for the whole run.
    application.installEventFilter(new ButtonHoverAnimator(&application));

    return run_startup_guarded(log_path, [&log, &application] {
        // Declining the terms ends here, before anything reads the credential vault.
        const LegalAcceptanceStore legal_store;
        if (!pass_terms_gate(legal_store)) return 0;
        // Declared before the window, which holds a pointer to it, so the window is destroyed
        // first. Leaving at either gate returns 0, an ordinary exit and not a failure.
        CredentialStore credential_store;
        if (!pass_credential_gate(credential_store)) return 0;
        CorvaneMainWindow window(&credential_store);
        window.show();
        const int code = application.exec();
        log.info("Corvane Pro closed with exit code {}", code);
        return code;
    });
}

}  // namespace corvane
