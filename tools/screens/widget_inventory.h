// The list of visible widgets of a rendered scene, and whether each one's text fits: a label
// or button whose text needs more room than it has, an elided item, or a widget cut off by
// an ancestor's visible area (or the screen) in a direction that cannot scroll is marked.
// Tables and list views list their visible cells (header captions as row -1), and a widget
// that paints its own texts lists them when it publishes a "describedText" property (one
// text per line), so a check can read every text the picture shows. GUI thread only.
#pragma once

#include <QAbstractItemView>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace corvane::screens {

// One cell of a table or list view that shows on the picture, wholly or in part.
struct CellEntry {
    int row = 0;  // -1 for a header caption
    int column = 0;
    QString text;
    bool fits = true;
    QString problem;

    bool operator==(const CellEntry&) const = default;
};

// The name of the property a self-painting widget publishes its texts in.
inline constexpr const char* DESCRIBED_TEXT_PROPERTY = "describedText";

struct InventoryEntry {
    QString class_name;
    QString object_name;
    QString text;
    QString tooltip;
    QRect geometry;  // in the picture's coordinates
    bool fits = true;
    QString problem;                       // why it does not fit; empty when it does
    bool scrolled_out = false;             // entirely outside its scroll area's view (not on the picture)
    std::vector<CellEntry> cells;          // item views: the cells in view
    std::vector<int> columns_out_of_view;  // tables: columns not wholly in view (scrolled sideways)
    QString described_text;                // what a self-painting widget draws
};

// The cells of `view` in its viewport, each with whether its text fits, and the header
// captions of a table.
std::vector<CellEntry> visible_cells(QAbstractItemView& view);
// The columns of a table that are not wholly inside its viewport.
std::vector<int> columns_out_of_view(QAbstractItemView& view);

// Every visible widget of `window` (a top-level), with geometry relative to `origin` (the
// global position of the picture's top-left corner). `screen` is the available area the
// window is shown on, in global coordinates.
std::vector<InventoryEntry> inventory(QWidget& window, const QPoint& origin, const QRect& screen);

}  // namespace corvane::screens
