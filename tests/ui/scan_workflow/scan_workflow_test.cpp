/*
 * Drives whole scans through the main window against a simulated market server, then checks what
 * the user sees and which files are left behind. Helper objects accept the Scan Options dialog and
 * collect message boxes while the test waits, since nobody is there to press a button. The scan
 * itself runs on a worker whose results are queued to the GUI thread, so the tests wait on
 * conditions and, where timing matters, hold the worker at a known point. The cases cover
 * completed scans, rejected keys, an unreachable service, an empty price range, hiding the
 * progress window and stopping a scan.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>

#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/scan_worker.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/core/window_scans.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/scan_progress_dialog.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/paths.h"
#include "support/market_server.h"
#include "support/sqlite_probe.h"
#include "support/ui_modal.h"
#include "support/ui_simulated_app.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using market_sim::MarketSimOptions;

// Accepts the Scan Options dialog as soon as it is shown.
class ScanOptionsAnswerer final {
public:
    // The dialog is looked for on a timer because a modal dialog runs its own event loop, in which
    // the timer still fires. Create this object before starting the scan, and keep it alive until
    // the dialog has been answered.
    ScanOptionsAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<ScanPriceRangeDialog*>(QApplication::activeModalWidget())) {
                // Counted before accept() closes the dialog, so a test can tell how many times the
                // options were asked for.
                ++m_shown;
                dialog->accept();
            }
        });
        m_timer.start(20);
    }
    int shown() const { return m_shown; }

private:
    QTimer m_timer;
    int m_shown = 0;
};

// Holds the scan's worker inside its first report after a downloaded history batch, so the
// scan is surely still running, and stops at a known point, until released (at the latest
// when this goes, so a failed assertion never leaves the worker waiting).
class HeldHistoryReport final {
public:
    // The direct connection makes the lambda run in the thread that emits progress, so blocking in
    // it blocks the worker itself. A queued connection would let the worker run on.
    explicit HeldHistoryReport(const ScanWorker* worker) {
        QObject::connect(
            worker, &ScanWorker::progress, worker,
            [this](int, const QString& text) {
                // exchange returns the former value, so just the first report with "elapsed" in it
                // goes on to block, and later ones return at once. Reports without that word
                // return before the flag is touched.
                if (!text.contains(QStringLiteral("elapsed")) || m_holding.exchange(true)) return;
                // Tells the test that the worker has arrived, then waits for its permit. If
                // release() came first, the permit is already there and the worker does not stop.
                m_held.release();
                m_release.acquire();
            },
            Qt::DirectConnection);
    }
    ~HeldHistoryReport() { release(); }
    HeldHistoryReport(const HeldHistoryReport&) = delete;
    HeldHistoryReport& operator=(const HeldHistoryReport&) = delete;

    // A successful tryAcquire uses up the single permit, so this can succeed once per object.
    // Polling it, rather than blocking on the semaphore, leaves the GUI thread free to handle
    // events meanwhile.
    bool wait_until_held() { return test::wait_until([&] { return m_held.tryAcquire(); }, 120000); }
    void release() {
        // The flag lets one permit through however often this is called, so a test may release
        // early and the destructor may call it again.
        if (!m_released.exchange(true)) m_release.release();
    }

private:
    // The two semaphores work in opposite directions: m_held goes from the worker to the test,
    // m_release from the test to the worker. The flags are atomic because both threads take part.
    QSemaphore m_held, m_release;
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_released{false};
};

class ScanWorkflow : public test::SimulatedAppTest {
protected:
    // Sets up the server and the keys it accepts, but stores no credentials. Each test supplies
    // its own before creating the window, which is how the cases with wrong keys differ from the
    // others.
    void SetUp() override {
        MarketSimOptions options;
        options.symbols = 300;
        options.seed = 11;
        options.key = "sim-key";
        options.secret = "sim-secret";
        options.tickers = {"AAPL", "MSFT"};
        start_simulator(options);
    }

    // A scan counts as finished when it no longer runs and the chip shows a final text. A chip
    // that still says running, or has an ellipsis in it, keeps the wait going, so tests do not
    // read the window too early.
    bool scan_finished(const CorvaneMainWindow& window) const {
        return !window.scans().scan_running() &&
               window.status().scan_chip()->text() != QStringLiteral("Scan: live scan running") &&
               !window.status().scan_chip()->text().contains(QStringLiteral("\u2026"));
    }

    // Starts a full scan (Scan Options answered by the caller) and waits until it runs: the start
    // first asks the bar cache, off the GUI thread.
    static void start_live_scan(CorvaneMainWindow& window) {
        window._run_live_scan();
        // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper alone,
        // not the test that called it.
        ASSERT_TRUE(test::wait_until([&] { return window.scans().scan_worker() != nullptr; }, 120000));
    }

    // Runs a full scan (Scan Options accepted) until it ended with a message box; the boxes seen.
    std::vector<test::SeenMessageBox> scan_until_a_box(CorvaneMainWindow& window) const {
        // Both helpers must exist before the scan starts and stay until the box was seen, or a
        // modal dialog would wait with nobody to answer it.
        ScanOptionsAnswerer options;
        test::MessageBoxAnswerer boxes;
        window._run_live_scan();
        // This is an EXPECT because the function returns a value. After a timeout it hands back
        // whatever was seen, and the callers' ASSERT_EQ on the size stops them before they read
        // boxes[0].
        EXPECT_TRUE(test::wait_until([&] { return scan_finished(window) && !boxes.seen().empty(); }, 120000));
        return boxes.seen();
    }
};

TEST_F(ScanWorkflow, AFullScanIsSavedExportedAndShownOnNewDashboards) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    CorvaneMainWindow window(&store);
    window._open_command_center();
    ScanOptionsAnswerer options;
    test::MessageBoxAnswerer boxes;
    start_live_scan(window);
    // The progress window keeps its width whatever the texts, and wraps them instead.
    std::set<int> widths;
    // Widths and texts are gathered at each poll while the scan runs. Sets are enough, since what
    // matters is how many different values turned up.
    std::set<QString> texts;
    // The dialog may be destroyed when the scan ends, in the middle of the wait below. QPointer
    // then turns null, which the polling lambda checks before each use.
    QPointer<ScanProgressDialog> progress = window.scans().scan_progress();
    ASSERT_FALSE(progress.isNull());
    EXPECT_TRUE(progress->text_label()->wordWrap());
    EXPECT_EQ(progress->stop_button()->text(), QStringLiteral("Stop Scan"));
    EXPECT_EQ(progress->hide_button()->text(), QStringLiteral("Hide"));
    ASSERT_TRUE(test::wait_until(
        [&] {
            if (!progress.isNull()) {
                widths.insert(progress->width());
                texts.insert(progress->text());
            }
            return scan_finished(window);
        },
        120000));
    // Exactly one width may have been seen, and it must be the fixed one. An empty set fails too,
    // so the check cannot pass without a sample. More than one text shows that the contents did
    // change meanwhile.
    EXPECT_EQ(widths, std::set<int>{ScanProgressDialog::WIDTH});
    EXPECT_GT(texts.size(), 1U);

    EXPECT_EQ(options.shown(), 1);
    // The streamed part is evaluated only when the check fails, that is when a box exists, so
    // front() is not called on an empty list.
    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen().front().text.toStdString();
    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: live NASDAQ complete"));
    EXPECT_EQ(window.router()->current_screen_name(), QStringLiteral("morning"));  // even from the Command Center
    const fs::path live = writable_data_path("vorncore.live.json");
    const fs::path market = writable_data_path("vorncore.nasdaq.live.json");
    ASSERT_TRUE(fs::exists(live));
    // The general live file and the market's own file must have the same content. The provider
    // reads the market's one.
    EXPECT_EQ(test::read_file(live), test::read_file(market));
    EXPECT_EQ(window.provider().input_path(), market);
    // Both payload files have the scan's screener figures beside them, one per row.
    const Json saved = read_json_file(live);
    EXPECT_EQ(read_screener_figures(live, saved).size(), saved["scanner_results"].size());
    EXPECT_EQ(read_screener_figures(market, saved), read_screener_figures(live, saved));
    EXPECT_TRUE(fs::is_directory(window.latest_export_folder()));
    EXPECT_TRUE(fs::exists(writable_data_path("morning_intelligence.generated.json")));
    EXPECT_NE(window.latest_raw_scan(), nullptr);

    // The results window is open on the scan, beside the window, with its export folder.
    FullScanResultsDialog* results = window.results().last(ResultsKind::FullScan);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(results->isModal());
    EXPECT_EQ(results->windowTitle(), QStringLiteral("Full Scan Results"));
    // The table is compared with the raw scan kept by the window, so a row lost on the way into
    // the results window would show up here.
    EXPECT_EQ(results->table()->model()->rowCount(),
              static_cast<int>(window.latest_raw_scan()->at("scanner_results").size()));
    EXPECT_EQ(results->export_folder(), window.latest_export_folder());
    EXPECT_TRUE(results->open_folder_button()->isEnabled());
}

TEST_F(ScanWorkflow, ACorvaneListScanOpensItsOwnResultsWindowAndLeavesTheDashboards) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    CorvaneMainWindow window(&store);
    // The simulator is given AAPL by name, while ZZZZ is expected to have no data. One of the two
    // symbols is analyzed and the other must be named in the results window.
    window.favorites_store().save({"AAPL", "ZZZZ"});
    // Kept to compare the pointer at the end: the same widget means that the dashboard was neither
    // replaced nor rebuilt by this scan.
    QWidget* before = window.router()->screen(QStringLiteral("morning"));
    test::MessageBoxAnswerer boxes;
    window._run_favorites_scan();
    ASSERT_TRUE(test::wait_until(
        [&] {
            // A message box ends the wait as well, so a failed scan is reported at once with its
            // text instead of running into the timeout.
            return !window.scans().favorites_scan_running() &&
                   (window.results().last(ResultsKind::CorvaneList) != nullptr || !boxes.seen().empty());
        },
        120000));

    ASSERT_TRUE(boxes.seen().empty()) << boxes.seen().front().text.toStdString();
    FullScanResultsDialog* results = window.results().last(ResultsKind::CorvaneList);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->windowTitle(), QStringLiteral("Corvane List Scan Results"));
    EXPECT_EQ(results->cell_text(0, 0), QStringLiteral("AAPL"));
    const Json saved = read_json_file(window.favorites_input_path());
    EXPECT_EQ(read_screener_figures(window.favorites_input_path(), saved).count("AAPL"), 1u);
    ASSERT_NE(results->unavailable_label(), nullptr);
    EXPECT_EQ(results->unavailable_label()->text(), QStringLiteral("No usable scan data: ZZZZ"));
    // Compared by its beginning only, because the export folder's path follows.
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(
        QStringLiteral("Corvane List scan complete: 1 symbol analyzed. Separate exports saved to ")))
        << window.statusBar()->currentMessage().toStdString();
    EXPECT_EQ(window.results().last(ResultsKind::FullScan), nullptr);
    EXPECT_EQ(window.router()->screen(QStringLiteral("morning")), before);
}

TEST_F(ScanWorkflow, AMarketChosenWhileAScanRunsDoesNotRenameTheScannedMarketsFile) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    CorvaneMainWindow window(&store);
    ScanOptionsAnswerer options;
    test::MessageBoxAnswerer boxes;
    start_live_scan(window);
    // The completion is queued to this thread, so it cannot arrive before this change.
    ASSERT_TRUE(window._change_universe(QStringLiteral("NYSE")));
    // The scan finishes under NASDAQ, the market it was started with, although NYSE is now chosen.
    // The chip, the file name and the provider's input must all follow the scan, not the current
    // choice.
    ASSERT_TRUE(test::wait_until([&] { return scan_finished(window); }, 120000));

    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: live NASDAQ complete"));
    EXPECT_TRUE(fs::exists(writable_data_path("vorncore.nasdaq.live.json")));
    EXPECT_FALSE(fs::exists(writable_data_path("vorncore.nyse.live.json")));
    EXPECT_EQ(window.provider().input_path(), writable_data_path("vorncore.nasdaq.live.json"));
}

TEST_F(ScanWorkflow, RejectedKeysShowTheFailureAndTheCredentialHintAndKeepTheDashboards) {
    store.save(ApiCredentials{"wrong-key", "wrong-secret", ""});
    CorvaneMainWindow window(&store);
    // The screen is taken before the scan so that the end of the test can show that the failure
    // left the same dashboard widget in place.
    QWidget* before = window.router()->screen(QStringLiteral("morning"));
    const std::vector<test::SeenMessageBox> boxes = scan_until_a_box(window);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Live scan failed"));
    // One cause line, one advice line; the service's own words only behind Show Details.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Corvane Pro could not complete the NASDAQ scan.\n\nAlpaca rejected the saved API keys."));
    EXPECT_EQ(boxes[0].informative, QStringLiteral("The prior dashboard data has been retained. Open Settings > API "
                                                   "Connections to review or replace your keys, then retry."));
    // The HTTP status is looked for in the details alone. The two visible texts are compared in
    // full above, so it cannot have slipped into them.
    EXPECT_NE(boxes[0].details.indexOf(QStringLiteral("HTTP 401")), -1) << boxes[0].details.toStdString();
    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: failed \u2014 cached data retained"));
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("Alpaca rejected the saved credentials. Open Settings > API Connections and enter the current keys."));
    EXPECT_EQ(window.router()->screen(QStringLiteral("morning")), before);
    EXPECT_FALSE(fs::exists(writable_data_path("vorncore.live.json")));
}

TEST_F(ScanWorkflow, RejectedKeysFromTheEnvironmentAreNotCalledSaved) {
    // The keys are handed over for this session with the environment as their source, not stored
    // with save() as in the test above. The server rejects them just the same, and only the
    // wording may differ.
    store.use_for_session(ApiCredentials{"wrong-key", "wrong-secret", ""}, CredentialSource::Environment);
    CorvaneMainWindow window(&store);
    const std::vector<test::SeenMessageBox> boxes = scan_until_a_box(window);
    ASSERT_EQ(boxes.size(), 1U);
    // The main text, the advice and the status bar are checked one by one, so each has to name the
    // environment itself and none may speak of saved keys.
    for (const QString& shown : {boxes[0].text, boxes[0].informative, window.statusBar()->currentMessage()}) {
        EXPECT_EQ(shown.indexOf(QStringLiteral("saved")), -1) << shown.toStdString();
        EXPECT_NE(shown.indexOf(QStringLiteral("environment")), -1) << shown.toStdString();
    }
}

TEST_F(ScanWorkflow, AnUnreachableServiceGivesNoKeyAdvice) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    // A port held but never listened on: every request is refused.
    const test::ClosedPort closed;
    // Each override lasts as long as its object, so they are kept in a vector until the test ends.
    // They are set before the window is created, so no request can go to the simulator first.
    std::vector<std::unique_ptr<test::ScopedEnv>> unreachable;
    for (const char* name : {"CORVANE_ALPACA_PAPER_URL", "CORVANE_ALPACA_LIVE_URL", "CORVANE_ALPACA_DATA_URL"})
        unreachable.push_back(std::make_unique<test::ScopedEnv>(name, closed.url()));
    CorvaneMainWindow window(&store);
    const std::vector<test::SeenMessageBox> boxes = scan_until_a_box(window);
    ASSERT_EQ(boxes.size(), 1U);
    // Both visible texts are joined, so the searches for key advice below cover them together.
    const QString text = boxes[0].text + QLatin1Char('\n') + boxes[0].informative;
    EXPECT_EQ(boxes[0].title, QStringLiteral("Live scan failed"));
    EXPECT_NE(boxes[0].text.indexOf(QStringLiteral("Could not reach Alpaca")), -1) << text.toStdString();
    EXPECT_EQ(boxes[0].informative, QStringLiteral("The prior dashboard data has been retained. Check the connection and retry."));
    EXPECT_EQ(text.indexOf(QStringLiteral("API Connections")), -1);
    EXPECT_EQ(text.indexOf(QStringLiteral("keys")), -1);
    // Rejected keys leave a hint in the status bar. A connection failure must leave it empty.
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty()) << window.statusBar()->currentMessage().toStdString();
}

TEST_F(ScanWorkflow, AHiddenProgressWindowComesBackFromTheStatusBarUntilTheScanEnds) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    CorvaneMainWindow window(&store);
    QPushButton* reopen = window.status().scan_reopen();
    EXPECT_TRUE(reopen->isHidden());
    ScanOptionsAnswerer options;
    test::MessageBoxAnswerer boxes;
    start_live_scan(window);
    // Holding the worker keeps the scan from ending while the window is hidden and reopened, so
    // the checks up to held.release() do not race with its completion.
    HeldHistoryReport held(window.scans().scan_worker());
    ASSERT_TRUE(held.wait_until_held());
    QPointer<ScanProgressDialog> progress = window.scans().scan_progress();
    ASSERT_FALSE(progress.isNull());
    progress->hide_button()->click();
    EXPECT_FALSE(progress->isVisible());
    // The held report was queued to this thread before the worker stopped in it.
    ASSERT_TRUE(test::wait_until([&] { return progress->text().contains(QStringLiteral("elapsed")); }));
    EXPECT_FALSE(reopen->isHidden());
    EXPECT_TRUE(window.status().scan_chip()->isHidden()) << "the item stands in for the scan chip";
    EXPECT_TRUE(reopen->toolTip().startsWith(progress->text()));
    // Only %1 is replaced, and the last percent sign stays as text: a value of 42 reads "Scan
    // running — 42%". The button must agree with the hidden window's bar.
    EXPECT_EQ(reopen->text(), QStringLiteral("Scan running \u2014 %1%").arg(progress->value()));
    EXPECT_GT(progress->value(), 0);
    reopen->click();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->stop_button()->isEnabled());
    const QString estimate = progress->estimate_label()->text();
    EXPECT_NE(estimate.indexOf(QStringLiteral(" symbols \u2022 ")), -1) << estimate.toStdString();
    // The worker has to be let go before the wait below, which otherwise could end only in a
    // timeout.
    held.release();
    ASSERT_TRUE(test::wait_until([&] { return scan_finished(window) && reopen->isHidden(); }, 120000));
    // Back with the other chips (which step aside together while a long message shows).
    EXPECT_EQ(window.status().scan_chip()->isHidden(), window.status().api_chip()->isHidden());
}

TEST_F(ScanWorkflow, APriceRangeWithoutStocksIsInformationNotAFailure) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    // Saved before the window exists, so Scan Options opens with this range and the helper accepts
    // it unchanged. The simulated market is expected to have no stock priced that high.
    ScanPreferencesStore(settings_dir() / SCAN_PREFERENCES_FILE).save({50000.0, 60000.0});
    CorvaneMainWindow window(&store);
    QWidget* before = window.router()->screen(QStringLiteral("morning"));
    const std::vector<test::SeenMessageBox> boxes = scan_until_a_box(window);
    ASSERT_EQ(boxes.size(), 1U);
    // The icon is what separates this outcome from a failed scan. The rest matches a failure: the
    // dashboards stay, nothing is written, and the progress window is gone.
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].title, QStringLiteral("No stocks in the price range"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("No stocks between $50,000.00 and $60,000.00 in NASDAQ. Widen the price range and scan again."));
    EXPECT_EQ(window.router()->screen(QStringLiteral("morning")), before);
    EXPECT_FALSE(fs::exists(writable_data_path("vorncore.live.json")));
    EXPECT_EQ(window.scans().scan_progress(), nullptr);
}

TEST_F(ScanWorkflow, StopScanEndsAtTheNextRequestKeepsTheStoredBarsAndPublishesNothing) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    CorvaneMainWindow window(&store);
    QWidget* before = window.router()->screen(QStringLiteral("morning"));
    // Makes the same check at the end meaningful: the history was not marked complete beforehand,
    // so a complete mark could only come from this scan.
    ASSERT_FALSE(history_cache_is_initialized());
    ScanOptionsAnswerer options;
    test::MessageBoxAnswerer boxes;
    start_live_scan(window);

    // The stop lands at a known point: some bars are in the cache, and the next request is not sent.
    HeldHistoryReport held(window.scans().scan_worker());
    ASSERT_TRUE(held.wait_until_held());
    ScanProgressDialog* progress = window.scans().scan_progress();
    ASSERT_NE(progress, nullptr);
    // Pressed while the worker is blocked in its report, so the stop is in place before the worker
    // can take another step.
    progress->stop_button()->click();
    // Other batches keep downloading while the worker is held. The stop takes effect at each
    // download's next request, so only requests already holding a connection may still arrive.
    const std::size_t requests_at_stop = sim->requests().size();
    EXPECT_FALSE(progress->stop_button()->isEnabled());
    held.release();
    ASSERT_TRUE(test::wait_until(
        [&] { return !window.scans().scan_running() && window.scans().scan_progress() == nullptr; }, 120000));

    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen().front().text.toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Scan stopped \u2014 cached data retained"));
    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: stopped \u2014 cached data retained"));
    const std::vector<market_sim::SimRequest> requests = sim->requests();
    // Guards the unsigned subtraction below, which would wrap to a huge number if the list had
    // become shorter.
    ASSERT_GE(requests.size(), requests_at_stop);
    // Requests already under way when the stop came may still be counted, at most as many as the
    // scanner allows at one time. If 40 were logged at the stop, the total may not pass 40 plus
    // that limit.
    EXPECT_LE(requests.size() - requests_at_stop, AlpacaLiveScanner::MAX_REQUESTS_IN_FLIGHT)
        << "no request starts after the stop";
    // The late requests must all be for bars. Any other path would mean that the scan had moved on
    // to a later step.
    for (std::size_t i = requests_at_stop; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].path, "/v2/stocks/bars") << "the scan went on after the stop";
    EXPECT_EQ(window.router()->screen(QStringLiteral("morning")), before);
    EXPECT_EQ(window.latest_raw_scan(), nullptr);
    EXPECT_FALSE(fs::exists(writable_data_path("vorncore.live.json")));
    EXPECT_FALSE(fs::exists(writable_data_path("vorncore.nasdaq.live.json")));
    EXPECT_FALSE(history_cache_is_initialized()) << "a stopped synchronisation is never marked complete";
    const fs::path cache = HistoricalBarCache().path();
    // The query result comes back as text, hence the comparison with "0". Stored bars without a
    // complete mark are the expected state after a stop.
    EXPECT_NE(test::query_text(cache, "SELECT COUNT(*) FROM daily_bars"), "0") << "the batch downloaded before the stop stays";
}

TEST_F(ScanWorkflow, AStopPressedWhileTheFinishedScanIsOnItsWayStillPublishesNothing) {
    store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    CorvaneMainWindow window(&store);
    ScanOptionsAnswerer options;
    start_live_scan(window);
    // Without processing events here, the worker's result waits in this thread's queue.
    QSemaphore finished;
    // The direct connection runs the lambda in the worker's thread. A queued one would need this
    // thread's event loop, which does not run while tryAcquire blocks below.
    QObject::connect(
        window.scans().scan_worker(), &ScanWorker::complete, window.scans().scan_worker(), [&] { finished.release(); },
        Qt::DirectConnection);
    // Blocks for up to two minutes without handling events, unlike test::wait_until, so the window
    // cannot learn of the result before the stop is pressed.
    ASSERT_TRUE(finished.tryAcquire(1, 120000));
    window.scans().scan_progress()->stop_button()->click();
    // Now events are handled again and the queued result arrives after the stop. It must be
    // dropped: the stop's message shows, no file is written and no raw scan is kept.
    ASSERT_TRUE(test::wait_until(
        [&] { return !window.scans().scan_running() && window.scans().scan_progress() == nullptr; }, 120000));

    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Scan stopped \u2014 cached data retained"));
    EXPECT_FALSE(fs::exists(writable_data_path("vorncore.live.json")));
    EXPECT_EQ(window.latest_raw_scan(), nullptr);
}

}  // namespace
}  // namespace corvane
