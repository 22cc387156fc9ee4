// A scan's start asks the bar cache and the vault first; neither question may hold up the
// window: a scan of another process holding the cache's write lock, or a keyring that does not
// answer, leaves the window answering, a second press starts nothing, and the start goes on
// once the answer is there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/core/window_scans.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/scan_progress_dialog.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/utils/paths.h"
#include "support/sqlite_probe.h"
#include "support/ui_modal.h"
#include "support/ui_simulated_app.h"

namespace corvane {
namespace {

// Rejects the Scan Options dialog once shown, keeping its first-scan notice.
class ScanOptionsRefuser final {
public:
    ScanOptionsRefuser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<ScanPriceRangeDialog*>(QApplication::activeModalWidget())) {
                m_notices.push_back(dialog->notice()->text());
                dialog->reject();
            }
        });
        m_timer.start(10);
    }
    const std::vector<QString>& notices() const { return m_notices; }

private:
    QTimer m_timer;
    std::vector<QString> m_notices;
};

// True once the window's event loop has run a call posted to it and a timer of its own.
bool window_answers(CorvaneMainWindow& window) {
    bool posted = false;
    bool timed = false;
    QMetaObject::invokeMethod(
        &window, [&posted] { posted = true; }, Qt::QueuedConnection);
    QTimer::singleShot(1, &window, [&timed] { timed = true; });
    return test::wait_until([&] { return posted && timed; });
}

class ScanStart : public test::SimulatedAppTest {
protected:
    void SetUp() override {
        market_sim::MarketSimOptions options;
        options.symbols = 60;
        options.seed = 3;
        options.key = "sim-key";
        options.secret = "sim-secret";
        options.tickers = {"AAPL"};
        start_simulator(options);
        store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    }
};

struct LockCase {
    const char* name;
    bool write_ahead_log;  // the cache's own mode; without it an exclusive lock keeps readers out too
    test::HeldWriteLock::Kind kind;
};

TEST_F(ScanStart, TheWindowAnswersWhileAnotherConnectionHoldsTheCachesWriteLock) {
    for (const LockCase& lock :
         {LockCase{"a writer in WAL mode", true, test::HeldWriteLock::Kind::Immediate},
          LockCase{"an exclusive lock on a rollback journal", false, test::HeldWriteLock::Kind::Exclusive}}) {
        SCOPED_TRACE(lock.name);
        const std::filesystem::path cache_file = writable_data_path(DEFAULT_CACHE_FILENAME);
        std::filesystem::remove(cache_file);
        HistoricalBarCache(cache_file).mark_complete("sip", UtcTime{}, HISTORY_FOUNDATION_DAYS, std::string("split"));
        if (!lock.write_ahead_log) test::execute_sql(cache_file, "PRAGMA journal_mode = DELETE");
        CorvaneMainWindow window(&store);
        ScanOptionsRefuser options;
        test::HeldWriteLock held(cache_file, lock.kind);

        window._run_live_scan();
        window._run_live_scan();  // pressed again while the first start waits for its answer
        EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("A live scan is already running."));
        ASSERT_TRUE(window_answers(window));
        if (!lock.write_ahead_log) {
            EXPECT_TRUE(options.notices().empty()) << "the check cannot read past the lock";
        }

        held.release();
        ASSERT_TRUE(test::wait_until([&] { return !options.notices().empty(); }));
        ASSERT_EQ(options.notices().size(), 1U) << "one press, one Scan Options dialog";
        EXPECT_FALSE(options.notices()[0].startsWith(QStringLiteral("<b>First Scan")))
            << "the cache holds a history: " << options.notices()[0].toStdString();
        EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Live scan canceled."));
        EXPECT_FALSE(window.scans().scan_running());
    }
}

TEST_F(ScanStart, AKeyringThatDoesNotAnswerLeavesTheWindowAnsweringUntilItDoes) {
    CorvaneMainWindow window(&store);
    window.favorites_store().save({"AAPL"});
    const int reads_before = vault->reads();
    vault->hold_reads();
    struct Release {
        test::InMemoryVault& vault;
        ~Release() { vault.release_reads(); }
    } release_at_end{*vault};

    window._run_favorites_scan();
    ASSERT_TRUE(test::wait_until([&] { return vault->reads_waiting() == 1; }));
    window._run_favorites_scan();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("The Corvane List is already scanning."));
    window._run_live_scan();
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("The Corvane List is already scanning. Let that scan finish first."));
    ASSERT_TRUE(window_answers(window));
    EXPECT_FALSE(window.scans().favorites_scan_running());
    EXPECT_EQ(window.scans().favorites_progress(), nullptr);
    EXPECT_EQ(vault->reads(), reads_before + 1) << "the second presses read nothing";

    test::MessageBoxAnswerer boxes;
    vault->release_reads();
    // The start goes on once the keyring answered: the list is scanned and its results shown.
    ASSERT_TRUE(test::wait_until(
        [&] { return window.results().last(ResultsKind::CorvaneList) != nullptr || !boxes.seen().empty(); }, 120000));
    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen().front().text.toStdString();
    EXPECT_EQ(window.status().scan_chip()->text(),
              QStringLiteral("Scan: Corvane List complete \u2014 main dashboard unchanged"));
}

}  // namespace
}  // namespace corvane
