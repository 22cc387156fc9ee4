// The results window's commands that leave it: chart pages, the symbol review, the whole-scan
// copies, the export of the view as shown, the export folder, and the boxes they report with.
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "corvane_pro/dialogs/daily_chart_window.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/link_opener.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/results_table_model.h"
#include "corvane_pro/engine/screener_fields.h"
#include "corvane_pro/services/chart_links.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/services/view_export.h"
#include "corvane_pro/utils/error_name.h"

namespace corvane {

namespace {

// Goes through UTF-16 because a narrow string would be read in the local code page on Windows,
// which can damage names outside it.
std::filesystem::path path_of(const QString& text) { return std::filesystem::path(text.toStdU16String()); }
// The way back, for display: the separators become the platform's own, so "/" is shown as "\" on
// Windows.
QString text_of(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

// Takes a row of m_rows, not a row of the table on screen. A negative row or an unknown key gives
// an empty string, which callers treat as "no value".
QString row_text(const ScreenerTable& table, int source_row, std::string_view key) {
    const auto field = screener_field_index(key);
    if (source_row < 0 || !field) return {};
    return QString::fromStdString(table.display_text(static_cast<std::size_t>(source_row), *field)).trimmed();
}

}  // namespace

// One kind of saved copy: its save dialog, extension, writer and messages.
struct FullScanResultsDialog::CopyFormat {
    QString dialog_title;
    QString filter;
    QString extension;
    // Receives the whole payload and returns the path it wrote; the success message shows that
    // returned path, not the one that was chosen.
    std::filesystem::path (*write)(const Json& payload, const std::filesystem::path& path);
    QString saved_title;
    QString saved_lead;
    QString failed_title;
};

// One kind of view export.
struct FullScanResultsDialog::ViewFormat {
    QString dialog_title;
    QString filter;
    QString extension;
    // Selects the writer in _export_view(): true for the Excel writer, false for the CSV one.
    bool workbook = false;
    QString failed_title;
};

// The row is a position in the table as filtered and sorted, so it is mapped to its source row
// before any field is read. Only a missing symbol stops the command; an empty exchange is passed
// on to the link builder.
void FullScanResultsDialog::_open_chart(int row) {
    const int source = _source_row(row);
    const QString symbol = row_text(m_rows, source, "symbol");
    const QString exchange = row_text(m_rows, source, "exchange");
    const QString title = QStringLiteral("TradingView chart unavailable");
    if (symbol.isEmpty()) {
        _show_box(QMessageBox::Warning, title, QStringLiteral("This scan row does not contain a valid stock symbol."));
        return;
    }
    open_link(this, m_actions.open_url, chart_page_url(symbol.toStdString(), exchange.toStdString()),
              {title, QStringLiteral("The TradingView chart for %1 could not be opened in the default browser.").arg(symbol)});
}

// Does nothing without a review callback, since there is no built-in review to fall back on.
void FullScanResultsDialog::_review_row(int row) {
    if (!m_actions.review_symbol) return;
    const int source = _source_row(row);
    if (source < 0) return;
    // Two kinds of row number meet here: row_text() and m_rows.row() take the source row, while
    // review_detail_text() and chart_subject_of() take the row on screen. Mixing them up would
    // compile and describe another symbol.
    SymbolReviewRequest request{row_text(m_rows, source, "symbol"), review_detail_text(row), Json()};
    const Json& payload_row = m_rows.row(static_cast<std::size_t>(source));
    // A row without this key leaves price_series as the empty Json() set above.
    if (payload_row.is_object() && payload_row.contains("price_series"))
        request.price_series = payload_row["price_series"];
    request.chart = chart_subject_of(row);
    m_actions.review_symbol(this, request);
}

// A row that maps to no source row still yields a subject, built from an empty symbol and no row
// data, so callers have to check the symbol before they use it.
ChartSubject FullScanResultsDialog::chart_subject_of(int row) const {
    const int source = _source_row(row);
    if (source < 0) return chart_subject(QString(), *m_payload, Json());
    return chart_subject(row_text(m_rows, source, "symbol"), *m_payload, m_rows.row(static_cast<std::size_t>(source)));
}

// Returns silently without a symbol, unlike _open_chart(), which shows a warning. A callback, when
// set, replaces the built-in window entirely.
void FullScanResultsDialog::_open_daily_chart(int row) {
    const ChartSubject subject = chart_subject_of(row);
    if (subject.symbol.empty()) return;
    if (m_actions.open_daily_chart)
        m_actions.open_daily_chart(this, subject);
    else
        open_daily_chart_window(subject, this);
}

// Both sources of a path share one convention: an empty string means the user cancelled, and the
// callers then stop without a message.
QString FullScanResultsDialog::_choose_path(const QString& title, const QString& suggested, const QString& filter) {
    return m_actions.choose_save_path ? m_actions.choose_save_path(this, title, suggested, filter)
                                      : QFileDialog::getSaveFileName(this, title, suggested, filter);
}

// The values fill CopyFormat by position. Nearly all of them are strings, so a swapped pair would
// still compile and show up only as a wrong title or extension.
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

// Shared by the Excel and CSV copies, which differ only in the format passed in. The suggested
// path is a starting point: a stem of "Scan" gives Downloads/Scan.xlsx under the home folder.
void FullScanResultsDialog::_save_copy(const CopyFormat& format) {
    const QString suggested =
        QDir(QDir::homePath())
            .filePath(QStringLiteral("Downloads/") + results_copy_stem(*m_payload) + format.extension);
    const QString chosen = _choose_path(format.dialog_title, suggested, format.filter);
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

void FullScanResultsDialog::_export_view_csv() {
    _export_view({QStringLiteral("Export View as CSV"), QStringLiteral("CSV File (*.csv)"), QStringLiteral(".csv"),
                  false, QStringLiteral("View export failed")});
}

void FullScanResultsDialog::_export_view_xlsx() {
    _export_view({QStringLiteral("Export View as Excel"), QStringLiteral("Excel Workbook (*.xlsx)"),
                  QStringLiteral(".xlsx"), true, QStringLiteral("View export failed")});
}

// The selection is taken before the save dialog opens, so the file and the counts in the closing
// message describe the same view.
void FullScanResultsDialog::_export_view(const ViewFormat& format) {
    // What the table shows now: its rows in their order, its columns left to right.
    ViewSelection view;
    // The writers read from m_rows, so each visible row is stored as its source row, in screen
    // order: if the table shows source rows 7 and 2, in that order, the list is {7, 2}.
    for (int row = 0; row < m_filter_model->rowCount(); ++row)
        view.rows.push_back(static_cast<std::size_t>(_source_row(row)));
    view.columns = field_indices(shown_columns());
    // "_View" keeps the suggested name apart from that of the whole-scan copy, which uses the same
    // stem and folder.
    const QString suggested = QDir(QDir::homePath())
                                  .filePath(QStringLiteral("Downloads/") + results_copy_stem(*m_payload) +
                                            QStringLiteral("_View") + format.extension);
    const QString chosen = _choose_path(format.dialog_title, suggested, format.filter);
    if (chosen.isEmpty()) return;
    std::filesystem::path written;
    try {
        // Built inside the try block, so an exception from the path conversion is reported like a
        // failed write.
        const std::filesystem::path path = path_of(with_extension(chosen, format.extension));
        written = format.workbook ? write_view_xlsx(m_rows, view, *m_payload, "Screener View", path)
                                  : write_view_csv(m_rows, view, path);
    } catch (const std::exception& error) {
        _show_box(QMessageBox::Critical, format.failed_title, QString::fromStdString(error_message_or_class(error)));
        return;
    }
    const QString rows = view.rows.size() == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(view.rows.size());
    const QString columns =
        view.columns.size() == 1 ? QStringLiteral("1 column") : QStringLiteral("%1 columns").arg(view.columns.size());
    _show_box(QMessageBox::Information, QStringLiteral("View exported"),
              QStringLiteral("The %1 and %2 shown were saved to:\n\n").arg(rows, columns) + text_of(written));
}

void FullScanResultsDialog::_open_export_folder() {
    std::error_code error;
    // The optional is tested before it is dereferenced. The error_code overload returns false
    // instead of throwing when the folder cannot be examined, so that case ends in the same
    // message as a missing folder.
    if (!m_export_folder || !std::filesystem::is_directory(*m_export_folder, error)) {
        _show_box(QMessageBox::Information, QStringLiteral("Export folder unavailable"),
                  QStringLiteral("No automatic export folder was found for this scan."));
        return;
    }
    const QString folder = text_of(*m_export_folder);
    // The URL is made from the path itself; the text with native separators is only for the
    // message.
    open_link(this, m_actions.open_url, QUrl::fromLocalFile(QString::fromStdU16String(m_export_folder->u16string())),
              {QStringLiteral("Export folder unavailable"),
               QStringLiteral("The export folder could not be opened in the file manager:\n\n") + folder});
}

// Blocks until the box is closed, so callers continue only after the user has answered. Empty text
// is replaced so that the box is not blank.
void FullScanResultsDialog::_show_box(QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox* box =
        create_readable_box(this, icon, title, text.isEmpty() ? QStringLiteral("Information unavailable.") : text);
    // This window's boxes are a little wider than the main window's, where the display allows.
    const int width = readable_text_width_for(this);
    // These are the object names Qt gives a message box's own labels; one that is not found is
    // skipped. With 700 px available the minimum becomes 520, with 400 px it becomes 400.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box->findChild<QLabel*>(QString::fromLatin1(name)))
            label->setMinimumWidth(std::min(520, width));
    box->exec();
}

}  // namespace corvane
