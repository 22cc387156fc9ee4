// Factories and open actions for the renderer's dialog scenes: the Corvane List manager, the
// symbol review with its news answered in-process, the results windows, and the scan and
// first-run feedback (progress, keyring trouble, price range, scan outcome boxes). Each
// factory builds from the scene context and never runs a dialog modally. GUI thread only.
#pragma once

#include <QWidget>

#include <filesystem>

#include "corvane_pro/security/secret_vault.h"
#include "corvane_pro/services/daily_chart_source.h"
#include "scene.h"

namespace corvane::screens {

// The Corvane List manager on a list of its own holding this many symbols (0 to 3).
QWidget* favorites_manager(SceneContext& context, int symbols);
// Its warning box, as scanning an empty list raises it.
void show_favorites_warning(QWidget& manager, SceneContext& context);
// A list pasted into the manager: the valid symbols added, the refused ones listed.
void paste_symbol_list(QWidget& manager, SceneContext& context);

// How the news request of a symbol review is answered.
enum class NewsAnswer {
    Held,         // not before the picture is taken: the review is still loading
    Articles,     // six recent articles
    None,         // an empty list
    Unreachable,  // no connection
};
// How much history the reviewed symbol has in the scene's bar cache.
enum class ReviewChart {
    None,   // no chart card
    Row,    // the row's own number of sessions
    Short,  // twelve sessions: too few for a chart
};
// The review of the payload's first row (or a stand-in row when it has none), with its daily
// chart from the scene's bar cache, or without a chart.
QWidget* symbol_review(SceneContext& context, NewsAnswer answer, ReviewChart chart);
// Waits until the review shows its news answer (and its chart, when it has one).
void wait_for_news(QWidget& review, SceneContext& context);

// A bar cache of the renderer's own per-user folder and the chart subject of the row in it.
struct SceneChart {
    ChartSubject subject;
    std::filesystem::path cache;
};
// Writes `sessions` daily bars (0: the row's "history_sessions") for the row's symbol into a
// fresh cache, ending on the row's recent closes on the payload's last session.
SceneChart store_scene_bars(SceneContext& context, const Json& row, std::size_t sessions);
// The chart window of the first row with a long history, at its opening or its minimum size.
QWidget* daily_chart_window(SceneContext& context, bool minimum);
// Waits until the chart under `root` has its bars (or its message).
void wait_for_chart(QWidget& root, SceneContext& context);
// Points at a session of the chart, showing the crosshair and its readout.
void show_chart_crosshair(QWidget& root, SceneContext& context);
// Opens the results table's row menu ("Open Chart") on its third row.
void open_row_menu(QWidget& results, SceneContext& context);

// The results window on the rendered payload, on one of its activity views, on a Corvane List
// scan of its first rows with two symbols that had no data, and on an empty payload.
QWidget* full_scan_results(SceneContext& context);
QWidget* activity_results(SceneContext& context, const char* view_key);
QWidget* corvane_list_results(SceneContext& context);
QWidget* empty_results(SceneContext& context);
// "Since Last Scan" on a crafted earlier scan of the payload: a few symbols moved in and out
// of Ready and the top tiers, one left the scan.
QWidget* since_last_scan_results(SceneContext& context);
// Settings > Alerts… with one kind switched off.
QWidget* alert_settings(SceneContext& context);
// Open states of a results window: the screener's figure columns; those columns filtered by a
// condition (the "shown" summary); a mistyped field after that (the error line, the rows kept);
// the last saved screen (a preset) applied from the list.
void show_screener_columns(QWidget& results, SceneContext& context);
void filter_results(QWidget& results, SceneContext& context);
void mistype_filter(QWidget& results, SceneContext& context);
void apply_preset_screen(QWidget& results, SceneContext& context);
// The column chooser over the screener columns.
QWidget* results_column_chooser(SceneContext& context);

// The scan's progress window with a long history-download text; `stopping`: after Stop Scan.
QWidget* scan_progress(SceneContext& context, bool stopping);
// The box offering "Use for This Session Only" when the keyring refused the keys.
QWidget* keyring_trouble_box(SceneContext& context, VaultProblem problem);
// The price range dialog with a maximum below the minimum, showing how it will be corrected.
void invert_price_range(QWidget& dialog, SceneContext& context);
// Inverted, then set right again: the notice gone and its room given back.
void invert_then_correct_price_range(QWidget& dialog, SceneContext& context);
// The scan's outcome boxes: a failure without key advice, and no stock in the price range.
QWidget* scan_unreachable_box(SceneContext& context);
QWidget* scan_failure_with_details(SceneContext& context);
QWidget* scan_keys_rejected_from_environment(SceneContext& context);
void show_failure_details(QWidget& box, SceneContext& context);
QWidget* scan_progress_reopened(SceneContext& context);
void show_scan_running(QWidget& screen, SceneContext& context);
QWidget* no_stocks_in_range_box(SceneContext& context);
QWidget* damaged_file_box(SceneContext& context);

}  // namespace corvane::screens
