/*
 * Paints a score dial from two lists, one of arcs and one of texts, which pure functions work out
 * from the widget's size and values. The paint event draws them in list order, so later arcs cover
 * earlier ones. described_text reads the same text list, which keeps the published text equal to
 * the painted one.
 */
#include "corvane_pro/widgets/vorn_gauge.h"

#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>

#include "corvane_pro/theme/theme.h"

namespace corvane {

namespace {

QFont gauge_font(int point_size, QFont::Weight weight) {
    QFont font(QStringLiteral("Segoe UI"), point_size, weight);
    return font;
}

}  // namespace

// The side leaves 14 px left and right when width is the limit, and 10 px above and 32 below when
// height is. At 200 by 200 it is min(172, 158) = 158, centred at x 21. A very small size gives a
// side of zero or less, for which the paint event skips the arcs.
QRectF gauge_arc_box(QSizeF size) {
    const double side = std::min(size.width() - 28, size.height() - 42);
    return {(size.width() - side) / 2, 10, side, side};
}

// Spans are negative because the dial runs clockwise. For 80, blue spans -4160 * 55 / 100 = -2288,
// and green starts at 3520 - 2288 = 1232 and spans -1040; together -3328, or 208 of the 260
// degrees. The value is not clamped here; the widget's constructor does that.
std::vector<GaugeArc> gauge_arcs(int value) {
    std::vector<GaugeArc> arcs{{GAUGE_START_ANGLE, GAUGE_FULL_SPAN, QColor(0x17, 0x34, 0x4F), 15}};
    const int blue = std::min(value, GAUGE_BLUE_LIMIT);
    // Integer division truncates toward zero, as the spans require.
    if (blue > 0) arcs.push_back({GAUGE_START_ANGLE, GAUGE_FULL_SPAN * blue / 100, COLORS.color("blue"), 14});
    if (value > GAUGE_BLUE_LIMIT) {
        const int green_start = GAUGE_START_ANGLE + GAUGE_FULL_SPAN * GAUGE_BLUE_LIMIT / 100;
        arcs.push_back({green_start, GAUGE_FULL_SPAN * (value - GAUGE_BLUE_LIMIT) / 100, COLORS.color("green"), 14});
    }
    return arcs;
}

// The boxes hang at fixed offsets from the dial's centre, so they do not scale with it. The order
// of value, label and trend is also the line order of described_text.
std::vector<GaugeText> gauge_texts(QSizeF size, int value, const QString& label, const QString& trend,
                                   const QString& suffix, const GaugeLook& look) {
    const double cy = gauge_arc_box(size).center().y();
    const double width = size.width();
    return {
        {QRectF(0, cy - 29, width, 50), QString::number(value) + suffix, COLORS.color("text"),
         gauge_font(30, QFont::Bold)},
        {QRectF(0, cy + 37, width, 28), label, look.label_color.isValid() ? look.label_color : COLORS.color("green"),
         gauge_font(13, QFont::Bold)},
        {QRectF(0, cy + 65, width, 24),
         (look.trend_mark.isEmpty() ? QStringLiteral("\u25B2 ") : look.trend_mark) + trend, COLORS.color("muted"),
         gauge_font(10, QFont::Normal)},
    };
}

VornGauge::VornGauge(int value, const QString& label, const QString& trend, const QString& suffix, QWidget* parent)
    : QWidget(parent), m_value(std::clamp(value, 0, 100)), m_label(label), m_trend(trend), m_suffix(suffix) {
    setMinimumSize(150, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VornGauge::set_look(const GaugeLook& look) {
    m_look = look;
    update();
}

QString VornGauge::described_text() const {
    QStringList lines;
    for (const GaugeText& text : gauge_texts(size(), m_value, m_label, m_trend, m_suffix, m_look)) lines << text.text;
    return lines.join(QLatin1Char('\n'));
}

void VornGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = gauge_arc_box(size());
    if (box.width() > 0) {
        for (const GaugeArc& arc : gauge_arcs(m_value)) {
            QPen pen(arc.color, arc.width, Qt::SolidLine, Qt::RoundCap);
            // A cosmetic pen keeps its width in pixels even if the painter is scaled.
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.drawArc(box, arc.start, arc.span);
        }
    }
    for (const GaugeText& text : gauge_texts(size(), m_value, m_label, m_trend, m_suffix, m_look)) {
        painter.setPen(text.color);
        painter.setFont(text.font);
        painter.drawText(text.box, Qt::AlignHCenter | Qt::AlignVCenter, text.text);
    }
}

}  // namespace corvane
