/*
 * Turns a list of closes into a caption and a painted line. closes_from_json filters the raw data,
 * price_chart_box and price_chart_points map the values to pixels, and the paint event calls both
 * again with the current size, so a resize needs no cached geometry renewed. The caption takes its
 * figures from the same first and last values that rising() compares for the colour.
 */
#include "corvane_pro/widgets/price_chart_widget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

constexpr double SIDE_ROOM = 10.0;
constexpr double TOP_ROOM = 10.0;
constexpr double BOTTOM_ROOM = 12.0;
constexpr double MARKER_RADIUS = 3.5;

QString close_text(double value) { return QString::fromStdString(format_fixed(value, 2, true)); }

}  // namespace

QRectF price_chart_box(double width, double height) {
    // At least 1 px each way, so a tiny widget never gets a box of negative size. A widget of 200
    // x 84 gives a box 180 wide and 62 high, with its bottom at y 72.
    return {SIDE_ROOM, TOP_ROOM, std::max(1.0, width - 2 * SIDE_ROOM), std::max(1.0, height - TOP_ROOM - BOTTOM_ROOM)};
}

// Expects finite values, as closes_from_json delivers them: a NaN has no order, so the minimum and
// maximum would mean nothing.
std::vector<QPointF> price_chart_points(const std::vector<double>& values, const QRectF& box) {
    std::vector<QPointF> points;
    if (values.size() < 2) return points;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // A flat series would divide by zero; with 1.0 each value comes out as 0, the bottom edge.
    const double span = *high - *low == 0.0 ? 1.0 : *high - *low;
    const double last = static_cast<double>(values.size() - 1);
    points.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // In a box with left 10, width 180, bottom 72 and height 62, the values 10, 12, 11 land at
        // (10, 72), (100, 10) and (190, 41). y is subtracted from the bottom because Qt's y axis
        // points down.
        const double x = box.left() + box.width() * static_cast<double>(i) / last;
        const double y = box.bottom() - ((values[i] - *low) / span) * box.height();
        points.emplace_back(x, y);
    }
    return points;
}

std::vector<double> closes_from_json(const Json& series) {
    std::vector<double> closes;
    if (!series.is_array()) return closes;
    for (const Json& value : series) {
        if (!value.is_number()) continue;
        const double close = value.get<double>();
        // A skipped value leaves no gap: later closes move up, since points are spaced by index.
        if (std::isfinite(close)) closes.push_back(close);
    }
    return closes;
}

std::optional<double> price_change_percent(const std::vector<double>& values) {
    // Written as a negated comparison so that a NaN first value is refused too.
    if (values.size() < 2 || !(values.front() > 0.0) || !std::isfinite(values.back())) return std::nullopt;
    return (values.back() / values.front() - 1.0) * 100.0;
}

QString price_chart_caption(const std::vector<double>& values) {
    if (values.size() < 2) return {};
    const std::optional<double> change = price_change_percent(values);
    QString change_text = QStringLiteral("\u2014");
    if (change) {
        // Rounded before the sign is chosen, so a change of 0.003 reads "0.00%" without a plus.
        // One of -0.003 rounds to negative zero, which equals 0.0 and is replaced by it to avoid
        // "-0.00%".
        const double shown = round_to(*change, 2);
        change_text = (shown > 0.0 ? QStringLiteral("+") : QString()) +
                      QString::fromStdString(format_fixed(shown == 0.0 ? 0.0 : shown, 2)) + QStringLiteral("%");
    }
    return QStringLiteral("First close %1  \u2022  Last close %2  \u2022  %3")
        .arg(close_text(values.front()), close_text(values.back()), change_text);
}

PriceChartWidget::PriceChartWidget(std::vector<double> values, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)) {
    setObjectName(QStringLiteral("priceChart"));
    setMinimumHeight(MIN_CHART_HEIGHT);
    setMaximumHeight(CHART_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    resize(width(), CHART_HEIGHT);
}

QSize PriceChartWidget::sizeHint() const { return {QWidget::sizeHint().width(), CHART_HEIGHT}; }

bool PriceChartWidget::rising() const { return m_values.size() < 2 || m_values.back() >= m_values.front(); }

void PriceChartWidget::paintEvent(QPaintEvent*) {
    const QRectF box = price_chart_box(width(), height());
    const std::vector<QPointF> points = price_chart_points(m_values, box);
    if (points.empty()) return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen baseline(QColor(0x15, 0x32, 0x4A), 1, Qt::DashLine);
    painter.setPen(baseline);
    painter.drawLine(box.bottomLeft(), box.bottomRight());

    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    QColor line = COLORS.color(rising() ? "green" : "red");

    // A faint wash under the line, fading towards the baseline.
    QPainterPath area = path;
    // Closes a copy of the line down to the baseline and back; the original path stays open, so
    // the strokes below do not outline the area.
    area.lineTo(points.back().x(), box.bottom());
    area.lineTo(points.front().x(), box.bottom());
    area.closeSubpath();
    QLinearGradient wash(0, box.top(), 0, box.bottom());
    QColor top = line;
    top.setAlpha(46);
    QColor bottom = line;
    bottom.setAlpha(0);
    wash.setColorAt(0, top);
    wash.setColorAt(1, bottom);
    painter.fillPath(area, wash);
    QColor glow = line;
    glow.setAlpha(55);
    // The wide translucent stroke goes first, so that the thin solid one lies on top of it.
    painter.setPen(QPen(glow, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(line, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);

    // Without a pen the markers keep their exact radius of 3.5, well inside the 10 px side room.
    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    for (const QPointF& end : {points.front(), points.back()}) painter.drawEllipse(end, MARKER_RADIUS, MARKER_RADIUS);
}

}  // namespace corvane
