/*
 * Walks the visible child widgets of a window depth first and turns each into an entry with its
 * texts, its geometry and a verdict on whether its text shows whole. collect() first asks
 * visibility() what the ancestors and the screen let show, and turns to text_problem() when no cut
 * has already settled the verdict. That picks a check by widget class, which compares the room the
 * text needs with the room the style gives it; an empty optional means the text fits, a string
 * says why not. mark_overlaps() then compares siblings, relying on the entries and widget pointers
 * being in the same order.
 */
#include "widget_inventory.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>

namespace corvane::screens {

namespace {

// Font metrics round to whole pixels; a pixel of difference is never visible clipping.
constexpr int SLACK = 1;

// Turns "A && &B" into "A & B". The doubled ampersand is parked as \x01 first, because removing
// the single ones would otherwise take it too.
QString without_mnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QString size_text(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Returns nothing when the text fits, and a message when either dimension exceeds the room by more
// than SLACK. 101x20 in 100x20 passes; 102x20 gives "text needs 102x20 px, has 100x20 px".
std::optional<QString> too_small(QSize needed, QSize available, const char* what) {
    if (needed.width() <= available.width() + SLACK && needed.height() <= available.height() + SLACK)
        return std::nullopt;
    return QStringLiteral("%1 needs %2 px, has %3 px")
        .arg(QString::fromLatin1(what), size_text(needed), size_text(available));
}

bool is_rich(const QLabel& label) {
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The rectangle QLabel draws its text in.
QRect label_text_rect(const QLabel& label) {
    QRect rect = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    // A negative indent means automatic: a framed label then indents by half the width of an "x"
    // less its margin, so an 8 px "x" and a margin of 1 give 3. Without a frame the value stays
    // negative and no indent is taken off.
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label.margin();
    if (indent > 0) {
        // In a right-to-left layout left and right alignment swap, so the indent must come off the
        // edge the text really starts from. A centred axis matches neither flag and loses nothing.
        const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (align & Qt::AlignLeft) rect.setLeft(rect.left() + indent);
        if (align & Qt::AlignRight) rect.setRight(rect.right() - indent);
        if (align & Qt::AlignTop) rect.setTop(rect.top() + indent);
        if (align & Qt::AlignBottom) rect.setBottom(rect.bottom() - indent);
    }
    return rect;
}

std::optional<QString> label_problem(const QLabel& label) {
    if (label.text().isEmpty()) return std::nullopt;
    const QRect rect = label_text_rect(label);
    if (is_rich(label)) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        // The document's default margin would otherwise count as part of the text.
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        if (label.wordWrap()) document.setTextWidth(rect.width());
        // Once a text width is set, the document reports at least that width as its own, so a
        // wrapped text is judged by idealWidth(), which exceeds the rectangle when a word is too
        // long to break. Fractions round up so that a partly used pixel counts as needed.
        const QSize needed(
            static_cast<int>(std::ceil(label.wordWrap() ? document.idealWidth() : document.size().width())),
            static_cast<int>(std::ceil(document.size().height())));
        return too_small(needed, rect.size(), "text");
    }
    int flags = static_cast<int>(label.alignment()) | Qt::TextExpandTabs;
    if (label.wordWrap()) flags |= Qt::TextWordWrap;
    // The rectangle guides alignment and wrapping but does not clip the result, so text that does
    // not fit comes back larger than the rectangle.
    const QRect drawn = label.fontMetrics().boundingRect(rect, flags, label.text());
    return too_small(drawn.size(), rect.size(), "text");
}

// Width to reserve beside the caption: a 16 px icon takes 20, no icon takes 0.
int icon_room(const QAbstractButton& button) { return button.icon().isNull() ? 0 : button.iconSize().width() + 4; }

// Asks the style for the rectangle left for icon and caption, using the same text, icon and flat
// state as the button, since frame and padding depend on the style.
std::optional<QString> button_problem(const QAbstractButton& button) {
    if (button.text().isEmpty()) return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // Check boxes and radio buttons have their own element, which leaves out the indicator.
    // Buttons of other classes keep the push button element.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button)) element = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(&button)) element = QStyle::SE_RadioButtonContents;
    if (auto* push = qobject_cast<const QPushButton*>(&button); push != nullptr && push->isFlat())
        option.features |= QStyleOptionButton::Flat;
    const QRect contents = button.style()->subElementRect(element, &option, &button);
    // A caption may hold several lines.
    const QSize text = button.fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, button.text()).size();
    // Icon and caption stand side by side, so their widths add up: a 60 px caption with a 16 px
    // icon needs 80. The height is that of the caption alone.
    return too_small(QSize(text.width() + icon_room(button), text.height()), contents.size(), "text");
}

std::optional<QString> combo_problem(const QComboBox& combo) {
    // An editable combo box shows its text in a line edit, which can scroll, so only fixed text is
    // measured.
    if (combo.currentText().isEmpty() || combo.isEditable()) return std::nullopt;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.currentText = combo.currentText();
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    // The edit field is what the style leaves for the text once the frame and the arrow are taken
    // off.
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const QFontMetrics metrics = combo.fontMetrics();
    const QSize needed(metrics.horizontalAdvance(combo.currentText()), metrics.height());
    return too_small(needed, field.size(), "current text");
}

std::optional<QString> tab_problem(const QTabBar& bar) {
    // Scroll buttons appear only when the tabs do not all fit side by side.
    for (auto* scroller : bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (scroller->isVisible()) return QStringLiteral("the tabs do not all fit: the tab bar scrolls");
    // The first tab with a problem ends the search, so one message stands for the whole bar.
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i)) continue;
        const QRect tab = bar.tabRect(i);
        // The bar's rectangle grows by SLACK on all sides, so a tab one pixel over the edge still
        // counts as inside.
        if (!bar.rect().adjusted(-SLACK, -SLACK, SLACK, SLACK).contains(tab))
            return QStringLiteral("tab \"%1\" is cut off by the tab bar").arg(bar.tabText(i));
        QStyleOptionTab option;
        option.initFrom(&bar);
        option.text = bar.tabText(i);
        option.shape = bar.shape();
        option.rect = tab;
        const QFontMetrics metrics = bar.fontMetrics();
        // Rebuilds the size the style would give the tab for its full caption: text plus the
        // style's own padding, passed through sizeFromContents() so that the style can add to it.
        // The mnemonic marker is not drawn as a character and must not add width.
        const int hspace = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, &bar);
        const int vspace = bar.style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, &bar);
        const QSize content(metrics.horizontalAdvance(without_mnemonic(option.text)) + hspace,
                            metrics.height() + vspace);
        const QSize needed = bar.style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, &bar);
        if (needed.width() > tab.width() + SLACK)
            return QStringLiteral("tab \"%1\" needs %2 px wide, has %3 px")
                .arg(option.text)
                .arg(needed.width())
                .arg(tab.width());
    }
    return std::nullopt;
}

// Whether the view can scroll along each axis, so cells beyond its viewport are fine.
struct Scrollable {
    // Both default to false, and visibility() relies on this for parents that are not a scroll
    // area's viewport.
    bool horizontal = false;
    bool vertical = false;
};

Scrollable scrollable(const QAbstractScrollArea& area) {
    // A range of 0 to 0 has nowhere to go, while 0 to 40 can scroll. A bar switched off by policy
    // counts as unable to scroll whatever its range.
    const auto can = [](Qt::ScrollBarPolicy policy, const QScrollBar* bar) {
        return policy != Qt::ScrollBarAlwaysOff && bar != nullptr && bar->maximum() > bar->minimum();
    };
    return {can(area.horizontalScrollBarPolicy(), area.horizontalScrollBar()),
            can(area.verticalScrollBarPolicy(), area.verticalScrollBar())};
}

// Whether a horizontal header's section shows its whole caption.
std::optional<QString> header_problem_of(const QHeaderView& header, int logical) {
    // Vertical headers pass unmeasured, so header_problem() finds nothing to report for them.
    if (header.orientation() != Qt::Horizontal) return std::nullopt;
    // The hint is the width the section wants for its caption along with the style's margins, not
    // the bare text width.
    const int hint = header.sectionSizeHint(logical);
    const int size = header.sectionSize(logical);
    if (hint <= size + SLACK) return std::nullopt;
    const QString caption = header.model()->headerData(logical, header.orientation()).toString();
    return QStringLiteral("header \"%1\" needs %2 px, has %3 px").arg(caption).arg(hint).arg(size);
}

std::optional<QString> header_problem(const QHeaderView& header) {
    if (!header.isVisible() || header.model() == nullptr) return std::nullopt;
    const int count = header.count();
    const int length =
        header.orientation() == Qt::Horizontal ? header.viewport()->width() : header.viewport()->height();
    // Goes through sections in displayed order, which differs from the logical order once sections
    // have been moved; the size and position calls need the logical index.
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical)) continue;
        const int start = header.sectionViewportPosition(logical);
        const int size = header.sectionSize(logical);
        // Sections partly outside are skipped as well: in a header 300 px long, one starting at
        // 250 with a size of 80 ends at 330 and is not judged.
        if (start < 0 || start + size > length) continue;  // scrolled out of the header's view
        if (auto problem = header_problem_of(header, logical)) return problem;
    }
    return std::nullopt;
}

// Whether the text of the cell at `index`, drawn in `cell`, shows whole.
std::optional<QString> cell_problem(QAbstractItemView& view, const QModelIndex& index, const QRect& cell) {
    // Judges one cell by the delegate's size hint, which covers padding and decoration besides the
    // text. An item without display text has nothing to elide.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return std::nullopt;
    QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.widget = &view;
    option.font = view.font();
    // iconSize() is invalid until someone sets it, so the hint falls back to 16x16 for the
    // decoration.
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    // Cells elide sideways; a row lower than its padded hint still centres one line.
    const QSize single = delegate->sizeHint(option, index);
    if (single.width() <= cell.width() + SLACK) return std::nullopt;
    bool wraps = false;
    if (auto* table = qobject_cast<QTableView*>(&view)) wraps = table->wordWrap();
    if (auto* list = qobject_cast<QListView*>(&view)) wraps = list->wordWrap();
    // With word wrap on, a text too wide for one line may still show whole over several, so the
    // height decides.
    if (wraps) {
        const QFontMetrics metrics(view.font());
        // What the hint holds besides the text. With a hint of 130 and a text of 110 this is 20,
        // so a cell 80 wide wraps its text at 60.
        const int chrome = single.width() - metrics.horizontalAdvance(text);
        // The lower bound of 1 keeps the width positive in a cell narrower than its padding, and
        // the large height leaves the wrapped text free to grow.
        const int lines_height =
            metrics.boundingRect(QRect(0, 0, std::max(1, cell.width() - chrome), 100000), Qt::TextWordWrap, text)
                .height();
        if (lines_height <= cell.height() + SLACK) return std::nullopt;
    }
    // The message gives the one-line size even when wrapping was tried, and at most 40 characters
    // of the text. Passing all arguments in one call keeps a "%2" inside the item text from being
    // replaced.
    return QStringLiteral("item \"%1\" is elided: needs %2 px, has %3 px")
        .arg(text.left(40), size_text(single), size_text(cell.size()));
}

// Calls `visit(index, cell rectangle, wholly in view)` for each cell that shows in the viewport.
template <typename Visit>
void for_each_cell_in_view(QAbstractItemView& view, Visit visit) {
    QAbstractItemModel* model = view.model();
    if (model == nullptr) return;
    const QRect viewport = view.viewport()->rect();
    // Visits only the direct children of the root index, so nested tree items are not reached.
    // Each row and column of the model is tried, so the cost grows with the model, not with what
    // is in view.
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view.rootIndex());
            // visualRect() answers in viewport coordinates, which is why it can be compared with
            // the viewport's own rectangle.
            const QRect cell = view.visualRect(index);
            if (!cell.isValid() || !cell.intersects(viewport)) continue;
            visit(index, cell, viewport.contains(cell));
        }
    }
}

// Gives the view as a whole a single verdict: the first problem among its cells. visible_cells()
// is the one that reports a verdict per cell.
std::optional<QString> item_view_problem(QAbstractItemView& view) {
    const Scrollable can = scrollable(view);
    const QRect viewport = view.viewport()->rect();
    std::optional<QString> first;
    for_each_cell_in_view(view, [&](const QModelIndex& index, const QRect& cell, bool) {
        // The walk cannot be stopped from inside the visitor, so later cells return at once and
        // the first problem is kept.
        if (first) return;
        // A cell partly scrolled out can be scrolled to; one cut where nothing scrolls cannot.
        if (can.horizontal && (cell.left() < viewport.left() || cell.right() > viewport.right())) return;
        if (can.vertical && (cell.top() < viewport.top() || cell.bottom() > viewport.bottom())) return;
        first = cell_problem(view, index, cell);
    });
    return first;
}

// The text shown by the widgets whose text the check reads.
QString shown_text(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) return combo->currentText();
    // A line edit's text is recorded here, but checks_text() does not include the class, so it is
    // neither measured nor compared for overlaps.
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->text();
    if (auto* bar = qobject_cast<QTabBar*>(&widget)) {
        QStringList tabs;
        for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
        return tabs.join(QStringLiteral(" | "));
    }
    // Item views end here with an empty text; their texts are listed as cells instead.
    return {};
}

std::optional<QString> text_problem(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label_problem(*label);
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        // Tool buttons directly inside a tab bar are not measured as buttons; tab_problem() looks
        // at their visibility instead.
        if (qobject_cast<QToolButton*>(&widget) && qobject_cast<QTabBar*>(widget.parentWidget())) return std::nullopt;
        return button_problem(*button);
    }
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) return combo_problem(*combo);
    if (auto* bar = qobject_cast<QTabBar*>(&widget)) return tab_problem(*bar);
    // Must come before the item view test, because QHeaderView is itself a QAbstractItemView and
    // would be taken by it.
    if (auto* header = qobject_cast<QHeaderView*>(&widget)) return header_problem(*header);
    if (auto* view = qobject_cast<QAbstractItemView*>(&widget)) return item_view_problem(*view);
    return std::nullopt;
}

// Headers are covered through QAbstractItemView. The classes here must match the branches of
// text_problem(), since collect() calls it only for widgets that pass this test.
bool checks_text(QWidget& widget) {
    return qobject_cast<QLabel*>(&widget) || qobject_cast<QAbstractButton*>(&widget) ||
           qobject_cast<QComboBox*>(&widget) || qobject_cast<QTabBar*>(&widget) ||
           qobject_cast<QAbstractItemView*>(&widget);
}

// The part of `widget` its ancestors (and the screen) let show, in global coordinates, and
// whether a cut-off part lies in a direction nobody can scroll to.
struct Visibility {
    QRect shown;
    bool cut = false;
    // The object name of the ancestor that cuts the widget, its class name if it has none, or "the
    // screen"; empty while nothing cuts.
    QString by;
};

// Climbs from the widget to its window, clipping the shown rectangle at each parent. Global
// coordinates give all of them one common frame.
Visibility visibility(QWidget& widget, const QRect& screen) {
    const QRect own(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    Visibility result{own, false, {}};
    for (QWidget* child = &widget; !child->isWindow(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        const QRect before = result.shown;
        result.shown = result.shown.intersected(area);
        // After the first cut the climb goes on only to clip further, so `by` names the innermost
        // ancestor at fault. A rectangle that is already empty no longer changes, so a widget
        // scrolled out entirely stays uncut here.
        if (result.shown == before || result.cut) continue;
        Scrollable can;
        // Scrolling can only bring back what the viewport itself clips. Any other parent, even
        // inside a scroll area, counts as unable to scroll.
        if (auto* scroll = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
            scroll != nullptr && scroll->viewport() == parent)
            can = scrollable(*scroll);
        const bool cut_sideways = before.left() < area.left() - SLACK || before.right() > area.right() + SLACK;
        const bool cut_vertically = before.top() < area.top() - SLACK || before.bottom() > area.bottom() + SLACK;
        // Each axis is judged on its own. With a viewport 200 px high, a label starting at y 250
        // is uncut if the view scrolls vertically, and cut if it scrolls only sideways.
        if ((cut_sideways && !can.horizontal) || (cut_vertically && !can.vertical)) {
            result.cut = true;
            result.by = parent->objectName().isEmpty() ? QString::fromLatin1(parent->metaObject()->className())
                                                       : parent->objectName();
        }
    }
    // The screen comes last and is named only when no ancestor has already cut the widget.
    const QRect before = result.shown;
    result.shown = result.shown.intersected(screen);
    if (!result.cut && !result.shown.isEmpty() && result.shown.size() != before.size() &&
        (before.width() - result.shown.width() > SLACK || before.height() - result.shown.height() > SLACK)) {
        result.cut = true;
        result.by = QStringLiteral("the screen");
    }
    return result;
}

// Records parents before their children and appends to both vectors together, so that entries[i]
// always describes widgets[i]; mark_overlaps() depends on it.
void collect(QWidget& widget, const QPoint& origin, const QRect& screen, std::vector<InventoryEntry>& entries,
             std::vector<QWidget*>& widgets) {
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Skipping a child skips its whole subtree. Child windows such as dialogs are left out,
        // and so are objects that are not widgets, such as layouts.
        if (child == nullptr || child->isWindow() || !child->isVisible()) continue;
        InventoryEntry entry;
        entry.class_name = QString::fromLatin1(child->metaObject()->className());
        entry.object_name = child->objectName();
        entry.text = shown_text(*child);
        entry.tooltip = child->toolTip();
        // A widget at global (120, 80) with an origin of (100, 50) is recorded at (20, 30).
        entry.geometry = QRect(child->mapToGlobal(QPoint(0, 0)) - origin, child->size());
        entry.described_text = child->property(DESCRIBED_TEXT_PROPERTY).toString();
        if (auto* view = qobject_cast<QAbstractItemView*>(child); view != nullptr && !child->size().isEmpty()) {
            entry.cells = visible_cells(*view);
            entry.columns_out_of_view = columns_out_of_view(*view);
        }
        if (checks_text(*child) && !child->size().isEmpty()) {
            const Visibility seen = visibility(*child, screen);
            if (seen.shown.isEmpty()) {
                // Nothing shows, yet no ancestor was found to cut it, so it counts as scrolled out
                // and `fits` stays true.
                entry.scrolled_out = !seen.cut;
                if (seen.cut) {
                    entry.fits = false;
                    entry.problem = QStringLiteral("hidden by ") + seen.by;
                }
            } else if (seen.cut && !shown_text(*child).isEmpty()) {
                // A cut matters here only if the widget has text of its own. An item view has
                // none, so it goes on to the check of its cells.
                entry.fits = false;
                entry.problem = QStringLiteral("cut off by ") + seen.by;
            } else if (const auto problem = text_problem(*child)) {
                entry.fits = false;
                entry.problem = *problem;
            }
        }
        entries.push_back(entry);
        widgets.push_back(child);
        collect(*child, origin, screen, entries, widgets);
    }
}

// Two text widgets of one parent drawn over each other: a layout squeezed below its minimum.
void mark_overlaps(const std::vector<QWidget*>& widgets, std::vector<InventoryEntry>& entries) {
    // Compares each pair once. Sharing a parent is required because geometry() is relative to the
    // parent, so rectangles of different parents could not be compared.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (entries[i].text.isEmpty() || !checks_text(*widgets[i])) continue;
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            if (widgets[j]->parentWidget() != widgets[i]->parentWidget() || entries[j].text.isEmpty() ||
                !checks_text(*widgets[j]))
                continue;
            const QRect both = widgets[i]->geometry().intersected(widgets[j]->geometry());
            // The overlap must exceed SLACK in both directions, so labels that merely touch or
            // share a one-pixel edge pass.
            if (both.width() <= SLACK || both.height() <= SLACK) continue;
            for (std::size_t k : {i, j}) {
                // A problem found earlier is more specific and is kept, while the other widget of
                // the pair can still be marked.
                if (!entries[k].fits) continue;
                entries[k].fits = false;
                entries[k].problem = QStringLiteral("overlaps another text");
            }
        }
    }
}

}  // namespace

std::vector<CellEntry> visible_cells(QAbstractItemView& view) {
    std::vector<CellEntry> cells;
    // A header is an item view too, but its captions are listed with the table that owns it.
    if (qobject_cast<QHeaderView*>(&view) != nullptr) return cells;
    if (auto* table = qobject_cast<QTableView*>(&view); table != nullptr && table->horizontalHeader()->isVisible()) {
        const QHeaderView& header = *table->horizontalHeader();
        for (int column = 0; column < header.count(); ++column) {
            if (header.isSectionHidden(column)) continue;
            const int start = header.sectionViewportPosition(column);
            // Drops captions wholly outside the header. Unlike in header_problem(), those partly
            // in view are kept and judged.
            if (start + header.sectionSize(column) <= 0 || start >= header.viewport()->width()) continue;
            const QString caption = header.model()->headerData(column, Qt::Horizontal).toString();
            const std::optional<QString> problem = header_problem_of(header, column);
            // Row -1 keeps captions apart from real cells, whose rows start at 0.
            cells.push_back({-1, column, caption, !problem, problem.value_or(QString())});
        }
    }
    for_each_cell_in_view(view, [&](const QModelIndex& index, const QRect& cell, bool) {
        const std::optional<QString> problem = cell_problem(view, index, cell);
        cells.push_back({index.row(), index.column(), index.data(Qt::DisplayRole).toString(), !problem,
                         problem.value_or(QString())});
    });
    return cells;
}

// Returns logical column indexes, without the hidden ones; for a view that is not a table the list
// is empty.
std::vector<int> columns_out_of_view(QAbstractItemView& view) {
    std::vector<int> columns;
    auto* table = qobject_cast<QTableView*>(&view);
    if (table == nullptr) return columns;
    const QHeaderView& header = *table->horizontalHeader();
    const int width = table->viewport()->width();
    for (int column = 0; column < header.count(); ++column) {
        if (header.isSectionHidden(column)) continue;
        const int start = header.sectionViewportPosition(column);
        // With a viewport 300 px wide, a column starting at 250 passes at a width of 51, which
        // ends at 301, and is listed at 52.
        if (start < -SLACK || start + header.sectionSize(column) > width + SLACK) columns.push_back(column);
    }
    return columns;
}

std::vector<InventoryEntry> inventory(QWidget& window, const QPoint& origin, const QRect& screen) {
    std::vector<InventoryEntry> entries;
    // The window's own entry carries its title as text but goes through none of the checks, so its
    // `fits` keeps the default.
    InventoryEntry self;
    self.class_name = QString::fromLatin1(window.metaObject()->className());
    self.object_name = window.objectName();
    self.text = window.windowTitle();
    self.tooltip = window.toolTip();
    self.geometry = QRect(window.mapToGlobal(QPoint(0, 0)) - origin, window.size());
    std::vector<QWidget*> widgets;
    collect(window, origin, screen, entries, widgets);
    mark_overlaps(widgets, entries);
    // The window goes in front only after mark_overlaps(), because it has no counterpart in
    // `widgets` and would shift the indexes the two vectors share.
    entries.insert(entries.begin(), self);
    return entries;
}

}  // namespace corvane::screens
