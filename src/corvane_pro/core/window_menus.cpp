// The main window's menu bar and the commands behind it. GUI thread only.
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "corvane_pro/core/help_commands.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/core/window_changes.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/favorites_manager_dialog.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/screens/morning_intelligence_screen.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
}

}  // namespace

void CorvaneMainWindow::_build_menus() {
    // Menu texts take "&" as a mnemonic marker; "&&" shows one ampersand. The shortcuts work
    // wherever the main window is active, and each menu shows its item's.
    const auto add = [this](QMenu* menu, const QString& text, auto command, QKeySequence keys = {}) {
        QAction* action = menu->addAction(text);
        // Items added without keys get an empty sequence, which means no shortcut.
        action->setShortcut(keys);
        // With the window as the context object, the connection ends when the window is destroyed.
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Settings"));
    add(settings, QStringLiteral("API Connections\u2026"), [this] { _open_api_setup(); });
    add(settings, QStringLiteral("Scan Price Range\u2026"), [this] { _open_scan_price_range(); });
    add(settings, QStringLiteral("Refresh Dashboard"), [this] { _refresh_market_data(); }, QKeySequence(Qt::Key_F5));
    add(settings, QStringLiteral("Run Live Scan"), [this] { _run_live_scan(); }, QKeySequence(Qt::CTRL | Qt::Key_R));
    add(settings, QStringLiteral("Full Scan Results\u2026"), [this] { _open_full_scan_results(); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    settings->addSeparator();
    add(settings, QStringLiteral("Corvane List\u2026"), [this] { _open_favorites_manager(); }, QKeySequence(Qt::CTRL | Qt::Key_L));
    add(settings, QStringLiteral("Scan Corvane List"), [this] { _run_favorites_scan(); });
    add(settings, QStringLiteral("Corvane List Results\u2026"), [this] { _open_favorites_results(); });
    // Beyond the list and market items: the switches of the alerts after a scan, and Quit.
    settings->addSeparator();
    // This handler, like those of the Help menu, captures the window and looks up its part when
    // the item is chosen. The part must exist by then, but not yet while the menus are built.
    add(settings, QStringLiteral("Alerts\u2026"), [this] { m_changes->open_alert_settings(); });
    settings->addSeparator();
    // Quitting goes through close(), so closeEvent runs just as it does when the user closes the
    // window.
    add(settings, QStringLiteral("Quit Corvane Pro"), [this] { close(); }, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    add(help, QStringLiteral("Corvane Pro Glossary\u2026"), [this] { m_help->open_help_center(QStringLiteral("glossary")); },
        QKeySequence(Qt::Key_F1));
    add(help, QStringLiteral("Private Beta Testing Guide\u2026"), [this] { m_help->open_help_center(QStringLiteral("beta")); });
    add(help, QStringLiteral("Terms, Privacy && Risk\u2026"), [this] { m_help->open_help_center(QStringLiteral("terms")); });
    help->addSeparator();
    add(help, QStringLiteral("Send Beta Feedback\u2026"), [this] { m_help->send_beta_feedback(); });
    add(help, QStringLiteral("Export Diagnostic Package\u2026"), [this] { m_help->export_diagnostics(); });
    help->addSeparator();
    add(help, QStringLiteral("About Corvane Pro\u2026"), [this] { m_help->show_about(); });
}

// The modal dialog works on the window's credential store. After acceptance the provider status is
// read again, and the dialog, still alive on the stack, says whether the keys were stored or kept
// for this session.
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
    // The window takes what save() returns, not the dialog's values, so the range used by the next
    // scan is the one the store reports. The chip, the status line and the log then draw their
    // label from that same object.
    m_scan_preferences = scan_preferences_store().save(dialog.preferences());
    const QString label = QString::fromStdString(m_scan_preferences.range_label());
    m_status->price_chip()->setText(QStringLiteral("Price: ") + label);
    statusBar()->showMessage(QStringLiteral("Live scan price range saved: ") + label, 6000);
    log().info("Scan price range saved: {}", m_scan_preferences.range_label());
}

void CorvaneMainWindow::_open_favorites_manager() {
    FavoritesManagerDialog dialog(
        favorites_store(), [this] { _run_favorites_scan(); }, this);
    dialog.exec();
    // The result of exec() is not examined: the dialog was given the store itself, so the list may
    // have changed however the dialog was closed. Without a morning screen there is no card to
    // refresh.
    if (MorningIntelligenceScreen* screen = morning_screen()) screen->refresh_favorites();
}

void CorvaneMainWindow::_open_symbol_review(const QString& symbol, const QString& detail_text,
                                            std::optional<ChartSubject> chart, QWidget* parent) {
    SymbolReviewOptions options;
    // A chart subject from the caller wins, because a results window may show another scan than
    // the one in memory. The lookup by symbol is the fallback.
    options.chart = chart ? std::move(*chart) : _chart_subject(symbol);
    options.credential_store = &credential_store();
    // The owner serves twice: as the dialog's parent, and as the place where
    // refresh_corvane_list_views starts its walk upwards. A review opened from a card therefore
    // reaches the screen holding that card first.
    QWidget* owner = parent != nullptr ? parent : this;
    // The callback keeps a plain pointer to the owner, so the owner has to live until exec() below
    // returns.
    options.corvane_list_changed = [owner] { refresh_corvane_list_views(owner); };
    SymbolReviewDialog dialog(symbol, detail_text, std::move(options), owner);
    dialog.exec();
}

ChartSubject CorvaneMainWindow::_chart_subject(const QString& symbol) const {
    // The scan in memory only: the review never waits on the disk for its chart's row.
    const std::string wanted = symbol.trimmed().toUpper().toStdString();
    // Everything about the payload is checked before use, so a scan without a row array leads to
    // the plain chart at the end and not to an exception.
    if (m_latest_raw_scan != nullptr && m_latest_raw_scan->is_object()) {
        const auto rows = m_latest_raw_scan->find("scanner_results");
        if (rows != m_latest_raw_scan->end() && rows->is_array()) {
            for (const Json& row : *rows) {
                // Malformed rows are passed over one by one, so a single bad entry does not hide
                // the rows after it.
                if (!row.is_object()) continue;
                const auto found = row.find("symbol");
                // The wanted symbol was trimmed and put in capitals above, so " msft " matches a
                // row holding "MSFT". The row's text is compared as it stands, and the first match
                // ends the search.
                if (found != row.end() && found->is_string() && found->get<std::string>() == wanted)
                    return chart_subject(symbol, *m_latest_raw_scan, row);
            }
        }
    }
    // With neither a scan nor a row, the chart subject rests on the symbol alone.
    return chart_subject(symbol, Json(), Json());
}

}  // namespace corvane
