#include "corvane_pro/core/results_windows.h"

#include <QWidget>

#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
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

}  // namespace

std::size_t result_rows(const Json& payload) {
    const auto rows = payload.find("scanner_results");
    return rows != payload.end() && rows->is_array() ? rows->size() : 0;
}

ScreenerFigureTable figures_beside(const std::filesystem::path& path, const Json& payload) {
    try {
        return read_screener_figures(path, payload);
    } catch (const std::exception& error) {
        log().exception("Unable to read the screener figures", error);
        return {};
    }
}

ResultsWindows::ResultsWindows(QWidget* window, Hooks hooks) : m_window(window), m_hooks(std::move(hooks)) {}

FullScanResultsDialog* ResultsWindows::show(std::shared_ptr<const Json> payload,
                                            const std::filesystem::path& export_folder, ResultsKind kind,
                                            ScreenerFigureTable figures) {
    if (FullScanResultsDialog* open = _raise(kind, *payload)) return open;
    // A scan's own payload has its figures beside its file (an activity view's rows are a
    // part of the full scan's, so its caller reads them for the whole scan).
    if (figures.empty() && kind != ResultsKind::Activity)
        figures = figures_beside(kind == ResultsKind::CorvaneList ? m_hooks.corvane_list_input : m_hooks.live_input,
                                 *payload);
    // Only a plain full scan's window shows the price range button; the dialog decides.
    ResultsDialogActions actions;
    actions.open_price_range = m_hooks.open_price_range;
    actions.review_symbol = m_symbol_review ? m_symbol_review : m_hooks.review_symbol;
    std::optional<std::filesystem::path> folder;
    if (!export_folder.empty()) folder = export_folder;
    ResultsDialogSources sources;
    sources.figures = std::move(figures);
    auto* dialog =
        new FullScanResultsDialog(std::move(payload), m_window, folder, std::move(actions), std::move(sources));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    m_last[static_cast<std::size_t>(kind)] = dialog;
    return dialog;
}

FullScanResultsDialog* ResultsWindows::_raise(ResultsKind kind, const Json& payload) {
    FullScanResultsDialog* open = last(kind);
    // A newer scan's results open beside the older window, as before.
    if (open == nullptr || !open->isVisible() || !same_scan(open->payload(), payload)) return nullptr;
    open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
}

void ResultsWindows::close_all() {
    for (FullScanResultsDialog* dialog : m_window->findChildren<FullScanResultsDialog*>(Qt::FindDirectChildrenOnly))
        dialog->close();
}

}  // namespace corvane
