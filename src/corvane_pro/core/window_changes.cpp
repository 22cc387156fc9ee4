/*
 * Turns scan-to-scan changes into a results window, a message box or a status line. The changes
 * come from the keeper when this run has published a scan, and otherwise from comparing the two
 * saved scans of the market on show. Alert clicks and the Since Last Scan command both end in
 * _open_changes_window. A scheduled scan reaches the same keeper through its record file: a folder
 * watcher calls back into the function that made it, so the record is marked as shown before
 * anything is published.
 */
#include "corvane_pro/core/window_changes.h"

#include <QFileSystemWatcher>
#include <QStatusBar>

#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/scan_changes_keeper.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/alert_settings_dialog.h"
#include "corvane_pro/services/payload_history.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/services/scan_changes.h"
#include "corvane_pro/services/scan_schedule.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/universe/models.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
}

// A missing or non-array "scanner_results" counts as 0 rows, so a caller sees it as no change and
// not as an error.
std::size_t changed_rows(const Json& changes) {
    const auto rows = changes.find("scanner_results");
    return rows != changes.end() && rows->is_array() ? rows->size() : 0;
}

std::optional<ScheduledScanResult> read_scheduled_result(const std::filesystem::path& file) {
    std::error_code missing;
    // An absent record ends here without a log line; a record that exists but cannot be read or
    // parsed is logged below. The error code overload keeps a file system error from throwing,
    // since this test stands outside the try.
    if (!std::filesystem::is_regular_file(file, missing)) return std::nullopt;
    try {
        return ScheduledScanResult::from_json(read_json_file(file));
    } catch (const std::exception& error) {
        log().warning("Unable to read the scheduled scan's result: {}", error.what());
        return std::nullopt;
    }
}

}  // namespace

// The callback holds this object's address, so the object must stay in place for as long as the
// keeper can call it.
WindowChanges::WindowChanges(CorvaneMainWindow& window, const PortfolioFavoritesStore& list)
    : m_window(window), m_kept(list, [this] { open_alerted_changes(); }) {}

void WindowChanges::open_alerted_changes() {
    // Without an alert there is nothing to open, and the window is not brought to the front
    // either.
    if (m_kept.alerted_changes().payload == nullptr) return;
    // The view is taken by value, so the moves in _open_changes_window empty that copy alone.
    _open_changes_window(m_kept.alerted_changes());
    m_window.raise();
    m_window.activateWindow();
}

void WindowChanges::_open_changes_window(ChangesView view) {
    // The earlier changes window goes first, so that an old comparison does not stay open beside
    // the new one.
    if (FullScanResultsDialog* open = m_window.results().last(ResultsKind::Changes)) open->close();
    // The empty second argument stands where a scan passes its export folder.
    m_window.results().show(std::move(view.payload), {}, ResultsKind::Changes, std::move(view.figures));
}

void WindowChanges::open_since_last_scan() {
    const QString title = QStringLiteral("Since Last Scan");
    const std::filesystem::path market_file = m_window._market_cache_path();
    const QString market = QString::fromStdString(m_window.universe_manager().active().display_name());
    // Changes already kept for this run win; the files are read and compared only when there are
    // none.
    ChangesView view = m_kept.market_changes();
    if (view.payload == nullptr) {
        const std::optional<Json> previous = read_previous_payload(market_file);
        std::optional<Json> current;
        try {
            // The current scan is read only when there is a previous one to compare it with. A
            // read failure leaves it empty, which leads to the same message as a market scanned
            // once.
            if (previous) current = read_json_file(market_file);
        } catch (const std::exception& error) {
            log().warning("Unable to read the saved scan for its changes: {}", error.what());
        }
        if (!previous || !current) {
            m_window._show_readable_info(title, QStringLiteral("What changed appears after the second scan of ") +
                                                    market +
                                                    QStringLiteral(": run a live scan, and again in a later session."));
            return;
        }
        const std::vector<ScanChange> changes =
            compare_saved_scans(previous_payload_path(market_file), *previous, market_file, *current);
        // The screener figures come from the current scan, not the previous one, to match the rows
        // the window shows.
        view = {std::make_shared<const Json>(changes_payload(*previous, *current, changes)),
                read_screener_figures(market_file, *current)};
    }
    const Json& changes = *view.payload;
    // A comparison without rows opens no window. The payload's own summary fills the brackets of
    // the message, or a fixed text when the summary is missing or not a string.
    if (changed_rows(changes) == 0) {
        const auto summary = changes.find("activity_view_summary");
        m_window._show_readable_info(
            title, QStringLiteral("Nothing changed since the previous scan of ") + market + QStringLiteral(" (") +
                       QString::fromStdString(summary != changes.end() && summary->is_string()
                                                  ? summary->get<std::string>()
                                                  : std::string("no new Ready setups or tier moves")) +
                       QStringLiteral(")."));
        return;
    }
    // The local reference to the payload was taken through this view, so it must not be used after
    // the move.
    _open_changes_window(std::move(view));
}

void WindowChanges::open_alert_settings() {
    const AlertSettingsStore store(settings_dir() / ALERT_SETTINGS_FILE);
    AlertSettingsDialog dialog(store.load(), &m_window);
    // Cancelling leaves the settings file as it was, since saving happens below.
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        store.save(dialog.settings());
        m_window.statusBar()->showMessage(QStringLiteral("Alert settings saved."), 4000);
    } catch (const std::exception& error) {
        m_window._show_readable_error(
            QStringLiteral("Alert settings not saved"),
            QStringLiteral("Corvane Pro could not save the alert settings: ") + QString::fromStdString(error.what()));
    }
}

void WindowChanges::show_scheduled_scan_changes() {
    const std::filesystem::path record = settings_dir() / SCHEDULED_SCAN_RESULT_FILE;
    // Made on the first call and kept; later calls, the watcher's own among them, go straight to
    // the record.
    if (m_schedule_watcher == nullptr) {
        // Watch the folder too: the record is replaced by a rename, which ends a file watch.
        m_schedule_watcher = new QFileSystemWatcher(&m_window);
        m_schedule_watcher->addPath(QString::fromStdString(settings_dir().string()));
        QObject::connect(m_schedule_watcher, &QFileSystemWatcher::directoryChanged, m_schedule_watcher,
                         [this] { show_scheduled_scan_changes(); });
    }
    std::optional<ScheduledScanResult> result = read_scheduled_result(record);
    // A failed scan is not announced, and one already marked stays quiet. The second test also
    // ends the call that the write below sets off by changing the watched folder.
    if (!result || !result->succeeded || result->alerted) return;
    result->alerted = true;
    try {
        // The mark is saved before the changes are published, so a repeated folder change finds it
        // and does not announce the same scan twice.
        write_json_atomic(record, result->to_json());
    } catch (const std::exception& error) {
        log().warning("Unable to mark the scheduled scan's changes as shown: {}", error.what());
        return;  // shown next time instead of every time the folder changes
    }
    // The Corvane List is not a market preset: it keeps the list's own file, while any other name
    // is turned into its market's payload file.
    const bool list_scan = result->market == "Corvane List";
    std::filesystem::path payload_file = m_window.favorites_input_path();
    if (!list_scan) {
        try {
            payload_file = writable_data_path(market_payload_file_name(MarketUniverse::from_preset(result->market).display_name()));
        } catch (const std::invalid_argument&) {
            // A market name that from_preset does not know has no payload file to compare, so the
            // call ends here.
            return;
        }
    }
    std::optional<Json> payload;
    try {
        payload = read_json_file(payload_file);
    } catch (const std::exception& error) {
        log().warning("Unable to read the scheduled scan's payload: {}", error.what());
        return;
    }
    const QString market = QString::fromStdString(result->market);
    const QString text = m_kept.publish(payload_file, *payload, market, list_scan);
    // The dashboards then show the scheduled scan and its count of changes.
    if (!list_scan && payload_file == m_window._market_cache_path()) m_window._load_morning_screen();
    if (!text.isEmpty())
        m_window.statusBar()->showMessage(QStringLiteral("Scheduled scan of ") + market + QStringLiteral(": ") + text,
                                          15000);
}

}  // namespace corvane
