// The results window's table data: one row per scanner row and one column per display column
// (the export columns with a chart column after the third). Every cell's text, filter text and
// sort value are worked out once, so sorting and filtering thousands of rows stays quick.
// A filter model on top hides the rows that do not contain the filter text and sorts numbers
// as numbers. GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <array>
#include <string_view>
#include <vector>

#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The display columns: the export columns with the chart column (no row key) after the third.
inline constexpr int CHART_COLUMN = 3;
inline constexpr std::array<ExportColumn, COLUMNS.size() + 1> RESULT_COLUMNS = [] {
    std::array<ExportColumn, COLUMNS.size() + 1> columns{};
    for (std::size_t i = 0, from = 0; i < columns.size(); ++i)
        columns[i] = i == CHART_COLUMN ? ExportColumn{"", "Chart"} : COLUMNS[from++];
    return columns;
}();

inline constexpr const char* CHART_CELL_TEXT = "TradingView \u2197";
inline constexpr const char* CHART_CELL_COLOR = "#087BC1";
inline constexpr const char* CHART_CELL_TOOLTIP =
    "Open this exchange-qualified symbol in TradingView. TradingView prices may differ because its feed, adjustments, "
    "or delay can differ from Corvane Pro's Alpaca feed.";

// What one cell shows and how it sorts: numbers by value, everything else by its text.
struct ResultCell {
    QString text;
    double number = 0.0;
    bool numeric = false;

    bool operator==(const ResultCell&) const = default;
};

// The cell of a scanner row in the display column at `column`: "Yes"/"No" for true/false, a
// price rounded half to even to two decimals, "Price As Of" on New York's clock, other numbers
// by value, texts as they are, and an empty cell for a missing key.
ResultCell result_cell(const Json& row, int column);

// Orders two cells of one column: two numbers by value, otherwise by text.
bool result_cell_less(const ResultCell& left, const ResultCell& right);

class ResultsTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // `rows` is the payload's "scanner_results" (anything but a list gives no rows).
    explicit ResultsTableModel(const Json& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const ResultCell& cell(int row, int column) const;
    // Whether any cell's lower-cased text contains `needle` (already lower-cased).
    bool row_contains(int row, const QString& needle) const;

private:
    int m_rows = 0;
    std::vector<ResultCell> m_cells;  // row-major
    std::vector<QString> m_lowered;   // the cells' texts lower-cased, row-major
};

class ResultsFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ResultsFilterModel(ResultsTableModel* source, QObject* parent = nullptr);

    // Keeps the rows whose cells contain the text, trimmed and lower-cased; all when empty.
    void set_filter_text(const QString& text);
    // Row numbers follow the rows as shown, whatever the sort order.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    ResultsTableModel* m_source = nullptr;
    QString m_needle;
};

}  // namespace corvane
