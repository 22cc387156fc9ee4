// Temporary status messages are shown whole: a long one is never cut off by the chips.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <algorithm>

#include "corvane_pro/core/status_message_fit.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/core/window_scans.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Checks that a temporary status message gets the width it needs, with the bar's chips hidden when
// they would cover it and shown again once there is room. The fixture shows a real window at a
// chosen size, and the helpers measure the space left of the first visible chip and count the
// chips still showing. The last test checks the underlying arithmetic in status_message_fits
// without a window.
const QString CREDENTIAL_HINT = QStringLiteral(
    "Alpaca rejected the saved credentials. Open Settings > API Connections and enter the current keys.");

// The width the bar leaves for its message: up to the first visible chip.
int message_room(const CorvaneMainWindow& window) {
    QStatusBar* bar = window.statusBar();
    // Starts from the full width, which is the answer when no chip is visible.
    int right = bar->width();
    // Chips are found by object name, so other labels in the bar are not counted. Hidden ones are
    // skipped because they still report a position.
    for (QLabel* chip : bar->findChildren<QLabel*>(QStringLiteral("statusChip")))
        if (chip->isVisible()) right = std::min(right, chip->x());
    return right;
}

int visible_chips(const CorvaneMainWindow& window) {
    const auto chips = window.statusBar()->findChildren<QLabel*>(QStringLiteral("statusChip"));
    // isVisible() also depends on the parents, so the count is 0 until the window itself is shown.
    return static_cast<int>(std::count_if(chips.begin(), chips.end(), [](QLabel* chip) { return chip->isVisible(); }));
}

class StatusMessage : public ::testing::Test {
protected:
    void show_at(QSize size) {
        window.resize(size);
        window.show();
        // Positions are not reliable until the window is on screen and its layout has run, hence
        // the wait and the event pass before anything is measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    int text_width(const QString& text) const { return window.statusBar()->fontMetrics().horizontalAdvance(text); }

    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
    // Declared last, so it is built after the data directory, the environment and the store are
    // ready, and destroyed before them.
    CorvaneMainWindow window{&store};
};

TEST_F(StatusMessage, TheCredentialHintIsShownWholeAtTheMinimumSizeAndTheChipsReturnAfterIt) {
    show_at(window.minimumSize());
    {
        // The answerer lives only for this call, so that a modal box raised by the failure cannot
        // hold up the test.
        test::MessageBoxAnswerer boxes;
        window.scans().on_scan_failed(QStringLiteral("Alpaca returned HTTP 401 Unauthorized."));
    }
    QCoreApplication::processEvents();
    // An ASSERT, because the width checks below measure this very text and would mean nothing for
    // another message.
    ASSERT_EQ(window.statusBar()->currentMessage(), CREDENTIAL_HINT);
    EXPECT_GE(message_room(window), text_width(CREDENTIAL_HINT));
    EXPECT_EQ(window.statusBar()->toolTip(), CREDENTIAL_HINT);

    window.statusBar()->clearMessage();
    // Waits instead of checking at once, as the chips need not be back when clearMessage()
    // returns.
    EXPECT_TRUE(test::wait_until([&] { return visible_chips(window) == 5; }));
    EXPECT_TRUE(window.statusBar()->toolTip().isEmpty());
}

TEST_F(StatusMessage, AShortMessageLeavesTheChipsInPlace) {
    show_at(QSize(1600, 1000));
    window.statusBar()->showMessage(QStringLiteral("A live scan is already running."), 4000);
    QCoreApplication::processEvents();
    EXPECT_EQ(visible_chips(window), 5);
    EXPECT_GE(message_room(window), text_width(window.statusBar()->currentMessage()));
}

TEST_F(StatusMessage, TheChipsFollowTheWidthWhileAMessageIsShown) {
    show_at(QSize(1600, 1000));
    const QString message =
        QStringLiteral("Live scan complete. Exports saved to /home/trader/.local/share/Corvane Pro/exports");
    // Ten seconds keep the message up through both resizes. If it ran out earlier, the chips would
    // return for that reason and the last check would prove nothing.
    window.statusBar()->showMessage(message, 10000);
    QCoreApplication::processEvents();
    window.resize(window.minimumSize());
    EXPECT_TRUE(test::wait_until([&] { return visible_chips(window) == 0; }));
    EXPECT_GE(message_room(window), text_width(message));
    window.resize(QSize(2400, 1000));
    EXPECT_TRUE(test::wait_until([&] { return visible_chips(window) == 5; }));
}

TEST(StatusMessageFits, RoomIsTheBarLessMarginsAndChips) {
    struct Case {
        int message, bar;
        std::vector<int> chips;
        bool fits;
    };
    // Without chips a bar of 1000 takes 960 but not 961, so 40 go to margins. Two chips of 200
    // leave 560, yet the limit is 548, so another 12 are kept for the pair. In the last row the
    // chips alone fill the bar, and even a message of width 0 does not fit.
    const std::vector<Case> cases = {
        {100, 1000, {}, true},         {960, 1000, {}, true},         {961, 1000, {}, false},
        {500, 1000, {200, 200}, true}, {548, 1000, {200, 200}, true}, {549, 1000, {200, 200}, false},
        {0, 100, {100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(status_message_fits(c.message, c.bar, c.chips), c.fits) << c.message << " in " << c.bar;
}

}  // namespace
}  // namespace corvane
