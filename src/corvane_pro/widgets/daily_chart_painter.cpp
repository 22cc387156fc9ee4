/*
 * Draws a daily chart of prices and volumes from geometry that the frame has already worked out;
 * all prices, volumes and session indexes become pixels through it. The entry point fills the
 * background and then lays the layers over each other, from the grid up to the crosshair and the
 * readout. Nothing is kept between calls. The layers share one painter and most leave their font
 * and pen behind, so each sets what it needs before drawing.
 */
#include "corvane_pro/widgets/daily_chart_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "corvane_pro/theme/theme.h"

namespace corvane {

namespace {

constexpr double AXIS_FONT_PX = 11.0;
constexpr double READOUT_FONT_PX = 12.0;

QColor with_alpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// `color` seen at `alpha` over `under`, as an opaque colour: translucent fills of many small
// rectangles cost the raster engine far more than opaque ones.
QColor blended(const QColor& color, const QColor& under, int alpha) {
    // Weighted mean in whole numbers: 255 gives the top colour, 0 the bottom one. With top 200,
    // bottom 20 and alpha 120 it is (24000 + 2700) / 255, cut to 104.
    const auto mix = [alpha](int top, int bottom) { return (top * alpha + bottom * (255 - alpha)) / 255; };
    return QColor(mix(color.red(), under.red()), mix(color.green(), under.green()), mix(color.blue(), under.blue()));
}

// Looked up once per paint, so the loop over the sessions fetches no colours by name.
struct Palette {
    QColor surface = COLORS.color("surface");
    QColor grid = blended(COLORS.color("border"), COLORS.color("surface"), 110);
    QColor frame = COLORS.color("border");
    QColor text = COLORS.color("text");
    QColor muted = COLORS.color("muted");
    QColor up = COLORS.color("green");
    QColor down = COLORS.color("red");
    QColor cross = with_alpha(COLORS.color("muted"), 170);
    QColor tag = COLORS.color("surface_soft");
};

QFont sized_font(const QFont& base, double pixels, bool bold = false) {
    QFont font = base;
    // A pixel size replaces the base font's own size, so labels keep pace with the pixel offsets
    // used around them; any fraction is cut off.
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

// Compares a session with its own open, and an unchanged session counts as rising. The last-price
// line uses a different test, against the previous close.
bool rising(const ChartSession& session) { return session.close >= session.open; }

QString price_label(double value, int decimals) { return QString::number(value, 'f', decimals); }

// A filled tag with its text on the price axis, centred on `y`.
void axis_tag(QPainter& painter, const ChartFrame& frame, double y, const QString& text, const QColor& fill,
              const QColor& ink) {
    // Measures with the painter's current font, so the caller must set the font first. The box
    // starts 2 pixels right of the price pane and leaves 10 pixels of width around the text.
    const QFontMetricsF metrics(painter.font());
    const QRectF box(frame.price_pane.right() + 2, y - metrics.height() / 2 - 2, metrics.horizontalAdvance(text) + 10,
                     metrics.height() + 4);
    painter.fillRect(box, fill);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
}

void paint_grid_and_axes(QPainter& painter, QSizeF size, const ChartFrame& frame, const Palette& palette) {
    painter.setFont(sized_font(painter.font(), AXIS_FONT_PX));
    const QFontMetricsF metrics(painter.font());
    for (double tick : frame.price_ticks) {
        // Rounding and adding a half puts the line on the middle of a pixel row: 120.3 becomes
        // 120.5. A one-pixel line then fills one row, where a whole coordinate would smear over
        // two under antialiasing.
        const double y = std::round(frame.y_of_price(tick)) + 0.5;
        painter.setPen(palette.grid);
        painter.drawLine(QPointF(frame.price_pane.left(), y), QPointF(frame.price_pane.right(), y));
        painter.setPen(palette.muted);
        // The point given to drawText is the baseline, so the text is lowered by about half its
        // ascent to centre it on the line: with an ascent of 10, a line at 120.5 gives a baseline
        // of 124.5.
        painter.drawText(QPointF(frame.price_pane.right() + 7, y + metrics.ascent() / 2 - 1),
                         price_label(tick, frame.price_decimals));
    }
    // Only the last volume tick is drawn, as one line with one label; a tick of zero draws
    // nothing.
    if (!frame.volume_ticks.empty()) {
        const double top_tick = frame.volume_ticks.back();
        if (top_tick > 0.0) {
            const double y = std::round(frame.y_of_volume(top_tick)) + 0.5;
            painter.setPen(palette.grid);
            painter.drawLine(QPointF(frame.volume_pane.left(), y), QPointF(frame.volume_pane.right(), y));
            painter.setPen(palette.muted);
            painter.drawText(QPointF(frame.volume_pane.right() + 7, y + metrics.ascent() / 2 - 1),
                             QString::fromStdString(chart_volume_text(top_tick)));
        }
    }
    const double label_y = frame.volume_pane.bottom() + 4 + metrics.ascent();
    // Far enough left for the first date label to pass the overlap test.
    double last_label_right = -1e9;
    for (const DateTick& tick : frame.date_ticks) {
        const double x = std::round(frame.x_of(tick.index)) + 0.5;
        painter.setPen(palette.grid);
        painter.drawLine(QPointF(x, frame.price_pane.top()), QPointF(x, frame.price_pane.bottom()));
        painter.drawLine(QPointF(x, frame.volume_pane.top()), QPointF(x, frame.volume_pane.bottom()));
        const QString label = QString::fromStdString(tick.label);
        const double width = metrics.horizontalAdvance(label);
        // Centred on its line but kept inside the chart: a label 40 wide at 10.5 would start at
        // -9.5, and with the pane's left edge at 8 it starts at 8.
        const double left = std::clamp(x - width / 2, frame.price_pane.left(), size.width() - width - 2);
        // The vertical line is already drawn at this point, so only the text is dropped. If the
        // last label ended at 140, the next must start at 146 or later; this relies on the ticks
        // running from left to right.
        if (left < last_label_right + 6) continue;  // never two labels on each other
        painter.setPen(palette.muted);
        painter.drawText(QPointF(left, label_y), label);
        last_label_right = left + width;
    }
    painter.setPen(palette.frame);
    // The brush stays off for the layers that follow: drawPath in the averages layer would
    // otherwise fill the area under each curve.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.price_pane.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.drawRect(frame.volume_pane.adjusted(0.5, 0.5, -0.5, -0.5));
}

void paint_sessions(QPainter& painter, const DailyChart& chart, const ChartFrame& frame, bool candles,
                    const Palette& palette) {
    const double slot = frame.slot();
    // A body takes 70 percent of its slot in whole pixels and never vanishes: a slot of 9 gives 6,
    // a slot of 1.2 gives 1.
    const double body = std::max(1.0, std::floor(slot * 0.7));
    const QColor volume_up = blended(palette.up, palette.surface, 120);
    const QColor volume_down = blended(palette.down, palette.surface, 120);
    // The count is tested before last() is asked for, so an empty window draws nothing. The last
    // index is included, and the window must lie within the chart's sessions.
    for (std::size_t i = frame.window.first; frame.window.count > 0 && i <= frame.window.last(); ++i) {
        const ChartSession& s = chart.sessions[i];
        const double x = std::round(frame.x_of(i));
        const bool up = rising(s);
        const QColor& color = up ? palette.up : palette.down;
        const double volume_top = frame.y_of_volume(s.volume);
        // The volume bar hangs from its value down to the pane's bottom and takes its colour from
        // the price move of the same session.
        painter.fillRect(QRectF(x - body / 2, volume_top, body, frame.volume_pane.bottom() - volume_top),
                         up ? volume_up : volume_down);
        const double high = frame.y_of_price(s.high);
        const double low = frame.y_of_price(s.low);
        const double open = frame.y_of_price(s.open);
        const double close = frame.y_of_price(s.close);
        painter.setPen(QPen(color, 1));
        // The line from high to low comes first, so a candle's body covers its middle part.
        painter.drawLine(QPointF(x + 0.5, high), QPointF(x + 0.5, low));
        if (candles) {
            const double top = std::min(open, close);
            // The smaller y is the upper edge whichever of open and close is higher. The minimum
            // height of 1 keeps a session visible when it closed exactly at its open.
            painter.fillRect(QRectF(x - body / 2 + 0.5, top, body, std::max(1.0, std::fabs(close - open))), color);
        } else {
            // Bar style: a tick to the left marks the open and one to the right the close, each
            // half a body long but at least one pixel. A body of 6 gives ticks of 3.
            const double tick = std::max(1.0, std::floor(body / 2));
            painter.drawLine(QPointF(x + 0.5 - tick, open), QPointF(x + 0.5, open));
            painter.drawLine(QPointF(x + 0.5, close), QPointF(x + 0.5 + tick, close));
        }
    }
}

void paint_averages(QPainter& painter, const DailyChart& chart, const ChartFrame& frame) {
    if (frame.window.count == 0) return;
    painter.save();
    // Keeps the curves, including the extra sessions at both ends and values beyond the price
    // range, out of the axis and the volume pane. The restore at the end lifts the clip and the
    // antialiasing for later layers.
    painter.setClipRect(frame.price_pane);
    painter.setRenderHint(QPainter::Antialiasing);
    // One session either side, so the line runs to the pane's edges.
    const std::size_t first = frame.window.first > 0 ? frame.window.first - 1 : 0;
    // Stops at the chart's final session: a window of 20 to 59 among 200 sessions is drawn from 19
    // to 60, while one that ends at 199 stays at 199.
    const std::size_t last = std::min(frame.window.last() + 1, chart.sessions.size() - 1);
    for (std::size_t place = 0; place < chart.averages.size(); ++place) {
        const MovingAverage& average = chart.averages[place];
        QPainterPath path;
        bool open = false;
        for (std::size_t i = first; i <= last; ++i) {
            // A session without a value ends the current stretch, and the next value starts a new
            // one, so the curve shows a gap instead of a straight bridge. The values are indexed
            // like the sessions and must be as many.
            if (!average.values[i]) {
                open = false;
                continue;
            }
            const QPointF point(frame.x_of(i), frame.y_of_price(*average.values[i]));
            if (open)
                path.lineTo(point);
            else
                path.moveTo(point);
            open = true;
        }
        painter.setPen(QPen(average_color(place), 1.6));
        painter.drawPath(path);
    }
    painter.restore();
}

void paint_levels(QPainter& painter, const DailyChart& chart, const ChartFrame& frame, const Palette& palette) {
    painter.setFont(sized_font(painter.font(), AXIS_FONT_PX, true));
    const QFontMetricsF metrics(painter.font());
    for (const ChartLevel& level : chart.levels) {
        // A level outside the visible price range is left out, not pinned to the edge where it
        // would show a wrong price.
        if (level.price < frame.price_low || level.price > frame.price_high) continue;
        const double y = std::round(frame.y_of_price(level.price)) + 0.5;
        const QColor color = level.kind == ChartLevel::Kind::Breakout ? COLORS.color("amber") : palette.text;
        painter.setPen(QPen(with_alpha(color, 190), 1, Qt::DashLine));
        painter.drawLine(QPointF(frame.price_pane.left(), y), QPointF(frame.price_pane.right(), y));
        const QString label = QString::fromStdString(level.label);
        const double below = y - frame.price_pane.top() < metrics.height() + 4 ? metrics.height() + 2 : -4;
        const QPointF at(frame.price_pane.left() + 6, y + below - (below > 0 ? metrics.descent() : 0));
        // A patch in the background colour keeps the candles and the dashed line from running
        // through the text.
        painter.fillRect(QRectF(at.x() - 3, at.y() - metrics.ascent() - 1, metrics.horizontalAdvance(label) + 6,
                                metrics.height() + 1),
                         palette.surface);
        painter.setPen(color);
        painter.drawText(at, label);
    }
}

void paint_last_price(QPainter& painter, const DailyChart& chart, const ChartFrame& frame, const Palette& palette) {
    if (chart.sessions.empty()) return;
    // This is the chart's latest session, not the last one in the window, so the line stays in
    // place while older sessions are on view, as long as its price is in range.
    const ChartSession& last = chart.sessions.back();
    if (last.close < frame.price_low || last.close > frame.price_high) return;
    // Coloured against the previous close: an open of 105 and a close of 103 after a close of 100
    // gives a rising line beside a falling candle. A lone session counts as rising.
    const bool up = chart.sessions.size() < 2 || last.close >= chart.sessions[chart.sessions.size() - 2].close;
    const QColor color = up ? palette.up : palette.down;
    const double y = std::round(frame.y_of_price(last.close)) + 0.5;
    painter.setPen(QPen(with_alpha(color, 150), 1, Qt::DotLine));
    painter.drawLine(QPointF(frame.price_pane.left(), y), QPointF(frame.price_pane.right(), y));
    painter.setFont(sized_font(painter.font(), AXIS_FONT_PX, true));
    axis_tag(painter, frame, y, QString::fromStdString(chart_price_text(last.close)), color,
             COLORS.color("background"));
}

void paint_crosshair(QPainter& painter, const DailyChart& chart, const ChartFrame& frame, const ChartPaintState& state,
                     const Palette& palette) {
    // The index may be left over from a longer chart, so it is checked against the sessions before
    // use.
    if (!state.crosshair || *state.crosshair >= chart.sessions.size()) return;
    const std::size_t index = *state.crosshair;
    const double x = std::round(frame.x_of(index)) + 0.5;
    // Without a pointer height the horizontal line rests on the session's close. Either way it is
    // held between the top of the price pane and the bottom of the volume pane.
    double y = state.crosshair_y.value_or(frame.y_of_price(chart.sessions[index].close));
    y = std::clamp(y, frame.price_pane.top(), frame.volume_pane.bottom());
    painter.setPen(QPen(palette.cross, 1, Qt::DashLine));
    painter.drawLine(QPointF(x, frame.price_pane.top()), QPointF(x, frame.volume_pane.bottom()));
    painter.setFont(sized_font(painter.font(), AXIS_FONT_PX, true));
    // Below the price pane a height stands for no price, so only the vertical line and the date
    // remain. The tag shows the price at the pointer's height, not the session's close, with at
    // least two decimals even where the axis has none.
    if (y <= frame.price_pane.bottom()) {
        painter.drawLine(QPointF(frame.price_pane.left(), y), QPointF(frame.price_pane.right(), y));
        axis_tag(painter, frame, y, price_label(frame.price_at(y), std::max(2, frame.price_decimals)), palette.tag,
                 palette.text);
    }
    const QString date = QString::fromStdString(chart.sessions[index].date);
    const QFontMetricsF metrics(painter.font());
    const double width = metrics.horizontalAdvance(date) + 10;
    // Kept within the price pane's width, so the date stays whole at the first and last sessions.
    // Its filled box covers the axis dates beneath it.
    const QRectF box(std::clamp(x - width / 2, frame.price_pane.left(), frame.price_pane.right() - width),
                     frame.volume_pane.bottom() + 2, width, metrics.height() + 4);
    painter.fillRect(box, palette.tag);
    painter.setPen(palette.text);
    painter.drawText(box, Qt::AlignCenter, date);
}

void paint_readout(QPainter& painter, const DailyChart& chart, const ChartFrame& frame, const ChartPaintState& state,
                   const Palette& palette) {
    painter.setFont(sized_font(painter.font(), READOUT_FONT_PX, true));
    const QFontMetricsF metrics(painter.font());
    const double baseline = frame.price_pane.top() - 6;
    painter.setPen(palette.text);
    painter.drawText(QPointF(frame.price_pane.left(), baseline), state.readout);
    // The averages' legend at the right end of the same line: all of it when it has room, else
    // none (a partial legend would leave a line unexplained).
    const double readout_end = frame.price_pane.left() + metrics.horizontalAdvance(state.readout) + 16;
    std::vector<std::pair<QString, std::size_t>> legend;
    double needed = 0.0;
    for (std::size_t place = 0; place < chart.averages.size(); ++place) {
        // An average without values has no curve and gets no entry. The others keep their original
        // place, which ties each name to the colour of its curve.
        if (!chart.averages[place].has_values()) continue;
        legend.emplace_back(QStringLiteral("SMA %1").arg(chart.averages[place].period), place);
        needed += metrics.horizontalAdvance(legend.back().first) + 14;
    }
    // Each entry counted a gap of 14 after it, so the last gap is given back and the legend ends
    // at the pane's edge. Two names 45 wide need 118; with the edge at 800 they start at 696 and
    // 755 and end at 800.
    double x = frame.price_pane.right() - needed + 14;
    if (x < readout_end) return;
    for (const auto& [label, place] : legend) {
        painter.setPen(average_color(place));
        painter.drawText(QPointF(x, baseline), label);
        x += metrics.horizontalAdvance(label) + 14;
    }
}

}  // namespace

// The curves and the legend both take their colours from here, so they agree. From the third place
// on, all averages share one colour.
QColor average_color(std::size_t place) {
    switch (place) {
        case 0:
            return COLORS.color("blue");
        case 1:
            return COLORS.color("amber");
        default:
            return COLORS.color("purple");
    }
}

void paint_daily_chart(QPainter& painter, QSizeF size, const DailyChart& chart, const ChartFrame& frame,
                       const ChartPaintState& state) {
    const Palette palette;
    // The fill covers the whole area first, so nothing from an earlier paint shows through.
    painter.fillRect(QRectF(QPointF(0, 0), size), palette.surface);
    paint_grid_and_axes(painter, size, frame, palette);
    paint_sessions(painter, chart, frame, state.candles, palette);
    paint_averages(painter, chart, frame);
    // Levels must follow the sessions and averages, because their label patches are meant to cover
    // what lies below.
    if (state.levels) paint_levels(painter, chart, frame, palette);
    paint_last_price(painter, chart, frame, palette);
    paint_crosshair(painter, chart, frame, state, palette);
    paint_readout(painter, chart, frame, state, palette);
}

}  // namespace corvane
