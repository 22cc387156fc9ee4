/*
 * Checks how a saved window placement is fitted to the screens present now, and how it is stored
 * in a file between runs. The fitting cases are a table of plain rectangles, so they need no real
 * display. The storage tests share a fixture that gives each test its own temporary directory and
 * a store inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "corvane_pro/services/window_state.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

const QSize MINIMUM(1050, 640);
// A laptop panel on the left and a larger monitor to its right, each without its task bar.
const std::vector<ScreenArea> SCREENS = {{"eDP-1", QRect(0, 0, 1920, 1040)}, {"HDMI-1", QRect(1920, 0, 2560, 1400)}};

// Size is settled before position: 1400x900 at (1000, 500) would end at (2400, 1400) on a
// 1920x1040 area, so it moves to x = 1920 - 1400 = 520 and y = 1040 - 900 = 140. The minimum wins
// over a screen that is too small, and with no screens only the minimum is applied.
TEST(FitWindowGeometry, KeepsWhatFitsAndPullsTheRestOntoAScreen) {
    struct Case {
        const char* what;
        WindowPlacement saved;
        std::vector<ScreenArea> screens;
        QRect expected;
    };
    const std::vector<Case> cases = {
        {"fits its own screen", {100, 80, 1400, 900, false, "eDP-1"}, SCREENS, QRect(100, 80, 1400, 900)},
        {"on the second screen", {2100, 50, 1600, 1000, false, "HDMI-1"}, SCREENS, QRect(2100, 50, 1600, 1000)},
        {"hanging off the right edge", {1000, 500, 1400, 900, false, "eDP-1"}, SCREENS, QRect(520, 140, 1400, 900)},
        {"above and left of the screen", {-300, -50, 1200, 700, false, "eDP-1"}, SCREENS, QRect(0, 0, 1200, 700)},
        {"larger than its screen", {0, 0, 2600, 1500, false, "eDP-1"}, SCREENS, QRect(0, 0, 1920, 1040)},
        {"below the minimum", {10, 10, 600, 300, false, "eDP-1"}, SCREENS, QRect(10, 10, 1050, 640)},
        {"its screen is gone: the one holding its centre", {2200, 100, 1400, 900, false, "DP-3"}, SCREENS,
         QRect(2200, 100, 1400, 900)},
        {"its screen is gone and nothing holds it: the first", {9000, 9000, 1400, 900, false, "DP-3"}, SCREENS,
         QRect(520, 140, 1400, 900)},
        {"a screen smaller than the minimum", {50, 50, 1200, 700, false, ""}, {{"small", QRect(0, 0, 800, 600)}},
         QRect(0, 0, 1050, 640)},
        {"no screens at all", {50, 50, 600, 700, false, ""}, {}, QRect(50, 50, 1050, 700)},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_window_geometry(c.saved, c.screens, MINIMUM), c.expected) << c.what;
}

class WindowState : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(store.path().parent_path()); }

    // Must be declared before the store, whose path is built from it during construction.
    test::TempDir dir;
    WindowStateStore store{dir.path() / "settings" / WINDOW_STATE_FILE};
};

TEST_F(WindowState, SavesAndLoadsThePlacement) {
    EXPECT_EQ(store.load(), std::nullopt);
    const WindowPlacement placement{-1280, 24, 1536, 900, true, "HDMI-1"};
    store.save(placement);
    EXPECT_EQ(store.load(), placement);
    // Compares the exact text: two-space indent, this key order and no newline at the end.
    EXPECT_EQ(test::read_file(store.path()),
              "{\n  \"x\": -1280,\n  \"y\": 24,\n  \"width\": 1536,\n  \"height\": 900,\n  \"maximized\": true,\n  \"screen\": "
              "\"HDMI-1\"\n}");
}

// In turn: broken syntax, an array instead of an object, a zero width, a width that is text, and a
// missing maximized flag. Each must give no placement rather than an exception.
TEST_F(WindowState, AFileThatCannotBeUsedCountsAsNoPlacement) {
    for (const char* content : {"{broken", "[]", R"({"x": 1, "y": 2, "width": 0, "height": 600, "maximized": false})",
                                R"({"x": 1, "y": 2, "width": "wide", "height": 600, "maximized": false})",
                                R"({"x": 1, "y": 2, "width": 1200, "height": 600})"}) {
        test::write_file(store.path(), content);
        EXPECT_EQ(store.load(), std::nullopt) << content;
    }
    test::write_file(store.path(), R"({"x": 1, "y": 2, "width": 1200, "height": 700, "maximized": false})");
    EXPECT_EQ(store.load(), (WindowPlacement{1, 2, 1200, 700, false, ""})) << "a file without a screen name still places the window";
}

}  // namespace
}  // namespace corvane
