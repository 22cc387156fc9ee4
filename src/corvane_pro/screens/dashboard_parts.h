// What both dashboards are built from: the scrolling page they are laid out on, and the
// header's market-data status line with the shipped sample's own look. GUI thread only.
#pragma once

#include <string_view>

#include "corvane_pro/screens/market_data_status.h"

class QLabel;
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

namespace corvane {

class AppHeader;
struct AppHeaderOptions;

// Turns `screen` into a dashboard page ("appRoot"): a frameless scroll area
// ("dashboardScroll", no horizontal scroll bar) around a canvas ("dashboardCanvas", at least
// 1040 px wide). Returns the canvas's layout for the sections, in order.
QVBoxLayout* dashboard_page(QWidget* screen);

// A frameless scroll area that scrolls only up and down, its content as wide as it is.
QScrollArea* vertical_scroll_area(const QString& object_name, QWidget* parent);

// The status line's text and tooltip for a header still to be built.
void set_market_data_status(AppHeaderOptions& options, const MarketDataStatus& status);
// Marks the built header's status line (property "sample"); the shipped sample says so loudly.
void mark_sample_status(AppHeader& header, const MarketDataStatus& status);

// What the headers say when the dashboards show a scan of another market than the selected
// one: which market is shown and how to get the selected one; empty when they agree (or the
// shown market is unknown). Markets compare without regard to case.
QString market_mismatch_text(const QString& shown_market, const QString& selected_market);

// Gives a label styled by its object name the text colour `color` (a theme token) instead.
void set_text_color(QLabel& label, std::string_view color);
// Gives a pill label the text, fill and border of `color`; a green pill keeps the sheet's look.
void set_pill_color(QLabel& pill, std::string_view color);

}  // namespace corvane
