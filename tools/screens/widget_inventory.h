// The list of visible widgets of a rendered scene, and whether each one's text fits: a label
// or button whose text needs more room than it has, an elided item, or a widget cut off by
// an ancestor's visible area (or the screen) in a direction that cannot scroll is marked.
// GUI thread only.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace corvane::screens {

struct InventoryEntry {
    QString class_name;
    QString object_name;
    QString text;
    QString tooltip;
    QRect geometry;  // in the picture's coordinates
    bool fits = true;
    QString problem;            // why it does not fit; empty when it does
    bool scrolled_out = false;  // entirely outside its scroll area's view (not on the picture)
};

// Every visible widget of `window` (a top-level), with geometry relative to `origin` (the
// global position of the picture's top-left corner). `screen` is the available area the
// window is shown on, in global coordinates.
std::vector<InventoryEntry> inventory(QWidget& window, const QPoint& origin, const QRect& screen);

}  // namespace corvane::screens
