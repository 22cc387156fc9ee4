// A compact closing-price line for the symbol review: the recent closes as one line over a
// dashed baseline, green when the series ends at or above its start and red when below, with
// the first and last close marked. Geometry lives in pure functions that tests check; the paint
// event only draws what they return. GUI thread only.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The plot area inside a widget of the given size: 10 px of room left and right for the end
// markers, 10 px above, 12 px below.
QRectF price_chart_box(double width, double height);

// One point per value across the box, oldest at the left; the lowest value on the bottom edge
// and the highest on the top (a flat series lies on the bottom edge). Fewer than two values
// give no points.
std::vector<QPointF> price_chart_points(const std::vector<double>& values, const QRectF& box);

// The closes of a row's "price_series": the finite numbers of a list, in order; anything else
// is skipped, and a value that is not a list gives none.
std::vector<double> closes_from_json(const Json& series);

// Change from the first to the last value in per cent; nothing without two values or when the
// first is not above zero.
std::optional<double> price_change_percent(const std::vector<double>& values);

// "First close 12.34  •  Last close 13.10  •  +6.16%": empty without two values; the change
// reads "—" when it cannot be computed.
QString price_chart_caption(const std::vector<double>& values);

class PriceChartWidget final : public QWidget {
    Q_OBJECT
public:
    // The height it asks for, and the least it gives way to when its window is short.
    static constexpr int CHART_HEIGHT = 84;
    static constexpr int MIN_CHART_HEIGHT = 48;

    explicit PriceChartWidget(std::vector<double> values, QWidget* parent = nullptr);

    const std::vector<double>& values() const { return m_values; }
    bool rising() const;  // last close at or above the first

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> m_values;
};

}  // namespace corvane
