// The main window's commands that open results windows: the full scan, its Watchlist Activity
// views and the Corvane List scan. GUI thread only.
#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/services/watchlist_activity.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
}

// An empty object {} counts as no results, like a null pointer or a payload that is not an object.
// The commands below then show a message in place of an empty window.
bool usable(const std::shared_ptr<const Json>& payload) {
    return payload != nullptr && payload->is_object() && !payload->empty();
}

// A saved payload file read as JSON; nothing (after logging why) when it cannot be used.
std::shared_ptr<Json> read_saved_payload(const std::filesystem::path& path, const char* failure) {
    std::error_code absent;  // a link loop is no saved payload either, not an error to raise
    // A file that does not exist is no failure: nothing is logged and the caller decides what to
    // tell the user.
    if (!std::filesystem::exists(path, absent)) return nullptr;
    try {
        auto payload = std::make_shared<Json>(read_json_file(path));
        if (payload->is_object()) return payload;
        // Thrown inside the try on purpose of the shared handler: a file holding valid JSON of the
        // wrong kind, such as a list, is logged and dropped just like an unreadable one.
        throw JsonFileError("Saved scan results are not a JSON object: " + path.string());
    } catch (const std::exception& error) {
        log().exception(failure, error);
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<const Json> CorvaneMainWindow::_load_full_scan_raw() {
    // The scan in memory comes first. A payload read from disk is returned without being stored,
    // so a later call reads the file again until a scan fills the member.
    if (m_latest_raw_scan != nullptr) return m_latest_raw_scan;
    return read_saved_payload(m_live_input_path, "Unable to read cached full scan results");
}

void CorvaneMainWindow::_open_full_scan_results() {
    std::shared_ptr<const Json> payload = _load_full_scan_raw();
    if (!usable(payload)) {
        _show_readable_error(QStringLiteral("Full Scan Results unavailable"),
                             QStringLiteral("Run a live scan first. No cached full scan results were found."));
        return;
    }
    m_results->show(std::move(payload), m_latest_export_folder, ResultsKind::FullScan);
}

void CorvaneMainWindow::_open_watchlist_activity(const QString& view_key) {
    const QString unavailable = QStringLiteral("Watchlist Activity unavailable");
    const std::shared_ptr<const Json> payload = _load_full_scan_raw();
    if (!usable(payload)) {
        _show_readable_error(unavailable,
                             QStringLiteral("Run a live scan first. No cached full scan results were found."));
        return;
    }
    std::shared_ptr<const Json> filtered;
    try {
        // The filter's result is a payload of its own; the whole scan stays untouched and is still
        // needed for the figures below.
        filtered = std::make_shared<const Json>(filter_watchlist_activity(*payload, view_key.toStdString()));
    } catch (const WatchlistActivityError& error) {
        _show_readable_error(unavailable, QString::fromStdString(error.what()));
        return;
    }
    // A view without rows gives a message, titled with the view's own title when that is a
    // non-empty string and with the general name otherwise.
    if (result_rows(*filtered) == 0) {
        const auto title = filtered->find("activity_view_title");
        _show_readable_info(
            title != filtered->end() && title->is_string() && !title->get_ref<const std::string&>().empty()
                ? QString::fromStdString(title->get<std::string>())
                : QStringLiteral("Watchlist Activity"),
            QStringLiteral("No stocks currently match this activity category."));
        return;
    }
    // The figures belong to the whole scan; the view's rows find theirs by symbol.
    m_results->show(std::move(filtered), m_latest_export_folder, ResultsKind::Activity,
                    figures_beside(m_live_input_path, *payload));
}

void CorvaneMainWindow::_open_favorites_results() {
    std::shared_ptr<Json> payload = m_latest_favorites_raw;
    if (payload == nullptr)
        payload = read_saved_payload(m_favorites_input_path, "Unable to read cached Corvane List scan results");
    if (!usable(payload)) {
        _show_readable_info(QStringLiteral("Corvane List Results unavailable"),
                            QStringLiteral("Scan the Corvane List first. No saved list-scan results were found."));
        return;
    }
    // The payload read from disk is kept for the next opening. This happens after the check, so an
    // unusable one is not kept, and before the move below, which empties the local pointer.
    m_latest_favorites_raw = payload;
    m_results->show(std::move(payload), m_latest_favorites_export_folder, ResultsKind::CorvaneList);
}

}  // namespace corvane
