// The main window's scan workflows: the full market scan, the isolated Corvane List scan and
// the dashboard refresh from saved scans. GUI thread only; the scans themselves run on
// worker threads and report back through queued signals.
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QThread>

#include "corvane_pro/core/scan_worker.h"
#include "corvane_pro/core/status_message_fit.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/scan_progress_dialog.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/security/vault_advice.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/payload_history.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
}

QString message_or_class(const std::exception& error) { return QString::fromStdString(error_message_or_class(error)); }

// "Post-scan publishing failed ({class}): {detail}".
QString publishing_failure(const std::exception& error) {
    const std::string detail = trim_whitespace(error.what());
    const std::string name = error_class_name(error);
    return QString::fromStdString("Post-scan publishing failed (" + name + "): " + (detail.empty() ? name + "()" : detail));
}

QString market_name_of(const Json& payload) {
    if (!payload.is_object() || !payload.contains("market") || !payload["market"].is_object()) return {};
    const Json& name = payload["market"].value("name", Json());
    return name.is_string() ? QString::fromStdString(trim_whitespace(name.get<std::string>())) : QString();
}

QString reopen_text(int percent) { return QStringLiteral("Scan running \u2014 %1%").arg(percent); }

// Both scans report the same way: the progress dialog (while it exists), the scan chip and
// the status bar's way back to the dialog. Once the user asked to stop, late reports no
// longer claim the scan is going on.
void show_progress(ScanProgressDialog* dialog, QLabel* chip, QPushButton* reopen, int percent, const QString& text) {
    if (dialog != nullptr) {
        dialog->set_progress(percent, text);
        if (dialog->stopping()) return;
    }
    chip->setText(QStringLiteral("Scan: ") + text);
    reopen->setText(reopen_text(percent));
    reopen->setToolTip(text + QStringLiteral("\nClick to show the progress and Stop Scan."));
}

void close_progress(ScanProgressDialog*& dialog) {
    if (dialog == nullptr) return;
    dialog->set_progress(100, dialog->text());
    dialog->close();
    dialog->deleteLater();
    dialog = nullptr;
}

// A stop pressed after the worker finished, but before its result arrived here, still wins.
bool stop_pressed(const ScanProgressDialog* dialog) { return dialog != nullptr && dialog->stopping(); }

// "between $900.00 and $1,000.00", or "at or above $900.00" without a maximum.
std::string price_span(const ScanPreferences& preferences) {
    const ScanPreferences range = preferences.normalized();
    const std::string low = "$" + format_fixed(range.min_price, 2, true);
    if (!range.max_price) return "at or above " + low;
    return "between " + low + " and $" + format_fixed(*range.max_price, 2, true);
}

}  // namespace

bool is_credential_failure(const QString& detail) {
    const QString lowered = detail.toLower();
    for (const char* hint : {"credential", "unauthorized", "forbidden"})
        if (lowered.contains(QString::fromLatin1(hint))) return true;
    // The statuses as numbers of their own: a port such as 54035 or a count such as 1401 is no key failure.
    static const QRegularExpression status(QStringLiteral("(^|[^0-9])40[13]($|[^0-9])"));
    return status.match(detail).hasMatch();
}

bool is_key_rejection(const QString& detail) {
    const QString lowered = detail.toLower();
    for (const char* hint : {"401", "403", "unauthorized", "forbidden"})
        if (lowered.contains(QString::fromLatin1(hint))) return true;
    return false;
}

QString scan_failure_advice(const QString& detail, CredentialSource source) {
    const QString retained = QStringLiteral("The prior dashboard data has been retained. ");
    if (is_credential_failure(detail)) {
        if (source == CredentialSource::Environment)
            return retained + QStringLiteral("Replace APCA_API_KEY_ID and APCA_API_SECRET_KEY in the environment, then "
                                             "start Corvane Pro again.");
        return retained + QStringLiteral("Open Settings > API Connections to review or replace your keys, then retry.");
    }
    // The scan itself went through; what failed was saving or building its results here.
    if (detail.startsWith(QStringLiteral("Post-scan publishing failed"))) return retained + QStringLiteral("Run the scan again.");
    // Another program of ours (the app or corvane-cli) is scanning this per-user folder.
    if (detail.startsWith(QStringLiteral("Another Corvane Pro scan is running")))
        return retained + QStringLiteral("Wait for that scan to finish, then retry.");
    return retained + QStringLiteral("Check the connection and retry.");
}

QString scan_failure_cause(const QString& detail, CredentialSource source) {
    if (is_key_rejection(detail)) {
        switch (source) {
            case CredentialSource::Environment:
                return QStringLiteral("Alpaca rejected the API keys from the environment (APCA_API_KEY_ID).");
            case CredentialSource::Session: return QStringLiteral("Alpaca rejected the API keys entered for this session.");
            case CredentialSource::Vault: break;
        }
        return QStringLiteral("Alpaca rejected the saved API keys.");
    }
    QString cause = detail.simplified();
    // The service's own answer and the technical details belong behind Show Details.
    for (const QString& marker : {QStringLiteral(" Details:"), QStringLiteral("{"), QStringLiteral("["), QStringLiteral("<")}) {
        const qsizetype at = cause.indexOf(marker);
        if (at >= 0) cause.truncate(at);
    }
    const qsizetype sentence_end = cause.indexOf(QStringLiteral(". "));
    if (sentence_end >= 0) cause.truncate(sentence_end + 1);
    cause = cause.trimmed();
    while (cause.endsWith(QLatin1Char(':')) || cause.endsWith(QLatin1Char(','))) cause.chop(1);
    constexpr qsizetype MOST = 140;
    if (cause.size() > MOST) {
        const qsizetype space = cause.lastIndexOf(QLatin1Char(' '), MOST);
        cause = cause.left(space > 40 ? space : MOST) + QStringLiteral("\u2026");
    }
    if (cause.isEmpty()) return QStringLiteral("The scan stopped with an error.");
    if (!cause.endsWith(QLatin1Char('.')) && !cause.endsWith(QChar(0x2026))) cause += QLatin1Char('.');
    return cause;
}

QString credential_hint(CredentialSource source) {
    if (source == CredentialSource::Environment)
        return QStringLiteral("Alpaca rejected the keys from the environment. Replace APCA_API_KEY_ID and APCA_API_SECRET_KEY.");
    return QStringLiteral("Alpaca rejected the saved credentials. Open Settings > API Connections and enter the current keys.");
}

std::string no_stocks_in_range_text(const ScanPreferences& range, const std::string& market) {
    return "No stocks " + price_span(range) + " in " + market + ". Widen the price range and scan again.";
}

bool CorvaneMainWindow::scan_running() const { return m_scan_thread != nullptr && m_scan_thread->isRunning(); }
bool CorvaneMainWindow::favorites_scan_running() const {
    return m_favorites_thread != nullptr && m_favorites_thread->isRunning();
}

ScanProgressDialog* CorvaneMainWindow::_open_progress(const QString& label, const QString& title, bool first_scan) {
    auto* dialog = new ScanProgressDialog(title, label, this, first_scan);
    dialog->show();
    m_scan_reopen->setText(reopen_text(0));
    _show_scan_reopen(true);
    return dialog;
}

void CorvaneMainWindow::_close_progress(ScanProgressDialog*& dialog) {
    close_progress(dialog);
    if (m_scan_progress == nullptr && m_favorites_progress == nullptr) _show_scan_reopen(false);
}

void CorvaneMainWindow::_show_scan_reopen(bool running) {
    m_status_fit->set_aside(m_scan_chip, running);
    m_status_fit->set_aside(m_scan_reopen, !running);
}

void CorvaneMainWindow::_build_scan_reopen() {
    m_scan_reopen = new QPushButton(this);
    m_scan_reopen->setObjectName(QStringLiteral("scanReopenButton"));
    m_scan_reopen->setCursor(Qt::PointingHandCursor);
    m_scan_reopen->setFocusPolicy(Qt::NoFocus);
    statusBar()->addPermanentWidget(m_scan_reopen);
    connect(m_scan_reopen, &QPushButton::clicked, this, &CorvaneMainWindow::_reopen_scan_progress);
}

void CorvaneMainWindow::_reopen_scan_progress() {
    if (m_scan_progress != nullptr) m_scan_progress->reopen();
    if (m_favorites_progress != nullptr) m_favorites_progress->reopen();
}

QThread* CorvaneMainWindow::_start_worker(ScanWorker* worker, ScanProgressDialog* progress, const ScanHandlers& handlers) {
    auto* thread = new QThread(this);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &ScanWorker::run);
    // Runs on the GUI thread (the worker's own thread is busy scanning); the worker passes it
    // to its scanner, which checks it before every request.
    connect(progress, &ScanProgressDialog::stop_requested, worker, [worker] { worker->request_stop(); }, Qt::DirectConnection);
    connect(worker, &ScanWorker::progress, this, handlers.progress);
    connect(worker, &ScanWorker::complete, this, [this, thread, on_complete = handlers.complete](const Json& payload) {
        (this->*on_complete)(payload);
        thread->quit();
    });
    connect(worker, &ScanWorker::failed, this, [this, thread, on_failed = handlers.failed](const QString& text) {
        (this->*on_failed)(text);
        thread->quit();
    });
    connect(worker, &ScanWorker::found_nothing, this, [this, thread, on_nothing = handlers.found_nothing](const QString& text) {
        (this->*on_nothing)(text);
        thread->quit();
    });
    connect(worker, &ScanWorker::stopped, this, [this, thread, on_stopped = handlers.stopped] {
        (this->*on_stopped)();
        thread->quit();
    });
    connect(thread, &QThread::finished, this, handlers.finished);
    thread->start();
    return thread;
}

std::optional<ApiCredentials> CorvaneMainWindow::_credentials_for_scan() {
    ApiCredentials credentials;
    try {
        credentials = credential_store().load();
    } catch (const CredentialStoreError& error) {
        log().warning("Credential vault could not be read: {}", error.what());
        _show_readable_error(QStringLiteral("API credentials unavailable"),
                             QStringLiteral("Corvane Pro could not read ") + QString::fromStdString(credential_vault_name()) +
                                 QStringLiteral(".\n\n") + message_or_class(error));
        return std::nullopt;
    }
    if (credentials.is_complete()) return credentials;
    ApiSetupDialog dialog(credential_store(), this, true);
    if (dialog.exec() != QDialog::Accepted) {
        statusBar()->showMessage(QStringLiteral("Live scan canceled \u2014 API setup was not completed."), 5000);
        return std::nullopt;
    }
    _refresh_provider_status();
    try {
        credentials = credential_store().load();
    } catch (const CredentialStoreError& error) {
        _show_readable_error(QStringLiteral("API credentials unavailable"), message_or_class(error));
        return std::nullopt;
    }
    if (credentials.is_complete()) return credentials;
    return std::nullopt;
}

void CorvaneMainWindow::_run_live_scan() {
    if (scan_running()) {
        statusBar()->showMessage(QStringLiteral("A live scan is already running."), 4000);
        return;
    }
    if (favorites_scan_running()) {
        statusBar()->showMessage(QStringLiteral("The Corvane List is already scanning. Let that scan finish first."), 5000);
        return;
    }
    const MarketUniverse universe = universe_manager().active();
    const QString market = QString::fromStdString(universe.display_name());
    const bool first_scan = !history_cache_is_initialized();
    ScanPriceRangeDialog options(m_scan_preferences, this, market, true, first_scan);
    if (options.exec() != QDialog::Accepted) {
        statusBar()->showMessage(QStringLiteral("Live scan canceled."), 4000);
        log().info("Live scan canceled from Scan Options dialog");
        return;
    }
    m_scan_preferences = scan_preferences_store().save(options.preferences());
    const std::string range = m_scan_preferences.range_label();
    price_chip()->setText(QStringLiteral("Price: ") + QString::fromStdString(range));
    log().info("Live scan options accepted: market={}, price_range={}", universe.display_name(), range);

    const std::optional<ApiCredentials> credentials = _credentials_for_scan();
    if (!credentials) return;
    std::shared_ptr<AlpacaLiveScanner> scanner;
    try {
        scanner = std::make_shared<AlpacaLiveScanner>(*credentials, std::nullopt, m_scan_preferences);
    } catch (const std::exception& error) {
        _show_readable_error(QStringLiteral("Live scan could not start"), message_or_class(error));
        return;
    }
    m_scan_universe = universe;
    m_scan_range = m_scan_preferences;
    m_scan_progress = _open_progress(QStringLiteral("Starting live scan\u2026"), QStringLiteral("Scanning ") + market, first_scan);
    _stamp_status(QStringLiteral("live scan running"));
    m_scan_figures = std::make_shared<ScreenerFigureTable>();
    m_scan_worker = new ScanWorker(
        [scanner, universe, figures = m_scan_figures](const ScanProgress& progress) {
            Json payload = scanner->scan(universe, progress);
            *figures = scanner->screener_figures();
            return payload;
        },
        QStringLiteral("Live scan failed"), [scanner] { scanner->request_stop(); });
    m_scan_thread = _start_worker(m_scan_worker, m_scan_progress,
                                  {&CorvaneMainWindow::_on_scan_progress, &CorvaneMainWindow::_on_scan_complete,
                                   &CorvaneMainWindow::_on_scan_failed, &CorvaneMainWindow::_on_scan_found_nothing,
                                   &CorvaneMainWindow::_on_scan_stopped, &CorvaneMainWindow::_cleanup_scan});
}

void CorvaneMainWindow::_on_scan_progress(int percent, const QString& text) { show_progress(m_scan_progress, scan_chip(), m_scan_reopen, percent, text); }

void CorvaneMainWindow::_on_scan_complete(const Json& payload) {
    if (stop_pressed(m_scan_progress)) return _on_scan_stopped();
    const MarketUniverse scanned = m_scan_universe.value_or(universe_manager().active());
    const QString market = QString::fromStdString(scanned.display_name());
    try {
        // Tens of megabytes for a full exchange: written out once for both files.
        const std::string text = payload_text(payload);
        write_text_atomic(m_live_input_path, text);
        const std::filesystem::path market_file = writable_data_path(market_payload_file_name(to_text(scanned.preset)));
        retain_previous_payload(market_file);
        write_text_atomic(market_file, text);
        auto raw = std::make_shared<Json>(payload);
        // The scan's screener figures beside both files (an extra: a failure is only logged).
        const ScreenerFigureTable& figures = m_scan_figures ? *m_scan_figures : ScreenerFigureTable();
        write_screener_sidecar(m_live_input_path, payload, figures);
        write_screener_sidecar(market_file, payload, figures);
        // After the figures: the changes read them for the new 52-week highs.
        const QString changes = _publish_changes(market_file, payload, market, false);
        provider().set_input_path(market_file);
        m_latest_raw_scan = raw;
        m_latest_export_folder = export_scan_results(payload, true);
        const MorningIntelligenceData data = provider().load_raw(raw);
        _install_data_screens(data, QStringLiteral("live ") + market + QStringLiteral(" complete"));
        _show_results_window(raw, m_latest_export_folder, ResultsKind::FullScan);
        const QString since = changes.isEmpty() ? QString() : changes + QStringLiteral(". ");
        statusBar()->showMessage(QStringLiteral("Live scan complete. ") + since + QStringLiteral("Exports saved to ") +
                                     QString::fromStdString(m_latest_export_folder.string()), 10000);
        _close_progress(m_scan_progress);
    } catch (const std::exception& error) {
        log().exception("Unable to publish live scan", error);
        _on_scan_failed(publishing_failure(error));
    }
}

void CorvaneMainWindow::_on_scan_failed(const QString& text) {
    _close_progress(m_scan_progress);
    _stamp_status(QStringLiteral("failed \u2014 cached data retained"));
    const QString market = QString::fromStdString(m_scan_universe.value_or(universe_manager().active()).display_name());
    QString detail = text.trimmed();
    if (detail.isEmpty()) detail = QStringLiteral("An unknown scan error occurred.");
    const CredentialSource source = credential_store().source();
    show_readable_failure(this, QStringLiteral("Live scan failed"),
                          QStringLiteral("Corvane Pro could not complete the ") + market + QStringLiteral(" scan.\n\n") +
                              scan_failure_cause(detail, source),
                          scan_failure_advice(detail, source), detail);
    if (is_credential_failure(detail)) statusBar()->showMessage(credential_hint(source), 9000);
}

void CorvaneMainWindow::_on_scan_found_nothing(const QString& text) {
    _close_progress(m_scan_progress);
    _stamp_status(QStringLiteral("no stocks in the price range \u2014 cached data retained"));
    const std::string market = m_scan_universe.value_or(universe_manager().active()).display_name();
    log().info("Live scan found no stocks in the price range: {}", text.toStdString());
    _show_readable_info(QStringLiteral("No stocks in the price range"),
                        QString::fromStdString(no_stocks_in_range_text(m_scan_range.value_or(m_scan_preferences), market)));
}

void CorvaneMainWindow::_on_scan_stopped() {
    _close_progress(m_scan_progress);
    _stamp_status(QStringLiteral("stopped \u2014 cached data retained"));
    statusBar()->showMessage(QStringLiteral("Scan stopped \u2014 cached data retained"), 10000);
    log().info("Live scan stopped by the user; the prior dashboards and saved scans are unchanged");
}

void CorvaneMainWindow::_cleanup_scan() {
    // Only the finished scan's objects: a newer scan cannot have started while this one ran.
    // The worker's thread has ended, so nothing can still run in it: delete it now, which also
    // closes the scanner's connection (a deferred delete would wait for a loop that is gone).
    delete m_scan_worker;
    if (m_scan_thread != nullptr) m_scan_thread->deleteLater();
    m_scan_worker = nullptr;
    m_scan_thread = nullptr;
    m_scan_universe.reset();
    m_scan_range.reset();
    _close_progress(m_scan_progress);
}

void CorvaneMainWindow::_run_favorites_scan() {
    if (favorites_scan_running()) {
        statusBar()->showMessage(QStringLiteral("The Corvane List is already scanning."), 4000);
        return;
    }
    if (scan_running()) {
        statusBar()->showMessage(QStringLiteral("The full live scan is running. Let it finish before scanning the Corvane List."), 5000);
        return;
    }
    const std::vector<std::string> symbols = favorites_store().load();
    if (symbols.empty()) {
        _show_readable_info(QStringLiteral("Corvane List is empty"),
                            QStringLiteral("Add at least one stock symbol with Manage Corvane List or from a Symbol Review, then "
                                           "run the list scan."));
        return;
    }
    const std::optional<ApiCredentials> credentials = _credentials_for_scan();
    if (!credentials) return;
    std::shared_ptr<AlpacaLiveScanner> scanner;
    try {
        scanner = std::make_shared<AlpacaLiveScanner>(*credentials, std::nullopt, m_scan_preferences);
    } catch (const std::exception& error) {
        _show_readable_error(QStringLiteral("Corvane List scan could not start"), message_or_class(error));
        return;
    }
    const QString count = QString::number(symbols.size()) + (symbols.size() == 1 ? QStringLiteral(" Corvane List symbol")
                                                                                  : QStringLiteral(" Corvane List symbols"));
    m_favorites_progress = _open_progress(QStringLiteral("Starting Corvane List scan\u2026"), QStringLiteral("Scanning ") + count);
    scan_chip()->setText(QStringLiteral("Scan: Corvane List running"));
    m_favorites_figures = std::make_shared<ScreenerFigureTable>();
    m_favorites_worker = new ScanWorker(
        [scanner, symbols, figures = m_favorites_figures](const ScanProgress& progress) {
            Json payload = scanner->scan_favorites(symbols, progress);
            *figures = scanner->screener_figures();
            return payload;
        },
        QStringLiteral("Corvane List scan failed"), [scanner] { scanner->request_stop(); });
    // A list scan has no price range, so "nothing found" can only be a failure here.
    m_favorites_thread = _start_worker(
        m_favorites_worker, m_favorites_progress,
        {&CorvaneMainWindow::_on_favorites_scan_progress, &CorvaneMainWindow::_on_favorites_scan_complete,
         &CorvaneMainWindow::_on_favorites_scan_failed, &CorvaneMainWindow::_on_favorites_scan_failed,
         &CorvaneMainWindow::_on_favorites_scan_stopped, &CorvaneMainWindow::_cleanup_favorites_scan});
}

void CorvaneMainWindow::_on_favorites_scan_progress(int percent, const QString& text) {
    show_progress(m_favorites_progress, scan_chip(), m_scan_reopen, percent, text);
}

void CorvaneMainWindow::_on_favorites_scan_complete(const Json& payload) {
    if (stop_pressed(m_favorites_progress)) return _on_favorites_scan_stopped();
    try {
        retain_previous_payload(m_favorites_input_path);
        write_json_atomic(m_favorites_input_path, payload);
        m_latest_favorites_raw = std::make_shared<Json>(payload);
        write_screener_sidecar(m_favorites_input_path, payload,
                               m_favorites_figures ? *m_favorites_figures : ScreenerFigureTable());
        // After the figures: the changes read them for the new 52-week highs.
        const QString changes = _publish_changes(m_favorites_input_path, payload, QStringLiteral("Corvane List"), true);
        m_latest_favorites_export_folder = export_favorites_scan_results(payload, true);
        _show_results_window(m_latest_favorites_raw, m_latest_favorites_export_folder, ResultsKind::CorvaneList);
        _close_progress(m_favorites_progress);
        _stamp_status(QStringLiteral("Corvane List complete \u2014 main dashboard unchanged"));
        const auto rows = payload.contains("scanner_results") ? payload["scanner_results"].size() : 0;
        const QString since = changes.isEmpty() ? QString() : changes + QStringLiteral(". ");
        statusBar()->showMessage(QStringLiteral("Corvane List scan complete: %1 %2 analyzed. %3Separate exports saved to %4")
                                     .arg(rows)
                                     .arg(rows == 1 ? QStringLiteral("symbol") : QStringLiteral("symbols"))
                                     .arg(since, QString::fromStdString(m_latest_favorites_export_folder.string())),
                                 10000);
    } catch (const std::exception& error) {
        log().exception("Unable to publish Corvane List scan", error);
        _on_favorites_scan_failed(publishing_failure(error));
    }
}

void CorvaneMainWindow::_on_favorites_scan_failed(const QString& text) {
    _close_progress(m_favorites_progress);
    QString detail = text.trimmed();
    if (detail.isEmpty()) detail = QStringLiteral("An unknown list-scan error occurred.");
    _stamp_status(QStringLiteral("Corvane List failed \u2014 main dashboard retained"));
    show_readable_failure(this, QStringLiteral("Corvane List scan failed"),
                          QStringLiteral("Corvane Pro could not complete the isolated Corvane List scan.\n\n") +
                              scan_failure_cause(detail, credential_store().source()),
                          QStringLiteral("The main dashboard, Top Opportunities, and prior full scan have not been changed."), detail);
}

void CorvaneMainWindow::_on_favorites_scan_stopped() {
    _close_progress(m_favorites_progress);
    _stamp_status(QStringLiteral("Corvane List stopped \u2014 main dashboard retained"));
    statusBar()->showMessage(QStringLiteral("Corvane List scan stopped \u2014 main dashboard retained"), 10000);
    log().info("Corvane List scan stopped by the user; nothing was published");
}

void CorvaneMainWindow::_cleanup_favorites_scan() {
    delete m_favorites_worker;
    if (m_favorites_thread != nullptr) m_favorites_thread->deleteLater();
    m_favorites_worker = nullptr;
    m_favorites_thread = nullptr;
    _close_progress(m_favorites_progress);
}

void CorvaneMainWindow::_refresh_market_data() {
    const std::string market = universe_manager().active().display_name();
    const QString name = QString::fromStdString(market);
    for (const std::filesystem::path& candidate : {_market_cache_path(), m_live_input_path}) {
        std::error_code absent;
        if (!std::filesystem::exists(candidate, absent)) continue;
        try {
            auto raw = std::make_shared<Json>(read_json_file(candidate));
            if (market_name_of(*raw).toCaseFolded() != name.toCaseFolded()) continue;
            provider().set_input_path(candidate);
            m_latest_raw_scan = raw;
            const MorningIntelligenceData data = provider().load_raw(raw);
            const QString current = router()->current_screen_name();
            const QString target = current == QStringLiteral("command_center") ? current : QStringLiteral("morning");
            _install_data_screens(data, QStringLiteral("saved ") + name + QStringLiteral(" intelligence refreshed"), target);
            statusBar()->showMessage(QStringLiteral("Dashboard refreshed from the latest saved ") + name + QStringLiteral(" scan."), 6000);
            return;
        } catch (const std::exception& error) {
            log().exception(fmt::format("Unable to refresh saved {} market data from {}", market, candidate.string()), error);
        }
    }
    _show_readable_info(QStringLiteral("No saved ") + name + QStringLiteral(" data"),
                        QStringLiteral("No completed ") + name + QStringLiteral(" scan is saved yet. Click Run Live Scan to create current ") +
                            name + QStringLiteral(" dashboard data."));
}

}  // namespace corvane
