/*
 * Picks the font size of a one-line label from the room it has. Each resize measures the text at
 * falling pixel sizes and writes the result into the label's own style sheet, while
 * minimumSizeHint reports the width needed at the floor size so that layouts may squeeze the label
 * that far.
 */
#include "corvane_pro/widgets/fitted_label.h"

#include <QFontMetrics>
#include <algorithm>

namespace corvane {

namespace {

// The drawn width, bearings included, which can exceed the advance by a pixel or two.
int text_width(QFont font, int pixel_size, const QString& text) {
    font.setPixelSize(pixel_size);
    const QFontMetrics metrics(font);
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(QRect(), Qt::TextSingleLine, text).width());
}

}  // namespace

int fitted_pixel_size(const QFont& font, const QString& text, int width, int largest_px, int floor_px) {
    // Tries one pixel less at a time, so the first size that fits is the largest. A floor above
    // largest_px wins and is returned without measuring.
    int size = std::max(largest_px, floor_px);
    while (size > floor_px && text_width(font, size, text) > width) --size;
    return size;
}

FittedLabel::FittedLabel(const QString& text, const QString& style, int largest_px, int floor_px, QWidget* parent)
    : QLabel(text, parent), m_style(style), m_largest_px(largest_px), m_floor_px(std::min(floor_px, largest_px)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    _set_pixel_size(m_largest_px);
}

// The natural hint follows the current font size; passed on as it is, it would stop a layout from
// making the label narrow enough for a smaller size to be chosen.
QSize FittedLabel::minimumSizeHint() const {
    const QSize natural = QLabel::minimumSizeHint();
    const int chrome = contentsMargins().left() + contentsMargins().right() + 2 * margin();
    return {std::min(natural.width(), text_width(font(), m_floor_px, text()) + chrome), natural.height()};
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    const int room = contentsRect().width() - 2 * margin();
    _set_pixel_size(fitted_pixel_size(font(), text(), room, m_largest_px, m_floor_px));
}

void FittedLabel::_set_pixel_size(int pixel_size) {
    // A new style sheet can cause another layout pass and resize; stopping at an unchanged size
    // keeps that from going round in circles.
    if (pixel_size == m_pixel_size) return;
    m_pixel_size = pixel_size;
    // The size goes into the label's own sheet: the application sheet sizes every font.
    setStyleSheet(m_style + QStringLiteral(" font-size: %1px;").arg(pixel_size));
}

}  // namespace corvane
