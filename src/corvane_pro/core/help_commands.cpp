/*
 * Carries out the Help menu's commands, each running to its end in one call on top of the window
 * given at construction. Most of the work is the diagnostic export, which goes from choosing a
 * file through collecting the keys to mask to writing the package. Only the file choice and the
 * writing can end it early; keys that cannot be loaded just shorten the list of values to mask.
 */
#include "corvane_pro/core/help_commands.h"

#include <QDir>
#include <QStandardPaths>
#include <QWidget>

#include "corvane_pro/core/beta_feedback.h"
#include "corvane_pro/dialogs/help_center_dialog.h"
#include "corvane_pro/dialogs/link_opener.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/save_file_dialog.h"
#include "corvane_pro/release.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/diagnostics.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
}

const QString DIAGNOSTICS_FILE_NAME = QStringLiteral("CorvanePro_PrivateBeta_Diagnostics.zip");

// The save dialog's starting folder: the desktop, or the home folder when there is none.
QString diagnostics_folder() {
    // The system may name a desktop folder that does not exist, so both the name and the folder
    // are checked.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QDir(desktop).exists() ? desktop : QDir::homePath();
}

// The stored keys that the package must mask, in a fixed order, empty ones left out.
std::vector<std::string> redaction_values(const ApiCredentials& credentials) {
    std::vector<std::string> values;
    // Pointers let the loop visit the three fields without copying them; only the values that are
    // kept get copied. An empty value has no text to look for.
    for (const std::string* value : {&credentials.alpaca_key, &credentials.alpaca_secret, &credentials.finnhub_key})
        if (!value->empty()) values.push_back(*value);
    return values;
}

}  // namespace

// Links go to the desktop until set_url_opener puts another handler in place.
HelpCommands::HelpCommands(QWidget* window, const CredentialStore& credentials)
    : m_window(window), m_credentials(credentials), m_open_url(open_with_desktop) {}

void HelpCommands::open_help_center(const QString& section) {
    HelpCenterDialog dialog(m_window, section);
    dialog.exec();
}

void HelpCommands::send_beta_feedback() {
    // The failure box is prepared beforehand and handed to open_link together with the link, so
    // the address is at hand if the opener reports false.
    LinkFailure failure{QStringLiteral("Beta feedback"), beta_feedback_failure_text(), QMessageBox::Information};
    open_link(m_window, m_open_url, beta_feedback_url(), failure);
}

void HelpCommands::export_diagnostics() {
    // A name typed without an extension becomes a ".zip", so the dialog's overwrite question
    // is asked about the file that will really be written.
    const QString chosen = choose_save_file(m_window, QStringLiteral("Export Corvane Pro Diagnostic Package"),
                                            QDir(diagnostics_folder()).filePath(DIAGNOSTICS_FILE_NAME),
                                            QStringLiteral("ZIP archives (*.zip)"), QStringLiteral("zip"));
    // An empty name means no file was chosen, so the command ends without a message and before the
    // credentials are touched.
    if (chosen.isEmpty()) return;
    // Passing the name as UTF-16 keeps characters outside the local code page intact.
    const std::filesystem::path destination = chosen.toStdU16String();

    std::vector<std::string> values;
    // Loading has a try block of its own, so a failure here leaves the list empty and the export
    // goes on, whereas a failure to write the package ends it.
    try {
        values = redaction_values(m_credentials.load());
    } catch (const std::exception&) {
        // The package is still useful: the patterns mask whatever looks like a credential.
        log().warning("Credential values were unavailable for diagnostic redaction");
    }
    std::filesystem::path written;
    try {
        written = create_diagnostic_package(destination, values);
    } catch (const std::exception& error) {
        log().exception("Diagnostic export failed", error);
        show_readable_error(m_window, QStringLiteral("Diagnostic export failed"),
                            QString::fromStdString(error_message_or_class(error)));
        // Without this return the success box would follow the error box, with an empty path.
        return;
    }
    // The box shows the path that create_diagnostic_package returned, not the one asked for.
    show_readable_info(
        m_window, QStringLiteral("Diagnostic package created"),
        QStringLiteral("The support ZIP was saved to:\n\n") + QString::fromStdU16String(written.u16string()) +
            QStringLiteral("\n\nYou control whether it is emailed. Review it before attaching it to feedback."));
}

void HelpCommands::show_about() {
    show_readable_info(m_window, QStringLiteral("About Corvane Pro"),
                       QString::fromUtf8(RELEASE_NAME) + QStringLiteral("\n") + QString::fromUtf8(BUILD_VERSION) +
                           QStringLiteral("\n\nFind the Vorn. Understand the Market. Trade with Confidence.\n\n"
                                          "Private beta support: ") +
                           QString::fromUtf8(SUPPORT_EMAIL));
}

}  // namespace corvane
