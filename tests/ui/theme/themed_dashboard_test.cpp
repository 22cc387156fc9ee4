#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/screens/dashboard_screens.h"
#include "corvane_pro/screens/state_screen.h"
#include "corvane_pro/theme/theme.h"

namespace corvane {
namespace {

// The sheet sets light text everywhere; a table must not keep the light default base under it.
TEST(ThemedDashboard, TheRankedTableDrawsLightTextOnTheDarkSurface) {
    qApp->setStyleSheet(APP_STYLESHEET);
    {
        CommandCenterScreen screen(MockMorningIntelligenceProvider().load(), {});
        screen.resize(1280, 900);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        auto* table = screen.findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        QWidget* viewport = table->viewport();
        const QImage image = viewport->grab().toImage();
        // Below the last row the bare table surface shows.
        const QPoint empty{viewport->width() / 2, viewport->height() - 3};
        ASSERT_GT(empty.y(), table->rowViewportPosition(table->rowCount() - 1) + table->rowHeight(table->rowCount() - 1));
        EXPECT_EQ(image.pixelColor(empty).name().toUpper().toStdString(), COLORS.hex("surface"));
        EXPECT_EQ(table->palette().color(QPalette::Text), COLORS.color("text"));
    }
    qApp->setStyleSheet(QString());
}

// The state screen's light grey message needs the dark canvas behind it, not the light
// default surface of a scroll area.
TEST(ThemedDashboard, TheStateScreenShowsItsMessageOnTheDarkCanvas) {
    qApp->setStyleSheet(APP_STYLESHEET);
    {
        StateScreen screen(QStringLiteral("Market Intelligence unavailable"), QStringLiteral("broken"), [] {});
        screen.resize(1050, 600);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        const QImage image = screen.grab().toImage();
        EXPECT_EQ(image.pixelColor(20, 20).name().toUpper().toStdString(), COLORS.hex("background"));
        const QPoint beside_message = screen.message_label()->mapTo(&screen, QPoint(0, 0)) - QPoint(30, 0);
        EXPECT_EQ(image.pixelColor(beside_message).name().toUpper().toStdString(), COLORS.hex("background"));
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace corvane
