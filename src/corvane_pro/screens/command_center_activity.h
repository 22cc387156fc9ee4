// The Command Center's WATCHLIST ACTIVITY card: five counts that open the scan results
// filtered to one activity view, the leading-sector and analyzed-stock rows, and the way to
// the full results, and what changed since the last scan. A button whose action is absent, or
// whose count is 0, stays disabled.
// GUI thread only.
#pragma once

#include <QPushButton>
#include <functional>
#include <optional>

class QLabel;

#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/command_center_rules.h"

namespace corvane {

class VornCard;

// One count of the card; the whole button takes the click and reports its view key.
class ActivityMetricButton final : public QPushButton {
    Q_OBJECT
public:
    using OpenView = std::function<void(const QString& view_key)>;

    ActivityMetricButton(const command_center::ActivityMetric& metric, OpenView on_view_activity,
                         QWidget* parent = nullptr);

    const command_center::ActivityMetric& metric() const { return m_metric; }

private:
    const command_center::ActivityMetric m_metric;
};

// "Since Last Scan" in the same shape as a count: the number of symbols that changed since the
// previous scan of the market, "—" while it is not known.
class SinceLastScanButton final : public QPushButton {
    Q_OBJECT
public:
    SinceLastScanButton(std::function<void()> on_view_changes, std::optional<int> count, QWidget* parent = nullptr);

    QLabel* count_label() const { return m_count; }

private:
    QLabel* m_count = nullptr;
};

namespace command_center {

struct ChangesAction {
    std::function<void()> open;  // no button without it
    std::optional<int> count;
};

VornCard* build_watchlist_activity(const MorningIntelligenceData& data, ActivityMetricButton::OpenView on_view_activity,
                                   std::function<void()> on_view_results, QWidget* parent,
                                   const ChangesAction& changes = {});

}  // namespace command_center
}  // namespace corvane
