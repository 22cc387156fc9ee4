/*
 * Checks the small dashboard widgets in two ways. Geometry and text come from free functions such
 * as gauge_arcs, gauge_texts and sparkline_points, which take plain values and need no painting,
 * so exact numbers can be compared. The look on screen is checked by rendering a widget into an
 * image and counting pixels of an exact colour. Cards and labels are inspected through their Qt
 * properties instead. A widget has to be resized before it is rendered, because the image takes
 * its size from the widget.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <vector>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/sparkline_widget.h"
#include "corvane_pro/widgets/vorn_card.h"
#include "corvane_pro/widgets/vorn_gauge.h"

namespace corvane {
namespace {

// What a widget paints by itself, on a transparent image (no window background).
QImage painted(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves unpainted pixels at alpha 0, which lets a
    // test tell "drew nothing" from "drew the background". The empty QRegion means the whole
    // widget.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The comparison is exact, alpha included, so blended pixels along an antialiased edge do not
// count. Callers therefore ask for more than zero pixels of a stroke, not for a precise area.
int pixels_of(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

struct GaugeCase {
    int given;
    int shown;
    std::vector<std::pair<int, int>> arcs;  // (start, span) after the track
};

// Angles are in Qt's sixteenths of a degree: the track starts at 3520 (220°) and runs clockwise,
// hence negative, over 4160 (260°). A value of 55 covers 4160 * 55 / 100 = 2288 in blue, and green
// takes over at 3520 - 2288 = 1232. At 56 the green part is one point, 41.6, cut to 41.
TEST(VornGauge, ClampsTheValueAndSplitsTheDialAt55) {
    const std::vector<GaugeCase> cases = {
        {130, 100, {{3520, -2288}, {1232, -1872}}}, {-5, 0, {}},           {55, 55, {{3520, -2288}}},
        {56, 56, {{3520, -2288}, {1232, -41}}},     {1, 1, {{3520, -41}}},
    };
    for (const GaugeCase& c : cases) {
        VornGauge gauge(c.given, QStringLiteral("Strong"), QStringLiteral("Improving"));
        EXPECT_EQ(gauge.value(), c.shown) << c.given;
        const std::vector<GaugeArc> arcs = gauge_arcs(gauge.value());
        // The track is present even at value 0, so the expected arcs are compared from index 1. A
        // fatal check is needed here because the loop below indexes by the expected count.
        ASSERT_EQ(arcs.size(), c.arcs.size() + 1) << c.given;
        EXPECT_EQ(arcs[0], (GaugeArc{3520, -4160, QColor(0x17, 0x34, 0x4F), 15}));
        for (std::size_t i = 0; i < c.arcs.size(); ++i) {
            EXPECT_EQ(arcs[i + 1].start, c.arcs[i].first) << c.given;
            EXPECT_EQ(arcs[i + 1].span, c.arcs[i].second) << c.given;
            EXPECT_EQ(arcs[i + 1].color, COLORS.color(i == 0 ? "blue" : "green")) << c.given;
        }
        EXPECT_EQ(gauge_texts(gauge.size(), gauge.value(), {}, {}, {})[0].text, QString::number(c.shown));
    }
}

TEST(VornGauge, LaysOutTheArcBoxAndTextsFromTheWidgetSize) {
    const QSizeF size(300, 160);
    // The box is centred across the width: (300 - 118) / 2 = 91.
    EXPECT_EQ(gauge_arc_box(size), QRectF(91, 10, 118, 118));
    const auto texts =
        gauge_texts(size, 64, QStringLiteral("Constructive"), QStringLiteral("Rising"), QStringLiteral("%"));
    ASSERT_EQ(texts.size(), 3U);
    EXPECT_EQ(texts[0].box, QRectF(0, 40, 300, 50));
    EXPECT_EQ(texts[1].box, QRectF(0, 106, 300, 28));
    EXPECT_EQ(texts[2].box, QRectF(0, 134, 300, 24));
    EXPECT_EQ(texts[0].text, QStringLiteral("64%"));
    EXPECT_EQ(texts[1].text, QStringLiteral("Constructive"));
    EXPECT_EQ(texts[2].text, QStringLiteral("\u25B2 Rising"));  // the upward triangle unless told otherwise
    EXPECT_EQ(texts[1].color, COLORS.color("green"));
}

// A weak reading is drawn in its tone with a falling mark, and the renderer can read the texts.
TEST(VornGauge, TheLookColoursTheLabelMarksTheTrendAndIsDescribed) {
    VornGauge gauge(54, QStringLiteral("Defensive"), QStringLiteral("Deteriorating"), QStringLiteral("%"));
    gauge.resize(300, 160);
    gauge.set_look({COLORS.color("red"), QStringLiteral("\u25BC ")});
    // The free function is given the same look as the gauge, so its texts can be held against the
    // description the gauge publishes, one line per text.
    const auto texts = gauge_texts(gauge.size(), 54, gauge.label(), gauge.trend(), gauge.suffix(),
                                   {COLORS.color("red"), QStringLiteral("\u25BC ")});
    EXPECT_EQ(texts[1].color, COLORS.color("red"));
    EXPECT_EQ(texts[2].text, QStringLiteral("\u25BC Deteriorating"));
    EXPECT_EQ(gauge.property("describedText").toString(), QStringLiteral("54%\nDefensive\n\u25BC Deteriorating"));
}

TEST(VornGauge, PaintsGreenOnlyAbove55AndNothingButTheTrackAtZero) {
    // No label, so the only green on the picture is the arc.
    const QColor green = COLORS.color("green");
    const QColor blue = COLORS.color("blue");
    struct Case {
        int value;
        bool blue;
        bool green;
    };
    // The value 130 also proves that painting uses the clamped reading: blue and green together
    // fill the dial and no track pixel is left.
    for (const Case& c :
         std::vector<Case>{{130, true, true}, {56, true, true}, {55, true, false}, {-5, false, false}}) {
        VornGauge gauge(c.value, {}, {});
        gauge.resize(300, 200);
        const QImage image = painted(gauge);
        EXPECT_EQ(pixels_of(image, green) > 0, c.green) << c.value;
        EXPECT_EQ(pixels_of(image, blue) > 0, c.blue) << c.value;
        // A full dial covers its track.
        EXPECT_EQ(pixels_of(image, QColor(0x17, 0x34, 0x4F)) > 0, c.value < 100) << c.value;
    }
}

TEST(SparklineWidget, SpreadsThePointsOverThePlotBox) {
    const QSizeF size(100, 44);
    EXPECT_EQ(sparkline_plot_box(size), QRectF(7, 8, 86, 27));
    // The smallest value lies on the bottom edge, y 35, and the largest on the top edge, y 8. The
    // middle one falls halfway, at 35 - 27 / 2 = 21.5.
    EXPECT_EQ(sparkline_points({1, 2, 3}, size), QPolygonF({{7, 35}, {50, 21.5}, {93, 8}}));
    // A flat series lies on the bottom line.
    EXPECT_EQ(sparkline_points({4, 4, 4}, size), QPolygonF({{7, 35}, {50, 35}, {93, 35}}));
    EXPECT_TRUE(sparkline_points({4}, size).isEmpty());
    // A widget narrower than its insets keeps a plot box of one pixel.
    EXPECT_EQ(sparkline_plot_box(QSizeF(10, 10)), QRectF(7, 8, 1, 1));
}

TEST(SparklineWidget, OneValuePaintsNothingAndAFlatSeriesDrawsItsLineAtTheBottom) {
    SparklineWidget single({5.0});
    single.resize(120, 44);
    EXPECT_EQ(single.height(), 44);
    // One value gives no points to join, so the full 120 * 44 pixels must still be transparent.
    EXPECT_EQ(pixels_of(painted(single), Qt::transparent), 120 * 44);

    SparklineWidget flat({2.0, 2.0, 2.0, 2.0});
    flat.resize(120, 44);
    const QImage image = painted(flat);
    // The line's colour shows at the bottom of the plot box (y 35), nowhere near its top.
    int bottom = 0, top = 0;
    // The plot box spans x 7 to 113 at this width. Sampling 100 columns from 10 to 109 stays clear
    // of the line's ends, and asking for more than 90 leaves room for a few blended pixels.
    for (int x = 10; x < 110; ++x) {
        bottom += image.pixelColor(x, 35).green() > 150 ? 1 : 0;
        top += image.pixelColor(x, 9).alpha() > 0 ? 1 : 0;
    }
    EXPECT_GT(bottom, 90);
    EXPECT_EQ(top, 0);
}

TEST(VornCard, OpensItsBodyWithTheTitle) {
    VornCard titled(QStringLiteral("TODAY'S THEME"));
    EXPECT_EQ(titled.objectName(), QStringLiteral("vornCard"));
    EXPECT_EQ(titled.body->contentsMargins(), QMargins(18, 16, 18, 16));
    EXPECT_EQ(titled.body->spacing(), 12);
    // Fatal, since itemAt(0) is dereferenced next. The title is an ordinary first item of the body
    // layout, so an empty title must leave the layout empty, as the second card shows.
    ASSERT_EQ(titled.body->count(), 1);
    auto* title = qobject_cast<SectionTitle*>(titled.body->itemAt(0)->widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("TODAY'S THEME"));

    VornCard plain({}, QStringLiteral("heroCard"));
    EXPECT_EQ(plain.objectName(), QStringLiteral("heroCard"));
    EXPECT_EQ(plain.body->count(), 0);
}

// QLabel's default AutoText format would take these strings for rich text and swallow the tags, so
// PlainText has to be set by the label classes themselves.
TEST(Labels, ChooseTheirLookAndShowDataAsWritten) {
    SectionTitle title(QStringLiteral("<b>A & B</b>"));
    BodyLabel body(QStringLiteral("<i>x</i>"));
    MutedLabel muted(QStringLiteral("note"));
    const std::vector<std::tuple<QLabel*, const char*, bool>> cases = {
        {&title, "sectionTitle", false}, {&body, "body", true}, {&muted, "muted", true}};
    for (const auto& [label, name, wrap] : cases) {
        EXPECT_EQ(label->objectName(), QString::fromLatin1(name));
        EXPECT_EQ(label->wordWrap(), wrap) << name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;  // "<b>" stays visible text
    }
}

}  // namespace
}  // namespace corvane
