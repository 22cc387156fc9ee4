/*
 * Tests the dialog that edits a scan's price range, from the values it opens with to the
 * preferences it returns. The tests fill the spin boxes and the no-maximum check box, then read
 * preferences(), which works out the corrected range from what the boxes hold. The warning about
 * an inverted range follows its own path: it is judged when the dialog opens, when a value is
 * confirmed and when the check box changes, but not while digits are being typed. Tests that
 * measure layout show the dialog first and process events before they read sizes again.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "corvane_pro/dialogs/scan_price_range_dialog.h"

namespace corvane {
namespace {

// A value entered as the user finishes one: typed over and confirmed.
void enter(QDoubleSpinBox* box, double value) {
    // The order matters: the value must be in place before the signal asks the dialog to judge it.
    // setValue() alone doesn't emit editingFinished, so the helper emits it by hand.
    box->setValue(value);
    Q_EMIT box->editingFinished();
}

TEST(ScanPriceRangeDialog, CorrectsAnInvertedRangeOnReturn) {
    ScanPriceRangeDialog dialog(ScanPreferences{});
    dialog.minimum_box()->setValue(20.0);
    dialog.maximum_box()->setValue(10.0);
    // The ends are not swapped: the minimum of 20 stands and the maximum of 10 is raised to it.
    // The correction also works without editingFinished, since the boxes were set directly.
    EXPECT_EQ(dialog.preferences(), (ScanPreferences{20.0, 20.0}));
}

TEST(ScanPriceRangeDialog, SaysBeforeSavingHowAnInvertedRangeIsCorrected) {
    ScanPriceRangeDialog dialog(ScanPreferences{5.0, 50.0});
    // isHidden() tells whether the label itself is hidden, so it works on a dialog that is never
    // shown, where isVisible() would be false for everything.
    EXPECT_TRUE(dialog.range_notice()->isHidden());
    enter(dialog.minimum_box(), 1200.0);
    enter(dialog.maximum_box(), 10.0);
    EXPECT_FALSE(dialog.range_notice()->isHidden());
    EXPECT_EQ(dialog.range_notice()->text(),
              QStringLiteral("The maximum is below the minimum, so the maximum will be raised to match: the range used is "
                             "$1,200.00\u2013$1,200.00."));
    // Equal ends are a valid range, and without a maximum nothing is inverted.
    enter(dialog.maximum_box(), 1200.0);
    EXPECT_TRUE(dialog.range_notice()->isHidden());
    // Inverts the range again so that ticking the check box has a notice to remove. The box keeps
    // its 10 meanwhile, so unticking brings the notice back.
    enter(dialog.maximum_box(), 10.0);
    dialog.no_maximum_box()->setChecked(true);
    EXPECT_TRUE(dialog.range_notice()->isHidden());
    dialog.no_maximum_box()->setChecked(false);
    EXPECT_FALSE(dialog.range_notice()->isHidden());

    // A saved range can never be inverted, but the boxes can open that way after clamping.
    ScanPriceRangeDialog opened(ScanPreferences{150000.0, 20.0});
    // The notice has to be right from construction, as no value has been entered here.
    EXPECT_FALSE(opened.range_notice()->isHidden());
}

// On a dialog already on screen the notice gets room of its own: the price fields and the
// check box keep their spacing.
TEST(ScanPriceRangeDialog, TheNoticeShownLaterDoesNotSqueezeTheForm) {
    ScanPriceRangeDialog dialog(ScanPreferences{5.0, 50.0});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The spacing before the notice appears, measured the same way again below, so that the two
    // numbers can be compared directly.
    const int gap = dialog.no_maximum_box()->y() - dialog.maximum_box()->geometry().bottom();
    enter(dialog.minimum_box(), 1200.0);
    enter(dialog.maximum_box(), 10.0);
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialog.range_notice()->isHidden());
    // Wrapped text needs more height as the width shrinks, so the need is worked out for the
    // dialog's actual width. A dialog that kept its old height would have to take the room from
    // the form.
    EXPECT_GE(dialog.height(), dialog.layout()->totalHeightForWidth(dialog.width()));
    EXPECT_EQ(dialog.no_maximum_box()->y() - dialog.maximum_box()->geometry().bottom(), gap);
    EXPECT_GE(dialog.range_notice()->height(), dialog.range_notice()->heightForWidth(dialog.range_notice()->width()));
}

// A number on its way ("3" of "300") is not judged; the verdict comes when the value is
// entered, and the dialog gives the room back when the notice goes, without ever moving its
// buttons.
TEST(ScanPriceRangeDialog, JudgesTheRangeWhenAValueIsEnteredAndShrinksBack) {
    ScanPriceRangeDialog dialog(ScanPreferences{5.0, 50.0});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const int height = dialog.height();
    const QPoint save = dialog.accept_button()->mapTo(&dialog, QPoint(0, 0));
    QDoubleSpinBox* maximum = dialog.maximum_box();
    maximum->setFocus();
    maximum->selectAll();
    // The selected 50 is replaced, so the box already holds 3, below the minimum of 5. That is an
    // inverted range, yet the notice must wait; two more digits make it a valid 300.
    QTest::keyClicks(maximum, QStringLiteral("3"));
    EXPECT_EQ(maximum->value(), 3.0);
    EXPECT_TRUE(dialog.range_notice()->isHidden()) << "not while typing";
    QTest::keyClicks(maximum, QStringLiteral("00"));
    Q_EMIT maximum->editingFinished();  // as when the user leaves the box
    EXPECT_TRUE(dialog.range_notice()->isHidden());

    enter(maximum, 4.0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.range_notice()->isHidden());
    EXPECT_GT(dialog.height(), height);
    // The button's place is measured from the dialog's own top left corner. The dialog has grown
    // and the button has not moved, so the extra height lies below it.
    EXPECT_EQ(dialog.accept_button()->mapTo(&dialog, QPoint(0, 0)), save);

    enter(maximum, 40.0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.range_notice()->isHidden());
    EXPECT_LE(dialog.height(), height);
    EXPECT_EQ(dialog.accept_button()->mapTo(&dialog, QPoint(0, 0)), save);
}

TEST(ScanPriceRangeDialog, ShowsTheMarketItIsGiven) {
    EXPECT_EQ(ScanPriceRangeDialog(ScanPreferences{}, nullptr, QStringLiteral("NASDAQ + NYSE")).market_label()->text(),
              QStringLiteral("NASDAQ + NYSE"));
    EXPECT_EQ(ScanPriceRangeDialog(ScanPreferences{}).market_label()->text(), QStringLiteral("Current market selection"));
}

TEST(ScanPriceRangeDialog, NoMaximumWinsOverTheMaximumBox) {
    ScanPriceRangeDialog dialog(ScanPreferences{5.0, 80.0});
    dialog.no_maximum_box()->setChecked(true);
    EXPECT_FALSE(dialog.maximum_box()->isEnabled());
    // A ticked check box yields no maximum at all, whatever the disabled box still shows.
    EXPECT_EQ(dialog.preferences(), (ScanPreferences{5.0, std::nullopt}));
    dialog.no_maximum_box()->setChecked(false);
    EXPECT_TRUE(dialog.maximum_box()->isEnabled());
    EXPECT_EQ(dialog.preferences(), (ScanPreferences{5.0, 80.0}));  // the box kept its value
}

TEST(ScanPriceRangeDialog, OpensAnOpenEndedRangeAtFiftyDisabled) {
    ScanPriceRangeDialog dialog(ScanPreferences{2.0, std::nullopt});
    // With no saved maximum the box still needs a number, and 50 is what the user finds on
    // unticking the check box.
    EXPECT_DOUBLE_EQ(dialog.maximum_box()->value(), 50.0);
    EXPECT_FALSE(dialog.maximum_box()->isEnabled());
    EXPECT_TRUE(dialog.no_maximum_box()->isChecked());
}

TEST(ScanPriceRangeDialog, ClampsPreferencesOutsideTheBoxes) {
    ScanPriceRangeDialog dialog(ScanPreferences{0.0, 500000.0});
    EXPECT_DOUBLE_EQ(dialog.minimum_box()->value(), 0.01);
    EXPECT_DOUBLE_EQ(dialog.maximum_box()->value(), 100000.0);
}

TEST(ScanPriceRangeDialog, ModesDifferInTitleNoticeAndAcceptButton) {
    ScanPriceRangeDialog plain(ScanPreferences{});
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Scan Price Range \u2014 Corvane Pro 1.1 \u2014 Private Beta 1"));
    EXPECT_TRUE(plain.notice()->isHidden());
    EXPECT_EQ(plain.accept_button()->text(), QStringLiteral("Save"));

    // The fourth argument turns on run mode, with its own title, visible notice and default
    // button. The fifth chooses the notice text: false gives the incremental one, true the
    // first-scan one.
    ScanPriceRangeDialog run(ScanPreferences{}, nullptr, QStringLiteral("NASDAQ"), true, false);
    EXPECT_EQ(run.windowTitle(), QStringLiteral("Scan Options \u2014 Corvane Pro 1.1 \u2014 Private Beta 1"));
    EXPECT_FALSE(run.notice()->isHidden());
    EXPECT_TRUE(run.notice()->text().startsWith(QStringLiteral("<b>Incremental Scan:</b>")));
    EXPECT_EQ(run.accept_button()->text(), QStringLiteral("Run Scan"));
    EXPECT_TRUE(run.accept_button()->isDefault());

    ScanPriceRangeDialog first(ScanPreferences{}, nullptr, QStringLiteral("NYSE"), true, true);
    EXPECT_TRUE(first.notice()->text().startsWith(QStringLiteral("<b>First Scan / History Upgrade Notice:</b>")));
}

TEST(ScanPriceRangeDialog, EscapeRejects) {
    ScanPriceRangeDialog dialog(ScanPreferences{});
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Renders the run-mode dialog for a visual check when CORVANE_RENDER_DIR is set.
TEST(ScanPriceRangeDialog, RendersForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    ScanPriceRangeDialog dialog(ScanPreferences{}, nullptr, QStringLiteral("NASDAQ"), true, true);
    dialog.adjustSize();
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/scan_options.png")));

    ScanPriceRangeDialog inverted(ScanPreferences{}, nullptr, QStringLiteral("NASDAQ + NYSE"));
    enter(inverted.minimum_box(), 1200.0);
    enter(inverted.maximum_box(), 10.0);
    // The dialog is never shown, so it is sized by hand before the grab. This comes after the
    // values are entered, so that the notice is counted in the height.
    inverted.adjustSize();
    EXPECT_TRUE(inverted.grab().save(QString::fromUtf8(folder) + QStringLiteral("/scan_price_range_inverted.png")));
}

}  // namespace
}  // namespace corvane
