// A small line chart of a series: a dashed baseline, a soft glow and a thin green line, no
// fill. Fewer than two values draw nothing. The geometry lives in the pure functions below.
// GUI thread only.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace corvane {

// The area the series is drawn in: 7 px in from the sides, 8 from the top, 9 from the bottom.
QRectF sparkline_plot_box(QSizeF size);
// One point per value, spread across the plot box; a flat series lies on its bottom line.
// Empty for fewer than two values.
QPolygonF sparkline_points(const std::vector<double>& values, QSizeF size);

class SparklineWidget final : public QWidget {
    Q_OBJECT
public:
    explicit SparklineWidget(std::vector<double> values, QWidget* parent = nullptr);

    const std::vector<double>& values() const { return m_values; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const std::vector<double> m_values;
};

}  // namespace corvane
