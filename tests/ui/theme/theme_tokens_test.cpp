/*
 * Checks the named colour, spacing and radius tables and the finished stylesheet without showing a
 * window. The expected values are written out here again, so changing a token means changing this
 * list too. The last test applies the sheet to a small widget tree while a temporary Qt message
 * handler gathers complaints, then restores the handler before judging the result.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "corvane_pro/theme/theme.h"

namespace corvane {
namespace {

struct ColorCase {
    const char* token;
    const char* value;
};

const std::vector<ColorCase> COLOR_CASES = {
    {"background", "#030A13"}, {"surface", "#071827"},     {"surface_alt", "#0A2033"}, {"surface_soft", "#0D2940"},
    {"border", "#23445F"},     {"border_bright", "#238DFF"}, {"text", "#F5F8FC"},      {"muted", "#9FB0C2"},
    {"blue", "#2A9BFF"},       {"blue_dark", "#0D66CC"},   {"green", "#41D66A"},       {"green_dark", "#159447"},
    {"amber", "#FFBE3D"},      {"red", "#FF5C66"},         {"purple", "#A77BFF"},
};

TEST(ThemeTokens, EveryColourTokenHasItsValueAsTextAndAsColour) {
    // Equal sizes, together with finding each of the 15 distinct names below, mean that COLORS
    // holds no token missing from this list.
    ASSERT_EQ(COLORS.size(), COLOR_CASES.size());
    for (const auto& c : COLOR_CASES) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(COLORS[c.token].toStdString(), c.value);
        EXPECT_EQ(COLORS.color(c.token), QColor(QString::fromLatin1(c.value)));
    }
}

TEST(ThemeTokens, ScalesHoldTheirPixelValues) {
    const std::vector<std::pair<const char*, int>> spacing = {{"xs", 4}, {"sm", 8}, {"md", 12}, {"lg", 16}, {"xl", 24}, {"xxl", 30}};
    const std::vector<std::pair<const char*, int>> radii = {{"sm", 6}, {"md", 10}, {"lg", 14}};
    ASSERT_EQ(SPACING.size(), spacing.size());
    ASSERT_EQ(RADII.size(), radii.size());
    for (const auto& [name, value] : spacing) EXPECT_EQ(SPACING[name], value) << name;
    for (const auto& [name, value] : radii) EXPECT_EQ(RADII[name], value) << name;
}

// The names are near misses: empty, wrong case, trailing space, lost underscore, unrelated word.
// Lookup must therefore match exactly.
TEST(ThemeTokens, AnUnknownTokenNameIsRefusedNotDefaulted) {
    for (const char* name : {"", "Blue", "blue ", "borderbright", "gray"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(COLORS.contains(name));
        EXPECT_THROW(COLORS[name], std::out_of_range);
        EXPECT_THROW(COLORS.color(name), std::out_of_range);
    }
    EXPECT_THROW(SPACING["xxxl"], std::out_of_range);
    // "xl" is a valid spacing name but not a radius, so the scales do not share their names.
    EXPECT_THROW(RADII["xl"], std::out_of_range);
}

TEST(ThemeSheet, HoldsTokenValuesAndNoPlaceholders) {
    EXPECT_FALSE(APP_STYLESHEET.contains(QLatin1Char('$')));
    // border_bright must not be read as border followed by "_bright".
    EXPECT_FALSE(APP_STYLESHEET.contains(QStringLiteral("_bright")));
    // This is the value of border_bright. Had the shorter name been replaced first, the text would
    // read #23445F_bright.
    EXPECT_TRUE(APP_STYLESHEET.contains(QStringLiteral("border: 1px solid #238DFF;")));
}

// Qt reports a sheet it cannot parse only through its message handler.
std::vector<std::string>* g_messages = nullptr;
// Qt takes a plain function pointer as handler, so the destination is passed through a global.
// That pointer must be set whenever this handler is installed.
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { g_messages->push_back(message.toStdString()); }

TEST(ThemeSheet, ParsesWithoutWarnings) {
    std::vector<std::string> messages;
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    QWidget host;
    host.setStyleSheet(APP_STYLESHEET);
    auto* label = new QLabel(QStringLiteral("x"), &host);
    label->setObjectName(QStringLiteral("pageTitle"));
    // Polishing applies the sheet to widgets that are never shown, so parse messages arrive while
    // the handler is in place.
    host.ensurePolished();
    label->ensurePolished();
    qInstallMessageHandler(previous);
    g_messages = nullptr;
    // The streamed part is evaluated only on failure, when the list has at least one entry, so
    // front() is never called on an empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(label->font().pixelSize(), 38);  // proves the sheet was applied at all
}

}  // namespace
}  // namespace corvane
