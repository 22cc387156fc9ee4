#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/screens/command_center_screen.h"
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
        // Beside the centred rank the bare row surface shows: the base, then the alternate colour.
        ASSERT_GE(table->rowCount(), 2);
        const auto row_colour = [&](int row) {
            const QPoint point{3, table->rowViewportPosition(row) + table->rowHeight(row) / 2};
            return image.pixelColor(point).name().toUpper().toStdString();
        };
        EXPECT_EQ(row_colour(0), COLORS.hex("surface"));
        EXPECT_EQ(row_colour(1), COLORS.hex("surface_alt"));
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
