// The Command Center dashboard built from one MorningIntelligenceData. It is rebuilt with the
// Market Intelligence screen whenever new data is installed and reaches the window only
// through the callbacks handed to it. GUI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/market_data_status.h"
#include "corvane_pro/universe/models.h"

namespace corvane {

struct DashboardActions {
    std::function<void()> on_back;     // back to the briefing
    std::function<void()> on_refresh;  // "Refresh Dashboard"
    std::function<void()> on_scan;     // "Run Live Scan"
    // The header's market selector exists only with both; the callback says whether the
    // choice stands.
    std::optional<MarketUniverse> active_universe;
    std::function<bool(UniversePreset)> on_universe_changed;
};

class CommandCenterScreen final : public QWidget {
    Q_OBJECT
public:
    CommandCenterScreen(const MorningIntelligenceData& data, DashboardActions actions,
                        const MarketDataStatus& status = {}, QWidget* parent = nullptr);
};

}  // namespace corvane
