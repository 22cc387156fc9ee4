#include "corvane_pro/dialogs/full_scan_results_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "corvane_pro/dialogs/daily_chart_window.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/results_chart_hook.h"
#include "corvane_pro/dialogs/results_table_model.h"
#include "corvane_pro/services/chart_links.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/utils/error_name.h"

namespace corvane {

namespace {

constexpr int CHART_COLUMN_WIDTH = 112;
constexpr int SUMMARY_MIN_WIDTH = 230;
constexpr int SYMBOL_COLUMN = 0;
constexpr int EXCHANGE_COLUMN = 2;

// The window's own surface (the dialogs' dark background) and buttons compact enough that the
// controls fit one row at the window's usual widths.
constexpr const char* DIALOG_STYLE =
    "QDialog#fullScanResultsDialog { background: #050D15; }"
    "QDialog#fullScanResultsDialog QPushButton { padding: 7px 8px; font-size: 13px; }"
    "QDialog#fullScanResultsDialog QPushButton:disabled { background: #0A2033; border-color: #23445F; color: #6F8296; "
    "}";

constexpr const char* TABLE_STYLE =
    "QTableView { background: #f7f9fb; alternate-background-color: #edf2f6; color: #17202a; gridline-color: #8a99a8; }"
    "QTableView::item { padding: 4px; border: none; }"
    "QTableView::item:selected { background: #cfe8ff; color: #0b1620; }"
    "QTableView::item:hover { background: #e4f2ff; }"
    "QHeaderView { background: #f7f9fb; }"
    "QHeaderView::section { background: #0b2638; color: #ffffff; padding: 6px; border: 1px solid #355064; }"
    "QTableCornerButton::section { background: #0b2638; border: 1px solid #355064; }";

QLabel* styled_label(const QString& text, const char* object_name, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(object_name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

std::filesystem::path path_of(const QString& text) { return std::filesystem::path(text.toStdU16String()); }
QString text_of(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

// The row of the column's widest text, or -1 for a table without rows. Only the longest
// distinct texts are measured: on a scan of thousands of rows, measuring every cell would take
// longer than everything else the window does to open.
int widest_row(const ResultsTableModel& model, int column, const QFontMetrics& metrics) {
    constexpr std::size_t MEASURED = 64;
    QSet<QString> seen;
    std::vector<std::pair<qsizetype, int>> distinct;  // length, first row
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString& text = model.cell(row, column).text;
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
        const int width = metrics.horizontalAdvance(model.cell(distinct[i].second, column).text);
        if (width > widest) {
            widest = width;
            result = distinct[i].second;
        }
    }
    return result;
}

}  // namespace

// One kind of saved copy: its save dialog, extension, writer and messages.
struct FullScanResultsDialog::CopyFormat {
    QString dialog_title;
    QString filter;
    QString extension;
    std::filesystem::path (*write)(const Json& payload, const std::filesystem::path& path);
    QString saved_title;
    QString saved_lead;
    QString failed_title;
};

FullScanResultsDialog::FullScanResultsDialog(std::shared_ptr<const Json> payload, QWidget* parent,
                                             std::optional<std::filesystem::path> export_folder,
                                             ResultsDialogActions actions)
    : QDialog(parent),
      m_payload(payload != nullptr ? std::move(payload) : std::make_shared<const Json>(Json::object())),
      m_export_folder(std::move(export_folder)),
      m_actions(std::move(actions)),
      m_kind(ResultsPayloadKind::of(*m_payload)) {
    setObjectName(QStringLiteral("fullScanResultsDialog"));
    setStyleSheet(QString::fromLatin1(DIALOG_STYLE));
    setWindowTitle(results_window_title(*m_payload));
    resize(1180, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    _build_controls(layout);
    _build_labels(layout);
    _build_table(layout);
}

FullScanResultsDialog::~FullScanResultsDialog() = default;

void FullScanResultsDialog::_build_controls(QVBoxLayout* layout) {
    m_controls = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    m_controls_row = row;
    row->setSpacing(6);
    m_summary = new QLabel(results_summary_text(*m_payload), this);
    m_summary->setObjectName(QStringLiteral("resultsSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    row->addWidget(m_summary, 1);
    row->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(QStringLiteral("Search symbol or score\u2026"));
    m_filter->setMinimumWidth(245);
    connect(m_filter, &QLineEdit::textChanged, this, &FullScanResultsDialog::_apply_filter);
    row->addWidget(m_filter);

    const auto add_button = [this, row](const QString& text, void (FullScanResultsDialog::*action)()) {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
        return button;
    };
    if (m_kind.full_scan()) {
        m_price_range = new QPushButton(QStringLiteral("Price Range\u2026"), this);
        m_price_range->setAutoDefault(false);
        m_price_range->setToolTip(QStringLiteral("Set the minimum and maximum stock price for future scans"));
        m_price_range->setEnabled(static_cast<bool>(m_actions.open_price_range));
        connect(m_price_range, &QPushButton::clicked, this, [this] {
            if (m_actions.open_price_range) m_actions.open_price_range();
        });
        row->addWidget(m_price_range);
    }
    m_save_excel = add_button(QStringLiteral("Save Excel Copy\u2026"), &FullScanResultsDialog::_save_excel_copy);
    m_save_csv = add_button(QStringLiteral("Save CSV Copy\u2026"), &FullScanResultsDialog::_save_csv_copy);
    m_open_folder = add_button(QStringLiteral("Open Export Folder"), &FullScanResultsDialog::_open_export_folder);
    std::error_code error;
    m_open_folder->setEnabled(m_export_folder.has_value() && std::filesystem::is_directory(*m_export_folder, error));
    m_close = add_button(QStringLiteral("Close"), &QDialog::accept);
    m_controls->addLayout(row);
    layout->addLayout(m_controls);
}

int FullScanResultsDialog::_summary_room() const {
    int used = 0;
    int items = 0;
    for (int i = 0; i < m_controls_row->count(); ++i) {
        QWidget* widget = m_controls_row->itemAt(i)->widget();
        if (widget == nullptr || widget == m_summary) continue;
        used += std::max(widget->sizeHint().width(), widget->minimumWidth());
        ++items;
    }
    const QMargins margins = layout()->contentsMargins();
    return width() - margins.left() - margins.right() - used - items * std::max(0, m_controls_row->spacing());
}

void FullScanResultsDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // On a narrow window the summary takes its own line above the controls instead of being
    // squeezed into a column of single words.
    const bool in_row = m_controls_row->indexOf(m_summary) >= 0;
    const bool fits = _summary_room() >= SUMMARY_MIN_WIDTH;
    if (in_row == fits) return;
    if (fits) {
        m_controls->removeWidget(m_summary);
        m_controls_row->insertWidget(0, m_summary, 1);
    } else {
        m_controls_row->removeWidget(m_summary);
        m_controls->insertWidget(0, m_summary);
    }
}

void FullScanResultsDialog::_build_labels(QVBoxLayout* layout) {
    m_status = styled_label(data_status_text(*m_payload), "resultsDataStatus",
                            "color: #0B6FB8; font-size: 12px; font-weight: 800; padding: 2px 2px 1px 2px;", this);
    m_disclaimer = styled_label(results_disclaimer_text(*m_payload), "resultsDisclaimer",
                                "color: #536575; font-size: 11px; font-weight: 600; padding: 0px 2px 4px 2px;", this);
    m_hint = styled_label(QString::fromUtf8(RESULTS_HINT), "resultsHint",
                          "color: #8FCBFF; font-size: 13px; font-weight: 700; padding: 2px 0px 5px 2px;", this);
    m_hint->setWordWrap(false);
    layout->addWidget(m_status);
    layout->addWidget(m_disclaimer);
    layout->addWidget(m_hint);
    const QString unavailable = unavailable_symbols_text(*m_payload);
    if (!unavailable.isEmpty()) {
        m_unavailable =
            styled_label(unavailable, "resultsUnavailableSymbols",
                         "color: #F5B942; font-size: 12px; font-weight: 700; padding: 0px 0px 5px 2px;", this);
        layout->addWidget(m_unavailable);
    }
}

void FullScanResultsDialog::_build_table(QVBoxLayout* layout) {
    // The rows are read in place: a scan of thousands of rows is never copied.
    static const Json NO_ROWS = Json::array();
    const Json* rows = &NO_ROWS;
    if (m_payload->is_object() && m_payload->contains("scanner_results")) rows = &(*m_payload)["scanner_results"];
    m_model = new ResultsTableModel(*rows, this);
    m_filter_model = new ResultsFilterModel(m_model, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("fullScanResultsTable"));
    m_table->setStyleSheet(QString::fromLatin1(TABLE_STYLE));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setModel(m_filter_model);
    // Sorting starts with no column chosen, so the rows open in the scan's ranked order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    _size_columns_to_contents();
    // 112 px holds the link text in the design's fonts; a wider fallback font keeps it whole.
    m_table->setColumnWidth(CHART_COLUMN, std::max(CHART_COLUMN_WIDTH, m_table->columnWidth(CHART_COLUMN)));
    connect(m_table, &QTableView::clicked, this, &FullScanResultsDialog::_on_clicked);
    connect(m_table, &QTableView::doubleClicked, this, &FullScanResultsDialog::_on_double_clicked);
    new ResultsChartHook(m_table, [this](int row) { _open_daily_chart(row); });
    layout->addWidget(m_table, 1);
}

void FullScanResultsDialog::_size_columns_to_contents() {
    // As the view's own sizing does (the larger of the header's and the cells' size hints), but
    // on the widest text of all rows instead of on the first thousand rows only.
    m_table->ensurePolished();
    const QFontMetrics metrics = m_table->fontMetrics();
    const int grid = m_table->showGrid() ? 1 : 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int hint = m_table->horizontalHeader()->sectionSizeHint(column);
        const int row = widest_row(*m_model, column, metrics);
        if (row >= 0) {
            const QModelIndex index = m_filter_model->mapFromSource(m_model->index(row, column));
            hint = std::max(hint, m_table->sizeHintForIndex(index).width() + grid);
        }
        m_table->setColumnWidth(column, hint);
    }
}

int FullScanResultsDialog::_source_row(int row) const {
    return m_filter_model->mapToSource(m_filter_model->index(row, 0)).row();
}

QString FullScanResultsDialog::cell_text(int row, int column) const {
    const int source = _source_row(row);
    return source < 0 ? QString() : m_model->cell(source, column).text;
}

QString FullScanResultsDialog::review_detail_text(int row) const {
    QStringList lines;
    for (int column = 0; column < static_cast<int>(RESULT_COLUMNS.size()); ++column) {
        if (column == CHART_COLUMN) continue;
        const QString text = cell_text(row, column);
        const std::string_view header = RESULT_COLUMNS[static_cast<std::size_t>(column)].header;
        lines << QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size())) + QStringLiteral(": ") +
                     (text.isEmpty() ? QStringLiteral("\u2014") : text);
    }
    return lines.join(QLatin1Char('\n'));
}

void FullScanResultsDialog::_apply_filter(const QString& text) { m_filter_model->set_filter_text(text); }

void FullScanResultsDialog::_on_clicked(const QModelIndex& index) {
    if (index.isValid() && index.column() == CHART_COLUMN) _open_chart(index.row());
}

void FullScanResultsDialog::_on_double_clicked(const QModelIndex& index) {
    if (index.isValid() && index.column() != CHART_COLUMN) _review_row(index.row());
}

void FullScanResultsDialog::_open_chart(int row) {
    const QString symbol = cell_text(row, SYMBOL_COLUMN).trimmed();
    const QString exchange = cell_text(row, EXCHANGE_COLUMN).trimmed();
    const QString title = QStringLiteral("TradingView chart unavailable");
    if (symbol.isEmpty()) {
        _show_box(QMessageBox::Warning, title, QStringLiteral("This scan row does not contain a valid stock symbol."));
        return;
    }
    if (!_open_url(chart_page_url(symbol.toStdString(), exchange.toStdString()))) {
        _show_box(
            QMessageBox::Warning, title,
            QStringLiteral("The TradingView chart for %1 could not be opened in the default browser.").arg(symbol));
    }
}

void FullScanResultsDialog::_review_row(int row) {
    if (!m_actions.review_symbol) return;
    const int source = _source_row(row);
    if (source < 0) return;
    SymbolReviewRequest request{cell_text(row, SYMBOL_COLUMN).trimmed(), review_detail_text(row), Json()};
    const Json& rows = (*m_payload)["scanner_results"];
    const Json& payload_row = rows[static_cast<std::size_t>(source)];
    if (payload_row.is_object() && payload_row.contains("price_series"))
        request.price_series = payload_row["price_series"];
    request.chart = chart_subject_of(row);
    m_actions.review_symbol(this, request);
}

ChartSubject FullScanResultsDialog::chart_subject_of(int row) const {
    const int source = _source_row(row);
    if (source < 0) return chart_subject(cell_text(row, SYMBOL_COLUMN), *m_payload, Json());
    const Json& payload_row = (*m_payload)["scanner_results"][static_cast<std::size_t>(source)];
    return chart_subject(cell_text(row, SYMBOL_COLUMN), *m_payload, payload_row);
}

void FullScanResultsDialog::_open_daily_chart(int row) {
    if (_source_row(row) < 0) return;
    const ChartSubject subject = chart_subject_of(row);
    if (subject.symbol.empty()) return;
    if (m_actions.open_daily_chart)
        m_actions.open_daily_chart(this, subject);
    else
        open_daily_chart_window(subject, this);
}

void FullScanResultsDialog::_save_excel_copy() {
    _save_copy({QStringLiteral("Save Excel Scan Results"), QStringLiteral("Excel Workbook (*.xlsx)"),
                QStringLiteral(".xlsx"), &write_xlsx, QStringLiteral("Excel saved"),
                QStringLiteral("The spreadsheet was saved to:"), QStringLiteral("Excel export failed")});
}

void FullScanResultsDialog::_save_csv_copy() {
    _save_copy({QStringLiteral("Save CSV Scan Results"), QStringLiteral("CSV File (*.csv)"), QStringLiteral(".csv"),
                &write_csv, QStringLiteral("CSV saved"), QStringLiteral("The CSV file was saved to:"),
                QStringLiteral("CSV export failed")});
}

void FullScanResultsDialog::_save_copy(const CopyFormat& format) {
    const QString suggested =
        QDir(QDir::homePath())
            .filePath(QStringLiteral("Downloads/") + results_copy_stem(*m_payload) + format.extension);
    const QString chosen = m_actions.choose_save_path
                               ? m_actions.choose_save_path(this, format.dialog_title, suggested, format.filter)
                               : QFileDialog::getSaveFileName(this, format.dialog_title, suggested, format.filter);
    if (chosen.isEmpty()) return;
    std::filesystem::path written;
    try {
        // The whole scan, whatever the table currently hides or how it is sorted.
        written = format.write(*m_payload, path_of(with_extension(chosen, format.extension)));
    } catch (const std::exception& error) {
        _show_box(QMessageBox::Critical, format.failed_title, QString::fromStdString(error_message_or_class(error)));
        return;
    }
    _show_box(QMessageBox::Information, format.saved_title,
              format.saved_lead + QStringLiteral("\n\n") + text_of(written));
}

void FullScanResultsDialog::_open_export_folder() {
    std::error_code error;
    if (!m_export_folder || !std::filesystem::is_directory(*m_export_folder, error)) {
        _show_box(QMessageBox::Information, QStringLiteral("Export folder unavailable"),
                  QStringLiteral("No automatic export folder was found for this scan."));
        return;
    }
    const QString folder = text_of(*m_export_folder);
    if (!_open_url(QUrl::fromLocalFile(QString::fromStdU16String(m_export_folder->u16string())))) {
        _show_box(QMessageBox::Warning, QStringLiteral("Export folder unavailable"),
                  QStringLiteral("The export folder could not be opened in the file manager:\n\n") + folder);
    }
}

bool FullScanResultsDialog::_open_url(const QUrl& url) const {
    return m_actions.open_url ? m_actions.open_url(url) : QDesktopServices::openUrl(url);
}

void FullScanResultsDialog::_show_box(QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox* box =
        create_readable_box(this, icon, title, text.isEmpty() ? QStringLiteral("Information unavailable.") : text);
    // This window's boxes are a little wider than the main window's, where the display allows.
    const int width = readable_text_width_for(this);
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box->findChild<QLabel*>(QString::fromLatin1(name)))
            label->setMinimumWidth(std::min(520, width));
    box->exec();
}

}  // namespace corvane
