// The scrolling page every dashboard is laid out on. GUI thread only.
#pragma once

class QVBoxLayout;
class QWidget;

namespace corvane {

// Turns `screen` into a dashboard page ("appRoot"): a frameless scroll area
// ("dashboardScroll", no horizontal scroll bar) around a canvas ("dashboardCanvas", at least
// 1040 px wide). Returns the canvas's layout for the sections, in order.
QVBoxLayout* dashboard_page(QWidget* screen);

}  // namespace corvane
