// The columns of the Command Center's MARKET STRUCTURE card: trend, momentum, breadth and
// participation side by side, or two above two when the card is too narrow for four, so no
// heading or value is cut. GUI thread only.
#pragma once

#include <QWidget>
#include <vector>

#include "corvane_pro/screens/command_center_rules.h"

class QGridLayout;

namespace corvane {

class MarketStructureColumns final : public QWidget {
    Q_OBJECT
public:
    explicit MarketStructureColumns(const std::vector<command_center::StructureColumn>& columns,
                                    QWidget* parent = nullptr);

    // 4 side by side, or 2 per row.
    int columns_per_row() const { return m_per_row; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int _width_for(int per_row) const;
    void _arrange(int per_row);

    std::vector<QWidget*> m_columns;
    QGridLayout* m_grid = nullptr;
    int m_per_row = 0;
};

}  // namespace corvane
