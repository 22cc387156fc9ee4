// The market universe combo box of the dashboard headers. It asks its owner whether a new
// choice is accepted and quietly puts the previous one back when it is not. GUI thread only.
#pragma once

#include <QComboBox>
#include <functional>

#include "corvane_pro/universe/models.h"

namespace corvane {

class UniverseSelector final : public QComboBox {
    Q_OBJECT
public:
    // Returns whether the change is accepted; only false rejects it.
    using ChangeCallback = std::function<bool(UniversePreset preset)>;

    UniverseSelector(UniversePreset active, ChangeCallback on_change, QWidget* parent = nullptr);

    UniversePreset active_preset() const { return m_active; }

    // Shows a preset chosen elsewhere (another dashboard's selector) without asking the owner.
    void show_preset(UniversePreset preset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _on_current_index_changed(int index);
    void _select_silently(UniversePreset preset);

    UniversePreset m_active;
    ChangeCallback m_on_change;
};

}  // namespace corvane
