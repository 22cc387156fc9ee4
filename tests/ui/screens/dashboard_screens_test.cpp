/*
 * Builds MorningIntelligenceScreen from the mock provider's briefing and checks it from outside,
 * through its child buttons and labels. Clicks are followed into the DashboardActions passed to
 * the constructor, and an optional case writes the screen to an image.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/screens/dashboard_screens.h"

namespace corvane {
namespace {

// Matches the whole caption exactly, arrow included, and returns nullptr when no button carries
// it.
QPushButton* find_button(QWidget& screen, const QString& text) {
    for (auto* candidate : screen.findChildren<QPushButton*>())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

TEST(DashboardScreens, ButtonsCallTheWindowsActions) {
    const MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    int begin = 0, back = 0, refresh = 0, scan = 0;
    // The four lambdas are positional: begin, back, refresh, scan. They hold references to the
    // counters above.
    DashboardActions actions{[&] { ++begin; }, [&] { ++back; }, [&] { ++refresh; }, [&] { ++scan; }};
    MorningIntelligenceScreen morning(data, actions);
    find_button(morning, QStringLiteral("Command Center \u2192"))->click();
    find_button(morning, QStringLiteral("Run Live Scan"))->click();
    // Comparing all four counters together also catches a click that reaches the wrong action or
    // runs one twice.
    EXPECT_EQ((std::vector<int>{begin, back, refresh, scan}), (std::vector<int>{1, 0, 0, 1}));
}

TEST(DashboardScreens, CarryTheNotice) {
    MorningIntelligenceScreen morning(MockMorningIntelligenceProvider().load(), {});
    bool found = false;
    for (auto* label : morning.findChildren<QLabel*>())
        found = found || label->text() == QStringLiteral("Informational purposes only. Not financial advice.");
    EXPECT_TRUE(found);
}

TEST(DashboardScreens, RenderForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    const MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    MorningIntelligenceScreen morning(data, {});
    morning.resize(1400, 1100);
    // grab() paints without showing the window; save() returns false if the file cannot be
    // written, for example when the folder does not exist.
    EXPECT_TRUE(morning.grab().save(QString::fromUtf8(folder) + QStringLiteral("/morning.png")));
}

}  // namespace
}  // namespace corvane
