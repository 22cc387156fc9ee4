// Draws a daily chart's frame with a QPainter: grid, candles or bars, volume, averages,
// levels, axes, the last-price marker, the crosshair and the readout line. Shared by the chart
// widget and its benchmark. GUI thread (or any thread painting on a QImage).
#pragma once

#include <QPainter>
#include <QString>
#include <optional>

#include "corvane_pro/services/daily_chart.h"
#include "corvane_pro/services/daily_chart_view.h"

namespace corvane {

struct ChartPaintState {
    bool candles = true;
    bool levels = true;
    std::optional<std::size_t> crosshair;
    std::optional<double> crosshair_y;  // the pointer's height; else the session's close
    QString readout;
};

// The colour of each average's line, by its place in the chart's list (20, 50, 200).
QColor average_color(std::size_t place);

void paint_daily_chart(QPainter& painter, QSizeF size, const DailyChart& chart, const ChartFrame& frame,
                       const ChartPaintState& state);

}  // namespace corvane
