// The results window's table data: one row per scanner row and one column per chosen field
// of the screener table (the display columns unless the user chose others). Texts and values
// come from the screener table, which reads each field once, so sorting and filtering
// thousands of rows stays quick. A filter model on top keeps the rows the current filter
// matched and sorts numbers as numbers. GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/engine/screener_table.h"

namespace corvane {

// Where the chart column sits among the display columns the window opens with.
inline constexpr int CHART_COLUMN = 3;

inline constexpr const char* CHART_CELL_COLOR = "#087BC1";
inline constexpr const char* CHART_CELL_TOOLTIP =
    "Open this exchange-qualified symbol in TradingView. TradingView prices may differ because its feed, adjustments, "
    "or delay can differ from Corvane Pro's Alpaca feed.";

// Indices of screener_fields() for these keys, in order; unknown and repeated keys are dropped.
std::vector<std::size_t> field_indices(const std::vector<std::string>& keys);
std::vector<std::string> field_keys(const std::vector<std::size_t>& fields);

// Orders two values of one field: two numbers (or flags) by value, otherwise by the texts
// shown, so an empty cell comes before any number.
bool result_value_less(const ScreenerValue& left, const std::string& left_text, const ScreenerValue& right,
                       const std::string& right_text);

class ResultsTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // `table` must outlive the model. `fields` are indices of screener_fields().
    ResultsTableModel(const ScreenerTable& table, std::vector<std::size_t> fields, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const ScreenerTable& table() const { return m_table; }
    const std::vector<std::size_t>& fields() const { return m_fields; }
    // Shows other fields (the view's column order starts again from this one).
    void set_fields(std::vector<std::size_t> fields);
    // The model column of a field key, or -1 when it is not shown.
    int column_of(const std::string& key) const;
    bool is_chart_column(int column) const;

    QString text(int row, int column) const;
    const ScreenerValue& value(int row, int column) const;

private:
    const ScreenerTable& m_table;
    std::vector<std::size_t> m_fields;
};

class ResultsFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ResultsFilterModel(ResultsTableModel* source, QObject* parent = nullptr);

    // Keeps the rows the filter matches (every row for an empty filter), matched once here.
    void set_filter(const ScreenerFilter& filter);
    // Row numbers follow the rows as shown, whatever the sort order.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    ResultsTableModel* m_source = nullptr;
    std::vector<char> m_kept;  // per source row; empty: all kept
};

}  // namespace corvane
