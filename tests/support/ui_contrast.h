// Widget-test helpers for legibility: the contrast between text and what it is drawn on,
// measured on a rendered picture. Test thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace corvane::test {

// The WCAG contrast ratio of two colours, from 1 (equal) to 21 (black on white).
double contrast_ratio(const QColor& a, const QColor& b);

// Within `area` of `image`: the most frequent colour is taken as the background and the
// colour that contrasts most with it as the ink of the text; returns their ratio.
double ink_contrast(const QImage& image, const QRect& area);

// The ink contrast of `part` as drawn inside its top-level window, `inset` pixels in from
// its edges (past a button's rounded corners and border, say).
double drawn_contrast(QWidget* part, int inset = 0);

}  // namespace corvane::test
