#include "corvane_pro/widgets/fitted_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace corvane {

namespace {

int pixel_size_of(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return QFontMetrics(font).height();
}

int text_width(QFont font, int pixel_size, const QString& text) {
    font.setPixelSize(pixel_size);
    return QFontMetrics(font).horizontalAdvance(text);
}

}  // namespace

int fitted_pixel_size(const QFont& font, const QString& text, int width, int floor_px) {
    int size = std::max(pixel_size_of(font), floor_px);
    while (size > floor_px && text_width(font, size, text) > width) --size;
    return size;
}

FittedLabel::FittedLabel(const QString& text, int floor_px, QWidget* parent)
    : QLabel(text, parent), m_floor_px(floor_px) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

int FittedLabel::drawn_pixel_size() const { return _drawn_font().pixelSize(); }

QFont FittedLabel::_drawn_font() const {
    QFont drawn = font();
    drawn.setPixelSize(fitted_pixel_size(font(), text(), contentsRect().width() - 2 * margin(), m_floor_px));
    return drawn;
}

QSize FittedLabel::minimumSizeHint() const {
    const QSize natural = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    const int narrowest = text_width(font(), std::min(m_floor_px, pixel_size_of(font())), text()) + margins.left() +
                          margins.right() + 2 * margin();
    return {std::min(natural.width(), narrowest), natural.height()};
}

void FittedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(_drawn_font());
    const QRect box = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    style()->drawItemText(&painter, box, static_cast<int>(alignment()), palette(), isEnabled(), text(),
                          foregroundRole());
}

}  // namespace corvane
