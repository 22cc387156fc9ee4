// The main window's results windows: the full scan, its Watchlist Activity views and the
// Corvane List scan, each opened without blocking. GUI thread only.
#include <QCloseEvent>

#include "corvane_pro/core/window.h"
#include "corvane_pro/services/watchlist_activity.h"
#include "corvane_pro/widgets/price_chart_widget.h"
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

}  // namespace

std::shared_ptr<const Json> CorvaneMainWindow::_load_full_scan_raw() {
    if (m_latest_raw_scan != nullptr) return m_latest_raw_scan;
    return read_saved_payload(m_live_input_path, "Unable to read cached full scan results");
}

FullScanResultsDialog* CorvaneMainWindow::_show_results_window(std::shared_ptr<const Json> payload,
                                                               const std::filesystem::path& export_folder,
                                                               ResultsKind kind) {
    // Only a plain full scan's window shows the price range button; the dialog decides.
    ResultsDialogActions actions;
    actions.open_price_range = [this] { _open_scan_price_range(); };
    actions.review_symbol = m_symbol_review;
    if (!actions.review_symbol) {
        actions.review_symbol = [this](QWidget* parent, const SymbolReviewRequest& request) {
            _open_symbol_review(request.symbol, request.detail_text, closes_from_json(request.price_series), parent);
        };
    }
    std::optional<std::filesystem::path> folder;
    if (!export_folder.empty()) folder = export_folder;
    auto* dialog = new FullScanResultsDialog(std::move(payload), this, folder, std::move(actions));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    switch (kind) {
        case ResultsKind::FullScan:
            m_results_dialog = dialog;
            break;
        case ResultsKind::Activity:
            m_activity_results_dialog = dialog;
            break;
        case ResultsKind::CorvaneList:
            m_favorites_results_dialog = dialog;
            break;
    }
    return dialog;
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
    _show_results_window(std::move(filtered), m_latest_export_folder, ResultsKind::Activity);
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
