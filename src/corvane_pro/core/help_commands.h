// The main window's Help menu commands: the Help Center at one of its sections, the beta
// feedback mail, the support ZIP with the stored keys masked, and About. GUI thread only.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace corvane {

class CredentialStore;

class HelpCommands final {
public:
    // Hands a link to the desktop (mail, web); true when the desktop took it.
    using UrlOpener = std::function<bool(const QUrl& url)>;

    // `window` parents the dialogs and boxes; `credentials` gives the keys the ZIP masks. Both
    // outlive the commands.
    HelpCommands(QWidget* window, const CredentialStore& credentials);

    // Runs the Help Center modally at one of its sections ("glossary", "beta", "terms", ...).
    void open_help_center(const QString& section = QStringLiteral("glossary"));
    // Opens the feedback mail in the desktop's mail handler, or says where to write.
    void send_beta_feedback();
    // Asks where to save the support ZIP, then writes it with the stored keys masked.
    void export_diagnostics();
    void show_about();
    // Tests replace the desktop's handler.
    void set_url_opener(UrlOpener opener) { m_open_url = std::move(opener); }

private:
    QWidget* m_window;
    const CredentialStore& m_credentials;
    UrlOpener m_open_url;
};

}  // namespace corvane
