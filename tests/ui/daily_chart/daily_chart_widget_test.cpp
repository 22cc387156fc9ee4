// The daily chart as the user works it: ranges, wheel zoom, drag pan, the crosshair on the
// arrow keys with its readout, candles or bars, the message in place of a chart, the chart
// window, and the results table's "Open Chart" menu and C key.
#include "corvane_pro/widgets/daily_chart_widget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "corvane_pro/dialogs/daily_chart_window.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/results_chart_hook.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/widgets/daily_chart_panel.h"
#include "support/bar_fixtures.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// 300 sessions with a little range in every bar.
DailyChart fixture_chart() {
    // The high and low sit 0.3 either side of the close, so a close of 20.00 gives a bar from
    // 19.70 to 20.30 with some height to draw.
    BarSeries bars = test::bars_from_closes(test::linear_closes(300, 20.0, 0.05), 5000.0);
    for (DailyBar& bar : bars) {
        bar.h = bar.c + 0.3;
        bar.l = bar.c - 0.3;
    }
    return build_daily_chart("ACME", bars);
}

// GoogleTest builds the fixture anew for each test, so zoom, pan and crosshair changes don't carry
// over. The constructor waits for the window to be exposed because the tests turn frame geometry
// into pointer positions. That wait uses EXPECT, since ASSERT returns from its function and can't
// be used in a constructor.
class ChartWidget : public ::testing::Test {
protected:
    ChartWidget() {
        widget.resize(1000, 500);
        widget.set_chart(fixture_chart(), ChartRange::ThreeMonths);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // Sends one wheel event at x, halfway down the price pane. Qt counts wheel turns in eighths of
    // a degree, so 120 is one notch of an ordinary mouse; positive zooms in, negative zooms out.
    // sendEvent delivers before it returns, so the new window can be read straight away.
    void wheel(double x, int delta) {
        const QPointF at(x, widget.frame().price_pane.center().y());
        QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
    }
    DailyChartWidget widget;
};

TEST_F(ChartWidget, OpensOnItsRangeAndSaysWhatItShows) {
    const ChartWindow window = widget.window();
    EXPECT_EQ(window, range_window(widget.chart().sessions, ChartRange::ThreeMonths));
    EXPECT_EQ(window.last(), 299u);
    const QString expected =
        QString::fromStdString(chart_description(widget.chart(), window.first, window.count, true));
    EXPECT_EQ(widget.description(), expected);
    EXPECT_EQ(widget.accessibleDescription(), expected);
    EXPECT_TRUE(widget.description().endsWith(QStringLiteral("; SMA 20, 50, 200")));
    // The property holds one text per line in a fixed order: description, readout, the three
    // averages, then the 52-week high. The size is asserted first because index 5 is read below.
    const QStringList described = widget.property("describedText").toString().split(QLatin1Char('\n'));
    ASSERT_GE(described.size(), 6);
    EXPECT_EQ(described[0], expected);
    EXPECT_EQ(described[1], widget.readout_text());
    EXPECT_EQ(described.mid(2, 3), (QStringList{"SMA 20", "SMA 50", "SMA 200"}));
    EXPECT_TRUE(described[5].startsWith(QStringLiteral("52-week high ")));
    widget.set_candles(false);
    EXPECT_TRUE(widget.accessibleDescription().startsWith(QStringLiteral("ACME daily bars, ")));
}

TEST_F(ChartWidget, TheWheelZoomsAroundThePointer) {
    const ChartWindow before = widget.window();
    wheel(widget.frame().price_pane.right() - 1, 120);  // in, at the right edge
    EXPECT_LT(widget.window().count, before.count);
    EXPECT_EQ(widget.window().last(), before.last());    // the latest session stays under the pointer
    wheel(widget.frame().price_pane.right() - 1, -240);  // out again, further
    EXPECT_GT(widget.window().count, before.count);
    // Zooming out from the middle would push both edges outwards, so the window has to be held at
    // first 0 and count 300.
    for (int i = 0; i < 40; ++i) wheel(widget.frame().price_pane.center().x(), -120);
    EXPECT_EQ(widget.window(), (ChartWindow{0, 300}));  // never more than every session
}

TEST_F(ChartWidget, DraggingPansToEarlierSessions) {
    const ChartWindow before = widget.window();
    const ChartFrame frame = widget.frame();
    const QPoint from(static_cast<int>(frame.price_pane.center().x()), static_cast<int>(frame.price_pane.center().y()));
    // Dragging ten slots to the right pulls older sessions into view, so first drops by 10 and the
    // count stays. The cast drops any fraction of a pixel, so a drag slightly short of ten slots
    // must still count as ten sessions.
    const QPoint to = from + QPoint(static_cast<int>(frame.slot() * 10), 0);
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, from);
    // Qt gives a move event no triggering button and lists the held ones separately; the left
    // button in that list marks this as a drag and not a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(widget.window().count, before.count);
    EXPECT_EQ(widget.window().first, before.first - 10);
}

TEST_F(ChartWidget, ArrowKeysMoveTheCrosshairAndTheReadoutFollows) {
    const auto& sessions = widget.chart().sessions;
    EXPECT_EQ(widget.readout_text().toStdString(), chart_readout_text(sessions, 299));  // no crosshair: the last
    widget.setFocus();
    // With no crosshair set, the first Left places it on the last session, 299, without stepping.
    // The next two presses step to 298 and 297.
    QTest::keyClick(&widget, Qt::Key_Left);
    EXPECT_EQ(widget.crosshair(), 299u);
    QTest::keyClick(&widget, Qt::Key_Left);
    QTest::keyClick(&widget, Qt::Key_Left);
    EXPECT_EQ(widget.crosshair(), 297u);
    EXPECT_EQ(widget.readout_text().toStdString(), chart_readout_text(sessions, 297));
    // Walking past the left edge carries the view along.
    widget.set_crosshair(widget.window().first);
    const std::size_t first = widget.window().first;
    QTest::keyClick(&widget, Qt::Key_Left);
    EXPECT_EQ(widget.crosshair(), first - 1);
    EXPECT_EQ(widget.window().first, first - 1);
    QTest::keyClick(&widget, Qt::Key_Minus);
    EXPECT_GT(widget.window().count, 63u);
    // Home and End go to the ends of the whole series, not of the visible part, and bring the view
    // with them.
    QTest::keyClick(&widget, Qt::Key_Home);
    EXPECT_EQ(widget.crosshair(), 0u);
    EXPECT_EQ(widget.window().first, 0u);
    QTest::keyClick(&widget, Qt::Key_End);
    EXPECT_EQ(widget.crosshair(), 299u);
    EXPECT_EQ(widget.window().last(), 299u);
}

TEST_F(ChartWidget, ADoubleClickReturnsToTheRange) {
    wheel(widget.frame().price_pane.center().x(), 360);
    // Proves that three notches in really left the range. If the zoom did nothing, the double
    // click would have nothing to undo and the final check would still pass.
    ASSERT_NE(widget.window(), range_window(widget.chart().sessions, ChartRange::ThreeMonths));
    QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, widget.frame().price_pane.center().toPoint());
    EXPECT_EQ(widget.window(), range_window(widget.chart().sessions, ChartRange::ThreeMonths));
}

TEST_F(ChartWidget, ThePointerPlacesTheCrosshairOnItsSession) {
    const ChartFrame frame = widget.frame();
    // This is an index into the whole series, not a position in the view: the sixth visible
    // session is first + 5, and crosshair() has to report it that way.
    const std::size_t target = frame.window.first + 5;
    const QPoint at(static_cast<int>(frame.x_of(target)), static_cast<int>(frame.price_pane.center().y()));
    QTest::mouseMove(&widget, at);
    ASSERT_TRUE(test::wait_until([&] { return widget.crosshair().has_value(); }));
    EXPECT_EQ(widget.crosshair(), target);
    EXPECT_EQ(widget.readout_text().toStdString(), chart_readout_text(widget.chart().sessions, target));
}

class ChartPanel : public ::testing::Test {
protected:
    // Must stay declared before cache, whose initializer uses it; members are initialized in
    // declaration order.
    test::TempDir dir;
    std::filesystem::path cache = dir / "bars.sqlite3";
};

TEST_F(ChartPanel, RangeAndModeButtonsDriveTheChart) {
    DailyChartPanel panel(cache);
    panel.show_chart(fixture_chart());
    ASSERT_EQ(panel.state(), DailyChartPanel::State::Chart);
    EXPECT_TRUE(panel.range_button(ChartRange::SixMonths)->isChecked());
    QStringList ranges;
    for (ChartRange range : CHART_RANGES) ranges << panel.range_button(range)->text();
    EXPECT_EQ(ranges, (QStringList{"1M", "3M", "6M", "1Y", "All"}));
    panel.range_button(ChartRange::OneMonth)->click();
    EXPECT_EQ(panel.chart()->window(), range_window(panel.chart()->chart().sessions, ChartRange::OneMonth));
    EXPECT_TRUE(panel.range_button(ChartRange::OneMonth)->isChecked());
    EXPECT_FALSE(panel.range_button(ChartRange::SixMonths)->isChecked());
    // The arguments are the window, the session total and a shift of five sessions towards the
    // older side. The window no longer ends at the latest session, so the one-month button must
    // let go.
    panel.chart()->set_window(panned(panel.chart()->window(), 300, -5));  // a pan leaves the range
    EXPECT_FALSE(panel.range_button(ChartRange::OneMonth)->isChecked());
    panel.bars_button()->click();
    EXPECT_FALSE(panel.chart()->candles());
    panel.levels_button()->click();
    EXPECT_FALSE(panel.chart()->levels_shown());
}

TEST_F(ChartPanel, ASymbolWithoutCachedBarsGetsAPlainMessage) {
    DailyChartPanel panel(cache);
    panel.load({"NONE", "sip", Json()});
    // Checked before any waiting, so load() must put up this text itself and deliver its result
    // later. Nothing was stored at this path, which is why NONE ends in a message.
    EXPECT_EQ(panel.message()->text(), QStringLiteral("Loading chart\u2026"));
    ASSERT_TRUE(test::wait_until([&] { return panel.state() != DailyChartPanel::State::Loading; }));
    EXPECT_EQ(panel.state(), DailyChartPanel::State::Message);
    EXPECT_EQ(
        panel.message()->text(),
        QStringLiteral("No daily bars for NONE are in the local cache yet. Run a live scan to load its history."));
}

TEST_F(ChartPanel, TheChartWindowReadsTheCacheAndIsResizable) {
    // The temporary cache object is gone when this statement ends, so the window gets the bars
    // back through the shared path. The feed matches on both sides, but the symbol is stored as
    // ACME and requested as acme, so the lookup must not depend on the case the caller used.
    HistoricalBarCache(cache).store("iex", {{"ACME", test::bars_from_closes(test::linear_closes(90, 10.0, 0.1))}});
    DailyChartWindow window({"acme", "iex", Json()}, nullptr, cache);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ACME \u2014 Daily Chart"));
    EXPECT_EQ(window.title_label()->text(), QStringLiteral("ACME  Daily Chart"));
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.minimumSize(), QSize(DailyChartWindow::MIN_WIDTH, DailyChartWindow::MIN_HEIGHT));
    // The window is never shown here, so constructing it has to be enough to start the load.
    ASSERT_TRUE(test::wait_until([&] { return window.panel()->state() != DailyChartPanel::State::Loading; }));
    EXPECT_EQ(window.panel()->state(), DailyChartPanel::State::Chart);
    EXPECT_EQ(window.panel()->chart()->chart().sessions.size(), 90u);
}

// The results window's way in: the row menu and the C key, with the row's scan feed.
class ResultsChart : public ::testing::Test {
protected:
    // Both actions are replaced by recorders, so no chart or review window opens and the tests can
    // inspect what was asked for. The feed stands once in market_data, outside the rows, so a
    // subject that carries it has drawn on both parts.
    ResultsChart() {
        ResultsDialogActions actions;
        actions.open_daily_chart = [this](QWidget*, const ChartSubject& subject) { opened.push_back(subject); };
        actions.review_symbol = [this](QWidget*, const SymbolReviewRequest& request) { reviewed.push_back(request); };
        // BBB has the higher score but comes second; the tests rely on rows keeping payload order,
        // AAA at 0 and BBB at 1.
        Json payload = {{"market_data", {{"historical_feed", "iex"}}},
                        {"scanner_results",
                         {{{"symbol", "AAA"}, {"vorn_score", 50}, {"breakout_ready", false}},
                          {{"symbol", "BBB"}, {"vorn_score", 90}, {"breakout_ready", true}}}}};
        dialog = std::make_unique<FullScanResultsDialog>(std::make_shared<const Json>(std::move(payload)), nullptr,
                                                         std::nullopt, std::move(actions));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    ResultsChartHook& hook() { return *dialog->table()->findChild<ResultsChartHook*>(); }

    // The recorders write to these vectors. The dialog that holds them is declared last and so
    // destroyed first, which keeps the vectors alive longer than the callbacks.
    std::vector<ChartSubject> opened;
    std::vector<SymbolReviewRequest> reviewed;
    std::unique_ptr<FullScanResultsDialog> dialog;
};

TEST_F(ResultsChart, TheRowMenuOffersOpenChartForTheRowUnderThePointer) {
    QTableView* table = dialog->table();
    const QPoint second = table->visualRect(table->model()->index(1, 0)).center();
    // The caller owns the returned menu. It is never popped up: trigger() runs the action
    // directly, with no open menu to close.
    std::unique_ptr<QMenu> menu(hook().row_menu(second));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* action = menu->actions().front();
    EXPECT_EQ(action->text(), QStringLiteral("Open Chart"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_C));
    action->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].symbol, "BBB");
    EXPECT_EQ(opened[0].feed, "iex");
    EXPECT_EQ(opened[0].row.at("breakout_ready"), true);
    EXPECT_EQ(hook().row_menu(QPoint(5, table->viewport()->height() - 2)), nullptr);  // below the rows
}

TEST_F(ResultsChart, CChartsTheSelectedRowButIsALetterInTheFilter) {
    QTableView* table = dialog->table();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_C);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].symbol, "AAA");
    dialog->filter_field()->setFocus();
    // The focused field takes the key as text, so the number of opened charts stays at the 1 left
    // by the table press above.
    QTest::keyClick(dialog->filter_field(), Qt::Key_C);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(dialog->filter_field()->text(), QStringLiteral("c"));
}

TEST_F(ResultsChart, TheReviewOfARowCarriesItsChart) {
    dialog->_review_row(1);
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0].chart.symbol, "BBB");
    EXPECT_EQ(reviewed[0].chart.feed, "iex");
}

}  // namespace
}  // namespace corvane
