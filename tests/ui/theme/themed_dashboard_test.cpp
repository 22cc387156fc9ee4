#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/screens/command_center_screen.h"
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

}  // namespace
}  // namespace corvane
