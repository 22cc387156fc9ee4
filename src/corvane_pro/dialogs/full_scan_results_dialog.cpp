/*
 * Builds the scan results window from one payload and answers the user's filtering, clicking, key
 * presses and resizing. The rows pass from m_payload through m_rows into m_model, then through
 * m_filter_model, which the table view displays. Row numbers taken from the view are therefore
 * positions among the filtered, sorted rows and go through _source_row before m_model is asked for
 * a cell. The constructor creates the controls from top to bottom and the models last, so filter
 * handling must wait until _build_body has finished. After a filter change, _on_filter_changed
 * updates the filter model first and the summary second, because the summary counts the rows that
 * remain.
 */
#include "corvane_pro/dialogs/full_scan_results_dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/dialogs/results_chart_hook.h"
#include "corvane_pro/dialogs/results_filter_bar.h"
#include "corvane_pro/dialogs/results_header_view.h"
#include "corvane_pro/dialogs/results_table_model.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/paths.h"

namespace corvane {

namespace {

// The narrowest the summary may be while it shares a row with the buttons; below this, resizeEvent
// moves it to a line of its own.
constexpr int SUMMARY_MIN_WIDTH = 230;
constexpr int SCREENS_PANEL_WIDTH = 210;

// The window's own surface (the dialogs' dark background) and buttons compact enough that the
// controls fit one row at the window's usual widths.
constexpr const char* DIALOG_STYLE =
    "QDialog#fullScanResultsDialog { background: #050D15; }"
    "QDialog#fullScanResultsDialog QPushButton { padding: 7px 8px; font-size: 13px; }"
    "QDialog#fullScanResultsDialog QPushButton:disabled { background: #0A2033; border-color: #23445F; color: #6F8296; "
    "}"
    "QPushButton#exportViewButton { padding-right: 20px; }"
    "QPushButton#exportViewButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; "
    "right: 6px; }";

// The table is light on the window's dark surface, so it sets its own text colour for normal and
// selected rows instead of relying on inherited colours.
constexpr const char* TABLE_STYLE =
    "QTableView { background: #f7f9fb; alternate-background-color: #edf2f6; color: #17202a; gridline-color: #8a99a8; }"
    "QTableView::item { padding: 4px; border: none; }"
    "QTableView::item:selected { background: #cfe8ff; color: #0b1620; }"
    "QTableView::item:hover { background: #e4f2ff; }"
    "QHeaderView { background: #f7f9fb; }"
    "QHeaderView::section { background: #0b2638; color: #ffffff; padding: 6px; border: 1px solid #355064; }"
    "QTableCornerButton::section { background: #0b2638; border: 1px solid #355064; }";

// Wrapping is switched on for the labels made here; _build_labels turns it off again for the hint.
// The parent owns the returned label.
QLabel* styled_label(const QString& text, const char* object_name, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(object_name));
    // Some of these texts come from the payload, so markup characters in them must appear
    // literally instead of being detected as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

// An empty path means the caller expressed no choice and gets the named file in the settings
// folder; a non-empty path is returned unchanged.
std::filesystem::path or_settings_file(const std::filesystem::path& path, const char* name) {
    return path.empty() ? settings_dir() / name : path;
}

QString count_text(std::size_t count) {
    return QString::fromStdString(format_thousands(static_cast<std::int64_t>(count)));
}

}  // namespace

// A null payload is replaced with an empty JSON object, so the code below can dereference
// m_payload without a check. Members are initialised in the order the class declares them: m_kind
// and m_rows read m_payload, and m_rows takes the figures out of m_sources, so both of those must
// stay declared earlier. After this, read the figures through m_rows, not m_sources.
FullScanResultsDialog::FullScanResultsDialog(std::shared_ptr<const Json> payload, QWidget* parent,
                                             std::optional<std::filesystem::path> export_folder,
                                             ResultsDialogActions actions, ResultsDialogSources sources)
    : QDialog(parent),
      m_payload(payload != nullptr ? std::move(payload) : std::make_shared<const Json>(Json::object())),
      m_export_folder(std::move(export_folder)),
      m_actions(std::move(actions)),
      m_sources(std::move(sources)),
      m_kind(ResultsPayloadKind::of(*m_payload)),
      // The rows are read in place: a scan of thousands of rows is never copied.
      m_rows(m_payload, std::move(m_sources.figures)) {
    // DIALOG_STYLE selects on this object name; changing one without the other loses the window's
    // background and button rules.
    setObjectName(QStringLiteral("fullScanResultsDialog"));
    setStyleSheet(QString::fromLatin1(DIALOG_STYLE));
    setWindowTitle(results_window_title(*m_payload));
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent finds
    // the rows built below already in place.
    resize(1180, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The call order is the top-to-bottom order on screen. The controls also have to come before
    // the body because they create the filter bar, which later code reads through filter_field.
    _build_controls(layout);
    _build_tools(layout);
    _build_labels(layout);
    _build_body(layout);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        filter_field()->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old text lets the user type a new filter straight over it.
        filter_field()->selectAll();
    });
}

FullScanResultsDialog::~FullScanResultsDialog() = default;

// Defined here because the header only forward-declares ResultsFilterBar. It requires
// _build_controls to have run.
QLineEdit* FullScanResultsDialog::filter_field() const { return m_filter_bar->field(); }
QLabel* FullScanResultsDialog::filter_error_label() const { return m_filter_bar->error_label(); }

// The row sits inside an outer vertical layout, m_controls, so that resizeEvent can lift the
// summary above the buttons without rebuilding them.
void FullScanResultsDialog::_build_controls(QVBoxLayout* layout) {
    m_controls = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    m_controls_row = row;
    row->setSpacing(6);
    m_summary = new QLabel(results_summary_text(*m_payload), this);
    m_summary->setObjectName(QStringLiteral("resultsSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    row->addWidget(m_summary, 1, Qt::AlignTop);
    m_filter_bar = new ResultsFilterBar(this);
    // The slot uses m_filter_model, m_table and m_no_match, which are still null here, so the
    // filter must not change before _build_body has run.
    connect(m_filter_bar, &ResultsFilterBar::filter_changed, this, &FullScanResultsDialog::_on_filter_changed);
    row->addWidget(m_filter_bar, 0, Qt::AlignTop);

    // Appends a button to the row, so the order of the calls below is the order from left to
    // right.
    const auto add_button = [this, row](const QString& text, void (FullScanResultsDialog::*action)()) {
        auto* button = new QPushButton(text, this);
        // Push buttons in a QDialog are auto-default, so pressing Return in the filter field could
        // otherwise trigger one of them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button, 0, Qt::AlignTop);
        return button;
    };
    // For the other kinds of payload m_price_range stays nullptr, and users of price_range_button
    // must allow for that.
    if (m_kind.full_scan()) {
        m_price_range = add_button(QStringLiteral("Price Range\u2026"), &FullScanResultsDialog::_open_price_range);
        m_price_range->setToolTip(QStringLiteral("Set the minimum and maximum stock price for future scans"));
        m_price_range->setEnabled(static_cast<bool>(m_actions.open_price_range));
    }
    m_save_excel = add_button(QStringLiteral("Save Excel Copy\u2026"), &FullScanResultsDialog::_save_excel_copy);
    m_save_csv = add_button(QStringLiteral("Save CSV Copy\u2026"), &FullScanResultsDialog::_save_csv_copy);
    const QString rows = count_text(m_rows.size());
    m_save_excel->setToolTip(
        QStringLiteral("Save the whole scan as an Excel workbook: all %1 rows and the export columns, in scan order, "
                       "whatever the filter, columns or sort. Export View\u2026 saves what the table shows.")
            .arg(rows));
    m_save_csv->setToolTip(
        QStringLiteral("Save the whole scan as a CSV file: all %1 rows and the export columns, in scan order, "
                       "whatever the filter, columns or sort. Export View\u2026 saves what the table shows.")
            .arg(rows));
    m_open_folder = add_button(QStringLiteral("Open Export Folder"), &FullScanResultsDialog::_open_export_folder);
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing. The folder is
    // tested once, here; one created later does not enable the button.
    m_open_folder->setEnabled(m_export_folder.has_value() && std::filesystem::is_directory(*m_export_folder, error));
    m_close = add_button(QStringLiteral("Close"), &QDialog::accept);
    m_controls->addLayout(row);
    layout->addLayout(m_controls);
}

void FullScanResultsDialog::_build_tools(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_notice = styled_label({}, "resultsNotice", "color: #F5B942; font-size: 12px; font-weight: 700;", this);
    m_notice->hide();
    row->addWidget(m_notice, 1);
    // While the notice is hidden it takes no room, and this stretch keeps the two buttons at the
    // right edge.
    row->addStretch();
    m_columns_button = new QPushButton(QStringLiteral("Columns\u2026"), this);
    m_columns_button->setAutoDefault(false);
    m_columns_button->setToolTip(QStringLiteral("Choose the columns to show and their order"));
    connect(m_columns_button, &QPushButton::clicked, this, &FullScanResultsDialog::_choose_columns);
    row->addWidget(m_columns_button);
    m_export_view = new QPushButton(QStringLiteral("Export View\u2026"), this);
    m_export_view->setObjectName(QStringLiteral("exportViewButton"));
    m_export_view->setAutoDefault(false);
    m_export_view->setToolTip(
        QStringLiteral("Save the rows and columns the table shows now, in their order, as CSV or Excel"));
    auto* menu = new QMenu(m_export_view);
    menu->setObjectName(QStringLiteral("exportViewMenu"));
    connect(menu->addAction(QStringLiteral("Export View as CSV\u2026")), &QAction::triggered, this,
            &FullScanResultsDialog::_export_view_csv);
    connect(menu->addAction(QStringLiteral("Export View as Excel\u2026")), &QAction::triggered, this,
            &FullScanResultsDialog::_export_view_xlsx);
    m_export_view->setMenu(menu);
    row->addWidget(m_export_view);
    layout->addLayout(row);
}

// Subtracts the margins, the other controls and one spacing per control from the window width.
// With 8 pixel margins, spacing 6 and six controls totalling 850, a width of 1180 leaves 1180 - 16
// - 850 - 36 = 278, which keeps the summary in the row; controls totalling 900 leave 228, which
// does not.
int FullScanResultsDialog::_summary_room() const {
    int used = 0;
    int items = 0;
    for (int i = 0; i < m_controls_row->count(); ++i) {
        QWidget* widget = m_controls_row->itemAt(i)->widget();
        // The summary is left out so that the result is the same whether it is in the row or above
        // it; counting it would make the layout decision depend on its own outcome.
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
    // Nothing moves unless the summary is in the wrong place, which spares a relayout on most
    // resize steps.
    if (in_row == fits) return;
    if (fits) {
        m_controls->removeWidget(m_summary);
        m_controls_row->insertWidget(0, m_summary, 1, Qt::AlignTop);
    } else {
        m_controls_row->removeWidget(m_summary);
        // Index 0 puts the summary above the button row, which is the other item of m_controls.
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
    // With no unavailable symbols the label is not created and m_unavailable stays nullptr.
    if (!unavailable.isEmpty()) {
        m_unavailable =
            styled_label(unavailable, "resultsUnavailableSymbols",
                         "color: #F5B942; font-size: 12px; font-weight: 700; padding: 0px 0px 5px 2px;", this);
        layout->addWidget(m_unavailable);
    }
}

void FullScanResultsDialog::_build_body(QVBoxLayout* layout) {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("resultsSplitter"));
    splitter->setChildrenCollapsible(false);
    // The panel gets a callback instead of a finished screen because m_header and the models do
    // not exist yet, and because the screen has to reflect the window at the moment it is asked
    // for.
    m_screens = new SavedScreensPanel(
        SavedScreenStore(or_settings_file(m_sources.saved_screens_file, SAVED_SCREENS_FILE)),
        [this] { return current_screen(); }, m_sources.ask_screen_name, splitter);
    m_screens->setMinimumWidth(160);
    connect(m_screens, &SavedScreensPanel::apply_requested, this, &FullScanResultsDialog::apply_screen);
    splitter->addWidget(m_screens);
    _build_table(splitter);
    splitter->addWidget(m_table);
    // Index 1 is the table: extra width goes to it when the window grows, not to the saved
    // screens.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({SCREENS_PANEL_WIDTH, 10000});
    layout->addWidget(splitter, 1);
}

void FullScanResultsDialog::_build_table(QWidget* parent) {
    m_model = new ResultsTableModel(m_rows, _remembered_fields(), this);
    m_filter_model = new ResultsFilterModel(m_model, this);
    m_table = new QTableView(parent);
    m_table->setObjectName(QStringLiteral("fullScanResultsTable"));
    m_header = new ResultsHeaderView(m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setStyleSheet(QString::fromLatin1(TABLE_STYLE));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setModel(m_filter_model);
    // Sorting starts with no column chosen, so the rows open in the scan's ranked order.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so the indicator has to be
    // cleared before this line, or the ranked order would be lost on opening.
    m_table->setSortingEnabled(true);
    // The row numbers' column keeps the width of the largest number, so the columns stay put
    // while a filter changes how many rows are shown.
    m_table->verticalHeader()->setFixedWidth(
        m_table->verticalHeader()->fontMetrics().horizontalAdvance(QString::number(std::max<std::size_t>(m_rows.size(), 9))) + 16);
    _size_columns_to_contents();
    connect(m_table, &QTableView::clicked, this, &FullScanResultsDialog::_on_clicked);
    connect(m_table, &QTableView::doubleClicked, this, &FullScanResultsDialog::_on_double_clicked);
    new ResultsChartHook(m_table, [this](int row) { _open_daily_chart(row); });
    connect(m_header, &QHeaderView::customContextMenuRequested, this, &FullScanResultsDialog::_show_header_menu);
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { _save_column_layout(); });
    m_table->installEventFilter(this);
    // The label is a child of the viewport and belongs to no layout, so it floats over the cells
    // and its geometry is set by hand in _update_summary and eventFilter.
    m_no_match = new QLabel(QStringLiteral("No rows match this filter."), m_table->viewport());
    m_no_match->setObjectName(QStringLiteral("resultsNoMatch"));
    m_no_match->setAlignment(Qt::AlignCenter);
    m_no_match->setWordWrap(true);
    m_no_match->setStyleSheet(QStringLiteral("color: #536575; font-size: 14px; font-weight: 700; background: transparent;"));
    m_no_match->hide();
    // Installed after m_no_match exists, since eventFilter resizes that label whenever the
    // viewport changes size.
    m_table->viewport()->installEventFilter(this);
}

// Translates a row as shown into a row of m_model. An invalid index has row -1, which cell_text
// checks for.
int FullScanResultsDialog::_source_row(int row) const {
    return m_filter_model->mapToSource(m_filter_model->index(row, 0)).row();
}

QString FullScanResultsDialog::cell_text(int row, int column) const {
    const int source = _source_row(row);
    return source < 0 || column < 0 || column >= m_model->columnCount() ? QString() : m_model->text(source, column);
}

// Walks the header in visual order, so the lines follow the columns as the user arranged them: if
// logical column 3 was dragged to the front, visual 0 yields 3 and its line comes first. An empty
// cell becomes a dash.
QString FullScanResultsDialog::review_detail_text(int row) const {
    QStringList lines;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (m_model->is_chart_column(column)) continue;
        const QString text = cell_text(row, column);
        lines << m_model->headerData(column, Qt::Horizontal).toString() + QStringLiteral(": ") +
                     (text.isEmpty() ? QStringLiteral("\u2014") : text);
    }
    return lines.join(QLatin1Char('\n'));
}

void FullScanResultsDialog::_on_filter_changed() {
    m_filter_model->set_filter(m_filter_bar->filter());
    // Clearing the filter brings back the full list, which is then shown from its first row.
    if (!m_filter_bar->active()) m_table->scrollToTop();
    _update_summary();
}

void FullScanResultsDialog::_update_summary() {
    // The message needs rows that the filter has hidden; a scan with no rows at all does not show
    // it.
    m_no_match->setVisible(m_filter_bar->active() && m_filter_model->rowCount() == 0 && m_rows.size() > 0);
    // isVisible is false while the window itself is hidden; the viewport's resize event then
    // places the label.
    if (m_no_match->isVisible()) m_no_match->setGeometry(m_table->viewport()->rect());
    if (!m_filter_bar->active()) {
        m_summary->setText(results_summary_text(*m_payload));
        return;
    }
    // With 12 of 340 rows left this reads "12 of 340 shown".
    m_summary->setText(QStringLiteral("%1 of %2 shown")
                           .arg(count_text(static_cast<std::size_t>(m_filter_model->rowCount())),
                                count_text(m_rows.size())));
}

void FullScanResultsDialog::_open_price_range() {
    // Without a callback, or when it reports that no new range was saved, the notice is left as it
    // is.
    if (!m_actions.open_price_range || !m_actions.open_price_range()) return;
    m_notice->setText(
        QStringLiteral("The new price range applies to the next scan; these results keep the range they were "
                       "scanned with."));
    m_notice->show();
}

void FullScanResultsDialog::keyPressEvent(QKeyEvent* event) {
    // Escape first clears a filter, and only then closes the window.
    if (event->key() == Qt::Key_Escape && !filter_field()->text().isEmpty()) {
        filter_field()->clear();
        event->accept();
        return;
    }
    // Once the filter field is empty, Escape arrives here and QDialog rejects the window.
    QDialog::keyPressEvent(event);
}

bool FullScanResultsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        m_no_match->setGeometry(m_table->viewport()->rect());
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = m_table->currentIndex();
            if (current.isValid()) _review_row(current.row());
            // The key is consumed even when no row is current, so it does not travel on to the
            // dialog's default button handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FullScanResultsDialog::_on_clicked(const QModelIndex& index) {
    // The view's column is passed straight to m_model, which is correct as long as the filter
    // model drops rows but keeps the columns as they are.
    if (index.isValid() && m_model->is_chart_column(index.column())) _open_chart(index.row());
}

void FullScanResultsDialog::_on_double_clicked(const QModelIndex& index) {
    // The chart column is excluded because the first click of the pair has already opened the
    // chart there.
    if (index.isValid() && !m_model->is_chart_column(index.column())) _review_row(index.row());
}

}  // namespace corvane
