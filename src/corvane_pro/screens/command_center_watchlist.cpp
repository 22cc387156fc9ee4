/*
 * Fills a read-only table from the opportunities and keeps its columns and rows fitted to the
 * viewport. The constructor sets the look, then fills the cells, then fits them, because the fit
 * measures the items already in place; every resize fits again. A fit measures what each stretched
 * column needs, shares out the free width, sets the row heights and tells the parent layout when
 * the total height has changed. The size hints rest on the same measurements, so the layout and
 * the fit agree.
 */
#include "corvane_pro/screens/command_center_watchlist.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

#include "corvane_pro/screens/command_center_rules.h"
#include "corvane_pro/theme/theme.h"

namespace corvane {

namespace {

using namespace command_center;

// The order fixes the column numbers: _fill, DNA_COLUMN, FIRST_STRETCHED and VORN_SCORE_COLUMN all
// count by it and have to change with it.
const QStringList HEADERS = {QStringLiteral("Rank"),      QStringLiteral("Symbol / Exchange"),
                             QStringLiteral("Tier"),      QStringLiteral("VornScore"),
                             QStringLiteral("Readiness"), QStringLiteral("Confidence"),
                             QStringLiteral("Risk"),      QStringLiteral("DNA"),
                             QStringLiteral("Entry")};

QString table_style() {
    // One arg call with five strings replaces the markers in a single pass, so a marker may be
    // repeated and its number follows the order of the arguments.
    return QStringLiteral(
               "QTableWidget { background: %1; alternate-background-color: %2; border: none; gridline-color: %3;"
               " selection-background-color: %4; }"
               "QHeaderView { background: %2; border: none; }"
               "QHeaderView::section { background: %2; color: %5; border: none; border-bottom: 1px solid %3;"
               " padding: 10px 6px; font-size: 12px; font-weight: 900; }"
               "QTableWidget::item { padding: 9px 6px; font-size: 13px; border-bottom: 1px solid %3; }"
               "QTableWidget::item:selected { background: %4; }")
        .arg(COLORS["surface"], COLORS["surface_alt"], COLORS["border"], COLORS["surface_soft"], COLORS["muted"]);
}

// An empty token keeps the table's own text colour.
QTableWidgetItem* cell(const QString& text, std::string_view color, bool bold) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (!color.empty()) item->setForeground(COLORS.color(color));
    if (bold) {
        // font() returns a copy, so the bold version has to be set back on the item, where
        // _needed_width reads it again for measuring.
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

constexpr int ROW_HEIGHT = 48;
constexpr int DNA_COLUMN = 7;
// Columns 0 and 1 are sized to their contents by the header itself; _fit shares out the width from
// this column on.
constexpr int FIRST_STRETCHED = 2;

// logicalIndexAt expects viewport coordinates and allows for sideways scrolling. It gives -1 where
// there is no column, which matches no column constant.
int column_under_cursor(const QHeaderView& header) {
    return header.logicalIndexAt(header.viewport()->mapFromGlobal(QCursor::pos()).x());
}

}  // namespace

std::vector<int> stretched_widths(const std::vector<int>& needed, int available) {
    std::vector<int> widths = needed;
    // Past this return the needs add up to less than `available`, so the loop below stops with at
    // least one column left and `count` is never 0.
    if (needed.empty() || std::accumulate(needed.begin(), needed.end(), 0) >= available) return widths;
    // Columns that need more than an even share keep their need; the rest share what is left.
    std::vector<std::size_t> order(needed.size());
    // Takes the columns from the largest need down, by index, so the widths can go back to their
    // own places. Needs of 60, 200, 60 and 60 in 480 pixels: 200 * 4 exceeds 480, so that column
    // keeps 200 and 280 remain. 60 * 3 fits, so the other three share 280 as 94, 93 and 93.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return needed[a] > needed[b]; });
    int remaining = available;
    std::size_t first_even = 0;
    // Multiplying instead of dividing compares the need with the exact even share, with no
    // rounding. Once the largest remaining need fits, the smaller ones after it fit too.
    while (first_even < order.size() &&
           needed[order[first_even]] * static_cast<int>(order.size() - first_even) > remaining) {
        remaining -= needed[order[first_even]];
        ++first_even;
    }
    const int count = static_cast<int>(order.size() - first_even);
    std::vector<std::size_t> even(order.begin() + static_cast<std::ptrdiff_t>(first_even), order.end());
    std::sort(even.begin(), even.end());  // leftover pixels go to the leftmost columns
    for (int i = 0; i < count; ++i)
        widths[even[static_cast<std::size_t>(i)]] = remaining / count + (i < remaining % count ? 1 : 0);
    return widths;
}

WatchlistTable::WatchlistTable(const std::vector<Opportunity>& opportunities, QWidget* parent)
    : QTableWidget(static_cast<int>(opportunities.size()), static_cast<int>(HEADERS.size()), parent) {
    setHorizontalHeaderLabels(HEADERS);
    _set_up_look();
    _fill(opportunities);
    _fit();
}

void WatchlistTable::_set_up_look() {
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setSortingEnabled(false);
    // The fixed vertical policy makes a layout take the height from sizeHint, so that hint has to
    // follow the rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the table is as tall as its rows
    QHeaderView* header = horizontalHeader();
    header->setMinimumHeight(40);
    header->setMinimumSectionSize(60);
    header->setDefaultAlignment(Qt::AlignCenter);
    // The stretched columns are sized by _fit, so that sharing the width never cuts a text.
    header->setSectionResizeMode(QHeaderView::Fixed);
    // These two calls must follow the one for the whole header, which would otherwise set both
    // columns back to Fixed.
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setStyleSheet(table_style());
}

void WatchlistTable::_fill(const std::vector<Opportunity>& opportunities) {
    for (int row = 0; row < static_cast<int>(opportunities.size()); ++row) {
        const Opportunity& o = opportunities[static_cast<std::size_t>(row)];
        setItem(row, 0, cell(QString::number(o.rank), {}, false));
        setItem(row, 1, cell(symbol_exchange_text(o), "text", true));
        setItem(row, 2, cell(QString::fromStdString(o.opportunity_tier), tier_color(o.opportunity_tier), true));
        setItem(row, 3, cell(QString::number(o.vorn_score()), score_color(o.vorn_score()), false));
        setItem(row, 4, cell(QString::number(o.trade_readiness), score_color(o.trade_readiness), false));
        setItem(row, 5, cell(QString::number(o.decision_confidence), score_color(o.decision_confidence), false));
        setItem(row, 6, cell(risk_text(o), risk_color(o.risk_score), false));
        setItem(row, 7, cell(dna_text(o.market_dna), "blue", false));
        setItem(row, 8, cell(QString::fromStdString(o.entry_status), entry_color(o.entry_status), true));
    }
}

void WatchlistTable::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    _fit();
}

// Gives the width below which a column would cut its caption or a text. Rows without an item are
// skipped, and an empty table falls back to the header's own needs.
int WatchlistTable::_needed_width(int column) const {
    const QHeaderView* header = horizontalHeader();
    int widest_line = 0;  // the widest text on one line
    int widest_need = 0;  // the widest text as it may wrap
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* entry = item(row, column);
        if (entry == nullptr) continue;
        const QFontMetrics metrics(entry->font());
        const int one_line = metrics.horizontalAdvance(entry->text());
        widest_line = std::max(widest_line, one_line);
        int need = one_line;
        // DNA may wrap after its comma: its widest part is what it needs.
        if (column == DNA_COLUMN) {
            // A comma is added to every part, since a wrapped line keeps its comma. "Alpha, Beta"
            // is measured as "Alpha," and "Beta,", and the wider of the two counts.
            need = 0;
            for (const QString& part : entry->text().split(QStringLiteral(", ")))
                need = std::max(need, metrics.horizontalAdvance(part + QLatin1Char(',')));
        }
        widest_need = std::max(widest_need, need);
    }
    // What the cell look adds around a text: padding and the style's margins.
    const int overhead = rowCount() > 0 ? std::max(0, sizeHintForColumn(column) - widest_line) : 0;
    // With a column hint of 132 and a widest line of 120 the overhead is 12, so a DNA column whose
    // widest part is 70 asks for 82, unless the caption or the minimum section size asks for more.
    return std::max({header->minimumSectionSize(), header->sectionSizeHint(column), widest_need + overhead});
}

// Adds up the needs, not the current column widths, so the wish for width does not grow with the
// space the table was last given.
QSize WatchlistTable::sizeHint() const {
    int width = 2 * frameWidth();
    for (int column = 0; column < columnCount(); ++column) width += _needed_width(column);
    return {width, _content_height()};
}

// The full content height is also the minimum: the vertical scroll bar is off, so a shorter table
// would hide rows with no bar to reach them.
QSize WatchlistTable::minimumSizeHint() const { return {QTableWidget::minimumSizeHint().width(), _content_height()}; }

int WatchlistTable::_content_height() const {
    const QHeaderView* header = horizontalHeader();
    // The largest of the three heights is taken, so the sum also holds before the header has been
    // laid out.
    int height = 2 * frameWidth() + std::max({header->height(), header->sizeHint().height(), header->minimumHeight()});
    for (int row = 0; row < rowCount(); ++row) height += rowHeight(row);
    int columns = 0;
    for (int column = 0; column < columnCount(); ++column) columns += columnWidth(column);
    if (columns > viewport()->width()) height += horizontalScrollBar()->sizeHint().height();
    return height;
}

void WatchlistTable::_fit() {
    // Changing column widths can show or hide the scroll bar, which resizes the viewport and leads
    // back here through resizeEvent. The flag ends such a nested call at once.
    if (m_fitting) return;
    m_fitting = true;
    std::vector<int> needed;
    for (int column = FIRST_STRETCHED; column < columnCount(); ++column) needed.push_back(_needed_width(column));
    const int available = viewport()->width() - columnWidth(0) - columnWidth(1);
    const std::vector<int> widths = stretched_widths(needed, available);
    for (std::size_t i = 0; i < widths.size(); ++i) setColumnWidth(FIRST_STRETCHED + static_cast<int>(i), widths[i]);
    // Runs after the column widths are set, because the height a wrapped text needs depends on the
    // width of its column.
    for (int row = 0; row < rowCount(); ++row) setRowHeight(row, std::max(ROW_HEIGHT, sizeHintForRow(row)));
    // The layout is only told when the height differs from the last one reported, so a fit that
    // changes nothing does not start another layout round. The initial -1 matches no real height,
    // so the first fit always reports.
    if (_content_height() != m_fitted_height) {
        m_fitted_height = _content_height();
        updateGeometry();
    }
    m_fitting = false;
}

bool WatchlistTable::cursor_over_score_cells() const {
    return columnAt(viewport()->mapFromGlobal(QCursor::pos()).x()) == VORN_SCORE_COLUMN;
}

bool WatchlistTable::cursor_over_score_header() const {
    return column_under_cursor(*horizontalHeader()) == VORN_SCORE_COLUMN;
}

}  // namespace corvane
