// The main window's results windows: the full scan, its Watchlist Activity views and the
// Corvane List scan, each opened without blocking. GUI thread only.
#include <QCloseEvent>

#include "corvane_pro/core/window.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/services/watchlist_activity.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
}

bool usable(const std::shared_ptr<const Json>& payload) {
    return payload != nullptr && payload->is_object() && !payload->empty();
}

// A saved payload file read as JSON; nothing (after logging why) when it cannot be used.
std::shared_ptr<Json> read_saved_payload(const std::filesystem::path& path, const char* failure) {
    std::error_code absent;  // a link loop is no saved payload either, not an error to raise
    if (!std::filesystem::exists(path, absent)) return nullptr;
    try {
        auto payload = std::make_shared<Json>(read_json_file(path));
        if (payload->is_object()) return payload;
        throw JsonFileError("Saved scan results are not a JSON object: " + path.string());
    } catch (const std::exception& error) {
        log().exception(failure, error);
        return nullptr;
    }
}

std::size_t result_rows(const Json& payload) {
    const auto rows = payload.find("scanner_results");
    return rows != payload.end() && rows->is_array() ? rows->size() : 0;
}

// Whether two payloads are one scan's results (one may have been read again from its file).
bool same_scan(const Json& a, const Json& b) {
    if (&a == &b) return true;
    const auto stamp = [](const Json& payload) {
        const auto found = payload.find("generated_at");
        return found != payload.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const auto view = [](const Json& payload) { return payload.value("activity_view", Json()); };
    return !stamp(a).empty() && stamp(a) == stamp(b) && result_rows(a) == result_rows(b) && view(a) == view(b);
}

// The figures kept beside a payload file; none (logged) when they cannot be read.
ScreenerFigureTable figures_beside(const std::filesystem::path& path, const Json& payload) {
    try {
        return read_screener_figures(path, payload);
    } catch (const std::exception& error) {
        log().exception("Unable to read the screener figures", error);
        return {};
    }
}

}  // namespace

std::shared_ptr<const Json> CorvaneMainWindow::_load_full_scan_raw() {
    if (m_latest_raw_scan != nullptr) return m_latest_raw_scan;
    return read_saved_payload(m_live_input_path, "Unable to read cached full scan results");
}

FullScanResultsDialog* CorvaneMainWindow::_show_results_window(std::shared_ptr<const Json> payload,
                                                               const std::filesystem::path& export_folder,
                                                               ResultsKind kind, ScreenerFigureTable figures) {
    if (FullScanResultsDialog* open = _raise_results_window(kind, payload.get())) return open;
    // A scan's own payload has its figures beside its file (an activity view's rows are a
    // part of the full scan's, so its caller reads them for the whole scan).
    if (figures.empty() && kind != ResultsKind::Activity)
        figures = figures_beside(kind == ResultsKind::CorvaneList ? m_favorites_input_path : m_live_input_path, *payload);
    // Only a plain full scan's window shows the price range button; the dialog decides.
    ResultsDialogActions actions;
    actions.open_price_range = [this] {
        const ScanPreferences before = m_scan_preferences;
        _open_scan_price_range();
        return !(m_scan_preferences == before);
    };
    actions.review_symbol = m_symbol_review;
    if (!actions.review_symbol) {
        actions.review_symbol = [this](QWidget* parent, const SymbolReviewRequest& request) {
            _open_symbol_review(request.symbol, request.detail_text, request.chart, parent);
        };
    }
    std::optional<std::filesystem::path> folder;
    if (!export_folder.empty()) folder = export_folder;
    ResultsDialogSources sources;
    sources.figures = std::move(figures);
    auto* dialog = new FullScanResultsDialog(std::move(payload), this, folder, std::move(actions), std::move(sources));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    m_results_windows[static_cast<std::size_t>(kind)] = dialog;
    return dialog;
}

FullScanResultsDialog* CorvaneMainWindow::_raise_results_window(ResultsKind kind, const Json* payload) {
    FullScanResultsDialog* open = _results_window(kind);
    // A newer scan's results open beside the older window, as before.
    if (open == nullptr || !open->isVisible() || !same_scan(open->payload(), *payload)) return nullptr;
    open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
}

void CorvaneMainWindow::_open_full_scan_results() {
    std::shared_ptr<const Json> payload = _load_full_scan_raw();
    if (!usable(payload)) {
        _show_readable_error(QStringLiteral("Full Scan Results unavailable"),
                             QStringLiteral("Run a live scan first. No cached full scan results were found."));
        return;
    }
    _show_results_window(std::move(payload), m_latest_export_folder, ResultsKind::FullScan);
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
        filtered = std::make_shared<const Json>(filter_watchlist_activity(*payload, view_key.toStdString()));
    } catch (const WatchlistActivityError& error) {
        _show_readable_error(unavailable, QString::fromStdString(error.what()));
        return;
    }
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
    _show_results_window(std::move(filtered), m_latest_export_folder, ResultsKind::Activity,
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
    m_latest_favorites_raw = payload;
    _show_results_window(std::move(payload), m_latest_favorites_export_folder, ResultsKind::CorvaneList);
}

void CorvaneMainWindow::_close_results_windows() {
    for (FullScanResultsDialog* dialog : findChildren<FullScanResultsDialog*>(Qt::FindDirectChildrenOnly))
        dialog->close();
}

}  // namespace corvane
