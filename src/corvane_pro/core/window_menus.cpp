// The main window's menu bar and the commands behind it. GUI thread only.
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QThread>

#include "corvane_pro/core/scan_worker.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/favorites_manager_dialog.h"
#include "corvane_pro/dialogs/help_center_dialog.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/release.h"
#include "corvane_pro/screens/dashboard_screens.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

void CorvaneMainWindow::_build_menus() {
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Settings"));
    connect(settings->addAction(QStringLiteral("API Connections\u2026")), &QAction::triggered, this, [this] { _open_api_setup(); });
    connect(settings->addAction(QStringLiteral("Scan Price Range\u2026")), &QAction::triggered, this, [this] { _open_scan_price_range(); });
    connect(settings->addAction(QStringLiteral("Run Live Scan")), &QAction::triggered, this, [this] { _run_live_scan(); });
    connect(settings->addAction(QStringLiteral("Full Scan Results\u2026")), &QAction::triggered, this,
            [this] { _open_full_scan_results(); });
    settings->addSeparator();
    connect(settings->addAction(QStringLiteral("Corvane List\u2026")), &QAction::triggered, this,
            [this] { _open_favorites_manager(); });
    connect(settings->addAction(QStringLiteral("Scan Corvane List")), &QAction::triggered, this, [this] { _run_favorites_scan(); });
    connect(settings->addAction(QStringLiteral("Corvane List Results\u2026")), &QAction::triggered, this,
            [this] { _open_favorites_results(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    connect(help->addAction(QStringLiteral("Corvane Pro Glossary\u2026")), &QAction::triggered, this,
            [this] { _open_help_center(QStringLiteral("glossary")); });
    connect(help->addAction(QStringLiteral("Private Beta Testing Guide\u2026")), &QAction::triggered, this,
            [this] { _open_help_center(QStringLiteral("beta")); });
    connect(help->addAction(QStringLiteral("Terms, Privacy & Risk\u2026")), &QAction::triggered, this,
            [this] { _open_help_center(QStringLiteral("terms")); });
    help->addSeparator();
    connect(help->addAction(QStringLiteral("About Corvane Pro\u2026")), &QAction::triggered, this, [this] { _show_about(); });
}

void CorvaneMainWindow::_open_api_setup() {
    ApiSetupDialog dialog(credential_store(), this, true);
    if (dialog.exec() != QDialog::Accepted) return;
    _refresh_provider_status();
    statusBar()->showMessage(dialog.kept_for_session_only()
                                 ? QStringLiteral("API credentials validated \u2014 kept for this session only, not stored.")
                                 : QStringLiteral("API credentials validated and saved securely."),
                             5000);
}

void CorvaneMainWindow::_open_scan_price_range() {
    ScanPriceRangeDialog dialog(m_scan_preferences, this, QString::fromStdString(universe_manager().active().display_name()));
    if (dialog.exec() != QDialog::Accepted) return;
    m_scan_preferences = scan_preferences_store().save(dialog.preferences());
    const QString label = QString::fromStdString(m_scan_preferences.range_label());
    price_chip()->setText(QStringLiteral("Price: ") + label);
    statusBar()->showMessage(QStringLiteral("Live scan price range saved: ") + label, 6000);
    get_logger("corvane_pro.window").info("Scan price range saved: {}", m_scan_preferences.range_label());
}

void CorvaneMainWindow::_open_help_center(const QString& section) {
    HelpCenterDialog dialog(this, section);
    dialog.exec();
}

void CorvaneMainWindow::_open_favorites_manager() {
    FavoritesManagerDialog dialog(
        favorites_store(), [this] { _run_favorites_scan(); }, this);
    dialog.exec();
    if (MorningIntelligenceScreen* screen = morning_screen()) screen->refresh_favorites();
}

void CorvaneMainWindow::_open_symbol_review(const QString& symbol, const QString& detail_text,
                                            const std::vector<double>& price_series, QWidget* parent) {
    SymbolReviewOptions options;
    options.price_series = price_series;
    options.credential_store = &credential_store();
    SymbolReviewDialog dialog(symbol, detail_text, std::move(options), parent != nullptr ? parent : this);
    dialog.exec();
}

void CorvaneMainWindow::_show_about() {
    _show_readable_info(QStringLiteral("About Corvane Pro"),
                        QString::fromUtf8(RELEASE_NAME) + QStringLiteral("\n") + QString::fromUtf8(BUILD_VERSION) +
                            QStringLiteral("\n\nSupport: ") + QString::fromUtf8(SUPPORT_EMAIL));
}

}  // namespace corvane
