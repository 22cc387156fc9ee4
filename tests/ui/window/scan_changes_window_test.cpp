// The window's scan-to-scan changes: a scheduled scan's changes raise their alerts once through
// the notifier, a click on an alert opens them as a results window, and the dashboards' header
// button counts them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/window_changes.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/screens/morning_intelligence_screen.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/services/scan_alerts.h"
#include "corvane_pro/services/scan_schedule.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/app_header.h"
#include "support/cli_process.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Follows the differences between two saved NASDAQ scans to the alerts, the status bar, a results
// window and the header badge. The fixture writes the pair and, where needed, the record of a
// scheduled run; show_scheduled_scan_changes() turns these into alerts. The notifier here appends
// them to a vector owned by the fixture, so they stay readable after the window has taken
// ownership of the notifier. The other tests use no run record: they compare the saved pair on
// request, and the last one checks the result against the command line.
class RecordingNotifier final : public AlertNotifier {
public:
    explicit RecordingNotifier(std::vector<ScanAlert>& shown) : m_shown(shown) {}
    // Reports success for each alert, so these tests do not cover a notification that fails to
    // appear.
    bool show(const ScanAlert& alert) override {
        m_shown.push_back(alert);
        return true;
    }

private:
    // A reference, so the vector has to outlive the notifier. The fixture's member does, as the
    // window holding the notifier is a local of the test body.
    std::vector<ScanAlert>& m_shown;
};

// Edits the payload in place. A symbol that is not in scanner_results changes nothing and raises
// no error, so a misspelt one would quietly leave the two scans equal.
void set_row(Json& payload, const std::string& symbol, const char* key, const std::string& value) {
    for (Json& row : payload["scanner_results"])
        if (row["symbol"] == symbol) row[key] = value;
}

class ScanChangesWindow : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
    std::vector<ScanAlert> shown;

    // The sample as the new NASDAQ scan; before it, JROJ was an A on Watch and FUSOG on Watch.
    void save_two_scans() {
        const Json current = read_json_file(bundled_data_path("vorncore.sample.json"));
        Json previous = current;
        // JROJ differs in status and tier, FUSOG in status only. That gives two symbols newly
        // Ready and one upgrade, three changes in all but only two changed symbols, and the
        // expectations below count on these numbers.
        set_row(previous, "JROJ", "entry_status", "Watch");
        set_row(previous, "JROJ", "opportunity_tier", "A");
        set_row(previous, "FUSOG", "entry_status", "Watch");
        // The window starts on this file; the NASDAQ pair below is what gets compared.
        write_json_atomic(writable_data_path("vorncore.live.json"), current);
        write_json_atomic(writable_data_path("vorncore.nasdaq.live.json"), current);
        write_json_atomic(writable_data_path("vorncore.nasdaq.previous.json"), previous);
    }

    // The run's time is fixed, so a second call rewrites the record of the same run and changes
    // only whether it was alerted.
    static void record_scheduled_run(bool alerted) {
        write_json_atomic(settings_dir() / SCHEDULED_SCAN_RESULT_FILE,
                          ScheduledScanResult{"2027-01-04T08:46:00-05:00", true, "saved", "NASDAQ", alerted}.to_json());
    }
};

TEST_F(ScanChangesWindow, AScheduledScansChangesAreAlertedOnceAndAClickOpensThem) {
    save_two_scans();
    // Puts JROJ, but not FUSOG, on the Corvane List, so the two symbols take different routes:
    // list alerts for one, the market alert for the other.
    PortfolioFavoritesStore(settings_dir() / "portfolio_favorites.json").save({"JROJ"});
    record_scheduled_run(true);  // already shown: the window's start raises nothing
    CorvaneMainWindow window(&store);
    // The notifier can only be swapped once the window exists, so it cannot see alerts raised by
    // the constructor. The null payload checked below shows that the start took up no changes.
    window.changes().kept().set_notifier(std::make_unique<RecordingNotifier>(shown));
    EXPECT_EQ(window.changes().kept().market_changes().payload, nullptr);

    record_scheduled_run(false);
    window.changes().show_scheduled_scan_changes();
    // JROJ gets two alerts, one for Ready and one for its tier. The market alert then says 1 new
    // Ready setup, not 2, because JROJ is already named by its list alert; the status bar still
    // counts both.
    const std::vector<ScanAlert> expected{
        {"Corvane List: JROJ now Ready", "1 symbol of your Corvane List became Ready in the NASDAQ scan."},
        {"Corvane List: JROJ reached A+ or Elite", "1 symbol of your Corvane List reached a top tier in the NASDAQ scan."},
        {"NASDAQ: 1 new Ready setup", "FUSOG"},
    };
    EXPECT_EQ(shown, expected);
    // Only the start is compared; what follows "since" is left open.
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Scheduled scan of NASDAQ: 2 new Ready, 1 upgrade since ")))
        << window.statusBar()->currentMessage().toStdString();
    // The mark is read back from the file, not from memory, so it also holds for a window started
    // later.
    EXPECT_TRUE(ScheduledScanResult::from_json(read_json_file(settings_dir() / SCHEDULED_SCAN_RESULT_FILE))->alerted);

    window.changes().show_scheduled_scan_changes();
    EXPECT_EQ(shown.size(), expected.size()) << "the same run is alerted once";

    window.changes().open_alerted_changes();
    FullScanResultsDialog* changes = window.results().last(ResultsKind::Changes);
    ASSERT_NE(changes, nullptr);
    EXPECT_TRUE(changes->isVisible());
    // One row for a symbol, not for a change: JROJ has two changes but fills a single row.
    EXPECT_EQ(changes->table()->model()->rowCount(), 2);

    ASSERT_NE(window.morning_screen(), nullptr);
    const AppHeader* header = window.morning_screen()->findChild<AppHeader*>();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->changes_button(), nullptr);
    EXPECT_EQ(header->changes_button()->text(), QStringLiteral("Since Last Scan"));
    ASSERT_NE(header->changes_badge(), nullptr);
    // The badge agrees with the rows of the window: 2 symbols, not 3 changes.
    EXPECT_EQ(header->changes_badge()->text(), QStringLiteral("2"));
}

TEST_F(ScanChangesWindow, SinceLastScanComparesTheSavedScansWhenThisRunHasNone) {
    save_two_scans();
    CorvaneMainWindow window(&store);
    const AppHeader* header = window.morning_screen()->findChild<AppHeader*>();
    ASSERT_NE(header->changes_button(), nullptr);
    EXPECT_EQ(header->changes_badge(), nullptr) << "no count before the changes are known";
    // No scheduled run is recorded in this test, so the rows can only come from the two saved
    // files.
    window.changes().open_since_last_scan();
    ASSERT_NE(window.results().last(ResultsKind::Changes), nullptr);
    EXPECT_EQ(window.results().last(ResultsKind::Changes)->table()->model()->rowCount(), 2);
}

// One comparison, two front ends: the command line lists the changes of the symbols the
// window shows, for the same saved pair.
TEST_F(ScanChangesWindow, TheCommandLineAndTheWindowAgreeOnTheSamePair) {
    save_two_scans();
    CorvaneMainWindow window(&store);
    window.changes().open_since_last_scan();
    ASSERT_NE(window.results().last(ResultsKind::Changes), nullptr);
    const QAbstractItemModel& model = *window.results().last(ResultsKind::Changes)->table()->model();
    std::vector<std::string> shown;
    // Column 0 holds the symbol. Rows are taken in model order, since the order is compared as
    // well.
    for (int row = 0; row < model.rowCount(); ++row) shown.push_back(model.index(row, 0).data().toString().toStdString());

    // The earlier scan goes first and the newer one second; swapped, the changes would be read
    // backwards. Both are the files the window has just compared.
    const test::CliResult cli =
        test::run_cli(CORVANE_CLI_PATH,
                      {"changes", writable_data_path("vorncore.nasdaq.previous.json").string(),
                       writable_data_path("vorncore.nasdaq.live.json").string(), "--format", "json"},
                      dir.path());
    ASSERT_EQ(cli.status, 0) << cli.err;
    std::vector<std::string> listed;
    const Json document = parse_json(cli.out);
    for (const Json& change : document["changes"]) {
        const std::string symbol = change["symbol"].get<std::string>();
        // The command line lists changes, so a symbol may come up more than once. Keeping its
        // first appearance gives one entry for each symbol, in the order listed, to match the
        // window's rows.
        if (std::find(listed.begin(), listed.end(), symbol) == listed.end()) listed.push_back(symbol);
    }
    EXPECT_EQ(shown, listed);
    // Pins the actual symbols, as two empty lists would also be equal.
    EXPECT_EQ(listed, (std::vector<std::string>{"JROJ", "FUSOG"}));
}

}  // namespace
}  // namespace corvane
