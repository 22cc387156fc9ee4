// The two dashboards built from one MorningIntelligenceData: the Morning Intelligence
// briefing and the Command Center. They are rebuilt in pairs whenever new data is installed
// and reach the window only through the callbacks handed to them. GUI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/market_data_status.h"
#include "corvane_pro/universe/models.h"

namespace corvane {

struct DashboardActions {
    std::function<void()> on_begin_session;  // morning: open the Command Center
    std::function<void()> on_back;           // command center: back to the briefing
    std::function<void()> on_refresh;        // "Refresh Dashboard"
    std::function<void()> on_scan;           // "Run Live Scan"
    // The header's market selector exists only with both; the callback says whether the
    // choice stands.
    std::optional<MarketUniverse> active_universe;
    std::function<bool(UniversePreset)> on_universe_changed;
};

class MorningIntelligenceScreen final : public QWidget {
    Q_OBJECT
public:
    MorningIntelligenceScreen(const MorningIntelligenceData& data, DashboardActions actions,
                              const MarketDataStatus& status = {}, QWidget* parent = nullptr);

    // Re-reads the Corvane List after it changed; this screen shows no list card yet.
    void refresh_favorites();
    int favorites_refreshes() const { return m_favorites_refreshes; }

private:
    int m_favorites_refreshes = 0;
};

class CommandCenterScreen final : public QWidget {
    Q_OBJECT
public:
    CommandCenterScreen(const MorningIntelligenceData& data, DashboardActions actions,
                        const MarketDataStatus& status = {}, QWidget* parent = nullptr);
};

}  // namespace corvane
