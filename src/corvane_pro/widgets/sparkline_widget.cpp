/*
 * Scales a series between its own lowest and highest value and draws it, so the line shows shape
 * and not size. The paint event takes its points from sparkline_points and the baseline from
 * sparkline_plot_box, which the points use as well, so the two stay aligned.
 */
#include "corvane_pro/widgets/sparkline_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

#include "corvane_pro/theme/theme.h"

namespace corvane {

QRectF sparkline_plot_box(QSizeF size) {
    // A size of 120 x 44 gives a box from (7, 8) to (113, 35); tiny sizes still leave 1 px each
    // way.
    return {7, 8, std::max(1.0, size.width() - 14), std::max(1.0, size.height() - 17)};
}

QPolygonF sparkline_points(const std::vector<double>& values, QSizeF size) {
    QPolygonF points;
    // A single value would make the divisor for x below zero.
    if (values.size() < 2) return points;
    const QRectF box = sparkline_plot_box(size);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double span = *high - *low == 0.0 ? 1.0 : *high - *low;
    const double last = static_cast<double>(values.size() - 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        points << QPointF(box.left() + box.width() * static_cast<double>(i) / last,
                          box.bottom() - ((values[i] - *low) / span) * box.height());
    return points;
}

SparklineWidget::SparklineWidget(std::vector<double> values, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)) {
    // Equal limits pin the height, which leaves 27 px for the plot.
    setMinimumHeight(44);
    setMaximumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SparklineWidget::paintEvent(QPaintEvent*) {
    const QPolygonF points = sparkline_points(m_values, size());
    if (points.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = sparkline_plot_box(size());
    painter.setPen(QPen(QColor(0x15, 0x32, 0x4A), 1, Qt::DashLine));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    QPainterPath path;
    // addPolygon does not close the path, so no line runs back from the last point to the first.
    path.addPolygon(points);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(57, 210, 85, 55), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
    painter.setPen(QPen(COLORS.color("green"), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
}

}  // namespace corvane
