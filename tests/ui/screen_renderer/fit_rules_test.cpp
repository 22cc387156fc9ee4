/*
 * Puts widgets with chosen sizes into a real, shown window and checks what `screens::inventory`
 * reports about them: whether the text fits, what the problem is, which table cells are listed. A
 * test first builds its widgets with `place()`, adjusts them, then asks `entry()` for the finding
 * on one of them by object name. `entry()` shows the window on its first call and takes a new
 * inventory on every call, so a change made between two calls is seen by the second. Widgets have
 * to be placed before that first call, because Qt keeps a child added to a visible parent hidden
 * until it is shown itself.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include "widget_inventory.h"

namespace corvane {
namespace {

using screens::InventoryEntry;

// A shown window with widgets placed by hand, so each can be given too little room.
class FitRules : public ::testing::Test {
protected:
    void SetUp() override { window.resize(800, 600); }

    // The text reaches labels and buttons only; for a plain widget, a scroll area or a table it is
    // ignored, which is why those calls pass `{}`. The parent owns the new widget, so the returned
    // pointer stays valid as long as that parent does.
    template <typename W>
    W* place(const char* name, const QString& text, QRect geometry, QWidget* parent = nullptr) {
        auto* widget = new W(parent != nullptr ? parent : &window);
        widget->setObjectName(QString::fromLatin1(name));
        // This must be `if constexpr`: QTableWidget and QWidget have no `setText`, so an ordinary
        // `if` would not compile for them.
        if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W>) widget->setText(text);
        widget->setGeometry(geometry);
        return widget;
    }

    // Returns a copy of the first entry with that object name, so names must be unique within a
    // test. An unknown name records a failure and yields a default entry, and the test runs on.
    InventoryEntry entry(const char* name) {
        if (!window.isVisible()) {
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        // The rectangle reaches from -10000 to 9999 on both axes, far beyond the 800x600 window,
        // so a reported cut comes from the widgets themselves.
        for (const InventoryEntry& e :
             screens::inventory(window, window.mapToGlobal(QPoint(0, 0)), QRect(-10000, -10000, 20000, 20000)))
            if (e.object_name == QString::fromLatin1(name)) return e;
        ADD_FAILURE() << "no entry " << name;
        return {};
    }

    int text_width(const QWidget& widget, const QString& text) { return widget.fontMetrics().horizontalAdvance(text); }

    QWidget window;
};

TEST_F(FitRules, ALabelNeedsRoomForItsWholeText) {
    const QString text = QStringLiteral("Refresh the saved dashboard");
    auto* narrow = place<QLabel>("narrow", text, {10, 10, 40, 30});
    auto* roomy = place<QLabel>("roomy", text, {10, 50, 10, 30});
    roomy->resize(roomy->sizeHint());
    place<QLabel>("short", text, {10, 100, 400, 4});
    // Guards the premise: were the font so small that the text took 40 pixels or less, the
    // "narrow" case would prove nothing.
    EXPECT_GT(text_width(*narrow, text), 40);
    EXPECT_FALSE(entry("narrow").fits);
    EXPECT_TRUE(entry("roomy").fits) << entry("roomy").problem.toStdString();
    EXPECT_FALSE(entry("short").fits);
    EXPECT_EQ(entry("narrow").text, text);
}

TEST_F(FitRules, AWrappedLabelNeedsItsLinesAndItsLongestWord) {
    const QString words = QStringLiteral("Breadth confirms the advance across most sectors and sizes today.");
    auto* wrapped = place<QLabel>("wrapped", words, {10, 10, 120, 10});
    wrapped->setWordWrap(true);
    // Word wrap is switched on first, since the height for 120 pixels has to count the wrapped
    // lines.
    wrapped->resize(120, wrapped->heightForWidth(120));
    auto* squeezed = place<QLabel>("squeezed", words, {10, 200, 120, 20});
    squeezed->setWordWrap(true);
    // A key-like token offers no break opportunity (a path would break after its slashes).
    const QString token = QStringLiteral("PKXW3N7TQ9ZL2M4R8V6B1C5D0FGHJKSYAE");
    // With 200 pixels of height there is room for many lines, so the width alone fails here: 34
    // unbreakable characters in 120 pixels leave under 4 pixels for each.
    auto* long_word = place<QLabel>("long_word", QStringLiteral("Key ") + token, {10, 300, 120, 200});
    long_word->setWordWrap(true);
    EXPECT_TRUE(entry("wrapped").fits) << entry("wrapped").problem.toStdString();
    EXPECT_FALSE(entry("squeezed").fits);
    EXPECT_FALSE(entry("long_word").fits);
}

TEST_F(FitRules, AButtonNeedsRoomForItsCaptionOnEveryLine) {
    place<QPushButton>("narrow", QStringLiteral("Run Live Scan"), {10, 10, 40, 40});
    auto* roomy = place<QPushButton>("roomy", QStringLiteral("Run Live Scan"), {10, 60, 10, 10});
    roomy->resize(roomy->sizeHint());
    // The size hint is as wide as the longer line. A rule that measured the caption as one long
    // line would wrongly report this box as clipped.
    auto* two_lines =
        place<QCheckBox>("two_lines", QStringLiteral("CHECK THIS BOX\nI have read and agree"), {10, 120, 10, 10});
    two_lines->resize(two_lines->sizeHint());
    EXPECT_FALSE(entry("narrow").fits);
    EXPECT_TRUE(entry("roomy").fits) << entry("roomy").problem.toStdString();
    EXPECT_TRUE(entry("two_lines").fits) << entry("two_lines").problem.toStdString();
}

TEST_F(FitRules, AParentCutsOffWhatOverhangsIt) {
    auto* frame = place<QWidget>("frame", {}, {10, 10, 100, 60});
    auto* label = place<QLabel>("overhanging", QStringLiteral("Wide caption"), {60, 10, 10, 10}, frame);
    label->resize(label->sizeHint());
    // The label has its full size, so its own room is enough and the frame alone cuts it. It
    // starts at x 60 in a frame 100 wide; if the font made it end inside, the checks below would
    // mean nothing.
    ASSERT_GT(label->geometry().right(), 100);
    EXPECT_FALSE(entry("overhanging").fits);
    EXPECT_TRUE(entry("overhanging").problem.contains(QStringLiteral("frame")))
        << entry("overhanging").problem.toStdString();
}

TEST_F(FitRules, ScrollingAwayIsFineButACutWhereNothingScrollsIsNot) {
    auto* scroll = place<QScrollArea>("scroll", {}, {10, 10, 300, 200});
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // Larger than the 300x200 scroll area both ways: the height can be scrolled to, but with the
    // horizontal bar off the extra width stays out of reach.
    content->setFixedSize(360, 900);
    auto* below = place<QLabel>("below", QStringLiteral("Further down"), {10, 700, 10, 10}, content);
    below->resize(below->sizeHint());
    auto* right = place<QLabel>("right", QStringLiteral("Off the right edge"), {250, 20, 10, 10}, content);
    right->resize(right->sizeHint());
    // The scroll area takes ownership of `content` here, before the window is first shown, so the
    // labels become visible along with it.
    scroll->setWidget(content);
    const InventoryEntry scrolled = entry("below");
    EXPECT_TRUE(scrolled.fits) << scrolled.problem.toStdString();
    EXPECT_TRUE(scrolled.scrolled_out);
    EXPECT_FALSE(entry("right").fits);
}

TEST_F(FitRules, AnElidedTableCellDoesNotFit) {
    auto* table = place<QTableWidget>("table", {}, {10, 10, 500, 200});
    table->setRowCount(1);
    table->setColumnCount(2);
    table->setItem(0, 0,
                   new QTableWidgetItem(QStringLiteral("A+ breakout, institutional setup with strong confirmation")));
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Low")));
    // Without wrapping, the long text is elided on one line in the 90 pixel column instead of
    // being broken over several.
    table->setWordWrap(false);
    table->setColumnWidth(0, 90);
    EXPECT_FALSE(entry("table").fits);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(false);
    EXPECT_TRUE(entry("table").fits) << entry("table").problem.toStdString();
}

// Both labels have their full size and would fit alone. The second starts 10 pixels right of and 2
// below the first, so they overlap, and both have to be reported, not just the upper one.
TEST_F(FitRules, TextsDrawnOverEachOtherDoNotFit) {
    auto* first = place<QLabel>("first", QStringLiteral("Verire Vivev"), {10, 10, 10, 10});
    first->resize(first->sizeHint());
    auto* second = place<QLabel>("second", QStringLiteral("Rizuzer Uzavazediz"), {20, 12, 10, 10});
    second->resize(second->sizeHint());
    EXPECT_FALSE(entry("first").fits);
    EXPECT_FALSE(entry("second").fits);
}

TEST_F(FitRules, ATableListsTheCellsInViewAndTheColumnsScrolledAway) {
    auto* table = place<QTableWidget>("table", {}, {10, 10, 160, 200});
    table->setRowCount(2);
    table->setColumnCount(3);
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels({QStringLiteral("Rank"), QStringLiteral("Symbol"), QStringLiteral("Entry")});
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
    for (int column = 0; column < 3; ++column) table->setColumnWidth(column, 100);
    // The second column shows in part, the third not at all: their cells are out of view.
    const InventoryEntry listed = entry("table");
    std::vector<std::tuple<int, int, QString>> cells;
    for (const screens::CellEntry& cell : listed.cells) cells.emplace_back(cell.row, cell.column, cell.text);
    // Row -1 stands for the horizontal header, and cells come row by row. Columns are 100 wide in
    // a table of 160, so column 1 is cut: its cells are still listed, yet it also counts as out of
    // view. Column 2 starts at 200 and lists no cells.
    const std::vector<std::tuple<int, int, QString>> expected = {
        {-1, 0, QStringLiteral("Rank")}, {-1, 1, QStringLiteral("Symbol")}, {0, 0, QStringLiteral("r0c0")},
        {0, 1, QStringLiteral("r0c1")},  {1, 0, QStringLiteral("r1c0")},    {1, 1, QStringLiteral("r1c1")}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(listed.columns_out_of_view, (std::vector<int>{1, 2}));

    for (int column = 0; column < 3; ++column) table->setColumnWidth(column, 50);
    const InventoryEntry all = entry("table");
    EXPECT_TRUE(all.columns_out_of_view.empty());
    // Three columns of 50 take 150 of the 160 pixels, so everything shows: 3 header cells plus 2
    // rows of 3.
    EXPECT_EQ(all.cells.size(), 9u);
}

TEST_F(FitRules, AnElidedCellIsMarkedOnItsOwn) {
    auto* table = place<QTableWidget>("table", {}, {10, 10, 500, 200});
    table->setRowCount(1);
    table->setColumnCount(2);
    table->setWordWrap(false);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Low")));
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Institutional accumulation with confirmation")));
    table->setColumnWidth(1, 80);
    const InventoryEntry listed = entry("table");
    // Two header cells come first, then the two cells of row 0, so index 2 is "Low" and index 3
    // the long text. The row header is visible here but adds no entries. The assertion also
    // protects the indexing below.
    ASSERT_EQ(listed.cells.size(), 4u);
    EXPECT_TRUE(listed.cells[2].fits);
    EXPECT_FALSE(listed.cells[3].fits);
    EXPECT_TRUE(listed.cells[3].problem.contains(QStringLiteral("elided"))) << listed.cells[3].problem.toStdString();
}

TEST_F(FitRules, AWidgetThatPaintsItsTextsListsTheirDescription) {
    auto* painted = place<QWidget>("painted", {}, {10, 10, 100, 100});
    // A plain QWidget has no text to read, so what it paints is handed over through this dynamic
    // property.
    painted->setProperty(screens::DESCRIBED_TEXT_PROPERTY, QStringLiteral("54\nDefensive"));
    place<QWidget>("plain", {}, {10, 120, 100, 100});
    EXPECT_EQ(entry("painted").described_text, QStringLiteral("54\nDefensive"));
    EXPECT_TRUE(entry("plain").described_text.isEmpty());
}

}  // namespace
}  // namespace corvane
