/*
 * Presents a screener table to Qt views as rows and chosen fields, with a proxy on top that
 * filters and sorts. The table model holds a reference to the table and a list of field indices,
 * and a view column is a position in that list. The proxy marks the matching rows once per filter
 * and then answers Qt's row questions from those marks. Sorting compares the table's values
 * directly, without going through data().
 */
#include "corvane_pro/dialogs/results_table_model.h"

#include <QColor>
#include <QFont>
#include <algorithm>

namespace corvane {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Flags count as numbers here, so result_value_less reads their number member too.
bool by_number(const ScreenerValue& value) {
    return value.kind == ScreenerValue::Kind::Number || value.kind == ScreenerValue::Kind::Flag;
}

}  // namespace

std::vector<std::size_t> field_indices(const std::vector<std::string>& keys) {
    std::vector<std::size_t> fields;
    for (const std::string& key : keys) {
        const auto field = screener_field_index(key);
        // The first occurrence of a key sets its place: for keys a, b, a the result holds the
        // indices of a and b, in that order.
        if (field && std::find(fields.begin(), fields.end(), *field) == fields.end()) fields.push_back(*field);
    }
    return fields;
}

std::vector<std::string> field_keys(const std::vector<std::size_t>& fields) {
    std::vector<std::string> keys;
    keys.reserve(fields.size());
    // at() throws std::out_of_range for an index past the field list. The model's own lookups use
    // unchecked [], so the indices given to it must be valid.
    for (std::size_t field : fields) keys.emplace_back(screener_fields().at(field).key);
    return keys;
}

bool result_value_less(const ScreenerValue& left, const std::string& left_text, const ScreenerValue& right,
                       const std::string& right_text) {
    // As numbers 9 sorts before 10; as text "10" would come before "9". The text comparison goes
    // byte by byte, so "Z" sorts before "a".
    if (by_number(left) && by_number(right)) return left.number < right.number;
    return left_text < right_text;
}

ResultsTableModel::ResultsTableModel(const ScreenerTable& table, std::vector<std::size_t> fields, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_fields(std::move(fields)) {}

// A full reset, since columns may change in number and meaning at once. Attached views and the
// proxy rebuild from it. The proxy's marks are kept per row, not per column, so the filter still
// holds afterwards.
void ResultsTableModel::set_fields(std::vector<std::size_t> fields) {
    beginResetModel();
    m_fields = std::move(fields);
    endResetModel();
}

int ResultsTableModel::column_of(const std::string& key) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (screener_fields()[m_fields[i]].key == key) return static_cast<int>(i);
    return -1;
}

bool ResultsTableModel::is_chart_column(int column) const {
    // The range test must come first: it guards the unchecked [] on the next line, for -1 as well
    // as for a column past the end.
    return column >= 0 && column < columnCount() &&
           screener_fields()[m_fields[static_cast<std::size_t>(column)]].source == ScreenerFieldSource::Chart;
}

// at() throws on a column outside the chosen fields. The row is passed on without a check, so
// callers must keep it between 0 and rowCount() - 1, as data() does.
QString ResultsTableModel::text(int row, int column) const {
    return QString::fromStdString(
        m_table.display_text(static_cast<std::size_t>(row), m_fields.at(static_cast<std::size_t>(column))));
}

const ScreenerValue& ResultsTableModel::value(int row, int column) const {
    return m_table.value(static_cast<std::size_t>(row), m_fields.at(static_cast<std::size_t>(column)));
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const {
    // In a flat table a cell has no children, so a valid parent gives 0 rows; columnCount follows
    // the same rule.
    return parent.isValid() ? 0 : static_cast<int>(m_table.size());
}

int ResultsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const {
    // A valid index has no negative row or column, so the upper bounds are what remains to test.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const bool chart = is_chart_column(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::ToolTipRole:
            // An empty QVariant leaves the choice to the view, so cells outside the chart column
            // keep its usual look.
            return chart ? QVariant(QString::fromUtf8(CHART_CELL_TOOLTIP)) : QVariant();
        case Qt::ForegroundRole:
            return chart ? QVariant(QColor(QString::fromLatin1(CHART_CELL_COLOR))) : QVariant();
        case Qt::TextAlignmentRole:
            return chart ? QVariant(Qt::AlignCenter) : QVariant();
        case Qt::FontRole: {
            if (!chart) return {};
            // Just the two attributes are set; Qt's standard delegate takes the family and size
            // from the view's font.
            QFont font;
            font.setBold(true);
            font.setUnderline(true);
            return font;
        }
        default:
            return {};
    }
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columnCount()) return {};
    const ScreenerField& field = screener_fields()[m_fields[static_cast<std::size_t>(section)]];
    if (role == Qt::DisplayRole) return text_of(field.label);
    if (role == Qt::ToolTipRole && !field.tooltip.empty()) return text_of(field.tooltip);
    return {};
}

Qt::ItemFlags ResultsTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// The typed pointer is kept beside the base class's source model to reach table() and fields(). It
// is not owned.
ResultsFilterModel::ResultsFilterModel(ResultsTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(source);
}

void ResultsFilterModel::set_filter(const ScreenerFilter& filter) {
    // An empty m_kept means no filter, which differs from a filter that matches nothing: that one
    // leaves a zero for each row. With 4 rows and matches 0 and 2, m_kept becomes 1, 0, 1, 0.
    m_kept.clear();
    if (!filter.empty()) {
        m_kept.assign(m_source->table().size(), 0);
        for (std::size_t row : m_source->table().matching(filter)) m_kept[row] = 1;
    }
    // Makes the proxy ask filterAcceptsRow again; without it the view would go on showing the rows
    // of the previous filter.
    invalidateRowsFilter();
}

QVariant ResultsFilterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is the position in the proxy. The base class would map it to the source row, so
    // source row 41 sorted to the top would be numbered 42 instead of 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool ResultsFilterModel::filterAcceptsRow(int source_row, const QModelIndex&) const {
    // While a filter is in force, a row beyond the marks is hidden rather than read out of range.
    return m_kept.empty() || (source_row >= 0 && static_cast<std::size_t>(source_row) < m_kept.size() &&
                              m_kept[static_cast<std::size_t>(source_row)] != 0);
}

// Qt passes source indexes here, so their rows address the table directly. Both lie in the sort
// column, so the field is looked up from the left one alone.
bool ResultsFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const ScreenerTable& table = m_source->table();
    const std::size_t field = m_source->fields().at(static_cast<std::size_t>(left.column()));
    const auto l = static_cast<std::size_t>(left.row());
    const auto r = static_cast<std::size_t>(right.row());
    return result_value_less(table.value(l, field), table.display_text(l, field), table.value(r, field),
                             table.display_text(r, field));
}

}  // namespace corvane
