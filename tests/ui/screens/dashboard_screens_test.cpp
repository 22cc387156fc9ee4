#include "corvane_pro/screens/dashboard_screens.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "corvane_pro/data/mock_provider.h"

namespace corvane {
namespace {

QPushButton* find_button(QWidget& screen, const QString& text) {
    for (auto* candidate : screen.findChildren<QPushButton*>())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

TEST(DashboardScreens, ButtonsCallTheWindowsActions) {
    const MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    int back = 0, refresh = 0, scan = 0;
    DashboardActions actions{[&] { ++back; }, [&] { ++refresh; }, [&] { ++scan; }};
    CommandCenterScreen center(data, actions);
    find_button(center, QStringLiteral("\u2190 Market Intelligence"))->click();
    find_button(center, QStringLiteral("Refresh Dashboard"))->click();
    find_button(center, QStringLiteral("Run Live Scan"))->click();
    EXPECT_EQ((std::vector<int>{back, refresh, scan}), (std::vector<int>{1, 1, 1}));
}

TEST(DashboardScreens, ListEveryOpportunityInRankOrder) {
    const MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    CommandCenterScreen center(data, {});
    auto* table = center.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), static_cast<int>(data.opportunities.size()));
    EXPECT_EQ(table->item(0, 1)->text(), QString::fromStdString(data.opportunities[0].symbol));
}

TEST(DashboardScreens, CarryTheNotice) {
    CommandCenterScreen center(MockMorningIntelligenceProvider().load(), {});
    bool found = false;
    for (auto* label : center.findChildren<QLabel*>())
        found = found || label->text() == QStringLiteral("Informational purposes only. Not financial advice.");
    EXPECT_TRUE(found);
}

TEST(DashboardScreens, RenderForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    const MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    CommandCenterScreen center(data, {});
    center.resize(1400, 800);
    EXPECT_TRUE(center.grab().save(QString::fromUtf8(folder) + QStringLiteral("/command_center.png")));
}

}  // namespace
}  // namespace corvane
