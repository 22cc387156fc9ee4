// The results table's way into the daily chart: a row context menu with "Open Chart" and the
// C key on the selected row. Kept apart from the results window so the window installs it in
// one line. GUI thread only.
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QPoint;
class QTableView;

namespace corvane {

class ResultsChartHook final : public QObject {
    Q_OBJECT
public:
    // `open_chart` receives the table row (as sorted and filtered) to chart. The hook belongs
    // to the table.
    ResultsChartHook(QTableView* table, std::function<void(int row)> open_chart);

    QAction* open_chart_action() const { return m_action; }
    // The menu a right click at `position` (viewport coordinates) would show; nullptr off the rows.
    // The caller owns it.
    QMenu* row_menu(const QPoint& position);

private:
    void _open_current();

    QTableView* m_table;
    std::function<void(int row)> m_open_chart;
    QAction* m_action = nullptr;
};

}  // namespace corvane
