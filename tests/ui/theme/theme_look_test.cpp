/*
 * Draws widgets under the application stylesheet and compares what appears on screen, mostly
 * single pixels, with expected colours. A test adds its widgets to one host column, shows the host
 * once, then reads pixels from a grab of it or moves the pointer and reads again. That order
 * matters: sizes, positions and the native window the pointer helper needs are settled only once
 * the host is shown. Most tests keep a table of cases beside a list of widgets in the same order,
 * so an index pairs each expectation with its widget. Text colours and fonts are read from the
 * widget's palette and font instead of from pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <string>
#include <vector>

#include "corvane_pro/theme/theme.h"

namespace corvane {
namespace {

// Widgets are styled by the application-wide sheet, as at start-up, on a dashboard canvas
// whose known colour shows through transparent and rounded-off areas.
class ThemeLook : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the host starts empty every time. The 20
    // px margins and spacing leave strips of bare canvas around each widget. The layout belongs to
    // the host, which deletes it.
    void SetUp() override {
        qApp->setStyleSheet(APP_STYLESHEET);
        host.setObjectName(QStringLiteral("dashboardCanvas"));
        layout = new QVBoxLayout(&host);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(20);
    }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // The host owns the returned widget, so callers never delete it. `if constexpr` drops the
    // setText call for types such as QFrame that have no such method; for those the text argument
    // is ignored.
    template <typename W>
    W* add(const char* object_name, const QString& text = {}) {
        auto* widget = new W(&host);
        widget->setObjectName(QString::fromLatin1(object_name));
        if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>) widget->setText(text);
        layout->addWidget(widget);
        return widget;
    }

    // Call this after adding the widgets and before reading sizes, colours or pointer state. It
    // must return void because ASSERT_TRUE leaves the function with a plain return.
    void show() {
        host.resize(640, 720);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The colour drawn at a point of `widget`, as "#RRGGBB".
    std::string color_at(QWidget* widget, QPoint point) {
        // The whole host is grabbed, not just the widget, so that the canvas appears wherever the
        // widget is transparent or rounded off. QColor::name() gives lower-case hex, hence the
        // toUpper() before comparing.
        const QImage image = host.grab().toImage();
        return image.pixelColor(widget->mapTo(&host, point)).name().toUpper().toStdString();
    }

    // Moves the real pointer (through the window system, so enter and leave events follow).
    void move_pointer_to(QWidget* widget, QPoint point) {
        // windowHandle() is null until the host has a native window, so show() must have run.
        // Processing events afterwards delivers the enter and leave events before the caller looks
        // at the result.
        QTest::mouseMove(host.windowHandle(), widget->mapTo(&host, point));
        QCoreApplication::processEvents();
    }

    std::string canvas = "#030A13";
    QWidget host;
    QVBoxLayout* layout = nullptr;
};

// Inside the fill right of any centred or left-aligned text, and on the 1 px left border at
// mid height.
QPoint fill_point(QWidget* w) { return {w->width() - 6, w->height() / 2}; }
// Column 0 is the border itself, and mid height keeps clear of the curved corners: on a frame 80
// px high the point is (0, 40), well below a corner of radius 18.
QPoint border_point(QWidget* w) { return {0, w->height() / 2}; }

// Expected look of one button in one state. Colours are written with upper-case hex digits because
// color_at() returns them that way and the comparison is exact text.
struct ButtonCase {
    const char* object_name;
    bool enabled;
    const char* fill;
    const char* border;
};

// An empty object name stands for a button that only the general rules can match. Among the
// disabled rows activityMetricButton alone keeps colours of its own; the others share one grey
// pair.
TEST_F(ThemeLook, ButtonsDrawTheirFillAndBorderByObjectName) {
    const std::vector<ButtonCase> cases = {
        {"", true, "#0D66CC", "#2A9BFF"},
        {"headerScanButton", true, "#0D66CC", "#2A9BFF"},
        {"headerRefreshButton", true, "#0A1B29", "#2A9BFF"},
        {"headerNavigationButton", true, "#0A1B29", "#315A78"},
        {"primaryAction", true, "#0D66CC", "#2A9BFF"},
        {"primaryAction", false, "#243646", "#40505E"},
        {"secondaryButton", true, "#030A13", "#23445F"},
        {"activityMetricButton", true, "#071827", "#17334A"},
        {"activityMetricButton", false, "#07131E", "#142A3A"},
        // A disabled button of any other kind looks like a disabled primary action.
        {"", false, "#243646", "#40505E"},
        {"headerScanButton", false, "#243646", "#40505E"},
        {"headerRefreshButton", false, "#243646", "#40505E"},
        {"headerNavigationButton", false, "#243646", "#40505E"},
        {"secondaryButton", false, "#243646", "#40505E"},
        {"opportunityReviewButton", false, "#243646", "#40505E"},
        {"primaryButton", false, "#243646", "#40505E"},
    };
    std::vector<QPushButton*> buttons;
    // All buttons go in before show(), so the column is laid out once and buttons[i] stays the
    // partner of cases[i].
    for (const auto& c : cases) {
        buttons.push_back(add<QPushButton>(c.object_name, QStringLiteral("Run")));
        buttons.back()->setEnabled(c.enabled);
    }
    show();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The state is part of the trace because several names occur twice, once enabled and once
        // disabled.
        SCOPED_TRACE(std::string(cases[i].object_name) + (cases[i].enabled ? " enabled" : " disabled"));
        EXPECT_EQ(color_at(buttons[i], fill_point(buttons[i])), cases[i].fill);
        EXPECT_EQ(color_at(buttons[i], border_point(buttons[i])), cases[i].border);
    }
}

TEST_F(ThemeLook, ADisabledButtonGreysItsText) {
    // The connection test's button has no object name: it must look disabled while it runs.
    std::vector<QPushButton*> buttons;
    for (const char* name : {"primaryAction", "", "secondaryButton", "headerRefreshButton"}) {
        buttons.push_back(add<QPushButton>(name, QStringLiteral("Test Alpaca Connection")));
        buttons.back()->setEnabled(false);
    }
    show();
    for (QPushButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Glyph edges blend into the fill, so a pixel would not give the exact text colour.
        // Polishing writes the sheet's colour into the palette, which is why show() comes first.
        EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(QStringLiteral("#7D8B97")));
    }
}

struct HoverCase {
    const char* object_name;
    const char* fill;
    const char* border;
};

// Seven of the named buttons share the #123A57 fill and #62BFFF border. The unnamed button and
// activityMetricButton each have their own pair.
TEST_F(ThemeLook, HoverUsesTheSharedDarkGlowExceptOnPlainButtons) {
    const std::vector<HoverCase> cases = {
        {"", "#2A9BFF", "#8ACBFF"},
        {"primaryAction", "#123A57", "#62BFFF"},
        {"headerScanButton", "#123A57", "#62BFFF"},
        {"headerRefreshButton", "#123A57", "#62BFFF"},
        {"headerNavigationButton", "#123A57", "#62BFFF"},
        {"primaryButton", "#123A57", "#62BFFF"},
        {"secondaryButton", "#123A57", "#62BFFF"},
        {"opportunityReviewButton", "#123A57", "#62BFFF"},
        {"activityMetricButton", "#0B2940", "#3C88B8"},
    };
    std::vector<QPushButton*> buttons;
    for (const auto& c : cases) buttons.push_back(add<QPushButton>(c.object_name, QStringLiteral("Go")));
    show();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].object_name);
        // The pointer rests on one button at a time, and moving on to the next takes the hover
        // look from the one before.
        move_pointer_to(buttons[i], fill_point(buttons[i]));
        // Stops the test if the pointer did not arrive; otherwise the colours below would be those
        // of a button at rest.
        ASSERT_TRUE(buttons[i]->underMouse());
        EXPECT_EQ(color_at(buttons[i], fill_point(buttons[i])), cases[i].fill);
        EXPECT_EQ(color_at(buttons[i], border_point(buttons[i])), cases[i].border);
    }
}

TEST_F(ThemeLook, ACardLightensUnderThePointerAndReturnsWhenItLeaves) {
    auto* card = add<QFrame>("vornCard");
    card->setMinimumHeight(120);
    // An unnamed frame in the same window gives the pointer somewhere to go, so the card receives
    // a real leave event.
    auto* elsewhere = add<QFrame>("");
    elsewhere->setMinimumHeight(60);
    show();
    const QPoint inside{card->width() / 2, card->height() / 2};
    EXPECT_EQ(color_at(card, inside), "#071827");
    EXPECT_EQ(color_at(card, border_point(card)), "#23445F");

    move_pointer_to(card, inside);
    EXPECT_EQ(color_at(card, inside), "#091D2F");
    EXPECT_EQ(color_at(card, border_point(card)), "#356E94");

    move_pointer_to(elsewhere, {10, 10});
    EXPECT_FALSE(card->underMouse());
    EXPECT_EQ(color_at(card, inside), "#071827");
    EXPECT_EQ(color_at(card, border_point(card)), "#23445F");
}

// `side_border` covers only the left edge, since a frame may have another colour along the bottom,
// as appHeader does. `radius` is in pixels and decides where the corner is probed.
struct FrameCase {
    const char* object_name;
    const char* fill;
    const char* side_border;
    int radius;
};

TEST_F(ThemeLook, FramesDrawTheirPanelBorderAndRoundedCorners) {
    const std::vector<FrameCase> cases = {
        {"vornCard", "#071827", "#23445F", 15},
        {"heroCard", "#071827", "#238DFF", 18},
        {"insightCard", "#081C30", "#238DFF", 18},
        {"opportunitySection", "#061725", "#326282", 18},
        {"appHeader", "#050A0F", "#172A38", 14},
    };
    std::vector<QFrame*> frames;
    for (const auto& c : cases) {
        frames.push_back(add<QFrame>(c.object_name));
        // With 80 px of height the largest radius, 18, still leaves 44 px of straight side for the
        // border check at mid height.
        frames.back()->setMinimumHeight(80);
    }
    show();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].object_name);
        QFrame* frame = frames[i];
        EXPECT_EQ(color_at(frame, {frame->width() / 2, frame->height() / 2}), cases[i].fill);
        EXPECT_EQ(color_at(frame, border_point(frame)), cases[i].side_border);
        // The corner pixel lies outside the rounded outline, so the canvas shows there.
        EXPECT_EQ(color_at(frame, {1, 1}), canvas);
        // Just inside where a smaller radius would already have reached the fill.
        const int r = cases[i].radius;
        // For radius 18 this reads (4, 4), which lies about 19 px from the arc's centre at (18,
        // 18) and so outside the outline. With a radius of 8 the same point would already be fill.
        // The next check, at (18, 18), is past the curve in both directions and must be fill.
        EXPECT_NE(color_at(frame, {r / 4, r / 4}), cases[i].fill);
        EXPECT_EQ(color_at(frame, {r, r}), cases[i].fill);
    }
}

TEST_F(ThemeLook, TheHeaderPanelHasABrighterBottomBorderAndItsMinimumHeight) {
    auto* header = add<QFrame>("appHeader");
    // The stretch takes the spare height of the host, so the header is not enlarged to fill the
    // column and the height check below rests on its own minimum.
    layout->addStretch(1);
    show();
    const int middle = header->width() / 2;
    EXPECT_EQ(color_at(header, {middle, 0}), "#172A38");
    EXPECT_EQ(color_at(header, {middle, header->height() - 1}), "#24445A");
    EXPECT_EQ(color_at(header, {middle, header->height() / 2}), "#050A0F");
    EXPECT_GE(header->height(), 126);
}

struct LabelCase {
    const char* object_name;
    const char* color;
    int pixel_size;
    int weight;
};

// QFont::Normal is 400 on the same scale as the literal weights. The unnamed label shows the
// defaults that the named ones override.
TEST_F(ThemeLook, LabelsTakeColourAndFontFromTheirObjectName) {
    const std::vector<LabelCase> cases = {
        {"", "#F5F8FC", 14, QFont::Normal},
        {"pageTitle", "#F5F8FC", 38, 900},
        {"sectionTitle", "#2A9BFF", 20, 900},
        {"muted", "#9FB0C2", 12, QFont::Normal},
        {"opportunityScore", "#41D66A", 43, 900},
        {"stateChipValueAmber", "#FFBE3D", 19, 900},
        {"opportunityTier", "#41D66A", 18, 900},
        {"headerTime", "#FFFFFF", 37, 950},
        {"footerText", "#71869A", 10, QFont::Normal},
    };
    std::vector<QLabel*> labels;
    for (const auto& c : cases) labels.push_back(add<QLabel>(c.object_name, QStringLiteral("Label")));
    show();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].object_name);
        const QLabel* label = labels[i];
        EXPECT_EQ(label->palette().color(QPalette::WindowText).name().toUpper().toStdString(), cases[i].color);
        EXPECT_EQ(label->font().pixelSize(), cases[i].pixel_size);
        EXPECT_EQ(label->font().weight(), cases[i].weight);
        // families() lists what was requested, not the font that was finally matched, so the check
        // holds on machines without this font. value(0) yields an empty string if the list is
        // empty.
        EXPECT_EQ(label->font().families().value(0), QStringLiteral("Segoe UI Variable"));
    }
}

// A menu is a window of its own, so it is grabbed directly and all coordinates here are the
// menu's, not the host's.
TEST_F(ThemeLook, MenuSeparatorsDrawAVisibleLineBetweenTheGroups) {
    QMenu menu;
    menu.addAction(QStringLiteral("Terms, Privacy && Risk\u2026"));
    QAction* separator = menu.addSeparator();
    menu.addAction(QStringLiteral("Send Beta Feedback\u2026"));
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The separator's rectangle is known once the popup has been laid out. If it began at row 40
    // and were 9 px high, the line would be expected at row 44 and plain panel at row 40.
    const QRect line = menu.actionGeometry(separator);
    const QImage image = menu.grab().toImage();
    const QPoint middle = line.center();
    // The line runs across the middle; the menu's own panel shows above it.
    EXPECT_EQ(image.pixelColor(middle.x(), line.top() + line.height() / 2).name().toUpper().toStdString(), "#2D526D");
    EXPECT_EQ(image.pixelColor(middle.x(), line.top()).name().toUpper().toStdString(), "#071827");
    menu.close();
}

}  // namespace
}  // namespace corvane
