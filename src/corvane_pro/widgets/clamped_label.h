// A word-wrapped label that shows no more lines than its maximum height holds: a longer text
// ends its last line with "…" and the whole text becomes the tooltip, so nothing is cut off
// half-way through a line. GUI thread only.
#pragma once

#include <QLabel>

namespace corvane {

// `text` wrapped at `width` in `font`, cut after `max_lines` lines with "…" when it needs more.
QString clamped_text(const QString& text, const QFont& font, int width, int max_lines);

class ClampedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ClampedLabel(const QString& text, QWidget* parent = nullptr);

    const QString& full_text() const { return m_full_text; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _clamp();

    const QString m_full_text;
};

}  // namespace corvane
