/*
 * Builds the real main window over a temporary data directory and checks which data it ends up
 * showing. Constructing the window performs the first load, so a test steers the outcome by what
 * it puts in vorncore.live.json beforehand: nothing gives the sample, malformed content gives the
 * error screen, and a good scan gives live data. The router, the scan chip and the raw scan then
 * tell which of these happened.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <filesystem>

#include "corvane_pro/core/window.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/screens/state_screen.h"
#include "corvane_pro/utils/paths.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class DashboardLoad : public ::testing::Test {
protected:
    test::TempDir dir;
    // Members are built in declaration order, so dir must stay above this line, which reads its
    // path. Each test builds its window in the body, after the variable is set.
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore store{vault};
};

TEST_F(DashboardLoad, FirstRunShowsTheSamplePayloadAndRemembersNoScan) {
    CorvaneMainWindow window(&store);
    EXPECT_EQ(window.router()->current_screen_name(), QStringLiteral("morning"));
    EXPECT_NE(window.router()->screen(QStringLiteral("command_center")), nullptr);
    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: sample intelligence ready"));
    EXPECT_EQ(window.latest_raw_scan(), nullptr);
    EXPECT_TRUE(fs::exists(writable_data_path("morning_intelligence.generated.json")));
}

TEST_F(DashboardLoad, AnInvalidSavedScanShowsTheErrorScreenAndRetryRecovers) {
    // The text parses as JSON, but scanner_results is a number, so the load is refused for its
    // content and not for its syntax.
    test::write_file(writable_data_path("vorncore.live.json"), "{\"scanner_results\": 5}");
    CorvaneMainWindow window(&store);
    ASSERT_EQ(window.router()->current_screen_name(), QStringLiteral("error"));
    auto* screen = qobject_cast<StateScreen*>(window.router()->currentWidget());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("Market Intelligence unavailable"));
    EXPECT_FALSE(screen->message().isEmpty());
    ASSERT_NE(screen->retry_button(), nullptr);

    // The bad file still sits at the target path, and without overwrite_existing copy_file would
    // fail there. The copy must come before the click, since the retry loads again at once.
    fs::copy_file(bundled_data_path("vorncore.sample.json"), writable_data_path("vorncore.live.json"),
                  fs::copy_options::overwrite_existing);
    screen->retry_button()->click();
    EXPECT_EQ(window.router()->current_screen_name(), QStringLiteral("morning"));
    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: cached live intelligence"));
    EXPECT_NE(window.latest_raw_scan(), nullptr);
}

TEST_F(DashboardLoad, RefreshAcceptsASavedScanOfTheSameMarketInAnyLetterCase) {
    Json payload = read_json_file(bundled_data_path("vorncore.sample.json"));
    // Differs from the selected NASDAQ in letter case alone, so an exact comparison of the two
    // names would turn this scan away.
    payload["market"]["name"] = "nasdaq";
    write_json_atomic(writable_data_path("vorncore.live.json"), payload);
    CorvaneMainWindow window(&store);
    window._refresh_market_data();
    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: saved NASDAQ intelligence refreshed"));
    EXPECT_EQ(window.provider().input_path(), writable_data_path("vorncore.live.json"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Renders the window on the sample briefing for a visual check when CORVANE_RENDER_DIR is set.
TEST_F(DashboardLoad, RendersForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    // An unset variable skips the test, so ordinary runs write no pictures. A folder that does not
    // exist makes save() return false and fails the test.
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    CorvaneMainWindow window(&store);
    window.show();
    EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/window_morning.png")));
    window._open_command_center();
    EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/window_command_center.png")));
}

}  // namespace
}  // namespace corvane
