// The results window: its controls for each payload kind, sorting, filtering, chart links,
// the review on double click, saved copies and its boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/results_filter_bar.h"
#include "corvane_pro/dialogs/results_table_model.h"
#include "corvane_pro/services/scan_export.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Feeds JSON scan payloads to a FullScanResultsDialog and checks what its table, labels and
// buttons make of them. The dialog reaches the outside through ResultsDialogActions, and the
// fixture supplies recorders for links, reviews and save paths, so the tests that use them open no
// browser or file dialog. Tests steer the answers through open_succeeds and chosen_path, then read
// the recorded calls. Message boxes are collected by a MessageBoxAnswerer, created before the step
// that raises them. Cells are read in view order, so sorting and filtering show up directly in
// visible_symbols.
constexpr int VORN_SCORE_COLUMN = 4;

// Makes one result row. Price, time and price series are the same for every row, so tests tell
// rows apart by the arguments. Fields such as the volume score are left out on purpose: the review
// text must show a dash for them. The breakout flag is true just for the status "Ready".
Json row(const std::string& symbol, const std::string& exchange, int vorn_score, const std::string& entry_status,
         const std::string& activity = "Neutral") {
    return Json{{"symbol", symbol},
                {"price", 12.345},
                {"price_as_of", "2026-01-05T14:30:12Z"},
                {"price_series", {10.0, 11.0, 12.345}},
                {"relative_strength", 70},
                {"breakout_ready", entry_status == "Ready"},
                {"exchange", exchange},
                {"vorn_score", vorn_score},
                {"entry_status", entry_status},
                {"institutional_activity_label", activity}};
}

// Ranked as a scan leaves them, with scores that sort differently as texts ("9" > "100").
Json full_scan() {
    // The scores 85, 9, 100, 40 follow neither an ascending nor a descending order, so scan order
    // cannot be mistaken for a sorted one. LOW has no exchange, for the chart link without a
    // prefix, and AREA has "Ready" in its activity label but not in its entry status, for the
    // filter test.
    return Json{
        {"generated_at", "2026-01-05T09:30:12-05:00"},
        {"market_data",
         {{"feed_label", "REAL-TIME SIP"}, {"scan_completed_at", "2026-01-05T14:30:12Z"}, {"stale_price_count", 0}}},
        {"market", {{"name", "NASDAQ"}, {"universe_symbols_checked", 4000}}},
        {"unavailable_symbols", {"ZZZZ"}},
        {"scanner_results",
         {row("MID", "NASDAQ", 85, "Watch", "Accumulation"), row("LOW", "", 9, "Wait"),
          row("TOP", "NYSE Arca", 100, "Ready"), row("AREA", "NYSE", 40, "Watch", "Already Ready Flow")}}};
}

// The scan_type marks this payload as a Corvane List scan. That is what makes the dialog show the
// unavailable symbols, which full_scan() also carries without getting such a label.
Json corvane_list() {
    return Json{{"generated_at", "2026-01-05T09:30:12-05:00"},
                {"scan_type", "portfolio_favorites"},
                {"unavailable_symbols", {"ZZZZ", "QQQQ"}},
                {"market", {{"name", "Corvane List"}, {"universe_symbols_checked", 3}}},
                {"scanner_results", {row("AAPL", "NASDAQ", 80, "Ready")}}};
}

// The same rows as a full scan; the added activity keys turn it into a filtered view with its own
// title and no price range button.
Json activity_view() {
    Json payload = full_scan();
    payload["activity_view"] = "ready";
    payload["activity_view_title"] = "Breakout-Ready Stocks";
    payload["activity_export_stem"] = "Breakout_Ready";
    return payload;
}

// The dialog takes its payload as a shared pointer to constant JSON, so a test finishes its
// changes before calling this.
std::shared_ptr<const Json> shared(Json payload) { return std::make_shared<const Json>(std::move(payload)); }

// Reads the model attached to the table, so the result follows the current sort and filter. With
// the filter "TOP" the list holds one symbol, although the payload has four rows.
QStringList visible_symbols(const FullScanResultsDialog& dialog) {
    QStringList symbols;
    for (int r = 0; r < dialog.table()->model()->rowCount(); ++r) symbols << dialog.cell_text(r, 0);
    return symbols;
}

// The row is a view row, counted after sorting and filtering. The point is in viewport
// coordinates, so mouse events must go to the table's viewport() and not to the table itself.
QPoint cell_center(const FullScanResultsDialog& dialog, int row, int column) {
    return dialog.table()->visualRect(dialog.table()->model()->index(row, column)).center();
}

// Holds what the actions record and the answers they give. GoogleTest builds a new fixture for
// each test, so the lists start empty and opening a link succeeds until a test says otherwise.
class ResultsDialog : public ::testing::Test {
protected:
    // The lambdas capture the fixture, so a dialog using them must not outlive it; the tests keep
    // their dialogs as locals. The price range command stays unset, and a test that needs it adds
    // its own.
    ResultsDialogActions recording_actions() {
        ResultsDialogActions actions;
        actions.open_url = [this](const QUrl& url) {
            opened.push_back(url);
            // Read at the time of the call, so a test can make opening fail after the dialog was
            // built.
            return open_succeeds;
        };
        actions.review_symbol = [this](QWidget* parent, const SymbolReviewRequest& request) {
            review_parent = parent;
            reviews.push_back(request);
        };
        actions.choose_save_path = [this](QWidget*, const QString& title, const QString& suggested,
                                          const QString& filter) {
            save_dialogs.push_back({title, suggested, filter});
            // An empty path stands for a cancelled file dialog.
            return chosen_path;
        };
        return actions;
    }

    test::TempDir dir;
    std::vector<QUrl> opened;
    bool open_succeeds = true;
    std::vector<SymbolReviewRequest> reviews;
    QWidget* review_parent = nullptr;
    // Each entry holds the title, the suggested path and the file filter, in that order.
    std::vector<QStringList> save_dialogs;
    QString chosen_path;
};

TEST_F(ResultsDialog, AFullScanShowsItsControlsHeadersAndRowsInRankedOrder) {
    int price_range_calls = 0;
    ResultsDialogActions actions = recording_actions();
    bool range_saved = false;
    // Reports whether the user saved a new range. The flag is captured by reference, so the first
    // click below acts as a cancelled dialog and the second as a saved one.
    actions.open_price_range = [&] {
        ++price_range_calls;
        return range_saved;
    };
    FullScanResultsDialog dialog(shared(full_scan()), nullptr, std::nullopt, actions);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Full Scan Results"));
    EXPECT_EQ(dialog.size(), QSize(1180, 720));
    // The 4 counts the result rows; the 4,000 comes from universe_symbols_checked and is shown
    // with a thousands separator.
    EXPECT_EQ(dialog.summary_label()->text(), QStringLiteral("4 analyzed candidates from 4,000 exchange symbols"));
    EXPECT_EQ(dialog.filter_field()->placeholderText(), QStringLiteral("Search symbol or score\u2026"));
    EXPECT_GE(dialog.filter_field()->minimumWidth(), 245);
    EXPECT_EQ(
        dialog.hint_label()->text(),
        QStringLiteral(
            "Tip: Double-click a stock symbol for full review. Click TradingView \u2197 to open its external chart."));
    EXPECT_EQ(dialog.unavailable_label(), nullptr);  // the key alone does not make a Corvane List scan

    ASSERT_NE(dialog.price_range_button(), nullptr);
    EXPECT_EQ(dialog.price_range_button()->text(), QStringLiteral("Price Range\u2026"));
    EXPECT_EQ(dialog.price_range_button()->toolTip(),
              QStringLiteral("Set the minimum and maximum stock price for future scans"));
    dialog.price_range_button()->click();
    EXPECT_EQ(price_range_calls, 1);
    // Uses isHidden() because this dialog is not shown: isVisible() would be false in both cases
    // and prove nothing.
    EXPECT_TRUE(dialog.notice_label()->isHidden());  // cancelled: nothing changed
    range_saved = true;
    dialog.price_range_button()->click();
    EXPECT_FALSE(dialog.notice_label()->isHidden());
    EXPECT_EQ(dialog.notice_label()->text(),
              QStringLiteral("The new price range applies to the next scan; these results keep the range they were "
                             "scanned with."));
    EXPECT_FALSE(dialog.open_folder_button()->isEnabled());  // no export folder given

    QAbstractItemModel* model = dialog.table()->model();
    ASSERT_EQ(model->columnCount(), 17);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers.mid(0, 5), (QStringList{"Symbol", "Price", "Exchange", "Chart", "Vorn Score"}));
    EXPECT_EQ(headers.last(), QStringLiteral("Price Status"));
    EXPECT_EQ(visible_symbols(dialog), (QStringList{"MID", "LOW", "TOP", "AREA"}));
    // At least 112 px, and never so narrow that the link text is cut.
    const int chart_width = dialog.table()->columnWidth(CHART_COLUMN);
    EXPECT_GE(chart_width, 112);
    // Measures with the font the model sets for the link cell, which may differ from the table's
    // own font.
    const QFont link_font = model->index(0, CHART_COLUMN).data(Qt::FontRole).value<QFont>();
    EXPECT_GE(chart_width, QFontMetrics(link_font).horizontalAdvance(QStringLiteral("TradingView \u2197")) + 8);
    EXPECT_EQ(dialog.cell_text(0, CHART_COLUMN), QStringLiteral("TradingView \u2197"));
    // Compares the first 48 characters of the tooltip, which is why the expected text stops inside
    // a word.
    EXPECT_EQ(model->index(0, CHART_COLUMN).data(Qt::ToolTipRole).toString().left(48),
              QStringLiteral("Open this exchange-qualified symbol in TradingVi"));
}

TEST_F(ResultsDialog, ColumnsAreWideEnoughForTheWidestTextOfAnyRow) {
    Json payload = full_scan();
    Json& rows = payload["scanner_results"];
    // Adds 1,500 rows after the four existing ones, so index 1400 below is the row with symbol
    // "R1396".
    for (int i = 0; i < 1500; ++i) rows.push_back(row("R" + std::to_string(i), "NASDAQ", 50, "Watch"));
    const std::string label = "Strong Accumulation With A Much Longer Label Than Any Other";
    rows[1400]["institutional_activity_label"] = label;  // far past the first thousand rows
    FullScanResultsDialog dialog(shared(payload));
    const int column = 13;  // "Institutional Activity"
    // The added 8 px leave room beyond the bare text width, so a column that fits the text exactly
    // would still fail.
    EXPECT_GE(dialog.table()->columnWidth(column),
              dialog.table()->fontMetrics().horizontalAdvance(QString::fromStdString(label)) + 8);
}

TEST_F(ResultsDialog, OnANarrowWindowTheSummaryTakesItsOwnLineAboveTheControls) {
    FullScanResultsDialog dialog(shared(full_scan()));
    dialog.resize(1600, 720);
    dialog.show();
    QCoreApplication::processEvents();
    // Lambdas read the geometry afresh at each check; a rectangle stored once would still describe
    // the layout before the resize.
    const auto summary = [&] { return dialog.summary_label()->geometry(); };
    const auto filter = [&] { return dialog.filter_bar()->geometry(); };
    // The summary starts above the filter bar's lower edge and, in the next check, ends left of
    // it: together they mean side by side.
    EXPECT_LT(summary().top(), filter().bottom());  // one row
    EXPECT_LT(summary().right(), filter().left());

    dialog.resize(600, 720);  // narrower than the controls alone: the window keeps their width
    QCoreApplication::processEvents();
    // Here the summary ends where the filter bar begins or higher, so the two are stacked.
    EXPECT_LE(summary().bottom(), filter().top());
    EXPECT_LE(dialog.close_button()->geometry().right(), dialog.width());

    // Widening again must bring back the single row, so the change of layout works in both
    // directions.
    dialog.resize(1600, 720);
    QCoreApplication::processEvents();
    EXPECT_LT(summary().right(), filter().left());
}

TEST_F(ResultsDialog, ThePriceRangeButtonIsOffWithoutTheParentsCommandAndAbsentForOtherKinds) {
    // A full scan without actions still has the button, but disabled, as there is no command for
    // it to run.
    FullScanResultsDialog plain(shared(full_scan()));
    ASSERT_NE(plain.price_range_button(), nullptr);
    EXPECT_FALSE(plain.price_range_button()->isEnabled());

    // The first action is the price range command. It is supplied here and for the Corvane List
    // below, so the missing button is due to the kind of payload and not to a missing command.
    FullScanResultsDialog view(shared(activity_view()), nullptr, std::nullopt, {[] { return false; }, {}, {}, {}});
    EXPECT_EQ(view.price_range_button(), nullptr);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Breakout-Ready Stocks \u2014 Full Scan Results"));
    EXPECT_EQ(view.summary_label()->text(), QStringLiteral("Filtered scan results"));

    FullScanResultsDialog list(shared(corvane_list()), nullptr, std::nullopt, {[] { return false; }, {}, {}, {}});
    EXPECT_EQ(list.price_range_button(), nullptr);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Corvane List Scan Results"));
    ASSERT_NE(list.unavailable_label(), nullptr);
    EXPECT_EQ(list.unavailable_label()->text(), QStringLiteral("No usable scan data: ZZZZ, QQQQ"));
}

TEST_F(ResultsDialog, AnEmptyPayloadGivesTheSameHeadersAndControls) {
    // There is no market section and no timestamp either, so title counts must fall back to 0 and
    // the headers cannot depend on the rows.
    FullScanResultsDialog dialog(shared(Json{{"scanner_results", Json::array()}}));
    EXPECT_EQ(dialog.table()->model()->rowCount(), 0);
    EXPECT_EQ(dialog.table()->model()->columnCount(), 17);
    EXPECT_EQ(dialog.summary_label()->text(), QStringLiteral("0 analyzed candidates from 0 exchange symbols"));
    EXPECT_NE(dialog.save_excel_button(), nullptr);
    // Filtering a table without rows must also work and leave it empty.
    dialog.filter_field()->setText(QStringLiteral("abc"));
    EXPECT_EQ(dialog.table()->model()->rowCount(), 0);
}

TEST_F(ResultsDialog, SortingByVornScoreDescendingThenDoubleClickingReviewsTheTopSymbol) {
    FullScanResultsDialog dialog(shared(full_scan()), nullptr, std::nullopt, recording_actions());
    dialog.show();
    // Two clicks on the header: ascending, then descending.
    QHeaderView* header = dialog.table()->horizontalHeader();
    // Finds the column's left edge in the header's viewport and goes 10 px inside it, so that the
    // click lands on the column title and not on the divider used for resizing.
    const QPoint section(header->sectionViewportPosition(VORN_SCORE_COLUMN) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    EXPECT_EQ(visible_symbols(dialog), (QStringList{"LOW", "AREA", "MID", "TOP"}));  // 9 < 40 < 85 < 100 as numbers
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    EXPECT_EQ(visible_symbols(dialog), (QStringList{"TOP", "MID", "AREA", "LOW"}));

    // A double click as the system delivers it: a click, then the second press as a double click.
    QTest::mouseClick(dialog.table()->viewport(), Qt::LeftButton, {}, cell_center(dialog, 0, 1));
    // Column 1 is the price, an ordinary cell, so neither press opens a chart. The single review
    // below also shows that the plain click before it did not start one.
    QTest::mouseDClick(dialog.table()->viewport(), Qt::LeftButton, {}, cell_center(dialog, 0, 1));
    ASSERT_EQ(reviews.size(), 1U);
    // TOP is first in the sorted view but third in the payload, so the view row must be mapped
    // back to its scan row before the review is built.
    EXPECT_EQ(reviews[0].symbol, QStringLiteral("TOP"));
    EXPECT_EQ(review_parent, &dialog);
    // The series is not a table column; it has to come from the payload's row.
    EXPECT_EQ(reviews[0].price_series, (Json{10.0, 11.0, 12.345}));
    const QStringList lines = reviews[0].detail_text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 16);  // every column but the chart
    EXPECT_EQ(lines[0], QStringLiteral("Symbol: TOP"));
    EXPECT_EQ(lines[1], QStringLiteral("Price: 12.35"));
    EXPECT_EQ(lines[2], QStringLiteral("Exchange: NYSE Arca"));
    EXPECT_EQ(lines[3], QStringLiteral("Vorn Score: 100"));
    // The rows have no volume score, and a missing value appears as a dash instead of a zero.
    EXPECT_EQ(lines[5], QStringLiteral("Volume Score: \u2014"));
    // The payload's 14:30:12 UTC is shown in Eastern time, which is five hours behind in January:
    // 09:30:12.
    EXPECT_EQ(lines[14], QStringLiteral("Price As Of: Jan 05, 2026 09:30:12 AM ET"));
}

TEST_F(ResultsDialog, TheFilterKeepsRowsWithTheTextInAnyCellInAnyLetterCase) {
    FullScanResultsDialog dialog(shared(full_scan()));
    // Typed key by key with blanks at both ends and mixed case, so trimming and letter case are
    // tested together.
    QTest::keyClicks(dialog.filter_field(), QStringLiteral(" rEaDy "));
    // TOP matches through its entry status "Ready" and AREA through its activity label "Already
    // Ready Flow". Their order is still that of the scan.
    EXPECT_EQ(visible_symbols(dialog), (QStringList{"TOP", "AREA"}));  // entry status, and another cell's text
    dialog.filter_field()->setText(QStringLiteral("nyse"));
    EXPECT_EQ(visible_symbols(dialog), (QStringList{"TOP", "AREA"}));
    dialog.filter_field()->setText(QStringLiteral("tradingview"));  // the chart cell counts too
    EXPECT_EQ(visible_symbols(dialog).size(), 4);
    dialog.filter_field()->setText(QStringLiteral("no such text"));
    EXPECT_TRUE(visible_symbols(dialog).isEmpty());
    dialog.filter_field()->clear();
    EXPECT_EQ(visible_symbols(dialog), (QStringList{"MID", "LOW", "TOP", "AREA"}));
}

TEST_F(ResultsDialog, AChartCellOpensTheExchangeQualifiedChart) {
    // Sets the address that chart links start with, so the expected links below do not depend on
    // the real site.
    test::ScopedEnv site("CORVANE_CHART_SITE_URL", "https://charts.example");
    FullScanResultsDialog dialog(shared(full_scan()), nullptr, std::nullopt, recording_actions());
    dialog.show();
    QTest::mouseClick(dialog.table()->viewport(), Qt::LeftButton, {},
                      cell_center(dialog, 2, CHART_COLUMN));  // NYSE Arca
    QTest::mouseClick(dialog.table()->viewport(), Qt::LeftButton, {},
                      cell_center(dialog, 1, CHART_COLUMN));                                       // no exchange
    QTest::mouseClick(dialog.table()->viewport(), Qt::LeftButton, {}, cell_center(dialog, 1, 0));  // not a chart cell
    // Three clicks but two links: the click on the symbol column must not open anything.
    ASSERT_EQ(opened.size(), 2U);
    // NYSE Arca symbols get the prefix "AMEX" in the link, while LOW, which has no exchange, is
    // passed without any prefix.
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://charts.example/chart/?symbol=AMEX:TOP"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("https://charts.example/chart/?symbol=LOW"));
    EXPECT_TRUE(reviews.empty());
}

TEST_F(ResultsDialog, ChartsThatCannotOpenAreReported) {
    Json payload = full_scan();
    // Row 1 gets a symbol made of blanks, which must count as no symbol at all.
    payload["scanner_results"][1]["symbol"] = "  ";
    FullScanResultsDialog dialog(shared(payload), nullptr, std::nullopt, recording_actions());
    test::MessageBoxAnswerer boxes;
    dialog._open_chart(1);
    // From here the opener reports failure, so row 0, which has a valid symbol, reaches the second
    // kind of warning.
    open_succeeds = false;
    dialog._open_chart(0);
    ASSERT_EQ(boxes.seen().size(), 2U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("TradingView chart unavailable"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("This scan row does not contain a valid stock symbol."));
    EXPECT_EQ(boxes.seen()[1].text,
              QStringLiteral("The TradingView chart for MID could not be opened in the default browser."));
    EXPECT_EQ(opened.size(), 1U);  // the empty symbol never reached the browser
}

TEST_F(ResultsDialog, SavingWhileFilteredAndSortedWritesEveryRowInScanOrder) {
    FullScanResultsDialog dialog(shared(full_scan()), nullptr, std::nullopt, recording_actions());
    dialog.table()->sortByColumn(VORN_SCORE_COLUMN, Qt::DescendingOrder);
    dialog.filter_field()->setText(QStringLiteral("TOP"));
    // Confirms that the view is down to one row before saving; without this the four rows in the
    // file would prove little.
    ASSERT_EQ(visible_symbols(dialog), QStringList{"TOP"});
    // The chosen name has no extension, so the dialog must add ".csv" itself, as the path read
    // below expects.
    chosen_path = QString::fromStdString((dir / "copy").string());
    test::MessageBoxAnswerer boxes;
    dialog._save_csv_copy();

    ASSERT_EQ(save_dialogs.size(), 1U);
    EXPECT_EQ(save_dialogs[0][0], QStringLiteral("Save CSV Scan Results"));
    // The suggested name takes "NASDAQ" from the payload's market name. Just the end of the path
    // is compared, since the home folder differs between machines.
    EXPECT_TRUE(save_dialogs[0][1].endsWith(QStringLiteral("/Downloads/CorvanePro_NASDAQ_FullScan.csv")))
        << save_dialogs[0][1].toStdString();
    EXPECT_EQ(save_dialogs[0][2], QStringLiteral("CSV File (*.csv)"));
    const fs::path written = dir / "copy.csv";
    const std::string csv = test::read_file(written);
    std::vector<std::size_t> positions;
    // The line break before and the comma after each symbol match it as the first cell of a line,
    // not as part of another value.
    for (const char* symbol : {"\nMID,", "\nLOW,", "\nTOP,", "\nAREA,"}) positions.push_back(csv.find(symbol));
    // Needed before the order check: npos is the largest value, so a missing last symbol would
    // still leave the positions sorted.
    for (std::size_t p : positions) EXPECT_NE(p, std::string::npos);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // Saving a copy also writes a second file with information about the scan, at a path derived
    // from the copy's.
    EXPECT_TRUE(fs::exists(scan_information_path(written)));
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("CSV saved"));
    EXPECT_EQ(boxes.seen()[0].text,
              QStringLiteral("The CSV file was saved to:\n\n") + QString::fromStdString(written.string()));
}

TEST_F(ResultsDialog, AnExcelNameEndingInCapitalXlsxGetsNoSecondExtension) {
    FullScanResultsDialog dialog(shared(full_scan()), nullptr, std::nullopt, recording_actions());
    // The extension check must ignore letter case, or the file would end up as
    // "Results.XLSX.xlsx".
    chosen_path = QString::fromStdString((dir / "Results.XLSX").string());
    test::MessageBoxAnswerer boxes;
    dialog._save_excel_copy();
    EXPECT_TRUE(fs::exists(dir / "Results.XLSX"));
    EXPECT_FALSE(fs::exists(dir / "Results.XLSX.xlsx"));
    ASSERT_EQ(save_dialogs.size(), 1U);
    EXPECT_EQ(save_dialogs[0][0], QStringLiteral("Save Excel Scan Results"));
    EXPECT_EQ(save_dialogs[0][2], QStringLiteral("Excel Workbook (*.xlsx)"));
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Excel saved"));
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("The spreadsheet was saved to:\n\n")));
}

TEST_F(ResultsDialog, ACancelledSaveDoesNothingAndAFailedOneIsReportedWithTheWindowLeftOpen) {
    FullScanResultsDialog dialog(shared(full_scan()), nullptr, std::nullopt, recording_actions());
    dialog.show();
    test::MessageBoxAnswerer boxes;
    // An empty path means the user cancelled, which must end the save without any box, not even an
    // error.
    chosen_path.clear();
    dialog._save_excel_copy();
    EXPECT_TRUE(boxes.seen().empty());

    // A plain file stands where the path needs a folder, so both writes below must fail whatever
    // rights the test runs with.
    test::write_file(dir / "not_a_folder", "x");
    chosen_path = QString::fromStdString((dir / "not_a_folder" / "copy.xlsx").string());
    dialog._save_excel_copy();
    chosen_path = QString::fromStdString((dir / "not_a_folder" / "copy.csv").string());
    dialog._save_csv_copy();
    // Two boxes for three attempts: the cancelled save added none.
    ASSERT_EQ(boxes.seen().size(), 2U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Excel export failed"));
    EXPECT_FALSE(boxes.seen()[0].text.isEmpty());
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("CSV export failed"));
    // Meaningful because the dialog was shown at the start; a failed export must not close the
    // results.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ResultsDialog, TheExportFolderOpensWhileItExists) {
    const fs::path folder = dir / "Scan Exports" / "2026-01-05" / "093012";
    fs::create_directories(folder);
    // The third argument is the automatic export folder. Without one, as in the full scan test,
    // the button is disabled.
    FullScanResultsDialog dialog(shared(full_scan()), nullptr, folder, recording_actions());
    ASSERT_TRUE(dialog.open_folder_button()->isEnabled());
    dialog.open_folder_button()->click();
    ASSERT_EQ(opened.size(), 1U);
    // The folder goes through the same open_url action as chart links, here as a local file
    // address.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(folder.string())));

    // The folder disappears after the dialog was built with it. The button still reacts, so the
    // folder's existence has to be checked at the click, and the user gets a message instead of a
    // dead link.
    fs::remove_all(dir / "Scan Exports");
    test::MessageBoxAnswerer boxes;
    dialog.open_folder_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Export folder unavailable"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("No automatic export folder was found for this scan."));
    // Still the one call from the first click: the missing folder was not handed to the opener.
    EXPECT_EQ(opened.size(), 1U);
}

TEST_F(ResultsDialog, CloseAcceptsTheWindow) {
    FullScanResultsDialog dialog(shared(full_scan()));
    dialog.show();
    // The spy must exist before the click, as it records just the signals sent after its creation.
    // It tells accepting apart from rejecting, which would hide the window as well.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.close_button()->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace corvane
