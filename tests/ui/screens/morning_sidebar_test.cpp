/*
 * Checks the sidebar by reading its labels: first the complete sequence of texts for a short name,
 * then how a name too wide for the column is shortened. The first case reads the labels without
 * showing the widget, while the second needs a real size and processed events.
 */
#include "corvane_pro/screens/morning_sidebar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include "corvane_pro/data/mock_provider.h"

namespace corvane {
namespace {

TEST(MorningSidebarTest, GreetsTheUserAndListsTheBriefingInOrder) {
    MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    data.user_name = "Tobren";
    data.why_today = {"Breadth turned positive", "Volume confirms"};
    MorningSidebar sidebar(data);
    EXPECT_EQ(sidebar.minimumWidth(), 220);
    EXPECT_EQ(sidebar.maximumWidth(), 240);
    QStringList texts;
    // Labels without text are left out, so the comparison covers readable content alone.
    for (const auto* label : sidebar.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    // The order of the labels counts as well as their wording. Each reason becomes its own label
    // with a check mark in front.
    EXPECT_EQ(texts,
              (QStringList{"Good Morning,", "Tobren", "Welcome back to Corvane Pro", "TODAY'S THEME",
                           QString::fromStdString(data.todays_theme), "WHY TODAY MATTERS",
                           "\u2713  Breadth turned positive", "\u2713  Volume confirms", "DAILY PRINCIPLE",
                           QString::fromStdString(data.daily_principle), "STAY DISCIPLINED.\nEXECUTE YOUR EDGE."}));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(MorningSidebarTest, ALongNameEndsInAnEllipsisAndReadsWholeInItsTooltip) {
    MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    data.user_name = "Maximiliana Alexandrovna Konstantinopoulou-Wetherington";
    MorningSidebar sidebar(data);
    // 220 is the sidebar's minimum width, so the name gets the least room it can have.
    sidebar.resize(220, 1400);
    sidebar.show();
    // Lets pending show, resize and layout events run before the shortened text is read.
    QCoreApplication::processEvents();
    QLabel* name = nullptr;
    // The visible text is cut, so the label is found by its tooltip, which must hold the full
    // name.
    for (auto* label : sidebar.findChildren<QLabel*>())
        if (label->toolTip() == QString::fromStdString(data.user_name)) name = label;
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("\u2026"))) << name->text().toStdString();
    // An ellipsis alone is not enough: the shortened text, measured in the label's own font, must
    // also fit inside its contents.
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
}

}  // namespace
}  // namespace corvane
