/*
 * Gives a table one shared "Open Chart" action, reached by the C key or a row's context menu. Both
 * paths end in _open_current, which passes the table's current row to the callback, so the menu
 * path first makes the clicked row current.
 */
#include "corvane_pro/dialogs/results_chart_hook.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace corvane {

ResultsChartHook::ResultsChartHook(QTableView* table, std::function<void(int row)> open_chart)
    : QObject(table), m_table(table), m_open_chart(std::move(open_chart)) {
    // The C key works on the table only, so typing a C in the filter field stays a letter.
    m_action = new QAction(QStringLiteral("Open Chart"), table);
    m_action->setShortcut(QKeySequence(Qt::Key_C));
    m_action->setShortcutContext(Qt::WidgetShortcut);
    m_action->setShortcutVisibleInContextMenu(true);
    table->addAction(m_action);
    connect(m_action, &QAction::triggered, this, &ResultsChartHook::_open_current);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (QMenu* menu = row_menu(position)) {
            // popup() returns at once, so the menu has to delete itself on closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_table->viewport()->mapToGlobal(position));
        }
    });
}

QMenu* ResultsChartHook::row_menu(const QPoint& position) {
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid()) return nullptr;
    m_table->selectRow(index.row());
    m_table->setCurrentIndex(index);
    auto* menu = new QMenu(m_table);
    // The action belongs to the table, so deleting a menu leaves it and its shortcut in place.
    menu->addAction(m_action);
    return menu;
}

void ResultsChartHook::_open_current() {
    const QModelIndex current = m_table->currentIndex();
    if (current.isValid() && m_open_chart) m_open_chart(current.row());
}

}  // namespace corvane
