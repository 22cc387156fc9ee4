// The results window as a screener: the figure columns and their header tool tips, the filter
// language with its error line and "shown" summary, chosen and remembered columns, saved
// screens, the export of the view, the keyboard, and what the window does after a filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/results_column_chooser.h"
#include "corvane_pro/dialogs/results_header_view.h"
#include "corvane_pro/dialogs/results_table_model.h"
#include "corvane_pro/dialogs/saved_screens_panel.h"
#include "corvane_pro/engine/screener_fields.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Only symbol, score, tier and exchange vary between rows. The entry status follows the score, so
// 80 and above gives "Ready" (MID with 85) and anything lower "Watch" (AREA with 40); the text
// search for "watch" relies on that split.
Json row(const std::string& symbol, int vorn_score, const std::string& tier, const std::string& exchange = "NASDAQ") {
    return Json{{"symbol", symbol},
                {"price", 20.0},
                {"exchange", exchange},
                {"vorn_score", vorn_score},
                {"entry_status", vorn_score >= 80 ? "Ready" : "Watch"},
                {"opportunity_tier", tier},
                {"price_series", {19.0, 20.0}}};
}

// The four base rows are in neither symbol nor score order, so an expected list in the order MID,
// LOW, TOP, AREA means that nothing has sorted them. Scores 9, 40, 85 and 100 also differ in digit
// count, so sorting them as text would give another order than sorting them as numbers. Extra rows
// are named X0, X1 and so on, each with score 50.
Json scan(int extra_rows = 0) {
    Json rows = {row("MID", 85, "A"), row("LOW", 9, "C"), row("TOP", 100, "A+", "NYSE"), row("AREA", 40, "B", "NYSE")};
    for (int i = 0; i < extra_rows; ++i) rows.push_back(row("X" + std::to_string(i), 50, "B"));
    return Json{{"generated_at", "2026-01-05T09:30:12-05:00"},
                {"market", {{"name", "NASDAQ"}, {"universe_symbols_checked", 4000}}},
                {"scanner_results", rows}};
}

// The gaps are deliberate: LOW and AREA have no entry at all, and TOP has an entry without a
// volume. Tests need both MID and TOP because their relative volumes, 2.5 and 0.8, fall on
// opposite sides of the thresholds used in filters.
ScreenerFigureTable figures() {
    ScreenerFigures mid;
    mid.sector = "Technology";
    mid.relative_volume = 2.5;
    mid.volume = 1234567;
    ScreenerFigures top;
    top.sector = "Energy";
    top.relative_volume = 0.8;
    return {{"MID", mid}, {"TOP", top}};
}

// Counts rows on the model the table displays, so the result reflects the current filter and sort.
// It reads a column by position, so it returns symbols only while the symbol column is at that
// position; some tests pass another column to read its figures instead.
QStringList visible_symbols(const FullScanResultsDialog& dialog, int column = 0) {
    QStringList symbols;
    for (int r = 0; r < dialog.table()->model()->rowCount(); ++r) symbols << dialog.cell_text(r, column);
    return symbols;
}

// Walks the sections from left to right as displayed and maps each back to its model column,
// because dragging a section changes only the visual order. Reading the model columns in sequence
// would miss a drag.
QStringList headers(const FullScanResultsDialog& dialog) {
    QStringList texts;
    const QHeaderView* header = dialog.table()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        texts << header->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    return texts;
}

// Every window opened within one test shares the same temporary folder, so a later window can read
// what an earlier one stored. The callbacks hold a pointer to the fixture, so windows must not
// outlive it; the tests keep them as locals.
class ResultsScreener : public ::testing::Test {
protected:
    ResultsDialogSources sources(ScreenerFigureTable table = figures()) {
        ResultsDialogSources result;
        result.figures = std::move(table);
        result.columns_file = dir / "results_columns.json";
        result.saved_screens_file = dir / "saved_screens.json";
        // The member is read when the window asks, not when it is opened, so a test can change the
        // answer between two clicks on the same window.
        result.ask_screen_name = [this](QWidget*, const QString&, const QString&) { return answer; };
        return result;
    }
    ResultsDialogActions actions() {
        ResultsDialogActions result;
        result.review_symbol = [this](QWidget*, const SymbolReviewRequest& request) { reviewed << request.symbol; };
        result.choose_save_path = [this](QWidget*, const QString&, const QString&, const QString&) {
            return chosen_path;
        };
        return result;
    }
    // Default arguments are evaluated on each call, so every window gets its own payload and
    // figures, and the folder is the only thing that carries state from one window to the next.
    std::unique_ptr<FullScanResultsDialog> open(Json payload = scan(), ScreenerFigureTable table = figures()) {
        return std::make_unique<FullScanResultsDialog>(std::make_shared<const Json>(std::move(payload)), nullptr,
                                                       std::nullopt, actions(), sources(std::move(table)));
    }

    test::TempDir dir;
    // An empty optional stands for a cancelled name prompt, which differs from a string that is
    // present but blank.
    std::optional<QString> answer;
    QStringList reviewed;
    QString chosen_path;
};

TEST_F(ResultsScreener, FigureColumnsShowTheSidecarsValuesWithExplainingHeaderTips) {
    auto dialog = open();
    dialog->set_columns({"symbol", "relative_volume", "volume", "sector"});
    EXPECT_EQ(headers(*dialog), (QStringList{"Symbol", "Rel Volume", "Volume", "Sector"}));
    // Section 1 is the relative volume only because of the column list set just above.
    const QString tip = dialog->table()->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(QStringLiteral("20-session average volume"))) << tip.toStdString();
    EXPECT_EQ(visible_symbols(*dialog, 1), (QStringList{"2.50", "", "0.80", ""}));  // LOW and AREA have none
    // Row 0 is MID, whose 1234567 must appear with thousands separators.
    EXPECT_EQ(dialog->cell_text(0, 2), QStringLiteral("1,234,567"));
    EXPECT_EQ(dialog->cell_text(0, 3), QStringLiteral("Technology"));

    // A payload without figures beside it: the same columns, empty.
    auto older = open(scan(), {});
    older->set_columns({"symbol", "relative_volume"});
    EXPECT_EQ(visible_symbols(*older, 1), (QStringList{"", "", "", ""}));
}

TEST_F(ResultsScreener, ConditionsFilterTheRowsAndTheSummarySaysHowManyAreShown) {
    auto dialog = open();
    const QString whole = QStringLiteral("4 analyzed candidates from 4,000 exchange symbols");
    EXPECT_EQ(dialog->summary_label()->text(), whole);
    // Typing key by key sends the filter through unfinished texts such as "vorn >=" before the
    // final one. MID (85, A) and TOP (100, A+) meet both conditions, LOW and AREA neither.
    QTest::keyClicks(dialog->filter_field(), QStringLiteral("vorn >= 80 tier:A+,A"));
    EXPECT_EQ(visible_symbols(*dialog), (QStringList{"MID", "TOP"}));
    EXPECT_EQ(dialog->summary_label()->text(), QStringLiteral("2 of 4 shown"));
    // MID passes by its 2.5, TOP and AREA by their exchange. AREA has no relative volume, so a
    // missing figure must not exclude a row that the other side of the "or" accepts. Field name
    // and value are written in other letter case than the data to show that case is ignored.
    dialog->filter_field()->setText(QStringLiteral("RVOL > 1.5 or exchange:nyse"));
    EXPECT_EQ(visible_symbols(*dialog), (QStringList{"MID", "TOP", "AREA"}));
    // Part of the value is enough: "tech" finds "Technology".
    dialog->filter_field()->setText(QStringLiteral("sector:tech"));
    EXPECT_EQ(visible_symbols(*dialog), QStringList{"MID"});
    EXPECT_EQ(dialog->summary_label()->text(), QStringLiteral("1 of 4 shown"));
    dialog->filter_field()->setText(QStringLiteral("watch"));  // a plain word: the text search
    EXPECT_EQ(visible_symbols(*dialog), (QStringList{"LOW", "AREA"}));
    // This window is never shown, so isVisible() would be false for all its labels. isHidden()
    // tells whether the label itself was hidden.
    EXPECT_TRUE(dialog->no_match_label()->isHidden());
    // TOP has exactly 100, so the strict comparison leaves no row.
    dialog->filter_field()->setText(QStringLiteral("vorn > 100"));
    EXPECT_EQ(dialog->summary_label()->text(), QStringLiteral("0 of 4 shown"));
    EXPECT_FALSE(dialog->no_match_label()->isHidden());
    EXPECT_EQ(dialog->no_match_label()->text(), QStringLiteral("No rows match this filter."));
    dialog->filter_field()->clear();
    EXPECT_EQ(visible_symbols(*dialog).size(), 4);
    EXPECT_EQ(dialog->summary_label()->text(), whole);
    EXPECT_TRUE(dialog->no_match_label()->isHidden());
}

TEST_F(ResultsScreener, AWrongConditionIsExplainedUnderTheFieldAndKeepsThePreviousRows) {
    auto dialog = open();
    // The window has to be shown so that the layout gives the field and the error label real
    // positions for the comparison further down.
    dialog->show();
    // Starts from a filter that drops two rows; with all four showing, keeping the previous rows
    // could not be told from dropping the filter.
    dialog->filter_field()->setText(QStringLiteral("vorn > 50"));
    ASSERT_EQ(visible_symbols(*dialog), (QStringList{"MID", "TOP"}));
    EXPECT_TRUE(dialog->filter_error_label()->isHidden());
    // Three kinds of mistake: an unknown field, a comparison without a value and an unclosed
    // parenthesis.
    for (const QString& wrong : {QStringLiteral("rvl > 2"), QStringLiteral("vorn >"), QStringLiteral("(vorn > 2")}) {
        dialog->filter_field()->setText(wrong);
        EXPECT_FALSE(dialog->filter_error_label()->isHidden()) << wrong.toStdString();
        EXPECT_FALSE(dialog->filter_error_label()->text().isEmpty());
        EXPECT_EQ(visible_symbols(*dialog), (QStringList{"MID", "TOP"})) << wrong.toStdString();
        EXPECT_EQ(dialog->summary_label()->text(), QStringLiteral("2 of 4 shown"));
    }
    dialog->filter_field()->setText(QStringLiteral("rvl > 2"));
    EXPECT_EQ(dialog->filter_error_label()->text(), QStringLiteral("unknown field 'rvl' \u2014 did you mean rvol?"));
    // Under the field, not somewhere else in the window.
    const QPoint field = dialog->filter_field()->mapTo(dialog.get(), QPoint(0, dialog->filter_field()->height()));
    // Both points are in the window's coordinates, where y grows downwards, so the label's top
    // edge must not lie above the field's bottom edge.
    const QPoint error = dialog->filter_error_label()->mapTo(dialog.get(), QPoint(0, 0));
    EXPECT_GE(error.y(), field.y());
    dialog->filter_field()->setText(QStringLiteral("rvol > 2"));
    EXPECT_TRUE(dialog->filter_error_label()->isHidden());
    // Only MID's 2.5 exceeds 2, so the change from two rows to one proves that the corrected
    // filter was applied.
    EXPECT_EQ(visible_symbols(*dialog), QStringList{"MID"});
}

TEST_F(ResultsScreener, ClearingTheFilterScrollsBackToTheTopAndColumnsKeepTheirWidths) {
    // 304 rows overflow the table's height, which gives the scroll bar a range.
    auto dialog = open(scan(300));
    dialog->resize(1180, 720);
    dialog->show();
    QCoreApplication::processEvents();
    QScrollBar* scroll = dialog->table()->verticalScrollBar();
    std::vector<int> widths;
    for (int c = 0; c < dialog->table()->model()->columnCount(); ++c) widths.push_back(dialog->table()->columnWidth(c));
    // Row numbers up to 304 need three digits. If the header shrank to fit the few rows left by a
    // filter, the whole table would shift sideways while the user types.
    const int row_numbers = dialog->table()->verticalHeader()->width();
    scroll->setValue(scroll->maximum());
    // Without this, the final check for 0 could pass on a table that never scrolled.
    ASSERT_GT(scroll->value(), 0);
    for (const QString& text : {QStringLiteral("v"), QStringLiteral("vo"), QStringLiteral("vorn > 99")}) {
        dialog->filter_field()->setText(text);
        QCoreApplication::processEvents();
        for (int c = 0; c < static_cast<int>(widths.size()); ++c)
            EXPECT_EQ(dialog->table()->columnWidth(c), widths[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(dialog->table()->verticalHeader()->width(), row_numbers);
    }
    // The symbols containing "x1" are X1, X10 to X19 and X100 to X199, 111 in total, so the
    // filtered table is still long enough to be scrolled to its end before the filter is cleared.
    dialog->filter_field()->setText(QStringLiteral("x1"));
    scroll->setValue(scroll->maximum());
    dialog->filter_field()->clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), 0);
}

// Both polygons list their points from top to bottom, so the tip is point 0 when ascending and
// point 2 when descending.
TEST(ResultsSortArrow, PointsUpForAscendingAndDownForDescending) {
    const QRect section(0, 0, 100, 30);
    const QPolygon up = sort_arrow_points(section, Qt::AscendingOrder);
    const QPolygon down = sort_arrow_points(section, Qt::DescendingOrder);
    ASSERT_EQ(up.size(), 3);
    ASSERT_EQ(down.size(), 3);
    // Ascending: one point (the tip) above the two others; descending: one below.
    EXPECT_LT(up[0].y(), up[1].y());
    EXPECT_EQ(up[1].y(), up[2].y());
    EXPECT_EQ(down[0].y(), down[1].y());
    EXPECT_GT(down[2].y(), down[0].y());
    // The arrow must fit inside its section, or part of it would be drawn over a neighbouring
    // column.
    for (const QPolygon& arrow : {up, down}) EXPECT_TRUE(section.contains(arrow.boundingRect()));
}

TEST_F(ResultsScreener, TheSortedColumnsHeaderShowsTheArrowOfItsOrder) {
    auto dialog = open();
    dialog->show();
    QHeaderView* header = dialog->table()->horizontalHeader();
    // The arrow's pixels in the upper and the lower half of the place it is drawn in.
    const auto arrow_halves = [&](Qt::SortOrder order) {
        // Column 4 of the default columns is the Vorn Score.
        dialog->table()->sortByColumn(4, order);
        QCoreApplication::processEvents();
        // Checks the painted result rather than the geometry alone: the header is rendered to an
        // image, and pixels of the exact arrow colour are counted within the arrow's bounding box.
        const QImage image = header->grab().toImage();
        const QRect section(header->sectionViewportPosition(4), 0, header->sectionSize(4), header->height());
        const QRect box = sort_arrow_points(section, order).boundingRect();
        // First counts the upper half, second the lower. A middle pixel row, when the height is
        // odd, goes to the upper half.
        std::pair<int, int> lit{0, 0};
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (image.pixelColor(x, y) == QColor(0x8F, 0xCB, 0xFF))
                    ++(y <= box.center().y() ? lit.first : lit.second);
        return lit;
    };
    const auto [up_top, up_bottom] = arrow_halves(Qt::AscendingOrder);
    // A minimum count keeps a few stray pixels of the same colour from satisfying the comparison
    // that follows.
    EXPECT_GT(up_top + up_bottom, 6);
    EXPECT_LT(up_top, up_bottom);  // the tip points up: smallest first
    const auto [down_top, down_bottom] = arrow_halves(Qt::DescendingOrder);
    EXPECT_GT(down_top + down_bottom, 6);
    EXPECT_GT(down_top, down_bottom);
}

TEST_F(ResultsScreener, ChosenColumnsAreRememberedPerKindOfWindowUntilReset) {
    {
        // The inner scope destroys this window before the next one opens, so the later window can
        // know the columns only from the stored file.
        auto dialog = open();
        EXPECT_EQ(dialog->shown_columns(), default_display_columns());
        dialog->apply_chosen_columns({"symbol", "vorn_score", "relative_volume"});
        // Dragging a header section moves the column and is remembered too.
        QHeaderView* header = dialog->table()->horizontalHeader();
        // Moves the section at visual position 2 to position 0, turning Symbol, Vorn Score, Rel
        // Volume into Rel Volume, Symbol, Vorn Score.
        header->moveSection(2, 0);
        EXPECT_EQ(headers(*dialog), (QStringList{"Rel Volume", "Symbol", "Vorn Score"}));
    }
    auto again = open();
    EXPECT_EQ(again->shown_columns(), (std::vector<std::string>{"relative_volume", "symbol", "vorn_score"}));
    // Applying a screen shows its columns without changing the remembered ones.
    const std::string remembered = test::read_file(dir / "results_columns.json");
    again->apply_screen(SavedScreen{"Symbols", "", {"symbol", "price"}, std::nullopt});
    EXPECT_EQ(headers(*again), (QStringList{"Symbol", "Price"}));
    EXPECT_EQ(test::read_file(dir / "results_columns.json"), remembered);
    // A screen with an empty column list brings back the default columns, 17 of them.
    again->apply_screen(SavedScreen{"Default", "", {}, std::nullopt});
    EXPECT_EQ(again->table()->model()->columnCount(), 17);
    Json list = scan();
    // The scan type decides which remembered columns apply. The first windows' payload has none,
    // so their choice must not show up in a window of this type.
    list["scan_type"] = "portfolio_favorites";
    auto other_kind = open(list);
    EXPECT_EQ(other_kind->shown_columns(), default_display_columns());

    again->_reset_columns();
    EXPECT_EQ(again->table()->model()->columnCount(), 17);
    // A newly opened window shows that the reset also removed the remembered choice, not just the
    // columns on display.
    EXPECT_EQ(open()->shown_columns(), default_display_columns());
}

TEST_F(ResultsScreener, TheColumnsButtonOpensTheChooserAndItsChoiceIsShownAndKept) {
    auto dialog = open();
    dialog->show();
    QStringList offered;
    // The click further down does not return until the modal chooser closes, so this must be
    // queued beforehand; it then runs inside the chooser's own event loop.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<ResultsColumnChooser*>(QApplication::activeModalWidget());
        if (chooser == nullptr) return;
        for (int i = 0; i < chooser->list()->count(); ++i) {
            QListWidgetItem* item = chooser->list()->item(i);
            // The state is recorded before the line below changes it, so the list holds what the
            // chooser offered as ticked at the start.
            if (item->checkState() == Qt::Checked) offered << item->text();
            const QString key = item->data(Qt::UserRole).toString();
            item->setCheckState(key == QStringLiteral("symbol") || key == QStringLiteral("change_pct") ? Qt::Checked
                                                                                                       : Qt::Unchecked);
        }
        chooser->ok_button()->click();
    });
    dialog->columns_button()->click();
    // If the timer had found no chooser, this list would be empty and the check would fail.
    EXPECT_EQ(offered.size(), 17);
    EXPECT_EQ(headers(*dialog), (QStringList{"Symbol", "Change %"}));
    EXPECT_EQ(open()->shown_columns(), (std::vector<std::string>{"symbol", "change_pct"}));
}

TEST(ResultsColumnChooserTest, ListsEveryFieldShownFirstAndResetsToTheDisplayColumns) {
    ResultsColumnChooser chooser({"vorn_score", "symbol"});
    ASSERT_EQ(chooser.list()->count(), static_cast<int>(screener_fields().size()));
    EXPECT_EQ(chooser.list()->item(0)->text(), QStringLiteral("Vorn Score"));
    EXPECT_EQ(chooser.list()->item(0)->checkState(), Qt::Checked);
    // Only two columns were passed in, so the third line is the first that is not shown.
    EXPECT_EQ(chooser.list()->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(chooser.chosen(), (std::vector<std::string>{"vorn_score", "symbol"}));
    // Moving a line (as a drag does) reorders the columns; ticking one adds it.
    QListWidgetItem* moved = chooser.list()->takeItem(1);
    // takeItem() handed ownership of the item to the test, and inserting it gives it back to the
    // list.
    chooser.list()->insertItem(0, moved);
    // The move swapped only the first two lines, so this is still the unticked third one.
    chooser.list()->item(2)->setCheckState(Qt::Checked);
    const std::string third = chooser.list()->item(2)->data(Qt::UserRole).toString().toStdString();
    EXPECT_EQ(chooser.chosen(), (std::vector<std::string>{"symbol", "vorn_score", third}));
    for (int i = 0; i < chooser.list()->count(); ++i) chooser.list()->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(chooser.ok_button()->isEnabled());  // a table needs one column
    chooser.reset_button()->click();
    EXPECT_EQ(chooser.chosen(), default_display_columns());
    EXPECT_TRUE(chooser.ok_button()->isEnabled());
}

TEST_F(ResultsScreener, TheHeaderMenuOffersTheChooserHidingAndReset) {
    auto dialog = open();
    dialog->show();
    QHeaderView* header = dialog->table()->horizontalHeader();
    QStringList texts;
    // Queued ahead for the same reason as with the chooser: the menu keeps control until it is
    // closed. Closing it without choosing an action leaves the columns as they were.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) texts << action->text();
            menu->close();
        }
    });
    // Emits the signal directly instead of simulating a right click. The point lies 5 pixels
    // inside section 4, and the menu's hide entry must name that column.
    Q_EMIT header->customContextMenuRequested(QPoint(header->sectionViewportPosition(4) + 5, 5));
    EXPECT_EQ(texts, (QStringList{"Choose Columns\u2026", "Hide \u201CVorn Score\u201D", "Reset Columns"}));
}

TEST_F(ResultsScreener, SavedScreensStartWithThePresetsAndSaveRenameDeleteAndApply) {
    auto dialog = open();
    SavedScreensPanel* panel = dialog->saved_screens();
    QStringList names;
    for (int i = 0; i < panel->list()->count(); ++i) names << panel->list()->item(i)->text();
    EXPECT_EQ(names, (QStringList{"Breakout-ready leaders", "Pullbacks in uptrends", "Unusual volume"}));

    dialog->set_columns({"symbol", "vorn_score", "relative_volume"});
    dialog->filter_field()->setText(QStringLiteral("vorn >= 40"));
    dialog->table()->sortByColumn(1, Qt::DescendingOrder);
    // The surrounding spaces must be gone from the stored name.
    answer = QStringLiteral("  My leaders ");
    panel->save_button()->click();
    ASSERT_EQ(panel->list()->count(), 4);
    EXPECT_EQ(panel->list()->currentItem()->text(), QStringLiteral("My leaders"));
    const Json file = read_json_file(dir / "saved_screens.json");  // one readable JSON file
    EXPECT_NE(dump_json(file).find("My leaders"), std::string::npos);

    answer = QStringLiteral("Leaders");
    // Renaming acts on the current item, which is the screen just saved.
    panel->rename_button()->click();
    EXPECT_EQ(panel->list()->currentItem()->text(), QStringLiteral("Leaders"));

    // Another window applies it: filter, columns and sort.
    auto other = open();
    other->saved_screens()->select(QStringLiteral("Leaders"));
    other->saved_screens()->apply_button()->click();
    EXPECT_EQ(other->filter_field()->text(), QStringLiteral("vorn >= 40"));
    EXPECT_EQ(headers(*other), (QStringList{"Symbol", "Vorn Score", "Rel Volume"}));
    // The saved sort is descending on Vorn Score: 100, 85, 40. LOW with 9 is removed by the
    // filter. Sorted as text, 100 would have come last.
    EXPECT_EQ(visible_symbols(*other), (QStringList{"TOP", "MID", "AREA"}));
    EXPECT_EQ(other->summary_label()->text(), QStringLiteral("3 of 4 shown"));

    other->saved_screens()->delete_button()->click();
    EXPECT_EQ(other->saved_screens()->list()->count(), 3);
    // A new store object reads the file again, so the deletion is checked on disk and not only in
    // the panel's list.
    EXPECT_FALSE(SavedScreenStore(dir / "saved_screens.json").find("Leaders").has_value());
}

TEST_F(ResultsScreener, ARefusedScreenNameIsExplainedAndChangesNothing) {
    auto dialog = open();
    SavedScreensPanel* panel = dialog->saved_screens();
    // Must exist before the first refused name, because the error boxes are modal and would
    // otherwise block the test. It also records them for the checks below.
    test::MessageBoxAnswerer boxes;
    answer = QStringLiteral("   ");
    panel->save_button()->click();
    panel->select(QStringLiteral("Unusual volume"));
    answer = QStringLiteral("breakout-READY leaders");  // another screen's name in other letters
    panel->rename_button()->click();
    answer.reset();  // cancelled
    panel->save_button()->click();
    // Three attempts but two boxes: the blank name and the name already taken are explained, while
    // cancelling stays silent.
    ASSERT_EQ(boxes.seen().size(), 2U);
    for (const auto& box : boxes.seen()) {
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.title, QStringLiteral("Saved screens"));
        EXPECT_FALSE(box.text.isEmpty());
    }
    QStringList names;
    for (int i = 0; i < panel->list()->count(); ++i) names << panel->list()->item(i)->text();
    EXPECT_EQ(names, (QStringList{"Breakout-ready leaders", "Pullbacks in uptrends", "Unusual volume"}));
    // The presets are listed without being written, so the file appears only after a successful
    // change.
    EXPECT_FALSE(fs::exists(dir / "saved_screens.json"));
}

TEST_F(ResultsScreener, ADamagedScreensFileIsReportedAndKeptAside) {
    // Written before the window opens, because the file is read while the window is being set up.
    test::write_file(dir / "saved_screens.json", "{ not json");
    auto dialog = open();
    EXPECT_FALSE(dialog->saved_screens()->problem_label()->isHidden());
    EXPECT_FALSE(dialog->saved_screens()->problem_label()->text().isEmpty());
    EXPECT_EQ(dialog->saved_screens()->list()->count(), 3);  // the presets meanwhile
    // The trailing dot in the prefix excludes the original file name, so only a copy with
    // something appended counts, and its content must be unchanged.
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("saved_screens.json.") &&
            test::read_file(entry.path()) == "{ not json")
            kept = true;
    EXPECT_TRUE(kept);
}

TEST_F(ResultsScreener, ExportViewWritesTheShownRowsAndColumnsInTheirOrder) {
    auto dialog = open();
    dialog->set_columns({"vorn_score", "symbol", "relative_volume"});
    dialog->filter_field()->setText(QStringLiteral("vorn >= 40"));
    // Column 0 is the Vorn Score here because of the column order set above.
    dialog->table()->sortByColumn(0, Qt::AscendingOrder);
    // The chosen name has no extension; the export must add one, since the file is read back as
    // view.csv.
    chosen_path = QString::fromStdString((dir / "view").string());
    test::MessageBoxAnswerer boxes;
    dialog->_export_view_csv();
    const std::string csv = test::read_file(dir / "view.csv");
    // The file starts with the UTF-8 byte order mark and ends its lines with CR LF. Figures are
    // written unformatted, 2.5 rather than the 2.50 on screen, and AREA's missing one stays an
    // empty field. The last hex escape ends at the V only because V is not a hex digit; a first
    // heading beginning with A to F would be absorbed into it.
    EXPECT_EQ(csv, "\xEF\xBB\xBFVorn Score,Symbol,Rel Volume\r\n40,AREA,\r\n85,MID,2.5\r\n100,TOP,0.8\r\n");
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("View exported"));
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("The 3 rows and 3 columns shown were saved to:")));

    // This time the name already has its extension, which must not be added twice.
    chosen_path = QString::fromStdString((dir / "view.xlsx").string());
    dialog->_export_view_xlsx();
    EXPECT_TRUE(fs::exists(dir / "view.xlsx"));
    EXPECT_FALSE(fs::exists(dir / "view.xlsx.xlsx"));

    QStringList menu;
    for (QAction* action : dialog->export_view_button()->menu()->actions()) menu << action->text();
    EXPECT_EQ(menu, (QStringList{"Export View as CSV\u2026", "Export View as Excel\u2026"}));
}

TEST_F(ResultsScreener, TheWholeScanButtonsSayTheySaveTheWholeScan) {
    auto dialog = open();
    for (QPushButton* button : {dialog->save_excel_button(), dialog->save_csv_button()}) {
        EXPECT_TRUE(button->toolTip().startsWith(QStringLiteral("Save the whole scan"))) << button->toolTip().toStdString();
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("all 4 rows")));
    }
}

TEST_F(ResultsScreener, KeyboardFindsReviewsAndEscapeClearsTheFilterBeforeClosing) {
    auto dialog = open();
    dialog->show();
    // A widget receives keyboard focus only in the active window, so the focus checks depend on
    // this.
    QApplication::setActiveWindow(dialog.get());
    // Focus starts on the table, so finding it on the filter field afterwards proves that the
    // shortcut moved it.
    dialog->table()->setFocus();
    QTest::keyClick(dialog.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(test::wait_until([&] { return dialog->filter_field()->hasFocus(); }));

    dialog->table()->setFocus();
    // Without a filter or sort, row 2 is TOP, the third row of the scan.
    dialog->table()->setCurrentIndex(dialog->table()->model()->index(2, 0));
    QTest::keyClick(dialog->table(), Qt::Key_Return);
    EXPECT_EQ(reviewed, QStringList{"TOP"});

    dialog->filter_field()->setFocus();
    QTest::keyClicks(dialog->filter_field(), QStringLiteral("vorn > 50"));
    // Escape has two stages: with text in the field it only clears the filter, and once the field
    // is empty it closes the window.
    QTest::keyClick(dialog->filter_field(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->filter_field()->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(visible_symbols(*dialog).size(), 4);
    QTest::keyClick(dialog->filter_field(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace corvane
