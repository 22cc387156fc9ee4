/*
 * Tests the dialog that reports on a running scan: its steady size, its colours, its two buttons
 * and the estimate under the bar. No scan runs; the tests push reports in through set_progress()
 * or set_progress_at() and read back the text, the bar and the estimate. Clicking Stop changes how
 * later reports are taken: the bar still advances, while the stopping message and the last
 * estimate stay. Hide just puts the dialog away, and it can be shown again with its state intact.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "corvane_pro/dialogs/scan_progress_dialog.h"
#include "corvane_pro/theme/theme.h"

namespace corvane {
namespace {

// Styled by the application-wide sheet, as in the app.
class ScanProgress : public ::testing::Test {
protected:
    // The style sheet belongs to the whole application, so TearDown clears it to keep it from
    // styling other tests in the same process. SetUp runs before a test body creates its dialog.
    void SetUp() override { qApp->setStyleSheet(APP_STYLESHEET); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(ScanProgress, KeepsItsWidthAndWrapsLongTexts) {
    ScanProgressDialog dialog(QStringLiteral("Scanning All US Listed"), QStringLiteral("Starting live scan\u2026"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.width(), ScanProgressDialog::WIDTH);
    EXPECT_FALSE(dialog.isModal());
    // Taken with the short starting text. The texts below differ in length, and the dialog must
    // keep this height for all of them, so room for wrapped lines has to be reserved from the
    // start.
    const int height = dialog.height();
    const QStringList texts = {
        QStringLiteral("Loading the selected market universe\u2026"),
        QStringLiteral("Downloading the first 320-day history foundation 12/148 \u2022 95s elapsed\u2026"),
        QStringLiteral("Checking live snapshots for 11,842 symbols\u2026"),
        QStringLiteral("Live scan complete: 1,204 opportunities from 11,842 exchange stocks."),
    };
    for (const QString& text : texts) {
        dialog.set_progress(40, text);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.width(), ScanProgressDialog::WIDTH) << text.toStdString();
        EXPECT_EQ(dialog.height(), height) << text.toStdString();
        EXPECT_EQ(dialog.text(), text);
        // The whole text is there to read: wrapped within the box, never elided.
        EXPECT_LE(dialog.text_label()->heightForWidth(dialog.text_label()->width()), dialog.text_label()->height());
    }
    EXPECT_TRUE(dialog.text_label()->wordWrap());
    EXPECT_EQ(dialog.bar()->value(), 40);
}

TEST_F(ScanProgress, ReadsLightOnTheDarkTheme) {
    ScanProgressDialog dialog(QStringLiteral("Scanning NASDAQ"), QStringLiteral("Starting live scan\u2026"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    // A point near the corner shows the bare background. The text colour comes from the palette
    // instead, which gives the plain colour without the blended edges of drawn letters.
    const QColor background = image.pixelColor(4, 4);
    const QColor text = dialog.text_label()->palette().color(QPalette::WindowText);
    EXPECT_EQ(background.name().toUpper(), COLORS["background"].toUpper());
    EXPECT_GT(text.lightness() - background.lightness(), 150) << text.name().toStdString() << " on " << background.name().toStdString();
}

TEST_F(ScanProgress, StopAsksOnceAndHideOnlyDismisses) {
    ScanProgressDialog dialog(QStringLiteral("Scanning NASDAQ"), QStringLiteral("Starting live scan\u2026"));
    dialog.show();
    QSignalSpy stop(&dialog, &ScanProgressDialog::stop_requested);
    // Stop sits beside Hide, left of it.
    EXPECT_LT(dialog.stop_button()->x(), dialog.hide_button()->x());
    EXPECT_EQ(dialog.stop_button()->y(), dialog.hide_button()->y());
    EXPECT_FALSE(dialog.stop_button()->isDefault());

    dialog.hide_button()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stop.count(), 0);

    dialog.show();
    dialog.stop_button()->click();
    // The first click disables the button, and Qt ignores click() on a disabled button, so one
    // signal is all that goes out.
    dialog.stop_button()->click();
    EXPECT_EQ(stop.count(), 1);
    EXPECT_TRUE(dialog.stopping());
    EXPECT_FALSE(dialog.stop_button()->isEnabled());
    const QString stopping = dialog.text();
    EXPECT_TRUE(stopping.startsWith(QStringLiteral("Stopping the scan")));
    dialog.set_progress(60, QStringLiteral("Loaded snapshots 4/9\u2026"));
    EXPECT_EQ(dialog.text(), stopping) << "a late report does not claim the scan goes on";
    EXPECT_EQ(dialog.bar()->value(), 60);
}

// Renders the dialog for a visual check when CORVANE_RENDER_DIR is set.
TEST_F(ScanProgress, ShowsSymbolsDoneAndTimeLeftUnderTheBarAndComesBackAfterHide) {
    ScanProgressDialog dialog(QStringLiteral("Scanning NASDAQ"), QStringLiteral("Starting live scan\u2026"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.estimate_label()->text(), QStringLiteral("Estimating time left\u2026"));
    dialog.set_progress_at(8, QStringLiteral("Checking live snapshots for 2,000 symbols\u2026"), 1.0);
    dialog.set_progress_at(20, QStringLiteral("Loaded snapshots 10/27\u2026"), 30.0);
    // The total of 2,000 comes from the first message and the share from the second: 2,000 × 10 /
    // 27 is 740.7, shown as 741. The times are passed in as numbers, so the test doesn't depend on
    // a real clock.
    EXPECT_EQ(dialog.estimate_label()->text(), QStringLiteral("741 of 2,000 symbols \u2022 about 2 min left"));
    dialog.hide_button()->click();
    EXPECT_FALSE(dialog.isVisible());
    dialog.reopen();
    EXPECT_TRUE(dialog.isVisible());
    // Once stopping, the line no longer moves on.
    dialog.stop_button()->click();
    // 14 of 27 would give about 1,037 symbols, so an estimate that still followed reports would
    // show here. The bar value does move on, to 30.
    dialog.set_progress_at(30, QStringLiteral("Loaded snapshots 14/27\u2026"), 40.0);
    EXPECT_EQ(dialog.estimate_label()->text(), QStringLiteral("741 of 2,000 symbols \u2022 about 2 min left"));
    EXPECT_EQ(dialog.value(), 30);
}

TEST_F(ScanProgress, RendersForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    ScanProgressDialog dialog(QStringLiteral("Scanning All US Listed"), QStringLiteral("Starting live scan\u2026"));
    dialog.show();
    dialog.set_progress(47, QStringLiteral("Downloading the first 320-day history foundation 12/148 \u2022 95s elapsed\u2026"));
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/scan_progress.png")));
    // The second picture shows the stopping state, so the click has to come after the first one is
    // saved.
    dialog.stop_button()->click();
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/scan_progress_stopping.png")));
}

}  // namespace
}  // namespace corvane
