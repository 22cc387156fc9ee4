// A one-line label that keeps its styled font size while the text fits and draws the text
// smaller, never below a floor, when its column is too narrow, so a big figure or a single long
// word is never cut. The floor decides the label's minimum width. GUI thread only.
#pragma once

#include <QLabel>

namespace corvane {

// The largest pixel size from `font`'s own down to `floor_px` at which `text` is at most
// `width` pixels wide; `floor_px` when even that is too wide.
int fitted_pixel_size(const QFont& font, const QString& text, int width, int floor_px);

class FittedLabel final : public QLabel {
    Q_OBJECT
public:
    FittedLabel(const QString& text, int floor_px, QWidget* parent = nullptr);

    // The pixel size the text is drawn at for the current width.
    int drawn_pixel_size() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont _drawn_font() const;

    const int m_floor_px;
};

}  // namespace corvane
