/*
 * Exercises Qt user-interface pieces through real widgets: screen routing, a state screen, message
 * boxes, crash reporting, the main window and the clock text. Layout tests show a window and wait
 * until it is exposed before reading geometry, because the layout has settled by then. The crash
 * test needs the process's application object to be a CorvaneApplication, so the test runner has
 * to create one. That test also replaces the box presenter, which is shared by the whole process,
 * and clears it again before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTest>
#include <QTimer>

#include "corvane_pro/application.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/screens/state_screen.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

TEST(ScreenRouter, ShowsTheFirstScreenOfAName) {
    ScreenRouter router;
    auto* first = new QWidget;
    auto* second = new QWidget;
    router.add_named_screen("morning", first);
    router.add_named_screen("morning", second);
    router.add_named_screen("error", new QWidget);
    // Leaving for "error" first means the next call has to switch back. Without this step the
    // check could pass although show_screen did nothing.
    router.show_screen("error");
    router.show_screen("morning");
    EXPECT_EQ(router.currentWidget(), first);
    EXPECT_EQ(first->property("screen_name").toString(), QStringLiteral("morning"));
}

TEST(ScreenRouter, RefusesAnUnknownScreen) {
    ScreenRouter router;
    try {
        router.show_screen("command_center");
        // FAIL() records the failure and returns, so a call that does not throw cannot pass. An
        // exception of another type escapes the catch and fails the test as well.
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Unknown screen: command_center");
    }
}

TEST(ScreenRouter, RemovesEveryScreenOfAName) {
    ScreenRouter router;
    router.add_named_screen("morning", new QWidget);
    router.add_named_screen("error", new QWidget);
    router.add_named_screen("morning", new QWidget);
    // The two "morning" screens lie on either side of "error": a removal that stopped at the first
    // match would leave 2 screens instead of 1.
    router.remove_screens("morning");
    EXPECT_EQ(router.count(), 1);
    EXPECT_EQ(router.current_screen_name(), QStringLiteral("error"));
}

TEST(StateScreen, RetryCallsTheCallback) {
    int calls = 0;
    // The callback holds a reference to calls, which is declared before the screen and therefore
    // outlives it.
    StateScreen screen("Market Intelligence unavailable", "broken", [&] { ++calls; });
    ASSERT_NE(screen.retry_button(), nullptr);
    EXPECT_EQ(screen.retry_button()->text(), QStringLiteral("Retry"));
    screen.retry_button()->click();
    EXPECT_EQ(calls, 1);
    // Without a callback no button exists at all, so code that uses retry_button() has to allow
    // for null.
    StateScreen plain("Title", "No retry");
    EXPECT_EQ(plain.retry_button(), nullptr);
}

// The whole message shows, wrapped: as wide as the column allows (never squeezed to a narrow
// strip), and all of its lines reachable, on a wide and on the smallest window.
TEST(StateScreen, ShowsTheWholeMessageWrappedAtAnySize) {
    QString message;
    // Thirty numbered sentences make the message far longer than one line at every tested size, so
    // the label has to wrap.
    for (int i = 0; i < 30; ++i) message += QStringLiteral("$.scanner_results[%1].vorn_score: value is not an integer. ").arg(i);
    struct Case {
        QSize size;
        int min_width;
    };
    // The two larger windows expect at least 700 pixels, close to the 760 limit checked below. The
    // 600-pixel window expects 500, which leaves at most 100 for margins.
    for (const Case& c : {Case{{1600, 1000}, 700}, Case{{1050, 640}, 700}, Case{{600, 400}, 500}}) {
        StateScreen screen("Market Intelligence unavailable", message, [] {});
        screen.resize(c.size);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        QLabel* label = screen.message_label();
        EXPECT_GE(label->width(), c.min_width) << c.size.width();
        EXPECT_LE(label->width(), 760);
        // heightForWidth gives the height the wrapped text needs at the label's actual width; a
        // lower label would cut off the last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << c.size.width();
        EXPECT_EQ(label->text(), message);
    }
}

TEST(ReadableMessageBox, WidthRule) {
    // The pairs fit the available width less 220, held between 320 and 620. So 800 gives 580, 700
    // gives 480 and 540 gives exactly 320, while 400 would give 180 and is raised to 320, and 1280
    // would give 1060 and is cut to 620.
    const std::vector<std::pair<int, int>> cases = {{1280, 620}, {800, 580}, {540, 320}, {400, 320}, {3840, 620}, {700, 480}};
    for (const auto& [available, expected] : cases) EXPECT_EQ(readable_text_width(available), expected) << available;
}

TEST(ReadableMessageBox, ShowsPlainSelectableTextWithinTheWidth) {
    QWidget window;
    // The message carries markup on purpose: as plain text the tags appear literally, so an error
    // text containing "<" loses nothing.
    QMessageBox* box = create_readable_box(&window, QMessageBox::Critical, "Title", "<b>not bold</b>");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Qt gives the message box's text label this object name, and the lookup depends on it.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    const int width = readable_text_width_for(&window);
    EXPECT_EQ(label->maximumWidth(), width);
    // The usual minimum is 480, lowered to the width limit when that is smaller, so the minimum
    // cannot exceed the maximum.
    EXPECT_EQ(label->minimumWidth(), std::min(480, width));
    // The window is the box's parent. Deleting the box first takes it out of the parent's
    // children, so it is not deleted a second time.
    delete box;
    // Empty text is replaced by a sentence that depends on the icon: an error sentence for
    // Critical, a neutral one for Information.
    QMessageBox* empty = create_readable_box(&window, QMessageBox::Critical, "Title", "");
    EXPECT_EQ(empty->text(), QStringLiteral("An unknown error occurred."));
    delete empty;
    QMessageBox* info = create_readable_box(&window, QMessageBox::Information, "Title", "");
    EXPECT_EQ(info->text(), QStringLiteral("Information unavailable."));
    delete info;
}

// Wrapping breaks only between words: a long path widens the text up to the width limit
// instead of running past the label's edge.
TEST(ReadableMessageBox, ALongWordWidensTheTextWithinTheLimit) {
    QWidget window;
    const int width = readable_text_width_for(&window);
    struct Case {
        QString word;
        int expected_minimum;
    };
    // The expected widths are in pixels of the label's own font, which a throwaway box supplies.
    QMessageBox* probe = create_readable_box(&window, QMessageBox::Critical, "Title", "x");
    const QFontMetrics metrics = probe->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->fontMetrics();
    delete probe;
    const QString path = QStringLiteral("/home/trader/.local/share/Corvane_Pro/data/exports/2026-12-20/vorncore.nasdaq_nyse.live.json");
    const QString huge = QString(200, QLatin1Char('x'));
    // These two checks guard the premise, which depends on the machine's fonts: a path narrower
    // than the default minimum, or wider than the limit, could not show any widening.
    ASSERT_GT(metrics.horizontalAdvance(path), std::min(480, width));
    ASSERT_LT(metrics.horizontalAdvance(path), width);
    // The expected minimum is the width of the longest unbreakable word alone; the "Cannot open "
    // in front of it can wrap onto its own line.
    for (const Case& c : {Case{QStringLiteral("short words only"), std::min(480, width)},
                          Case{path, metrics.horizontalAdvance(path)}}) {
        QMessageBox* box = create_readable_box(&window, QMessageBox::Critical, "Unable to read", "Cannot open " + c.word);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        EXPECT_EQ(label->minimumWidth(), c.expected_minimum) << c.word.left(20).toStdString();
        EXPECT_EQ(label->maximumWidth(), width);
        delete box;
    }
    // A word wider than any box can be: the box takes the widest size the screen allows.
    QMessageBox* box = create_readable_box(&window, QMessageBox::Critical, "Unable to read", "Cannot open " + huge);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    EXPECT_GE(label->width(), message_box_text_room(box->screen()->availableGeometry().width()));
    EXPECT_LE(label->geometry().right(), box->width());
    delete box;
}

TEST(ReadableMessageBox, TextNeverNeedsMoreThanTheBoxCanShow) {
    // Qt keeps a box within the screen on small screens, else within the width less 480.
    const std::vector<std::pair<int, int>> rooms = {{500, 410}, {1024, 934}, {1050, 480}, {1280, 710}, {1920, 910}};
    // The pairs fit the widest box less 90. Up to 1024 the box may fill the screen: 500 - 90 = 410
    // and 1024 - 90 = 934. Above that, 1050 - 480 - 90 = 480 and 1280 - 480 - 90 = 710. For 1920
    // the same sum would give 1350, but a box limit of 1000 leaves 910.
    for (const auto& [screen, room] : rooms) EXPECT_EQ(message_box_text_room(screen), room) << screen;
    // A box asked for more text width than it can show gets what it can show.
    for (int min_width : {0, 600, 2000}) {
        QWidget window;
        window.resize(1050, 640);
        // A requested minimum of 2000 is above every room in the table, so the box has to cut it;
        // 0 leaves the choice to the box's own rule.
        ReadableMessageBox* box = create_readable_box(
            &window, QMessageBox::Critical, "Corvane Pro encountered a problem",
            "runtime_error: The bar cache is locked.\n\nDiagnostic log: /home/trader/.local/share/Corvane Pro/logs/x.log",
            min_width);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const int room = message_box_text_room(window.screen()->availableGeometry().width());
        EXPECT_LE(label->minimumWidth(), room) << min_width;
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_LE(label->geometry().right(), box->width()) << min_width;
        delete box;
    }
}

TEST(CrashHandler, BoxTextNamesTheErrorAndTheLog) {
    // Spaces around the message are trimmed. A blank message is replaced by the error's name, and
    // an empty log path by the words "Corvane Pro data folder".
    EXPECT_EQ(CrashHandler::box_text("LiveScanError", "  No assets  ", "/tmp/corvane_pro.log"),
              QStringLiteral("LiveScanError: No assets\n\nDiagnostic log: /tmp/corvane_pro.log"));
    EXPECT_EQ(CrashHandler::box_text("ValueError", "   ", "/tmp/x.log"),
              QStringLiteral("ValueError: ValueError\n\nDiagnostic log: /tmp/x.log"));
    EXPECT_EQ(CrashHandler::box_text("KeyError", "k", ""),
              QStringLiteral("KeyError: k\n\nDiagnostic log: Corvane Pro data folder"));
}

TEST(CrashHandler, AnErrorInASlotIsReportedAndTheApplicationKeepsRunning) {
    ASSERT_NE(qobject_cast<CorvaneApplication*>(QCoreApplication::instance()), nullptr);
    std::vector<QString> titles, texts;
    // The presenter receives the title and text that a box would show. It refers to local vectors,
    // so it must not stay installed after this test.
    CrashHandler::set_box_presenter([&](const QString& title, const QString& text) {
        titles.push_back(title);
        texts.push_back(text);
    });
    QObject context;
    bool later_ran = false;
    // The throwing slot is queued before the harmless one, so later_ran shows that the event loop
    // survived the exception. The blank message also checks the fallback to the error's name.
    QTimer::singleShot(0, &context, [] { throw std::runtime_error("   "); });
    QTimer::singleShot(0, &context, [&] { later_ran = true; });
    // The loop is limited to five passes, so a lost timer fails the test instead of hanging it.
    for (int i = 0; i < 5 && !later_ran; ++i) QCoreApplication::processEvents();
    // This has to come before the ASSERT below, which returns on failure and would leave a
    // presenter with dangling references installed.
    CrashHandler::set_box_presenter({});
    ASSERT_EQ(titles.size(), 1U);
    EXPECT_EQ(titles[0], QStringLiteral("Corvane Pro encountered a problem"));
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("runtime_error: runtime_error\n\nDiagnostic log: "))) << texts[0].toStdString();
    EXPECT_TRUE(later_ran);
}

TEST(MainWindow, HasTheTitleSizesAndFiveChips) {
    test::TempDir dir;
    // Points the data folder at the temporary directory, so the window does not depend on files of
    // the user running the test.
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    CredentialStore store(std::make_shared<test::InMemoryVault>());
    // The window gets a plain pointer to the store. Being declared last, it is destroyed first,
    // while the store and the folder still exist.
    CorvaneMainWindow window(&store);
    // Ends with the display name, so the window system adds nothing and the release name reads once.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Market Intelligence\u2122 \u2014 Corvane Pro 1.1 \u2014 Private Beta 1"));
    EXPECT_TRUE(window.windowTitle().endsWith(QGuiApplication::applicationDisplayName()));
    EXPECT_EQ(window.size(), QSize(1536, 900));
    EXPECT_EQ(window.minimumSize(), QSize(1050, 640));
    const auto chips = window.statusBar()->findChildren<QLabel*>(QStringLiteral("statusChip"));
    EXPECT_EQ(chips.size(), 5);
    // The first load has already stamped the chips.
    EXPECT_EQ(window.status().scan_chip()->text(), QStringLiteral("Scan: sample intelligence ready"));
    EXPECT_TRUE(window.status().updated_chip()->text().startsWith(QStringLiteral("Updated: ")));
    // The prefix check above would also accept the placeholder dash, so this one makes sure a time
    // was filled in.
    EXPECT_NE(window.status().updated_chip()->text(), QStringLiteral("Updated: \u2014"));
}

TEST(StatusClock, KeepsTheLeadingZero) {
    EXPECT_EQ(status_clock_text(QTime(9, 5, 3)), QStringLiteral("09:05:03 AM"));
    // On the 12-hour clock midnight reads 12, not 00, and hour 15 becomes 03 PM.
    EXPECT_EQ(status_clock_text(QTime(0, 0, 0)), QStringLiteral("12:00:00 AM"));
    EXPECT_EQ(status_clock_text(QTime(15, 4, 59)), QStringLiteral("03:04:59 PM"));
}

}  // namespace
}  // namespace corvane
