// The results window's columns: which fields it shows and in which order (chosen, dragged,
// remembered per kind of window, reset), their widths, the header's menu, and the saved
// screens' columns and sort.
#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <algorithm>

#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/results_column_chooser.h"
#include "corvane_pro/dialogs/results_header_view.h"
#include "corvane_pro/dialogs/results_table_model.h"
#include "corvane_pro/engine/screener_fields.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"

namespace corvane {

namespace {

// 112 px holds the chart link's text in the design's fonts.
constexpr int CHART_COLUMN_WIDTH = 112;

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.results");
    return logger;
}

std::string window_kind(const ResultsPayloadKind& kind) {
    if (kind.corvane_list) return "corvane_list";
    if (kind.since_last_scan) return "since_last_scan";
    if (kind.activity_view) return "activity_view";
    return "full_scan";
}

// The row of the column's widest text, or -1 for a table without rows. Only the longest
// distinct texts are measured: on a scan of thousands of rows, measuring every cell would take
// longer than everything else the window does to open.
int widest_row(const ResultsTableModel& model, int column, const QFontMetrics& metrics) {
    constexpr std::size_t MEASURED = 64;
    QSet<QString> seen;
    std::vector<std::pair<qsizetype, int>> distinct;  // length, first row
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString text = model.text(row, column);
        if (seen.contains(text)) continue;
        seen.insert(text);
        distinct.emplace_back(text.size(), row);
    }
    const auto measured = std::min(MEASURED, distinct.size());
    std::partial_sort(distinct.begin(), distinct.begin() + static_cast<std::ptrdiff_t>(measured), distinct.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = -1;
    int result = -1;
    for (std::size_t i = 0; i < measured; ++i) {
        const int width = metrics.horizontalAdvance(model.text(distinct[i].second, column));
        if (width > widest) {
            widest = width;
            result = distinct[i].second;
        }
    }
    return result;
}

}  // namespace

ResultsColumnLayoutStore FullScanResultsDialog::_columns_store() const {
    return ResultsColumnLayoutStore(m_sources.columns_file.empty() ? settings_dir() / RESULTS_COLUMNS_FILE
                                                                   : m_sources.columns_file);
}

std::vector<std::size_t> FullScanResultsDialog::_remembered_fields() const {
    std::vector<std::size_t> fields;
    if (const auto saved = _columns_store().load(window_kind(m_kind))) fields = field_indices(*saved);
    return fields.empty() ? field_indices(_default_columns()) : fields;
}

std::vector<std::string> FullScanResultsDialog::_default_columns() const {
    if (!m_kind.since_last_scan) return default_display_columns();
    // The changes window leads with what changed.
    std::vector<std::string> columns = default_display_columns();
    columns.insert(columns.begin() + 1, "scan_change");
    return columns;
}

void FullScanResultsDialog::_size_columns_to_contents() {
    // As the view's own sizing does (the larger of the header's and the cells' size hints), but
    // on the widest text of all rows instead of on the first thousand rows only.
    m_table->ensurePolished();
    const QFontMetrics metrics = m_table->fontMetrics();
    const int grid = m_table->showGrid() ? 1 : 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int hint = m_header->sectionSizeHint(column);
        const int row = widest_row(*m_model, column, metrics);
        if (row >= 0) {
            const QModelIndex index = m_filter_model->mapFromSource(m_model->index(row, column));
            if (index.isValid()) hint = std::max(hint, m_table->sizeHintForIndex(index).width() + grid);
            else hint = std::max(hint, metrics.horizontalAdvance(m_model->text(row, column)) + 8 + grid);
        }
        // 112 px holds the link text in the design's fonts; a wider fallback font keeps it whole.
        if (m_model->is_chart_column(column)) hint = std::max(hint, CHART_COLUMN_WIDTH);
        m_table->setColumnWidth(column, hint);
    }
}

std::vector<std::string> FullScanResultsDialog::shown_columns() const {
    std::vector<std::size_t> fields;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(column)) fields.push_back(m_model->fields()[static_cast<std::size_t>(column)]);
    }
    return field_keys(fields);
}

SavedScreen FullScanResultsDialog::current_screen() const {
    SavedScreen screen;
    screen.filter = filter_field()->text().trimmed().toStdString();
    screen.columns = shown_columns();
    const int column = m_header->sortIndicatorSection();
    if (column >= 0 && column < m_model->columnCount())
        screen.sort = ScreenSort{std::string(screener_fields()[m_model->fields()[static_cast<std::size_t>(column)]].key),
                                 m_header->sortIndicatorOrder() == Qt::DescendingOrder};
    return screen;
}

void FullScanResultsDialog::set_columns(const std::vector<std::string>& keys) {
    std::vector<std::size_t> fields = field_indices(keys);
    if (fields.empty()) fields = field_indices(_default_columns());
    // The sort follows its column if that stays; otherwise the rows go back to scan order.
    const int sorted = m_header->sortIndicatorSection();
    const std::string sort_key =
        sorted >= 0 && sorted < m_model->columnCount()
            ? std::string(screener_fields()[m_model->fields()[static_cast<std::size_t>(sorted)]].key)
            : std::string();
    const Qt::SortOrder order = m_header->sortIndicatorOrder();
    m_model->set_fields(std::move(fields));
    // The new list is in the order to show; undo earlier drags of the old columns.
    for (int column = 0; column < m_header->count(); ++column) m_header->moveSection(m_header->visualIndex(column), column);
    const int column = sort_key.empty() ? -1 : m_model->column_of(sort_key);
    m_header->setSortIndicator(column, order);
    if (column < 0) m_filter_model->sort(-1);
    _size_columns_to_contents();
}

void FullScanResultsDialog::apply_chosen_columns(const std::vector<std::string>& keys) {
    set_columns(keys);
    _save_column_layout();
}

void FullScanResultsDialog::_save_column_layout() {
    try {
        _columns_store().save({window_kind(m_kind), shown_columns()});
    } catch (const std::exception& error) {
        // The table shows the choice anyway; only the next window would not remember it.
        log().exception("Unable to save the results column layout", error);
    }
}

void FullScanResultsDialog::_choose_columns() {
    ResultsColumnChooser chooser(shown_columns(), this);
    if (chooser.exec() == QDialog::Accepted) apply_chosen_columns(chooser.chosen());
}

void FullScanResultsDialog::_reset_columns() { apply_chosen_columns(_default_columns()); }

void FullScanResultsDialog::_show_header_menu(const QPoint& position) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("resultsHeaderMenu"));
    connect(menu.addAction(QStringLiteral("Choose Columns\u2026")), &QAction::triggered, this,
            &FullScanResultsDialog::_choose_columns);
    const int column = m_header->logicalIndexAt(position);
    if (column >= 0 && m_model->columnCount() > 1) {
        const QString label = m_model->headerData(column, Qt::Horizontal).toString();
        const std::string key(screener_fields()[m_model->fields()[static_cast<std::size_t>(column)]].key);
        connect(menu.addAction(QStringLiteral("Hide \u201C%1\u201D").arg(label)), &QAction::triggered, this,
                [this, key] {
                    std::vector<std::string> keys = shown_columns();
                    std::erase(keys, key);
                    apply_chosen_columns(keys);
                });
    }
    connect(menu.addAction(QStringLiteral("Reset Columns")), &QAction::triggered, this,
            &FullScanResultsDialog::_reset_columns);
    menu.exec(m_header->mapToGlobal(position));
}

void FullScanResultsDialog::apply_screen(const SavedScreen& screen) {
    set_columns(screen.columns.empty() ? _default_columns() : screen.columns);
    filter_field()->setText(QString::fromStdString(screen.filter));
    const int column = screen.sort ? m_model->column_of(screen.sort->column) : -1;
    if (column >= 0) {
        m_table->sortByColumn(column, screen.sort->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        m_header->setSortIndicator(-1, Qt::AscendingOrder);
        m_filter_model->sort(-1);
    }
}

}  // namespace corvane
