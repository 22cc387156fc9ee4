/*
 * Turns the scanner's JSON rows into a read-only Qt table, with a proxy that filters and sorts it.
 * The table model's constructor runs each row through result_cell once per display column and
 * fills two parallel row-major vectors, one of cells and one of lower-cased texts; later calls
 * just read them. The proxy keeps a typed pointer to that model and asks it directly for
 * row_contains and cell instead of going through data(). The source model must therefore stay
 * alive as long as the proxy is in use.
 */
#include "corvane_pro/dialogs/results_table_model.h"

#include <QColor>
#include <QFont>
#include <QLocale>

#include "corvane_pro/services/market_time.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

constexpr std::string_view PRICE_KEY = "price";
constexpr std::string_view PRICE_AS_OF_KEY = "price_as_of";

QString number_text(const Json& value) {
    // Integers are printed from their own type because a double holds only 53 bits:
    // 9007199254740993 would come out ending in 992. The unsigned branch covers values above the
    // signed 64-bit maximum.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? QString::number(value.get<std::uint64_t>())
                                          : QString::number(value.get<std::int64_t>());
    return QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
}

}  // namespace

ResultCell result_cell(const Json& row, int column) {
    // at() throws for a column outside the table; a negative one becomes a huge index and throws
    // too.
    const ExportColumn& column_info = RESULT_COLUMNS.at(static_cast<std::size_t>(column));
    // Answered before the row is looked at, because this column has an empty key and shows the
    // same text on every row.
    if (column == CHART_COLUMN) return {QString::fromUtf8(CHART_CELL_TEXT)};
    if (!row.is_object()) return {};
    const auto found = row.find(column_info.key);
    if (found == row.end()) return {};
    const Json& value = *found;
    if (value.is_boolean()) return {value.get<bool>() ? QStringLiteral("Yes") : QStringLiteral("No")};
    // A null time is passed on as empty text, so market_display_time decides what is shown for it.
    if (column_info.key == PRICE_AS_OF_KEY && (value.is_string() || value.is_null()))
        return {
            QString::fromStdString(market_display_time(value.is_string() ? value.get_ref<const std::string&>() : ""))};
    if (value.is_number()) {
        if (column_info.key == PRICE_KEY) {
            // Text and sort value come from the same rounded number, so 10.001 and 10.004 both
            // show 10.00 and sort as equals.
            const double price = round_to(value.get<double>(), 2);
            return {QString::fromStdString(format_fixed(price, 2)), price, true};
        }
        return {number_text(value), value.get<double>(), true};
    }
    if (value.is_string()) return {QString::fromStdString(value.get_ref<const std::string&>())};
    if (value.is_null()) return {};
    // Only arrays and objects normally get this far; they are shown as one line of JSON.
    return {QString::fromStdString(dump_json(value, JsonFormat::one_line()))};
}

bool result_cell_less(const ResultCell& left, const ResultCell& right) {
    // By value 9 comes before 10, while their texts would sort the other way round.
    if (left.numeric && right.numeric) return left.number < right.number;
    return left.text < right.text;
}

ResultsTableModel::ResultsTableModel(const Json& rows, QObject* parent) : QAbstractTableModel(parent) {
    if (!rows.is_array()) return;
    m_rows = static_cast<int>(rows.size());
    const std::size_t count = rows.size() * RESULT_COLUMNS.size();
    m_cells.reserve(count);
    m_lowered.reserve(count);
    for (const Json& row : rows) {
        for (int column = 0; column < static_cast<int>(RESULT_COLUMNS.size()); ++column) {
            m_cells.push_back(result_cell(row, column));
            // Both vectors grow in step, empty cells included, so one index formula serves both
            // and each row takes exactly RESULT_COLUMNS.size() entries.
            m_lowered.push_back(m_cells.back().text.toLower());
        }
    }
}

// A valid parent means a cell, and cells of a flat table have no children.
int ResultsTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int ResultsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(RESULT_COLUMNS.size());
}

const ResultCell& ResultsTableModel::cell(int row, int column) const {
    // at() checks only the flattened index, so the caller must keep the column itself within the
    // table.
    return m_cells.at(static_cast<std::size_t>(row) * RESULT_COLUMNS.size() + static_cast<std::size_t>(column));
}

// The needle has to occur within a single cell, since texts are not joined across columns. The row
// is not range-checked here.
bool ResultsTableModel::row_contains(int row, const QString& needle) const {
    const std::size_t first = static_cast<std::size_t>(row) * RESULT_COLUMNS.size();
    for (std::size_t i = first; i < first + RESULT_COLUMNS.size(); ++i)
        if (m_lowered[i].contains(needle)) return true;
    return false;
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) return {};
    const bool chart = index.column() == CHART_COLUMN;
    switch (role) {
        case Qt::DisplayRole:
            return cell(index.row(), index.column()).text;
        case Qt::ToolTipRole:
            return chart ? QVariant(QString::fromUtf8(CHART_CELL_TOOLTIP)) : QVariant();
        case Qt::ForegroundRole:
            return chart ? QVariant(QColor(QString::fromLatin1(CHART_CELL_COLOR))) : QVariant();
        case Qt::TextAlignmentRole:
            return chart ? QVariant(Qt::AlignCenter) : QVariant();
        case Qt::FontRole: {
            if (!chart) return {};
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
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= static_cast<int>(RESULT_COLUMNS.size())) return {};
    const std::string_view header = RESULT_COLUMNS[static_cast<std::size_t>(section)].header;
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
}

Qt::ItemFlags ResultsTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// m_source is set before setSourceModel, so the filter and sort overrides can use it whenever the
// proxy calls them.
ResultsFilterModel::ResultsFilterModel(ResultsTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(source);
}

void ResultsFilterModel::set_filter_text(const QString& text) {
    const QString needle = text.trimmed().toLower();
    // Typing a space after "aapl", or changing its case, gives the same needle and costs no new
    // filter pass.
    if (needle == m_needle) return;
    m_needle = needle;
    invalidateRowsFilter();
}

QVariant ResultsFilterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class would map the section back to its source row, so source row 7 sorted to the
    // top would still carry its old number.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool ResultsFilterModel::filterAcceptsRow(int source_row, const QModelIndex&) const {
    return m_needle.isEmpty() || m_source->row_contains(source_row, m_needle);
}

// Qt passes source-model indexes here, so they address the cells without any mapping.
bool ResultsFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return result_cell_less(m_source->cell(left.row(), left.column()), m_source->cell(right.row(), right.column()));
}

}  // namespace corvane
