// The window in which the user studies a completed scan row by row, as a screener: a sortable
// table of every ranked candidate with the columns the user chose (scanner fields and the
// screener figures kept beside the payload), a filter in the screener's language, saved
// screens, export of the view as shown, buttons that save spreadsheet copies of the whole scan
// or open its export folder, and the way into the symbol review. One class serves a full scan,
// a Watchlist Activity view and a Corvane List scan. It never changes its payload. Shown
// without blocking; GUI thread only.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane_pro/dialogs/full_scan_results_texts.h"
#include "corvane_pro/dialogs/saved_screens_panel.h"
#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/services/daily_chart_source.h"
#include "corvane_pro/services/results_column_layout.h"
#include "corvane_pro/utils/json_io.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace corvane {

class ResultsFilterBar;
class ResultsFilterModel;
class ResultsHeaderView;
class ResultsTableModel;

// What a double click on a row hands to the symbol review.
struct SymbolReviewRequest {
    QString symbol;
    QString detail_text;  // "{header}: {cell}" per column except the chart column
    Json price_series;    // the row's "price_series" (null when it has none)
    ChartSubject chart;   // whose daily chart the review shows
};

// What the dialog asks of its surroundings. Empty members: no price range command (the
// button stays disabled), no review, and the desktop's own browser, file manager and save dialog.
struct ResultsDialogActions {
    // Runs the price range dialog; true when a new range was saved (it applies to the next scan).
    std::function<bool()> open_price_range;
    // Runs the review modally with `parent` (the results window) as its parent.
    std::function<void(QWidget* parent, const SymbolReviewRequest& request)> review_symbol;
    // Opens a row's daily chart; empty: a chart window on the default bar cache.
    std::function<void(QWidget* parent, const ChartSubject& subject)> open_daily_chart;
    std::function<bool(const QUrl& url)> open_url;
    // The chosen file name, or empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& suggested_path, const QString& filter)>
        choose_save_path;
};

// What the window reads besides its payload. Empty paths: the files in the settings folder.
struct ResultsDialogSources {
    ScreenerFigureTable figures;             // the figures beside the payload; empty: none (columns stay empty)
    std::filesystem::path columns_file;      // the column layouts of each kind of window
    std::filesystem::path saved_screens_file;
    AskScreenName ask_screen_name;           // empty: the desktop's input dialog
};

class FullScanResultsDialog final : public QDialog {
    Q_OBJECT
public:
    FullScanResultsDialog(std::shared_ptr<const Json> payload, QWidget* parent = nullptr,
                          std::optional<std::filesystem::path> export_folder = std::nullopt,
                          ResultsDialogActions actions = {}, ResultsDialogSources sources = {});
    ~FullScanResultsDialog() override;

    const Json& payload() const { return *m_payload; }
    ResultsPayloadKind kind() const { return m_kind; }
    const std::optional<std::filesystem::path>& export_folder() const { return m_export_folder; }

    QLabel* summary_label() const { return m_summary; }
    QLineEdit* filter_field() const;
    QLabel* filter_error_label() const;
    ResultsFilterBar* filter_bar() const { return m_filter_bar; }
    QPushButton* columns_button() const { return m_columns_button; }
    QPushButton* export_view_button() const { return m_export_view; }
    SavedScreensPanel* saved_screens() const { return m_screens; }
    QLabel* notice_label() const { return m_notice; }  // hidden until a price range is saved
    QLabel* no_match_label() const { return m_no_match; }  // shown while a filter keeps no row
    QPushButton* price_range_button() const { return m_price_range; }  // nullptr unless a plain full scan
    QPushButton* save_excel_button() const { return m_save_excel; }
    QPushButton* save_csv_button() const { return m_save_csv; }
    QPushButton* open_folder_button() const { return m_open_folder; }
    QPushButton* close_button() const { return m_close; }
    QLabel* status_label() const { return m_status; }
    QLabel* disclaimer_label() const { return m_disclaimer; }
    QLabel* hint_label() const { return m_hint; }
    QLabel* unavailable_label() const { return m_unavailable; }  // nullptr unless shown
    QTableView* table() const { return m_table; }

    // Rows are the table's rows as currently sorted and filtered; columns are model columns.
    QString cell_text(int row, int column) const;
    QString review_detail_text(int row) const;
    // The shown columns' field keys, left to right as the user sees them.
    std::vector<std::string> shown_columns() const;
    // The window's screen as it is now: filter text, shown columns, sort (no name).
    SavedScreen current_screen() const;

    // Shows these columns (the display columns when none is known); set_columns leaves the
    // remembered layout alone, apply_chosen_columns (the chooser's OK) also remembers it.
    void set_columns(const std::vector<std::string>& keys);
    void apply_chosen_columns(const std::vector<std::string>& keys);
    void apply_screen(const SavedScreen& screen);
    void _choose_columns();
    void _reset_columns();
    void _export_view_csv();
    void _export_view_xlsx();
    void _open_chart(int row);
    void _review_row(int row);
    void _open_daily_chart(int row);
    ChartSubject chart_subject_of(int row) const;
    void _save_excel_copy();
    void _save_csv_copy();
    void _open_export_folder();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CopyFormat;
    struct ViewFormat;

    void _build_controls(QVBoxLayout* layout);
    void _build_labels(QVBoxLayout* layout);
    void _build_tools(QVBoxLayout* layout);
    void _build_body(QVBoxLayout* layout);
    void _build_table(QWidget* parent);
    ResultsColumnLayoutStore _columns_store() const;
    // The columns this kind of window showed last, or the display columns.
    std::vector<std::size_t> _remembered_fields() const;
    // The columns "Reset Columns" restores for this kind of window.
    std::vector<std::string> _default_columns() const;
    void _size_columns_to_contents();
    void _on_filter_changed();
    void _update_summary();
    void _show_header_menu(const QPoint& position);
    void _save_column_layout();
    void _open_price_range();
    void _export_view(const ViewFormat& format);
    QString _choose_path(const QString& title, const QString& suggested, const QString& filter);
    void _on_clicked(const QModelIndex& index);
    void _on_double_clicked(const QModelIndex& index);
    void _save_copy(const CopyFormat& format);
    void _show_box(QMessageBox::Icon icon, const QString& title, const QString& text);
    int _source_row(int row) const;
    // The width left for the summary beside the other controls of the first row.
    int _summary_room() const;

    std::shared_ptr<const Json> m_payload;
    std::optional<std::filesystem::path> m_export_folder;
    ResultsDialogActions m_actions;
    ResultsDialogSources m_sources;
    ResultsPayloadKind m_kind;
    ScreenerTable m_rows;

    QVBoxLayout* m_controls = nullptr;
    QHBoxLayout* m_controls_row = nullptr;
    QLabel* m_summary = nullptr;
    ResultsFilterBar* m_filter_bar = nullptr;
    QPushButton* m_columns_button = nullptr;
    QPushButton* m_export_view = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_no_match = nullptr;
    SavedScreensPanel* m_screens = nullptr;
    ResultsHeaderView* m_header = nullptr;
    QPushButton* m_price_range = nullptr;
    QPushButton* m_save_excel = nullptr;
    QPushButton* m_save_csv = nullptr;
    QPushButton* m_open_folder = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_disclaimer = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_unavailable = nullptr;
    QTableView* m_table = nullptr;
    ResultsTableModel* m_model = nullptr;
    ResultsFilterModel* m_filter_model = nullptr;
};

}  // namespace corvane
