// The Command Center's ranked opportunity watchlist: one row per opportunity in briefing order,
// nine centred columns coloured by the dashboard's rules, read-only and unsorted. Its columns
// share the width but are never narrower than their texts, and a DNA cell wraps after its
// comma where it has to, so no cell is cut short. It also says
// whether the mouse cursor is over its VornScore column, in the cells or in the header, which
// is where the VornScore help card opens. GUI thread only.
#pragma once

#include <QTableWidget>
#include <vector>

#include "corvane_pro/models/morning.h"

namespace corvane {

// Widths of the stretched columns: they share `available` pixels as evenly as they can, but
// none gets less than it needs; when the needs alone exceed `available` each gets its need
// (and the table scrolls sideways).
std::vector<int> stretched_widths(const std::vector<int>& needed, int available);

class WatchlistTable final : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int VORN_SCORE_COLUMN = 3;

    explicit WatchlistTable(const std::vector<Opportunity>& opportunities, QWidget* parent = nullptr);

    // Whether the column under the mouse cursor is the VornScore column: of the cells
    // (the viewport) and of the header.
    bool cursor_over_score_cells() const;
    bool cursor_over_score_header() const;

    // As wide as every column's text needs, so a roomy grid gives it that and nothing scrolls;
    // as tall as its header, rows and (when the columns scroll) the scroll bar.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _set_up_look();
    void _fill(const std::vector<Opportunity>& opportunities);
    // Fits the stretched columns to the viewport and the rows to their wrapped texts.
    void _fit();
    int _needed_width(int column) const;
    int _content_height() const;

    bool m_fitting = false;
    int m_fitted_height = -1;
};

}  // namespace corvane
