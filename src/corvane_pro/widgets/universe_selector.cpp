/*
 * Keeps the shown item and m_active in step while the owner decides on changes. A user's choice
 * arrives through currentIndexChanged, and the handler asks the callback, then either stores the
 * preset or restores the old one. Changes made by code go through _select_silently, which emits
 * nothing and so never asks the owner.
 */
#include "corvane_pro/widgets/universe_selector.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>

#include "corvane_pro/theme/theme.h"

namespace corvane {

UniverseSelector::UniverseSelector(UniversePreset active, ChangeCallback on_change, QWidget* parent)
    : QComboBox(parent), m_active(active), m_on_change(std::move(on_change)) {
    setToolTip(QStringLiteral("Choose the market universe used by Corvane Pro"));
    setObjectName(QStringLiteral("universeSelector"));
    setMinimumWidth(180);
    setMinimumHeight(34);

    auto* popup = new QListView(this);
    popup->setObjectName(QStringLiteral("universePopup"));
    popup->setUniformItemSizes(true);
    popup->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    popup->setTextElideMode(Qt::ElideRight);
    setView(popup);

    for (UniversePreset preset : UNIVERSE_PRESETS) {
        if (preset == UniversePreset::CUSTOM) continue;
        // The enum value travels as item data, because skipping Custom means an item's index need
        // not equal its preset's value.
        addItem(QString::fromStdString(to_text(preset)), static_cast<int>(preset));
    }
    _select_silently(active);
    // Connected only after filling and selecting: the first item added to an empty combo box
    // becomes current, which would already call the owner.
    connect(this, &QComboBox::currentIndexChanged, this, &UniverseSelector::_on_current_index_changed);
}

void UniverseSelector::show_preset(UniversePreset preset) {
    m_active = preset;
    _select_silently(preset);
}

void UniverseSelector::_select_silently(UniversePreset preset) {
    // Blocks signals until the end of this method. Without it, putting back a rejected choice
    // would enter the change handler again.
    const QSignalBlocker blocker(this);
    const int index = findData(static_cast<int>(preset));
    setCurrentIndex(index >= 0 ? index : 0);  // Custom has no item: the first one stands in
}

void UniverseSelector::_on_current_index_changed(int index) {
    bool valid = false;
    const int value = itemData(index).toInt(&valid);
    // Index -1 has no data and fails the conversion; the range check keeps the cast below within
    // the preset values.
    if (!valid || value < 0 || value >= static_cast<int>(UNIVERSE_PRESETS.size())) return;
    const auto preset = static_cast<UniversePreset>(value);
    // Without a callback each choice is accepted. m_active is still the previous preset during the
    // call, which is what a rejection returns to.
    const bool accepted = !m_on_change || m_on_change(preset);
    if (!accepted) {
        _select_silently(m_active);
        return;
    }
    m_active = preset;
}

}  // namespace corvane

namespace corvane {

void UniverseSelector::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    // The themed drop-down area carries no arrow of its own: a small chevron says it opens.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRectF area = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // The chevron is 9 px wide before its pen width, so a narrower area is left empty.
    if (area.width() < 10) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(COLORS.color(isEnabled() ? "muted" : "border"), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF centre = area.center();
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-4.5, -2.0));
    chevron.lineTo(centre + QPointF(0, 2.5));
    chevron.lineTo(centre + QPointF(4.5, -2.0));
    painter.drawPath(chevron);
}

}  // namespace corvane
