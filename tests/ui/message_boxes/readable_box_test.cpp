// Every box is legible under the application's dark style sheet: dark text on the box's
// light panel, and a button whose text stands out from its fill. Measured on the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "corvane_pro/application.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/theme/theme.h"
#include "support/ui_contrast.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Legible body text (WCAG AA).
constexpr double LEGIBLE = 4.5;
// Past the button's rounded corners and border, onto its fill.
constexpr int BUTTON_INSET = 7;

class ReadableBoxLook : public ::testing::Test {
protected:
    void SetUp() override { qApp->setStyleSheet(APP_STYLESHEET); }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    static void show(QMessageBox& box) {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QCoreApplication::processEvents();
    }
};

TEST_F(ReadableBoxLook, TextAndButtonStandOutOnEveryKindOfBox) {
    struct Case {
        QMessageBox::Icon icon;
        int min_label_width;
    };
    const Case cases[] = {{QMessageBox::Information, 0},
                          {QMessageBox::Warning, 0},
                          {QMessageBox::Critical, 0},
                          {QMessageBox::Critical, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        ReadableMessageBox* box =
            create_readable_box(nullptr, c.icon, QStringLiteral("Credentials required"),
                                QStringLiteral("Enter the Alpaca API key and secret first."), c.min_label_width);
        show(*box);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(ok, nullptr);
        EXPECT_GE(test::drawn_contrast(label), LEGIBLE);
        EXPECT_GE(test::drawn_contrast(ok, BUTTON_INSET), LEGIBLE);
        if (c.min_label_width > 0) {
            EXPECT_GE(label->width(), c.min_label_width);
        }
        delete box;
    }
}

TEST_F(ReadableBoxLook, ABoxQtRaisesByItselfIsLegibleToo) {
    // Such as a file dialog's overwrite question: the theme gives any box a dark panel.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save"), QStringLiteral("support.zip already exists."),
                    QMessageBox::Yes | QMessageBox::No);
    show(box);
    EXPECT_GE(test::drawn_contrast(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))), LEGIBLE);
    EXPECT_GE(test::drawn_contrast(box.button(QMessageBox::Yes), BUTTON_INSET), LEGIBLE);
}

TEST_F(ReadableBoxLook, TheSaveDialogIsLegibleOnTheDarkTheme) {
    // Where no desktop dialog is available Qt draws its own, under the application's sheet.
    QFileDialog dialog(nullptr, QStringLiteral("Export Corvane Pro Diagnostic Package"), QString(),
                       QStringLiteral("ZIP archives (*.zip)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.resize(800, 500);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel", "fileTypeCombo", "sidebar"}) {
        SCOPED_TRACE(name);
        auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(part, nullptr);
        EXPECT_GE(test::drawn_contrast(part, 2), LEGIBLE);
    }
}

TEST(CrashBox, IsAReadableBoxWithTheProblemTitle) {
    test::MessageBoxAnswerer boxes;
    CrashHandler::report(std::runtime_error("The bar cache is locked."));
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_TRUE(boxes.seen()[0].readable);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Corvane Pro encountered a problem"));
    EXPECT_TRUE(
        boxes.seen()[0].text.startsWith(QStringLiteral("runtime_error: The bar cache is locked.\n\nDiagnostic log: ")));
}

}  // namespace
}  // namespace corvane
