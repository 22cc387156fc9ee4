/*
 * Shortens a label's text to the lines its maximum height allows. Each resize, font change or
 * style change leads to _clamp, which derives a line count from the height and lets clamped_text
 * cut the text at the current width. The cut starts from the stored full text rather than from
 * what is shown, so a label that grows wider gets its words back.
 */
#include "corvane_pro/widgets/clamped_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace corvane {

namespace {

// Where each line starts when `text` is wrapped at `width`.
std::vector<int> line_starts(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width settles how much text this line takes, and so where the next createLine
        // begins.
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

}  // namespace

QString clamped_text(const QString& text, const QFont& font, int width, int max_lines) {
    if (width <= 0 || max_lines <= 0) return text;
    const std::vector<int> starts = line_starts(text, font, width);
    if (static_cast<int>(starts.size()) <= max_lines) return text;
    // The shown lines as wrapped, then the rest of the text elided to one line.
    const int start = starts[static_cast<std::size_t>(max_lines - 1)];
    // With max_lines 3 the text before starts[2] stays untouched and everything from there on is
    // elided as one line; simplified() first turns line breaks and runs of spaces into single
    // spaces.
    return text.left(start) + QFontMetrics(font).elidedText(text.mid(start).simplified(), Qt::ElideRight, width);
}

ClampedLabel::ClampedLabel(const QString& text, QWidget* parent) : QLabel(text, parent), m_full_text(text) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void ClampedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _clamp();
}

void ClampedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) _clamp();
}

void ClampedLabel::_clamp() {
    const int line_height = std::max(1, QFontMetrics(font()).lineSpacing());
    // A maximum height of 50 with a line spacing of 16 gives 3 lines; a height below one line
    // still shows one.
    const int max_lines = std::max(1, maximumHeight() / line_height);
    const QString shown = clamped_text(m_full_text, font(), contentsRect().width(), max_lines);
    // Setting a text makes the label ask for a new layout, so an unchanged one is not set again.
    if (shown != text()) setText(shown);
    setToolTip(shown == m_full_text ? QString() : m_full_text);
}

}  // namespace corvane
