// The results table's column header: sections the user can drag to reorder, a context menu
// of its own (the column chooser), and a sort arrow drawn by the window itself, pointing up
// for ascending (smallest first) and down for descending, whatever the platform style draws.
// The arrow's geometry is a pure function so tests can check it. GUI thread only.
#pragma once

#include <QHeaderView>
#include <QPolygon>
#include <QRect>

namespace corvane {

// The triangle of the sort arrow inside a section's rectangle: at the right edge, vertically
// centred, its tip up for ascending and down for descending.
QPolygon sort_arrow_points(const QRect& section, Qt::SortOrder order);

class ResultsHeaderView final : public QHeaderView {
    Q_OBJECT
public:
    explicit ResultsHeaderView(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical_index) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
};

}  // namespace corvane
