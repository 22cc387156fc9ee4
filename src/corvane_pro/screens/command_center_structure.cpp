/*
 * Builds one small widget per structure column and places them in a grid that is either a single
 * row or rows of two. The constructor starts with the single row; each resize then compares the
 * widget's width with what that row needs and picks the number per row. The grid is only rebuilt
 * when that number changes.
 */
#include "corvane_pro/screens/command_center_structure.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/screens/command_center_panels.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/labels.h"

namespace corvane {

namespace {

constexpr int COLUMN_GAP = 12;

QWidget* structure_column(const command_center::StructureColumn& column, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MutedLabel(column.heading, widget));
    auto* value = named_label(column.value, "structureValue", widget, true);
    value->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(COLORS[column.color]));
    layout->addWidget(value);
    layout->addWidget(command_center::level_bar(column.bar, column.color, 6, widget));
    layout->addStretch(1);
    return widget;
}

}  // namespace

MarketStructureColumns::MarketStructureColumns(const std::vector<command_center::StructureColumn>& columns,
                                               QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(COLUMN_GAP);
    m_grid->setVerticalSpacing(COLUMN_GAP);
    for (const auto& column : columns) m_columns.push_back(structure_column(column, this));
    _arrange(static_cast<int>(m_columns.size()));
}

int MarketStructureColumns::_width_for(int per_row) const {
    // Side by side in rows of `per_row`: the widest row decides.
    int widest = 0;
    for (std::size_t first = 0; first < m_columns.size(); first += static_cast<std::size_t>(per_row)) {
        int row = 0;
        for (std::size_t i = first; i < m_columns.size() && i < first + static_cast<std::size_t>(per_row); ++i)
            row += m_columns[i]->minimumSizeHint().width();
        widest = std::max(widest, row);
    }
    // Columns at least 100, 120, 90 and 110 wide need 220 + 12 = 232 in rows of two, but 420 + 36
    // = 456 in one row.
    return widest + (per_row - 1) * COLUMN_GAP;
}

QSize MarketStructureColumns::minimumSizeHint() const {
    const QSize arranged = QWidget::minimumSizeHint();
    // The base hint follows the current arrangement. Without the cap, a single row would demand
    // its full width and a layout could never make the widget narrow enough to switch to two.
    return {std::min(arranged.width(), _width_for(2)), arranged.height()};
}

void MarketStructureColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int all = static_cast<int>(m_columns.size());
    _arrange(width() >= _width_for(all) ? all : 2);
}

void MarketStructureColumns::_arrange(int per_row) {
    if (per_row == m_per_row) return;
    m_per_row = per_row;
    const int count = static_cast<int>(m_columns.size());
    // Grid columns beyond `per_row` go back to stretch 0; otherwise, after a switch from four to
    // two, the emptied ones would still claim width.
    for (int column = 0; column < count; ++column) m_grid->setColumnStretch(column, column < per_row ? 1 : 0);
    for (QWidget* column : m_columns) m_grid->removeWidget(column);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_grid->addWidget(m_columns[i], static_cast<int>(i) / per_row, static_cast<int>(i) % per_row);
    updateGeometry();
}

}  // namespace corvane
