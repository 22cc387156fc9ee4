// Pieces both dashboards are built from: the scrolling page every dashboard is laid out on and
// the plain label that shows data as it is. GUI thread only.
#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace corvane {

// Turns `screen` into a dashboard page ("appRoot"): a frameless scroll area
// ("dashboardScroll", no horizontal scroll bar) around a canvas ("dashboardCanvas", at least
// 1040 px wide). Returns the canvas's layout for the sections, in order.
QVBoxLayout* dashboard_page(QWidget* screen);

// A label with the given object name (none when empty) that never reads its text as markup.
QLabel* plain_label(const QString& text, const QString& object_name, QWidget* parent, bool wrap = false);

}  // namespace corvane
