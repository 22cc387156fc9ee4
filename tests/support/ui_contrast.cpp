/*
 * Measures legibility from pixels: a widget's window is rendered, the widget's area is cut out,
 * its colours are counted, and the commonest is compared with each of the others by relative
 * luminance.
 */
#include "support/ui_contrast.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace corvane::test {

namespace {

double channel(double value) {
    const double c = value / 255.0;
    // Undoes the sRGB curve: 10/255 is about 0.039 and takes the linear branch, 11/255 about 0.043
    // the power branch.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

}  // namespace

double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter: white and black give 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double ink_contrast(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    // An area outside the image has no pixels and reports no contrast.
    if (counts.isEmpty()) return 1.0;
    QRgb background = counts.begin().key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts[background]) background = it.key();
    double best = 1.0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        best = std::max(best, contrast_ratio(QColor::fromRgb(background), QColor::fromRgb(it.key())));
    return best;
}

double drawn_contrast(QWidget* part, int inset) {
    QWidget* window = part->window();
    const QImage image = window->grab().toImage();
    const QRect area = QRect(part->mapTo(window, QPoint(0, 0)), part->size()).adjusted(inset, inset, -inset, -inset);
    return ink_contrast(image, area);
}

}  // namespace corvane::test
