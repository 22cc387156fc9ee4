// The window opens where it was closed, within the screens it has now.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "corvane_pro/core/window.h"
#include "corvane_pro/utils/paths.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Both windows of a test share one data folder, which is how the second finds what the first
// saved. The fixture is built anew for each test, so no placement leaks into the next.
class WindowPlacementRestart : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
};

TEST_F(WindowPlacementRestart, SizeAndPositionSurviveARestartWithinTheScreen) {
    // The height limit leaves room for the offset: on a screen 720 high the window gets 680,
    // starts at 30 and ends at 710, 10 above the bottom.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Taller than the minimum, inside the screen's height; wider than this small test screen.
    const QRect closed(screen.x() + 40, screen.y() + 30, 1200, std::min(700, screen.height() - 40));
    {
        CorvaneMainWindow window(&store);
        window.show();
        window.setGeometry(closed);
        // If the platform adjusted the requested geometry, the later comparisons would be against
        // a rectangle the window never had.
        ASSERT_EQ(window.geometry(), closed);
        window.close();
    }
    const auto saved = WindowStateStore(settings_dir() / WINDOW_STATE_FILE).load();
    ASSERT_TRUE(saved.has_value());
    // The file keeps the rectangle as it was, even when wider than the screen; fitting happens on
    // reopening.
    EXPECT_EQ(saved->rect(), closed);
    EXPECT_FALSE(saved->maximized);

    CorvaneMainWindow restarted(&store);
    const QRect expected = fit_window_geometry(*saved, {{saved->screen, screen}}, restarted.minimumSize());
    EXPECT_EQ(restarted.geometry(), expected);
    EXPECT_EQ(restarted.geometry().height(), closed.height()) << "what fits the screen comes back unchanged";
    EXPECT_EQ(restarted.geometry().y(), closed.y());
    // The minimum size wins over a narrow screen: with a screen 800 wide and a minimum of 1050,
    // the bound is 1050.
    EXPECT_LE(restarted.geometry().width(), std::max(screen.width(), restarted.minimumWidth()));
}

TEST_F(WindowPlacementRestart, AMaximizedWindowOpensMaximizedAgain) {
    {
        CorvaneMainWindow window(&store);
        window.show();
        window.showMaximized();
        window.close();
    }
    const auto saved = WindowStateStore(settings_dir() / WINDOW_STATE_FILE).load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->maximized);
    CorvaneMainWindow restarted(&store);
    // The window has not been shown yet, so the state must already be set by the constructor.
    EXPECT_TRUE(restarted.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPlacementRestart, WithoutASavedPlaceTheWindowKeepsItsDefaultSize) {
    // An unreadable file counts as no saved place. It has to be written before the window is
    // built.
    test::write_file(settings_dir() / WINDOW_STATE_FILE, "{not json");
    CorvaneMainWindow window(&store);
    EXPECT_EQ(window.size(), QSize(1536, 900));
}

}  // namespace
}  // namespace corvane
