// The review's price chart: its geometry and caption.
#include <gtest/gtest.h>

#include "corvane_pro/widgets/price_chart_widget.h"

namespace corvane {
namespace {

TEST(PriceChart, PlacesTheClosesAcrossThePlotBox) {
    // The box leaves 10 pixels at the left, top and right and 12 at the bottom: 220 - 20 = 200
    // wide and 84 - 22 = 62 high.
    const QRectF box = price_chart_box(220, 84);
    EXPECT_EQ(box, QRectF(10, 10, 200, 62));
    // Closes are spread evenly over the width. The highest lies on the top edge (y 10) and the
    // lowest on the bottom (y 72), so 11.0, halfway between them, lands at 41.
    const std::vector<QPointF> points = price_chart_points({10.0, 12.0, 11.0}, box);
    const std::vector<QPointF> expected = {{10, 72}, {110, 10}, {210, 41}};
    EXPECT_EQ(points, expected);
}

TEST(PriceChart, AFlatSeriesLiesOnTheBottomAndOneCloseDrawsNothing) {
    const QRectF box = price_chart_box(120, 84);
    // A flat series has a range of zero, so scaling by it would divide by zero; the expected
    // result is the bottom edge.
    for (const QPointF& point : price_chart_points({5.0, 5.0, 5.0}, box)) EXPECT_EQ(point.y(), box.bottom());
    EXPECT_TRUE(price_chart_points({5.0}, box).empty());
    EXPECT_TRUE(price_chart_points({}, box).empty());
    // A widget smaller than its margins still gets a box of 1x1 instead of a negative size.
    EXPECT_EQ(price_chart_box(4, 4), QRectF(10, 10, 1, 1));
}

TEST(PriceChart, CaptionGivesFirstAndLastCloseAndTheChange) {
    // The change is relative to the first close: 7.22 / 180.10 gives +4.01%. A change that rounds
    // to zero carries no sign, as with 99.999 after 100. A first close of zero has no percentage
    // and shows a dash, and a single close gives no caption.
    const std::pair<std::vector<double>, QString> cases[] = {
        {{180.1, 187.32}, QStringLiteral("First close 180.10  \u2022  Last close 187.32  \u2022  +4.01%")},
        {{190.0, 179.9}, QStringLiteral("First close 190.00  \u2022  Last close 179.90  \u2022  -5.32%")},
        {{12.5, 13.0, 12.5}, QStringLiteral("First close 12.50  \u2022  Last close 12.50  \u2022  0.00%")},
        {{100.0, 99.999}, QStringLiteral("First close 100.00  \u2022  Last close 100.00  \u2022  0.00%")},
        {{1234.5, 2469.0}, QStringLiteral("First close 1,234.50  \u2022  Last close 2,469.00  \u2022  +100.00%")},
        {{0.0, 4.0}, QStringLiteral("First close 0.00  \u2022  Last close 4.00  \u2022  \u2014")},
        {{4.0}, QString()},
    };
    for (const auto& [values, caption] : cases)
        EXPECT_EQ(price_chart_caption(values), caption) << caption.toStdString();
}

TEST(PriceChart, ReadsTheClosesOfARowsSeries) {
    // Entries that are not JSON numbers are dropped, not converted: neither the string "11" nor
    // true becomes a close.
    EXPECT_EQ(closes_from_json(Json::parse(R"([10, 10.5, "11", null, true, 12.25])")),
              (std::vector<double>{10.0, 10.5, 12.25}));
    EXPECT_TRUE(closes_from_json(Json()).empty());
    EXPECT_TRUE(closes_from_json(Json::parse(R"({"c": 1})")).empty());
}

TEST(PriceChart, ColoursByTheDirectionOfTheSeries) {
    EXPECT_TRUE(PriceChartWidget({10.0, 11.0}).rising());
    // Only the first and last closes count, and equal ends count as rising despite the dip between
    // them.
    EXPECT_TRUE(PriceChartWidget({10.0, 9.0, 10.0}).rising());
    EXPECT_FALSE(PriceChartWidget({10.0, 9.99}).rising());
    EXPECT_EQ(PriceChartWidget({1.0, 2.0}).height(), PriceChartWidget::CHART_HEIGHT);
}

}  // namespace
}  // namespace corvane
