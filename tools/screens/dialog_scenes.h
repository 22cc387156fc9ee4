// Factories and open actions for the renderer's dialog scenes: the Corvane List manager, the
// symbol review with its news answered in-process, the results windows, and the scan and
// first-run feedback (progress, keyring trouble, price range, scan outcome boxes). Each
// factory builds from the scene context and never runs a dialog modally. GUI thread only.
#pragma once

#include <QWidget>

#include "corvane_pro/security/secret_vault.h"
#include "scene.h"

namespace corvane::screens {

// The Corvane List manager on a list of its own holding this many symbols (0 to 3).
QWidget* favorites_manager(SceneContext& context, int symbols);
// Its warning box, as scanning an empty list raises it.
void show_favorites_warning(QWidget& manager, SceneContext& context);

// How the news request of a symbol review is answered.
enum class NewsAnswer {
    Held,         // not before the picture is taken: the review is still loading
    Articles,     // six recent articles
    None,         // an empty list
    Unreachable,  // no connection
};
// The review of the payload's first row (or a stand-in row when it has none), with the row's
// closes as its chart or without a chart.
QWidget* symbol_review(SceneContext& context, NewsAnswer answer, bool chart);
// Waits until the review shows its news answer.
void wait_for_news(QWidget& review, SceneContext& context);

// The results window on the rendered payload, on one of its activity views, on a Corvane List
// scan of its first rows with two symbols that had no data, and on an empty payload.
QWidget* full_scan_results(SceneContext& context);
QWidget* activity_results(SceneContext& context, const char* view_key);
QWidget* corvane_list_results(SceneContext& context);
QWidget* empty_results(SceneContext& context);

// The scan's progress window with a long history-download text; `stopping`: after Stop Scan.
QWidget* scan_progress(SceneContext& context, bool stopping);
// The box offering "Use for This Session Only" when the keyring refused the keys.
QWidget* keyring_trouble_box(SceneContext& context, VaultProblem problem);
// The price range dialog with a maximum below the minimum, showing how it will be corrected.
void invert_price_range(QWidget& dialog, SceneContext& context);
// The scan's outcome boxes: a failure without key advice, and no stock in the price range.
QWidget* scan_unreachable_box(SceneContext& context);
QWidget* no_stocks_in_range_box(SceneContext& context);
QWidget* damaged_file_box(SceneContext& context);

}  // namespace corvane::screens
