// A trader's daily chart of one symbol: candles or OHLC bars over a volume pane on one
// session axis, SMA 20, 50 and 200, the scan's levels, price and date axes, a last-price
// marker and a crosshair with a readout. The wheel zooms around the pointer, dragging pans,
// the arrow keys (Home, End) move the crosshair, + and - zoom, a double click returns to the
// range. Where things go comes from the chart's
// frame (daily_chart_view); the paint event only draws it. GUI thread only.
#pragma once

#include <QPointF>
#include <QWidget>
#include <optional>

#include "corvane_pro/services/daily_chart.h"
#include "corvane_pro/services/daily_chart_view.h"

namespace corvane {

class DailyChartWidget final : public QWidget {
    Q_OBJECT
    // Widgets that paint their own texts publish them as "describedText", one per line, so the
    // screen renderer's widget list (and a test) can read what the picture shows.
    Q_PROPERTY(QString describedText READ described_text)
public:
    static constexpr int MIN_WIDTH = 360;
    static constexpr int MIN_HEIGHT = 200;

    explicit DailyChartWidget(QWidget* parent = nullptr);

    // A new chart shows `range`; the crosshair is cleared.
    void set_chart(DailyChart chart, ChartRange range = ChartRange::SixMonths);
    void set_range(ChartRange range);
    void set_candles(bool candles);
    void set_levels_shown(bool shown);
    void set_window(ChartWindow window);
    // The crosshair on a session (nothing: hidden); the readout follows it.
    void set_crosshair(std::optional<std::size_t> session);

    const DailyChart& chart() const { return m_chart; }
    ChartWindow window() const { return m_window; }
    bool candles() const { return m_candles; }
    bool levels_shown() const { return m_levels_shown; }
    std::optional<std::size_t> crosshair() const { return m_crosshair; }
    // The frame at the widget's current size.
    ChartFrame frame() const;
    // The readout line: the crosshair's session, else the last one.
    QString readout_text() const;
    // What the chart shows, in words (also its accessible description).
    QString description() const;
    // The description, then the texts it paints beside the candles: the readout, the averages'
    // names and the levels' labels.
    QString described_text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void window_changed(corvane::ChartWindow window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _changed();
    void _zoom(double factor, double anchor);
    void _move_crosshair_to(std::size_t session);

    DailyChart m_chart;
    ChartWindow m_window;
    ChartRange m_range = ChartRange::SixMonths;  // the last range chosen
    bool m_candles = true;
    bool m_levels_shown = true;
    std::optional<std::size_t> m_crosshair;
    std::optional<double> m_pointer_y;  // the crosshair's height when the pointer placed it
    std::optional<double> m_drag_x;
    ChartWindow m_drag_window;
};

}  // namespace corvane
