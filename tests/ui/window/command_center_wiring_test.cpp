// The Command Center the window installs: its buttons reach the window's commands, with the
// results windows and the activity views among them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/screens/command_center_activity.h"
#include "corvane_pro/screens/command_center_screen.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/app_header.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Members are built in this order and destroyed in reverse. The environment entry reads
// dir.path(), so the directory must come first and outlive it. GoogleTest makes a new fixture for
// each test, so a scan saved by one test is not found by the next, and credentials stay in memory.
class CommandCenterWiring : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
};

// Gives null when the screen is absent or has another type, so the tests assert on the result
// before using it.
CommandCenterScreen* command_center(CorvaneMainWindow& window) {
    return qobject_cast<CommandCenterScreen*>(window.router()->screen(QStringLiteral("command_center")));
}

ActivityMetricButton* activity_button(QWidget& screen, const QString& key) {
    for (auto* button : screen.findChildren<ActivityMetricButton*>())
        if (button->metric().view_key == key) return button;
    return nullptr;
}

// Found by its exact caption, two spaces and arrow included, so rewording the button means
// changing this text too.
QPushButton* results_button(QWidget& screen) {
    for (auto* button : screen.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Open Full Scan Results  \u2192")) return button;
    return nullptr;
}

TEST_F(CommandCenterWiring, OpensTheFullResultsAndTheActivityViewsOfTheSavedScan) {
    // Storing the bundled sample under the live file's name, before the window is built, makes it
    // count as a saved scan. The second test leaves this out and gets the sample notice.
    write_json_atomic(writable_data_path("vorncore.live.json"),
                      read_json_file(bundled_data_path("vorncore.sample.json")));
    CorvaneMainWindow window(&store);
    window.show();
    window._open_command_center();
    CommandCenterScreen* screen = command_center(window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.router()->currentWidget(), screen);

    QPushButton* results = results_button(*screen);
    ASSERT_NE(results, nullptr);
    // click() on a disabled button does nothing, so this check separates a disabled button from
    // one that is not connected.
    ASSERT_TRUE(results->isEnabled());
    results->click();
    ASSERT_NE(window.results().last(ResultsKind::FullScan), nullptr);
    EXPECT_TRUE(window.results().last(ResultsKind::FullScan)->isVisible());

    ActivityMetricButton* ready = activity_button(*screen, QStringLiteral("ready"));
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(ready->isEnabled());
    ready->click();
    // The last window is kept per kind, so the full scan window opened above cannot satisfy this
    // check.
    ASSERT_NE(window.results().last(ResultsKind::Activity), nullptr);
    EXPECT_EQ(window.results().last(ResultsKind::Activity)->windowTitle(),
              QStringLiteral("Breakout-Ready Stocks \u2014 Full Scan Results"));

    screen->header()->navigation_button()->click();
    EXPECT_EQ(window.router()->currentWidget(), window.router()->screen(QStringLiteral("morning")));
}

TEST_F(CommandCenterWiring, OnTheSampleTheButtonsSayThereIsNoScanYet) {
    CorvaneMainWindow window(&store);
    CommandCenterScreen* screen = command_center(window);
    ASSERT_NE(screen, nullptr);
    QLabel* status = screen->header()->market_data_status_label();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("SAMPLE DATA \u2014 run a live scan for your market"));
    // Has to exist before the clicks, since it records the message boxes they raise.
    test::MessageBoxAnswerer boxes;
    results_button(*screen)->click();
    activity_button(*screen, QStringLiteral("all"))->click();
    // Two boxes also prove that both buttons stay enabled on sample data and explain themselves
    // when clicked. The check is fatal because the entries are indexed next, in click order.
    ASSERT_EQ(boxes.seen().size(), 2U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Full Scan Results unavailable"));
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Watchlist Activity unavailable"));
}

}  // namespace
}  // namespace corvane
