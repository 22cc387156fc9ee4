// The main window's results windows: each opens without blocking, several at once; the last of
// each kind is remembered, a request for results that an open window of that kind already shows
// raises it instead, and all close when the main window closes. GUI thread only.
#pragma once

#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/utils/json_io.h"

class QWidget;

namespace corvane {

enum class ResultsKind { FullScan, Activity, CorvaneList, Changes };

class ResultsWindows final {
public:
    using SymbolReview = std::function<void(QWidget* parent, const SymbolReviewRequest& request)>;
    struct Hooks {
        // Runs the price range dialog; true when a new range was saved.
        std::function<bool()> open_price_range;
        SymbolReview review_symbol;  // the window's symbol review
        // The saved payload files whose screener figures lie beside them.
        std::filesystem::path live_input;
        std::filesystem::path corvane_list_input;
    };

    // `window` parents the results windows.
    ResultsWindows(QWidget* window, Hooks hooks);

    // Opens a window of that kind on the payload, or raises the open one showing the same
    // results. Without figures given, a scan's are read from beside its saved payload file.
    FullScanResultsDialog* show(std::shared_ptr<const Json> payload, const std::filesystem::path& export_folder,
                                ResultsKind kind, ScreenerFigureTable figures = {});
    // The last window opened of that kind, while it is open.
    FullScanResultsDialog* last(ResultsKind kind) const { return m_last[static_cast<std::size_t>(kind)]; }
    void close_all();
    // What a double click on a results row opens (the window's symbol review while unset).
    void set_symbol_review(SymbolReview review) { m_symbol_review = std::move(review); }

private:
    // The open window of that kind when it shows this very payload (raised), else nullptr.
    FullScanResultsDialog* _raise(ResultsKind kind, const Json& payload);

    QWidget* m_window;
    Hooks m_hooks;
    SymbolReview m_symbol_review;
    std::array<QPointer<FullScanResultsDialog>, 4> m_last;
};

// The number of rows of a results payload ("scanner_results").
std::size_t result_rows(const Json& payload);
// The screener figures kept beside a payload file; none (logged) when they cannot be read.
ScreenerFigureTable figures_beside(const std::filesystem::path& path, const Json& payload);

}  // namespace corvane
