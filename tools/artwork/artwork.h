// Draws the product's artwork with QPainter: the square emblem (also the application icon at
// every size), the horizontal logo of the dashboard header and the stacked logo. Pure
// drawing; needs a QGuiApplication for fonts. GUI thread only.
#pragma once

#include <QImage>

namespace corvane::artwork {

// The emblem on a transparent square of `size` pixels.
QImage emblem(int size);
// Emblem and word mark side by side, transparent background.
QImage horizontal_logo();
// Emblem above the word mark, transparent background.
QImage stacked_logo();

}  // namespace corvane::artwork
