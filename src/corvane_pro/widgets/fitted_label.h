// A one-line label that keeps its full font size while the text fits and takes a smaller one,
// never below a floor, when its column is too narrow, so a big figure or a single long word
// is never cut. The floor decides the label's minimum width. GUI thread only.
#pragma once

#include <QLabel>

namespace corvane {

// The largest pixel size from `largest_px` down to `floor_px` at which `text` in `font` is at
// most `width` pixels wide; `floor_px` when even that is too wide.
int fitted_pixel_size(const QFont& font, const QString& text, int width, int largest_px, int floor_px);

class FittedLabel final : public QLabel {
    Q_OBJECT
public:
    // `style` is the label's inline style without a font size; the size goes from
    // `largest_px` down to `floor_px`.
    FittedLabel(const QString& text, const QString& style, int largest_px, int floor_px, QWidget* parent = nullptr);

    int pixel_size() const { return m_pixel_size; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _set_pixel_size(int pixel_size);

    const QString m_style;
    const int m_largest_px;
    const int m_floor_px;
    int m_pixel_size = 0;
};

}  // namespace corvane
