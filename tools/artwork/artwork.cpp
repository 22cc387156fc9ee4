/*
 * Paints an emblem and a word mark in code and returns them as images on transparent backgrounds.
 * The public functions create a canvas and pass a painter to two shared helpers, one for the
 * emblem and one for the text. Positions and sizes are shares of the emblem's side or the word
 * mark's height, so one drawing serves small icons and large logos. The text helper also returns
 * the width it drew, which one logo uses to crop its canvas and the other to choose its text
 * height.
 */
#include "artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace corvane::artwork {

namespace {

const QColor NAVY_TOP(0x0C, 0x27, 0x3F);
const QColor NAVY_BOTTOM(0x03, 0x0A, 0x13);
const QColor RIM(0x23, 0x8D, 0xFF);
const QColor BLUE(0x2A, 0x9B, 0xFF);
const QColor GREEN(0x41, 0xD6, 0x6A);
const QColor WHITE(0xF5, 0xF8, 0xFC);
const QColor MUTED(0x9F, 0xB0, 0xC2);
const QColor TRACK(0x17, 0x34, 0x4F);

// Stroke widths scale with the emblem but stay legible on the smallest icons.
double stroke(double size, double share, double at_least) { return std::max(size * share, at_least); }

QImage transparent_image(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything is painted
    // on it.
    image.fill(Qt::transparent);
    return image;
}

// The emblem: a rounded navy tile, the open 260-degree score ring (blue, then green above 55)
// and a rising market line ending in a green point.
void paint_emblem(QPainter& painter, const QRectF& box) {
    const double s = box.width();
    painter.save();
    // Moves the origin to the box's corner, so everything below is measured from 0 to s. Only the
    // box's width is read, so the box has to be square. The restore at the end undoes the move for
    // whatever is painted next.
    painter.translate(box.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);

    // At 16 pixels 2% would be 0.32, so 0.5 is used; at 256 it is 5.12. The rim is centred on the
    // tile's edge, and this inset keeps its outer half inside the image.
    const double inset = stroke(s, 0.02, 0.5);
    const QRectF tile(inset, inset, s - 2 * inset, s - 2 * inset);
    QLinearGradient fill(0, 0, 0, s);
    fill.setColorAt(0, NAVY_TOP);
    fill.setColorAt(1, NAVY_BOTTOM);
    painter.setBrush(fill);
    QColor rim = RIM;
    rim.setAlpha(170);
    painter.setPen(QPen(rim, stroke(s, 0.018, 1.0)));
    painter.drawRoundedRect(tile, s * 0.22, s * 0.22);

    const double ring_width = stroke(s, 0.085, 1.6);
    const double radius = s * 0.31;
    const QRectF ring(s / 2 - radius, s * 0.53 - radius, 2 * radius, 2 * radius);
    auto arc = [&](const QColor& color, int start, int span) {
        QPen pen(color, ring_width, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(ring, start, span);
    };
    // Angles are in sixteenths of a degree, counted from three o'clock, and negative spans run
    // clockwise. The track starts at 220 degrees and spans 260. Blue covers 143 of them, which is
    // 55%, and ends at 1232 (77 degrees), where green takes over for 106.25. The last 10.75
    // degrees stay as bare track, which is why the track is painted first.
    arc(TRACK, 3520, -4160);
    arc(BLUE, 3520, -2288);
    arc(GREEN, 1232, -1700);

    QPainterPath line;
    line.moveTo(s * 0.33, s * 0.63);
    line.lineTo(s * 0.45, s * 0.50);
    line.lineTo(s * 0.54, s * 0.58);
    line.lineTo(s * 0.67, s * 0.41);
    QPen pen(WHITE, stroke(s, 0.07, 1.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // The brush is still NoBrush from the last arc. With a brush set, drawPath would also fill the
    // area enclosed by this open line.
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(GREEN);
    // The value is used as a radius, so the point is twice as wide: 2.6 pixels across on a
    // 16-pixel icon.
    const double dot = stroke(s, 0.055, 1.3);
    painter.drawEllipse(QPointF(s * 0.67, s * 0.41), dot, dot);
    painter.restore();
}

QFont word_font(double pixel_size, int weight, double spacing) {
    QFont font(QStringLiteral("Segoe UI"));
    // The size is cut to whole pixels, so text does not scale quite evenly: a tag line at height
    // 128 gets 19, not 19.2. Heights under about 6.7 would give the tag line size 0, which Qt does
    // not accept.
    font.setPixelSize(static_cast<int>(pixel_size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// "CORVANE PRO" with "PRO" in blue, and the tag line under it; returns the drawn width.
double paint_word_mark(QPainter& painter, QPointF origin, double height, bool centred, double area_width) {
    const QFont name_font = word_font(height * 0.46, QFont::Black, height * 0.035);
    const QFont tag_font = word_font(height * 0.15, QFont::DemiBold, height * 0.045);
    const QString name = QStringLiteral("CORVANE ");
    const QString pro = QStringLiteral("PRO");
    const QString tag = QStringLiteral("MARKET INTELLIGENCE");
    const QFontMetricsF name_metrics(name_font);
    const QFontMetricsF tag_metrics(tag_font);
    // The two words are measured apart because they are drawn as separate runs in different
    // colours; the trailing space in the first one makes the gap.
    const double name_width = name_metrics.horizontalAdvance(name) + name_metrics.horizontalAdvance(pro);
    const double tag_width = tag_metrics.horizontalAdvance(tag);
    const double width = std::max(name_width, tag_width);
    const double left = centred ? origin.x() + (area_width - width) / 2 : origin.x();

    const double baseline = origin.y() + height * 0.58;
    painter.setFont(name_font);
    painter.setPen(WHITE);
    painter.drawText(QPointF(left, baseline), name);
    painter.setPen(BLUE);
    painter.drawText(QPointF(left + name_metrics.horizontalAdvance(name), baseline), pro);

    painter.setFont(tag_font);
    painter.setPen(MUTED);
    // When centred, the tag line is centred by its own width, not by the wider of the two lines.
    // Otherwise it is shifted slightly right, and the returned width does not include that shift.
    const double tag_left = centred ? origin.x() + (area_width - tag_width) / 2 : left + height * 0.02;
    painter.drawText(QPointF(tag_left, baseline + height * 0.27), tag);
    return width;
}

}  // namespace

QImage emblem(int size) {
    QImage image = transparent_image(size, size);
    QPainter painter(&image);
    paint_emblem(painter, QRectF(0, 0, size, size));
    return image;
}

QImage horizontal_logo() {
    const int height = 200;
    // Drawn once on a wide canvas, then cut to the drawing so no blank margin is left.
    QImage canvas = transparent_image(1400, height);
    double right = 0;
    {
        // The painter lives in its own block so that it has finished before the canvas is copied.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint_emblem(painter, QRectF(0, 0, height, height));
        const double gap = height * 0.12;
        right = height + gap + paint_word_mark(painter, QPointF(height + gap, 0), height, false, 0);
    }
    // The 8 extra pixels make up for the fraction dropped by the cast and for the tag line's
    // shift, which is 200 * 0.02 = 4.
    return canvas.copy(0, 0, static_cast<int>(right) + 8, height);
}

QImage stacked_logo() {
    const int side = 512;
    QImage image = transparent_image(side, side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double mark = side * 0.58;
    paint_emblem(painter, QRectF((side - mark) / 2, side * 0.04, mark, mark));
    // The word mark's width depends on the machine's fonts: measured on a scratch image, then
    // drawn at the height that fills nine tenths of the width.
    QImage scratch = transparent_image(1, 1);
    QPainter measure(&scratch);
    const double trial = side * 0.25;
    const double width = paint_word_mark(measure, QPointF(0, 0), trial, false, 0);
    measure.end();
    // The trial height is 128 and the target width 460.8. A trial width of 600 gives 128 * 460.8 /
    // 600, about 98; a width of 400 would give 147 and is held at 128.
    const double height = std::min(trial, trial * side * 0.9 / width);
    // Half of the height saved is added on top, so a reduced word mark stays in the middle of the
    // space kept for it.
    paint_word_mark(painter, QPointF(0, side * 0.66 + (trial - height) / 2), height, true, side);
    return image;
}

}  // namespace corvane::artwork
