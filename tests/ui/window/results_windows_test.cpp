// The window's results windows: the Settings items, the saved payloads they open, the
// activity views, several windows at once, and all of them closing with the window.
#include "corvane_pro/core/results_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/paths.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Checks which results window, or which message box, each way of asking for saved scan results
// leads to. A test writes a payload under the temporary data directory, builds a
// CorvaneMainWindow, then triggers a Settings item or calls the window's open method. The outcome
// is read back from window.results().last(kind), which is null while no window of that kind has
// opened, or from the boxes a MessageBoxAnswerer recorded. The full scan, the Corvane List and the
// activity views are separate kinds, so opening one must leave the others alone.
QMenu* menu_named(CorvaneMainWindow& window, const QString& title) {
    // The comparison uses the raw action text, so a title given a mnemonic ampersand would no
    // longer match.
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

QAction* item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// The shipped sample, saved as the last full scan: the window then starts on it.
void save_full_scan() {
    // Relies on XDG_DATA_HOME pointing into the fixture's directory, so call it only from a
    // ResultsWindows test, and before the window is built.
    write_json_atomic(writable_data_path("vorncore.live.json"),
                      read_json_file(bundled_data_path("vorncore.sample.json")));
}

// Two symbols are requested but only AAPL has a result row. ZZZZ stands in the unavailable list,
// which is what the window's label must later report as "No usable scan data: ZZZZ".
Json corvane_list_scan() {
    return Json{{"generated_at", "2026-01-05T09:30:12-05:00"},
                {"scan_type", "portfolio_favorites"},
                {"requested_symbols", {"AAPL", "ZZZZ"}},
                {"unavailable_symbols", {"ZZZZ"}},
                {"market", {{"name", "Corvane List"}, {"universe_symbols_checked", 2}}},
                {"scanner_results", {{{"symbol", "AAPL"}, {"vorn_score", 80}, {"rank", 1}}}}};
}

class ResultsWindows : public ::testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse: dir comes first because xdg
    // takes its path, and it still exists when xdg is destroyed.
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    // Each window receives a pointer to this store. The windows are locals of the test bodies, so
    // they are gone before the fixture's store is.
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
};

TEST_F(ResultsWindows, TheSettingsMenuListsTheResultsItemsInOrder) {
    CorvaneMainWindow window(&store);
    QMenu* settings = menu_named(window, QStringLiteral("Settings"));
    ASSERT_NE(settings, nullptr);
    // Nine entries, with "---" standing for a separator, since a separator has no text of its own
    // to compare.
    const QStringList order = {"API Connections\u2026",
                               "Scan Price Range\u2026",
                               "Refresh Dashboard",
                               "Run Live Scan",
                               "Full Scan Results\u2026",
                               "---",
                               "Corvane List\u2026",
                               "Scan Corvane List",
                               "Corvane List Results\u2026"};
    QStringList texts;
    for (QAction* action : settings->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    // These two checks name a missing results item directly; the list comparisons below would only
    // show two differing lists.
    EXPECT_TRUE(texts.contains(QStringLiteral("Full Scan Results\u2026")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Corvane List Results\u2026")));
    // The market and list items stand first, in this order; the alert switches and Quit follow,
    // each after a separator.
    EXPECT_EQ(texts.mid(0, order.size()), order);
    // Together with the check above this covers the whole menu: entries 0 to 8 against order, then
    // the remaining four. An item added anywhere therefore needs a change here too.
    EXPECT_EQ(texts.mid(order.size()), (QStringList{"---", "Alerts\u2026", "---", "Quit Corvane Pro"}));
}

TEST_F(ResultsWindows, TheSampleDashboardHasNoFullScanResults) {
    CorvaneMainWindow window(&store);
    // Must exist before the trigger: a modal box runs its own event loop, and trigger() would not
    // return until something closed it.
    test::MessageBoxAnswerer boxes;
    item(*menu_named(window, QStringLiteral("Settings")), QStringLiteral("Full Scan Results\u2026"))->trigger();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Full Scan Results unavailable"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Run a live scan first. No cached full scan results were found."));
    // The refusal must not leave an empty results window behind.
    EXPECT_EQ(window.results().last(ResultsKind::FullScan), nullptr);
}

TEST_F(ResultsWindows, ASecondOpenRaisesTheOpenWindowAndAllCloseWithTheMainWindow) {
    save_full_scan();
    CorvaneMainWindow window(&store);
    // The main window is shown so that the visibility checks below, before and after close(), mean
    // something.
    window.show();
    QAction* results = item(*menu_named(window, QStringLiteral("Settings")), QStringLiteral("Full Scan Results\u2026"));
    results->trigger();
    FullScanResultsDialog* first = window.results().last(ResultsKind::FullScan);
    results->trigger();
    FullScanResultsDialog* second = window.results().last(ResultsKind::FullScan);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);  // the open window of the same scan, raised, not a second copy
    // Counts by ownership: findChildren sees the dialogs parented to the main window, so a second
    // copy would show up here even if last() returned the first.
    EXPECT_EQ(window.findChildren<FullScanResultsDialog*>().size(), 1);
    // Opened while the full scan's window is up, to show that the view neither replaces nor hides
    // it.
    window._open_watchlist_activity(QStringLiteral("all"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->parentWidget(), &window);
    // The full scan's window has one table row for each entry of scanner_results, without
    // filtering.
    EXPECT_EQ(first->table()->model()->rowCount(),
              static_cast<int>(window.latest_raw_scan()->at("scanner_results").size()));
    ASSERT_NE(window.results().last(ResultsKind::Activity), nullptr);
    EXPECT_EQ(window.results().last(ResultsKind::Activity)->windowTitle(),
              QStringLiteral("Ranked Scan Results \u2014 Full Scan Results"));

    // A QPointer turns null when its object is deleted, so these can be tested after the close;
    // the raw pointers could dangle by then.
    QPointer<FullScanResultsDialog> watched_first = first, watched_second = second,
                                    watched_activity = window.results().last(ResultsKind::Activity);
    EXPECT_EQ(window.findChildren<FullScanResultsDialog*>().size(), 2);  // a view is a window of its own
    window.close();
    // Objects released with deleteLater() go only when their DeferredDelete event is handled. No
    // event loop runs in the test body, so those events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome is accepted for a dialog: deleted with the close, or still alive but hidden.
    for (const auto& dialog : {watched_first, watched_second, watched_activity})
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
}

TEST_F(ResultsWindows, AnUnreadableSavedScanCountsAsNone) {
    CorvaneMainWindow window(&store);
    // Written after the window is built, so its constructor cannot have read the broken file; only
    // the two open calls below can meet it.
    test::write_file(writable_data_path("vorncore.live.json"), "{ not json");
    test::MessageBoxAnswerer boxes;
    window._open_full_scan_results();
    window._open_watchlist_activity(QStringLiteral("ready"));
    ASSERT_EQ(boxes.seen().size(), 2U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Full Scan Results unavailable"));
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Watchlist Activity unavailable"));
    // Both paths give the same advice and differ only in the title, which names what the user
    // asked for.
    EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Run a live scan first. No cached full scan results were found."));
}

TEST_F(ResultsWindows, ActivityViewsOpenFilteredWindowsOrSayWhyNot) {
    Json scan = read_json_file(bundled_data_path("vorncore.sample.json"));
    // Turning each "Wait" row into "Watch" empties the "wait" view while the other rows stay, so
    // the view is known but has nothing to show.
    for (Json& row : scan["scanner_results"])
        if (row["entry_status"] == "Wait") row["entry_status"] = "Watch";  // no row waits for a reset
    write_json_atomic(writable_data_path("vorncore.live.json"), scan);
    CorvaneMainWindow window(&store);
    test::MessageBoxAnswerer boxes;

    // The two refusals differ in kind: a known view without matches is Information, an unknown
    // view name is Critical. Neither may create a window, as the null check below confirms.
    window._open_watchlist_activity(QStringLiteral("wait"));
    window._open_watchlist_activity(QStringLiteral("breakouts"));
    ASSERT_EQ(boxes.seen().size(), 2U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Wait for Reset"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("No stocks currently match this activity category."));
    EXPECT_EQ(boxes.seen()[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Watchlist Activity unavailable"));
    EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Unknown Watchlist Activity view: breakouts"));
    EXPECT_EQ(window.results().last(ResultsKind::Activity), nullptr);

    window._open_watchlist_activity(QStringLiteral("ready"));
    FullScanResultsDialog* ready = window.results().last(ResultsKind::Activity);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->windowTitle(), QStringLiteral("Breakout-Ready Stocks \u2014 Full Scan Results"));
    // The price range button belongs to the full scan's window; an activity view has none.
    EXPECT_EQ(ready->price_range_button(), nullptr);
    const int rows = ready->table()->model()->rowCount();
    // Without this guard an empty table would pass the loop below without checking a single row.
    ASSERT_GT(rows, 0);
    // Columns count from zero in the default layout, as set_columns is not called here. Moving the
    // entry status column means changing the 12.
    for (int r = 0; r < rows; ++r) EXPECT_EQ(ready->cell_text(r, 12), QStringLiteral("Ready"));
    EXPECT_EQ(window.results().last(ResultsKind::FullScan), nullptr);  // a view is not the full scan's window
}

TEST_F(ResultsWindows, CorvaneListResultsComeFromTheSavedListScan) {
    CorvaneMainWindow window(&store);
    test::MessageBoxAnswerer boxes;
    // Nothing is saved yet. A missing list scan is reported as Information, whereas a missing full
    // scan is Critical.
    window._open_favorites_results();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Corvane List Results unavailable"));
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("Scan the Corvane List first. No saved list-scan results were found."));

    // The list scan has a file of its own, apart from vorncore.live.json. It is written while the
    // window is already open, so the open below has to pick it up without a restart.
    write_json_atomic(window.favorites_input_path(), corvane_list_scan());
    QAction* open_list =
        item(*menu_named(window, QStringLiteral("Settings")), QStringLiteral("Corvane List Results\u2026"));
    open_list->trigger();
    FullScanResultsDialog* list = window.results().last(ResultsKind::CorvaneList);
    ASSERT_NE(list, nullptr);
    list->show();
    open_list->trigger();
    // The second trigger must hand back the same dialog, and the child count below rules out a
    // hidden extra copy.
    EXPECT_EQ(window.results().last(ResultsKind::CorvaneList), list);
    EXPECT_EQ(window.findChildren<FullScanResultsDialog*>().size(), 1);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Corvane List Scan Results"));
    ASSERT_NE(list->unavailable_label(), nullptr);
    EXPECT_EQ(list->unavailable_label()->text(), QStringLiteral("No usable scan data: ZZZZ"));
    EXPECT_EQ(window.results().last(ResultsKind::FullScan), nullptr);  // the full scan's results are not touched
}

TEST_F(ResultsWindows, AResultsWindowReviewsThroughTheWindowsReviewAndOffersItsPriceRange) {
    save_full_scan();
    CorvaneMainWindow window(&store);
    std::vector<std::pair<QWidget*, QString>> reviewed;
    // Replaces the review callback, so the test records the request instead of opening a review.
    // It is set before the results window is opened.
    window.results().set_symbol_review(
        [&](QWidget* parent, const SymbolReviewRequest& request) { reviewed.emplace_back(parent, request.symbol); });
    window._open_full_scan_results();
    FullScanResultsDialog* dialog = window.results().last(ResultsKind::FullScan);
    ASSERT_NE(dialog, nullptr);
    dialog->_review_row(0);
    ASSERT_EQ(reviewed.size(), 1U);
    // The parent handed on is the results window, not the main window, so the review belongs to
    // the window the user clicked in.
    EXPECT_EQ(reviewed[0].first, dialog);
    EXPECT_EQ(reviewed[0].second, dialog->cell_text(0, 0));
    ASSERT_NE(dialog->price_range_button(), nullptr);
    EXPECT_TRUE(dialog->price_range_button()->isEnabled());
}

TEST_F(ResultsWindows, TheFiguresBesideTheSavedScanFillTheirColumnsAndAnOlderScanLeavesThemEmpty) {
    const Json payload = read_json_file(bundled_data_path("vorncore.sample.json"));
    const std::string first = payload["scanner_results"][0]["symbol"].get<std::string>();
    ScreenerFigures figures;
    figures.relative_volume = 3.25;
    figures.sector = "Technology";
    // Figures are keyed by symbol and only the first row's symbol gets an entry, so row 0 must
    // show values and row 1 must stay blank.
    write_payload_with_figures(writable_data_path("vorncore.live.json"), payload, {{first, figures}});
    CorvaneMainWindow window(&store);
    window._open_full_scan_results();
    FullScanResultsDialog* dialog = window.results().last(ResultsKind::FullScan);
    ASSERT_NE(dialog, nullptr);
    // Fixes the layout, so that cell indexes 0, 1 and 2 below mean these three columns whatever
    // the default is.
    dialog->set_columns({"symbol", "relative_volume", "sector"});
    EXPECT_EQ(dialog->cell_text(0, 0), QString::fromStdString(first));
    EXPECT_EQ(dialog->cell_text(0, 1), QStringLiteral("3.25"));
    EXPECT_EQ(dialog->cell_text(0, 2), QStringLiteral("Technology"));
    EXPECT_EQ(dialog->cell_text(1, 1), QString());  // a row without figures
    // The activity view is built separately, yet it must carry the same figures for the same
    // symbol.
    window._open_watchlist_activity(QStringLiteral("all"));
    ASSERT_NE(window.results().last(ResultsKind::Activity), nullptr);
    window.results().last(ResultsKind::Activity)->set_columns({"symbol", "relative_volume"});
    EXPECT_EQ(window.results().last(ResultsKind::Activity)->cell_text(0, 1), QStringLiteral("3.25"));

    // Figures left from another scan are not this one's.
    dialog->close();
    Json newer = payload;
    // Only the time changes; symbols and rows stay equal. The figures written earlier would still
    // match by symbol, so the difference in generated_at alone has to keep them out.
    newer["generated_at"] = "2026-12-21T16:00:00-05:00";
    write_json_atomic(writable_data_path("vorncore.live.json"), newer);
    // A fresh window starts on the newer payload, so nothing kept by the first window can
    // influence the result.
    CorvaneMainWindow later(&store);
    later._open_full_scan_results();
    ASSERT_NE(later.results().last(ResultsKind::FullScan), nullptr);
    later.results().last(ResultsKind::FullScan)->set_columns({"symbol", "relative_volume"});
    EXPECT_EQ(later.results().last(ResultsKind::FullScan)->cell_text(0, 1), QString());
}

}  // namespace
}  // namespace corvane
