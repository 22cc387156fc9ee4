/*
 * Carries a market scan and a Corvane List scan from the menu command to published results or a
 * message. A start is first checked against the other scans, then waits for questions answered off
 * the GUI thread, and then becomes a ScanSession whose signals lead to one handler for each
 * outcome. m_starting marks a start still waiting for an answer, while m_scan and m_list_scan
 * point to the sessions; together they refuse a second start. Publishing retains the previous
 * payload before overwriting it, and writes the screener figures before the changes are computed.
 */
#include "corvane_pro/core/window_scans.h"

#include <QLabel>
#include <QStatusBar>

#include "corvane_pro/core/off_thread_questions.h"
#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/window_changes.h"
#include "corvane_pro/core/scan_failure_text.h"
#include "corvane_pro/core/scan_session.h"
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
    // The message is trimmed, so one of blanks counts as missing. An error of class X without a
    // message then reads "Post-scan publishing failed (X): X()".
    const std::string detail = trim_whitespace(error.what());
    const std::string name = error_class_name(error);
    return QString::fromStdString("Post-scan publishing failed (" + name + "): " + (detail.empty() ? name + "()" : detail));
}

}  // namespace

// What the vault said when the scan's keys were read: the keys, or why there are none.
struct CredentialAnswer {
    // read_credentials sets one of the two: the keys when the load returns, the error when it
    // throws. Once the error is known to be absent, the keys can be read without a further test.
    std::optional<ApiCredentials> credentials;
    std::optional<CredentialStoreError> error;
};

namespace {

// Reads the keys through `load` (on the questions' thread); never throws.
CredentialAnswer read_credentials(const std::function<ApiCredentials()>& load) {
    CredentialAnswer answer;
    try {
        answer.credentials = load();
    } catch (const CredentialStoreError& error) {
        // A store error is passed on as it is; other exceptions are wrapped in the same type
        // below, so the receiver handles a single kind of failure.
        answer.error = error;
    } catch (const std::exception& error) {
        answer.error = CredentialStoreError(error_message_or_class(error));
    }
    return answer;
}

}  // namespace

WindowScans::WindowScans(CorvaneMainWindow& window) : m_window(window) {}

// The sessions have the window as their parent, which deletes its children only after its own
// members, this object among them, are gone. Deleting them here ends them while what their
// handlers use still exists. An idle slot holds null, and deleting null does nothing.
WindowScans::~WindowScans() {
    delete m_scan.data();
    delete m_list_scan.data();
}

void WindowScans::reopen_progress() {
    for (ScanSession* session : {m_scan.data(), m_list_scan.data()})
        if (session != nullptr) session->reopen_progress();
}

// A session can exist without running, so both are tested: the pointer for an idle slot, the
// session for its state.
bool WindowScans::scan_running() const { return m_scan != nullptr && m_scan->running(); }
bool WindowScans::favorites_scan_running() const { return m_list_scan != nullptr && m_list_scan->running(); }
const ScanWorker* WindowScans::scan_worker() const { return m_scan != nullptr ? m_scan->worker() : nullptr; }
ScanProgressDialog* WindowScans::scan_progress() const { return m_scan != nullptr ? m_scan->progress() : nullptr; }
ScanProgressDialog* WindowScans::favorites_progress() const {
    return m_list_scan != nullptr ? m_list_scan->progress() : nullptr;
}

// A null session is allowed: the finished handler passes one to bring the status bar up to date
// when there is no window left to close.
void WindowScans::_close_progress(ScanSession* session) {
    if (session != nullptr) session->close_progress();
    // The status bar's way back to the progress window goes with the last one.
    if (scan_progress() == nullptr && favorites_progress() == nullptr) m_window.m_status->show_scan_reopen(false);
}

void WindowScans::_start_session(QPointer<ScanSession>& slot, ScanSession* session) {
    // The slot is filled before the start below, so the queries above find the session from its
    // first signal on.
    slot = session;
    connect(session, &ScanSession::progress_reported, this,
            [this](int percent, const QString& text) { m_window.m_status->show_scan_progress(percent, text); });
    // The slot is a reference to a member, m_scan or m_list_scan, so its address stays valid after
    // this function has returned.
    connect(session, &ScanSession::finished, this, [this, session, at = &slot] {
        // The slot is cleared only while it still holds this session, so a late signal cannot drop
        // a newer one.
        if (*at == session) *at = nullptr;
        // The session is the sender of the signal being handled, so its deletion waits for the
        // event loop.
        session->deleteLater();
        // By now the slot is empty. If the other scan has no progress window either, the way back
        // to it leaves the status bar.
        _close_progress(nullptr);
    });
    // Started after the connections are made, here and in the callers, so that no early signal is
    // lost.
    session->start();
    m_window.m_status->show_scan_started();
}

// Returns true when the start must not go on, after telling the user why. Both kinds exclude each
// other, as well as a second scan of their own kind.
bool WindowScans::_refuse_scan(Kind kind) {
    // A scan whose start waits for an answer counts as running: a second press starts nothing.
    const bool market_busy = scan_running() || m_starting == Kind::Market;
    const bool list_busy = favorites_scan_running() || m_starting == Kind::CorvaneList;
    // Returns true in every case, so a branch can show its message and refuse in one statement.
    const auto refuse = [this](const char* text, int milliseconds) {
        m_window.statusBar()->showMessage(QString::fromUtf8(text), milliseconds);
        return true;
    };
    // The scan's own kind is tested first, so pressing the same command twice says that this scan
    // is running and does not speak of the other one.
    if (kind == Kind::Market) {
        if (market_busy) return refuse("A live scan is already running.", 4000);
        if (list_busy) return refuse("The Corvane List is already scanning. Let that scan finish first.", 5000);
    } else {
        if (list_busy) return refuse("The Corvane List is already scanning.", 4000);
        if (market_busy)
            return refuse("The full live scan is running. Let it finish before scanning the Corvane List.", 5000);
    }
    return false;
}

// The answer arrives later through `then`, not as a return value. Every path of
// _on_credentials_loaded that ends the exchange calls it once, with complete keys or with nothing,
// so callers can clear m_starting there.
void WindowScans::credentials_for_scan(std::function<void(std::optional<ApiCredentials>)> then) {
    // The question takes the loader along and not the window, which belongs to the GUI thread.
    m_questions.ask([load = m_window.credential_store().loader()] { return read_credentials(load); },
                    [this, then = std::move(then)](const CredentialAnswer& answer) {
                        _on_credentials_loaded(answer, false, then);
                    });
}

void WindowScans::_on_credentials_loaded(const CredentialAnswer& answer, bool after_setup,
                                         const std::function<void(std::optional<ApiCredentials>)>& then) {
    // The second round, after the setup dialog was accepted. It does not offer the dialog again:
    // keys that are still incomplete end the start here and cannot lead to an endless round of
    // dialogs.
    if (after_setup) {
        // The API chip from this same read, as the status check would set it.
        const bool configured = answer.credentials && answer.credentials->is_complete();
        m_window.m_status->api_chip()->setText(configured ? api_chip_text(m_window.credential_store().source())
                                                          : QStringLiteral("APIs: setup required"));
        if (answer.error) {
            m_window._show_readable_error(QStringLiteral("API credentials unavailable"),
                                          message_or_class(*answer.error));
            return then(std::nullopt);
        }
        return then(configured ? answer.credentials : std::nullopt);
    }
    // A vault that cannot be read is not the same as missing keys, so this ends with an error and
    // does not open the setup dialog.
    if (answer.error) {
        log().warning("Credential vault could not be read: {}", answer.error->what());
        m_window._show_readable_error(QStringLiteral("API credentials unavailable"),
                                      QStringLiteral("Corvane Pro could not read ") +
                                          QString::fromStdString(credential_vault_name()) + QStringLiteral(".\n\n") +
                                          message_or_class(*answer.error));
        return then(std::nullopt);
    }
    // Without an error the keys are set, though they may be incomplete; incomplete ones lead to
    // the setup dialog.
    if (answer.credentials->is_complete()) return then(answer.credentials);
    // The dialog is modal and the caller's m_starting is still set, so no other scan can start
    // while it is open.
    ApiSetupDialog dialog(m_window.credential_store(), &m_window, true);
    if (dialog.exec() != QDialog::Accepted) {
        m_window.statusBar()->showMessage(QStringLiteral("Live scan canceled \u2014 API setup was not completed."),
                                          5000);
        return then(std::nullopt);
    }
    // The keys are read again through the store and not taken from the dialog. The callback
    // captures a copy of `then`, because the parameter is a reference that ends with this call.
    m_questions.ask([load = m_window.credential_store().loader()] { return read_credentials(load); },
                    [this, then](const CredentialAnswer& again) { _on_credentials_loaded(again, true, then); });
}

// Returns null after it has shown the reason under the given title, so a caller just returns.
std::shared_ptr<AlpacaLiveScanner> WindowScans::_make_scanner(const ApiCredentials& credentials,
                                                              const QString& failure_title) {
    try {
        return std::make_shared<AlpacaLiveScanner>(credentials, std::nullopt, m_window.m_scan_preferences);
    } catch (const std::exception& error) {
        m_window._show_readable_error(failure_title, message_or_class(error));
        return nullptr;
    }
}

void WindowScans::run_live_scan() {
    if (_refuse_scan(Kind::Market)) return;
    // Set before the question goes out, so a second press during the wait is refused.
    m_starting = Kind::Market;
    // Read-only and off the GUI thread: a scan of another process may hold the cache's write lock.
    m_questions.ask([] { return history_cache_is_initialized_read_only(); },
                    [this](bool initialized) { _ask_scan_options(!initialized); });
}

void WindowScans::_ask_scan_options(bool first_scan) {
    // The dialog is modal: nothing else can start a scan until it has closed.
    m_starting.reset();
    // The market is copied before the dialog opens and travels with the callbacks, so the whole
    // scan stays with this choice.
    const MarketUniverse universe = m_window.universe_manager().active();
    ScanPriceRangeDialog options(m_window.m_scan_preferences, &m_window,
                                 QString::fromStdString(universe.display_name()), true, first_scan);
    // Cancelling returns before anything is saved, so the earlier price range stays in force.
    // m_starting was cleared above, so nothing is left to undo.
    if (options.exec() != QDialog::Accepted) {
        m_window.statusBar()->showMessage(QStringLiteral("Live scan canceled."), 4000);
        log().info("Live scan canceled from Scan Options dialog");
        return;
    }
    // The saved result becomes the window's preferences, which _make_scanner later hands to the
    // scanner.
    m_window.m_scan_preferences = m_window.scan_preferences_store().save(options.preferences());
    const std::string range = m_window.m_scan_preferences.range_label();
    m_window.m_status->price_chip()->setText(QStringLiteral("Price: ") + QString::fromStdString(range));
    log().info("Live scan options accepted: market={}, price_range={}", universe.display_name(), range);
    // Set again for the second wait: the mark was cleared for the dialog, and the credentials
    // arrive later.
    m_starting = Kind::Market;
    credentials_for_scan([this, universe, first_scan](std::optional<ApiCredentials> credentials) {
        // Cleared whether or not there are keys. Left set, it would block both kinds of scan from
        // then on; from here the session in m_scan takes over as the mark of a busy scan.
        m_starting.reset();
        if (credentials) _start_live_scan(universe, first_scan, *credentials);
    });
}

void WindowScans::_start_live_scan(const MarketUniverse& universe, bool first_scan, const ApiCredentials& credentials) {
    const std::shared_ptr<AlpacaLiveScanner> scanner =
        _make_scanner(credentials, QStringLiteral("Live scan could not start"));
    // _make_scanner has already told the user why.
    if (scanner == nullptr) return;
    // The market and price range the scan covers: its files and messages name them even when
    // the user picks another market or range while it runs.
    const QString market = QString::fromStdString(universe.display_name());
    // A copy, so that a message about an empty price range names the range this scan began with.
    const ScanPreferences range = m_window.m_scan_preferences;
    // The session gets the scanner, the work as a function, its texts and the window as parent.
    // The function captures the market by value, since it runs after this call has returned.
    auto* session = new ScanSession(
        scanner,
        [universe](AlpacaLiveScanner& live, const ScanProgress& progress) { return live.scan(universe, progress); },
        {QStringLiteral("Scanning ") + market, QStringLiteral("Starting live scan\u2026"),
         QStringLiteral("Live scan failed"), first_scan},
        &m_window);
    // The handler keeps the session pointer to fetch the screener figures, which do not come with
    // the signal.
    connect(session, &ScanSession::complete, this, [this, session, universe](const Json& payload) {
        _on_scan_complete(payload, universe, session->figures());
    });
    connect(session, &ScanSession::failed, this,
            [this, universe](const QString& text) { on_scan_failed(text, universe); });
    connect(session, &ScanSession::found_nothing, this,
            [this, universe, range](const QString& text) { _on_scan_found_nothing(text, universe, range); });
    connect(session, &ScanSession::stopped, this, [this] { _on_scan_stopped(); });
    // All outcomes must be connected by now, because this call starts the session.
    _start_session(m_scan, session);
    m_window._stamp_status(QStringLiteral("live scan running"));
}

// The order matters: files, figures, changes, then the window's state, the exports, the dashboards
// and the results window. A throw at any step skips the rest and goes to the failure handler.
void WindowScans::_on_scan_complete(const Json& payload, const MarketUniverse& scanned,
                                    const ScreenerFigureTable& figures) {
    const QString market = QString::fromStdString(scanned.display_name());
    try {
        // Tens of megabytes for a full exchange: written out once for both files.
        const std::string text = payload_text(payload);
        // This file holds the latest live scan whichever market it covered; the one below belongs
        // to the scanned market.
        write_text_atomic(m_window.m_live_input_path, text);
        const std::filesystem::path market_file = writable_data_path(market_payload_file_name(to_text(scanned.preset)));
        // Must come before the write: afterwards the market's file already holds the new scan, and
        // the comparison would lose its earlier side.
        retain_previous_payload(market_file);
        write_text_atomic(market_file, text);
        // One copy on the heap, shared by the window's state, the provider and the results window,
        // so a large payload is not copied again for each.
        auto raw = std::make_shared<Json>(payload);
        // The scan's screener figures beside both files (an extra: a failure is only logged).
        write_screener_sidecar(m_window.m_live_input_path, payload, figures);
        write_screener_sidecar(market_file, payload, figures);
        // After the figures: the changes read them for the new 52-week highs.
        const QString changes = m_window.m_changes->kept().publish(market_file, payload, market, false);
        // From here the provider reads the scanned market's own file.
        m_window.provider().set_input_path(market_file);
        m_window.m_latest_raw_scan = raw;
        m_window.m_latest_export_folder = export_scan_results(payload, true);
        // The briefing is built from the payload in memory, which saves reading back the file just
        // written.
        const MorningIntelligenceData data = m_window.provider().load_raw(raw);
        m_window._install_data_screens(data, QStringLiteral("live ") + market + QStringLiteral(" complete"));
        m_window.m_results->show(raw, m_window.m_latest_export_folder, ResultsKind::FullScan);
        // With a changes text C the line reads "Live scan complete. C. Exports saved to ..."; with
        // none, the middle part and its full stop drop out.
        const QString since = changes.isEmpty() ? QString() : changes + QStringLiteral(". ");
        m_window.statusBar()->showMessage(QStringLiteral("Live scan complete. ") + since +
                                              QStringLiteral("Exports saved to ") +
                                              QString::fromStdString(m_window.m_latest_export_folder.string()),
                                          10000);
        // The progress window closes last, once the results are on show; on a throw the failure
        // handler closes it.
        _close_progress(m_scan);
    } catch (const std::exception& error) {
        log().exception("Unable to publish live scan", error);
        // Trouble while publishing is reported like a failed scan, with a text that names the
        // publishing step.
        on_scan_failed(publishing_failure(error), scanned);
    }
}

// Also the end of a publishing error. Without a scanned market the message names the active one.
void WindowScans::on_scan_failed(const QString& text, const std::optional<MarketUniverse>& scanned) {
    _close_progress(m_scan);
    m_window._stamp_status(QStringLiteral("failed \u2014 cached data retained"));
    const QString market =
        QString::fromStdString(scanned.value_or(m_window.universe_manager().active()).display_name());
    // A text of blanks counts as empty, so the details of the message are not left bare.
    QString detail = text.trimmed();
    if (detail.isEmpty()) detail = QStringLiteral("An unknown scan error occurred.");
    // Where the keys come from shapes both the cause and the advice, and the hint in the status
    // bar below when the failure is one of credentials.
    const CredentialSource source = m_window.credential_store().source();
    show_readable_failure(&m_window, QStringLiteral("Live scan failed"),
                          QStringLiteral("Corvane Pro could not complete the ") + market +
                              QStringLiteral(" scan.\n\n") + scan_failure_cause(detail, source),
                          scan_failure_advice(detail, source), detail);
    if (is_credential_failure(detail)) m_window.statusBar()->showMessage(credential_hint(source), 9000);
}

// The scan worked but no stock lay in its range, so this shows information and not an error.
// Nothing is published: the files and dashboards change only in _on_scan_complete.
void WindowScans::_on_scan_found_nothing(const QString& text, const MarketUniverse& scanned,
                                         const ScanPreferences& range) {
    _close_progress(m_scan);
    m_window._stamp_status(QStringLiteral("no stocks in the price range \u2014 cached data retained"));
    const std::string market = scanned.display_name();
    log().info("Live scan found no stocks in the price range: {}", text.toStdString());
    m_window._show_readable_info(QStringLiteral("No stocks in the price range"),
                                 QString::fromStdString(no_stocks_in_range_text(range, market)));
}

// Stopping was the user's own choice, so a status line is enough and no box opens.
void WindowScans::_on_scan_stopped() {
    _close_progress(m_scan);
    m_window._stamp_status(QStringLiteral("stopped \u2014 cached data retained"));
    m_window.statusBar()->showMessage(QStringLiteral("Scan stopped \u2014 cached data retained"), 10000);
    log().info("Live scan stopped by the user; the prior dashboards and saved scans are unchanged");
}

void WindowScans::run_favorites_scan() {
    if (_refuse_scan(Kind::CorvaneList)) return;
    // The list is read once and travels with the callbacks, so editing it during the scan does not
    // change what is scanned.
    const std::vector<std::string> symbols = m_window.favorites_store().load();
    // Checked before m_starting is set, so this return leaves no mark behind.
    if (symbols.empty()) {
        m_window._show_readable_info(
            QStringLiteral("Corvane List is empty"),
            QStringLiteral("Add at least one stock symbol with Manage Corvane List or from a Symbol Review, then "
                           "run the list scan."));
        return;
    }
    m_starting = Kind::CorvaneList;
    credentials_for_scan([this, symbols](std::optional<ApiCredentials> credentials) {
        // Cleared on refusal too, for the same reason as in a market scan.
        m_starting.reset();
        if (credentials) _start_favorites_scan(symbols, *credentials);
    });
}

void WindowScans::_start_favorites_scan(const std::vector<std::string>& symbols, const ApiCredentials& credentials) {
    const std::shared_ptr<AlpacaLiveScanner> scanner =
        _make_scanner(credentials, QStringLiteral("Corvane List scan could not start"));
    if (scanner == nullptr) return;
    // One symbol gives "1 Corvane List symbol", two give "2 Corvane List symbols".
    const QString count = QString::number(symbols.size()) + (symbols.size() == 1 ? QStringLiteral(" Corvane List symbol")
                                                                                  : QStringLiteral(" Corvane List symbols"));
    auto* session = new ScanSession(
        scanner,
        [symbols](AlpacaLiveScanner& live, const ScanProgress& progress) {
            return live.scan_favorites(symbols, progress);
        },
        {QStringLiteral("Scanning ") + count, QStringLiteral("Starting Corvane List scan\u2026"),
         QStringLiteral("Corvane List scan failed")},
        &m_window);
    // The figures are fetched from the session when the payload arrives, as for a market scan.
    connect(session, &ScanSession::complete, this,
            [this, session](const Json& payload) { _on_favorites_scan_complete(payload, session->figures()); });
    // A list scan has no price range, so "nothing found" can only be a failure here.
    for (auto failure : {&ScanSession::failed, &ScanSession::found_nothing})
        connect(session, failure, this, [this](const QString& text) { _on_favorites_scan_failed(text); });
    connect(session, &ScanSession::stopped, this, [this] { _on_favorites_scan_stopped(); });
    // Uses the list's own slot, so its progress window and running state stay apart from the
    // market scan's.
    _start_session(m_list_scan, session);
    m_window.m_status->scan_chip()->setText(QStringLiteral("Scan: Corvane List running"));
}

// Follows the market scan's order but leaves the provider, the dashboards and m_latest_raw_scan
// alone, so the home screen keeps showing the market.
void WindowScans::_on_favorites_scan_complete(const Json& payload, const ScreenerFigureTable& figures) {
    try {
        // Before the write, while the file still holds the earlier list scan.
        retain_previous_payload(m_window.m_favorites_input_path);
        write_json_atomic(m_window.m_favorites_input_path, payload);
        // Kept for _open_favorites_results, which then needs no file.
        m_window.m_latest_favorites_raw = std::make_shared<Json>(payload);
        write_screener_sidecar(m_window.m_favorites_input_path, payload, figures);
        // After the figures: the changes read them for the new 52-week highs.
        const QString changes =
            m_window.m_changes->kept().publish(m_window.m_favorites_input_path, payload, QStringLiteral("Corvane List"), true);
        m_window.m_latest_favorites_export_folder = export_favorites_scan_results(payload, true);
        m_window.m_results->show(m_window.m_latest_favorites_raw, m_window.m_latest_favorites_export_folder,
                                 ResultsKind::CorvaneList);
        _close_progress(m_list_scan);
        m_window._stamp_status(QStringLiteral("Corvane List complete \u2014 main dashboard unchanged"));
        // A payload without "scanner_results" counts as 0 analyzed symbols.
        const auto rows = payload.contains("scanner_results") ? payload["scanner_results"].size() : 0;
        const QString since = changes.isEmpty() ? QString() : changes + QStringLiteral(". ");
        // The last arg() call fills %3 and %4 in a single pass, so a percent sign followed by a
        // digit in the changes text or the folder name is not taken for a place marker.
        m_window.statusBar()->showMessage(
            QStringLiteral("Corvane List scan complete: %1 %2 analyzed. %3Separate exports saved to %4")
                .arg(rows)
                .arg(rows == 1 ? QStringLiteral("symbol") : QStringLiteral("symbols"))
                .arg(since, QString::fromStdString(m_window.m_latest_favorites_export_folder.string())),
            10000);
    } catch (const std::exception& error) {
        log().exception("Unable to publish Corvane List scan", error);
        // The failure handler closes the progress window that the skipped lines above would have
        // closed.
        _on_favorites_scan_failed(publishing_failure(error));
    }
}

// Serves three cases: a failed scan, one that found nothing, and an error while publishing. The
// advice is fixed and does not depend on the source of the keys, unlike that of a market scan.
void WindowScans::_on_favorites_scan_failed(const QString& text) {
    _close_progress(m_list_scan);
    QString detail = text.trimmed();
    if (detail.isEmpty()) detail = QStringLiteral("An unknown list-scan error occurred.");
    m_window._stamp_status(QStringLiteral("Corvane List failed \u2014 main dashboard retained"));
    show_readable_failure(
        &m_window, QStringLiteral("Corvane List scan failed"),
        QStringLiteral("Corvane Pro could not complete the isolated Corvane List scan.\n\n") +
            scan_failure_cause(detail, m_window.credential_store().source()),
        QStringLiteral("The main dashboard, Top Opportunities, and prior full scan have not been changed."), detail);
}

// Like a stopped market scan, this ends with a status line and no box. The list's file is written
// only by the completion handler, so the earlier list results stay.
void WindowScans::_on_favorites_scan_stopped() {
    _close_progress(m_list_scan);
    m_window._stamp_status(QStringLiteral("Corvane List stopped \u2014 main dashboard retained"));
    m_window.statusBar()->showMessage(QStringLiteral("Corvane List scan stopped \u2014 main dashboard retained"),
                                      10000);
    log().info("Corvane List scan stopped by the user; nothing was published");
}

}  // namespace corvane
