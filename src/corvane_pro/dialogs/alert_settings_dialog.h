// Settings > Alerts…: one switch per kind of scan alert. Returns the chosen switches; the
// caller saves them. GUI thread only.
#pragma once

#include <QDialog>

#include "corvane_pro/services/scan_alerts.h"

class QCheckBox;
class QPushButton;

namespace corvane {

class AlertSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AlertSettingsDialog(const AlertSettings& settings, QWidget* parent = nullptr);

    AlertSettings settings() const;

    QCheckBox* corvane_list_ready_box() const { return m_list_ready; }
    QCheckBox* corvane_list_top_tier_box() const { return m_list_top_tier; }
    QCheckBox* market_new_ready_box() const { return m_market_ready; }
    QPushButton* save_button() const { return m_save; }

private:
    QCheckBox* m_list_ready = nullptr;
    QCheckBox* m_list_top_tier = nullptr;
    QCheckBox* m_market_ready = nullptr;
    QPushButton* m_save = nullptr;
};

}  // namespace corvane
