// Edits the live scan's price range: plain mode from the menu, run mode as the Scan Options
// step before a full scan. Returns the chosen range; the caller saves it. GUI thread only.
#pragma once

#include <QDialog>
#include <optional>

#include "corvane_pro/services/scan_preferences.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace corvane {

class ScanPriceRangeDialog final : public QDialog {
    Q_OBJECT
public:
    ScanPriceRangeDialog(const ScanPreferences& preferences, QWidget* parent = nullptr,
                         std::optional<QString> market_name = std::nullopt, bool run_mode = false,
                         bool first_scan = false);
    ~ScanPriceRangeDialog() override;

    // The boxes' range, normalised; no maximum when "No Maximum Price" is checked.
    ScanPreferences preferences() const;

    QDoubleSpinBox* minimum_box() const { return m_minimum; }
    QDoubleSpinBox* maximum_box() const { return m_maximum; }
    QCheckBox* no_maximum_box() const { return m_no_maximum; }
    QLabel* notice() const { return m_notice; }
    QLabel* market_label() const { return m_market; }
    // Shown while the maximum is below the minimum, saying how the range will be corrected.
    QLabel* range_notice() const { return m_range_notice; }
    QPushButton* accept_button() const { return m_accept; }

private:
    QDoubleSpinBox* _price_box(double value, double step, const QString& accessible_name);
    void _update_range_notice();

    QDoubleSpinBox* m_minimum = nullptr;
    QDoubleSpinBox* m_maximum = nullptr;
    QCheckBox* m_no_maximum = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_market = nullptr;
    QLabel* m_range_notice = nullptr;
    QPushButton* m_accept = nullptr;
};

}  // namespace corvane
