#include "corvane_pro/dialogs/results_header_view.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace corvane {

namespace {

constexpr int ARROW_HALF_WIDTH = 4;
constexpr int ARROW_HEIGHT = 5;
constexpr int ARROW_MARGIN = 6;  // from the section's right edge to the arrow's
const QColor ARROW_COLOR(0x8F, 0xCB, 0xFF);

}  // namespace

QPolygon sort_arrow_points(const QRect& section, Qt::SortOrder order) {
    const int right = section.right() - ARROW_MARGIN;
    const int left = right - 2 * ARROW_HALF_WIDTH;
    const int middle = left + ARROW_HALF_WIDTH;
    const int top = section.center().y() - ARROW_HEIGHT / 2;
    const int bottom = top + ARROW_HEIGHT;
    if (order == Qt::AscendingOrder) return QPolygon({QPoint(middle, top), QPoint(right, bottom), QPoint(left, bottom)});
    return QPolygon({QPoint(left, top), QPoint(right, top), QPoint(middle, bottom)});
}

ResultsHeaderView::ResultsHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("resultsHeader"));
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void ResultsHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logical_index) const {
    QHeaderView::initStyleOptionForIndex(option, logical_index);
    // The style's own arrow is left out (styles disagree on which way "ascending" points);
    // paintSection draws ours. The room for it stays, as the style measured it.
    option->sortIndicator = QStyleOptionHeader::None;
}

void ResultsHeaderView::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
    // The style may leave the painter clipped or translated; the arrow draws on a clean state.
    painter->save();
    QHeaderView::paintSection(painter, rect, logical_index);
    painter->restore();
    if (!isSortIndicatorShown() || logical_index != sortIndicatorSection()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ARROW_COLOR);
    painter->drawPolygon(sort_arrow_points(rect, sortIndicatorOrder()));
    painter->restore();
}

}  // namespace corvane
