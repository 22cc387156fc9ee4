// The Command Center: the dense executive dashboard behind the Market Intelligence screen
// (scorecards, the ranked watchlist, sector heat map, alerts, market structure and breadth,
// the session plan and the watchlist activity counts). Built once from one briefing and never
// updated; it writes nothing and reaches the window only through the callbacks it is given.
// GUI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/market_data_status.h"
#include "corvane_pro/universe/models.h"

class QGridLayout;

namespace corvane {

class AppHeader;
class IntelligenceCard;
class WatchlistTable;

// What the screen calls back into. Without on_view_results or on_view_activity their buttons
// stay disabled.
struct CommandCenterCallbacks {
    std::function<void()> on_back;     // "Market Intelligence"
    std::function<void()> on_refresh;  // "Refresh Dashboard"
    std::function<void()> on_scan;     // "Run Live Scan"; no scan button without it
    // The header's market selector exists only with both of these.
    std::optional<MarketUniverse> active_universe;
    std::function<bool(UniversePreset)> on_universe_changed;
    std::function<void()> on_view_results;                          // "Open Full Scan Results  →"
    std::function<void(const QString& view_key)> on_view_activity;  // an activity count
    // WATCHLIST ACTIVITY's "Since Last Scan" exists only with on_view_changes; its count only
    // with changes_count.
    std::function<void()> on_view_changes;
    std::optional<int> changes_count;
};

class CommandCenterScreen final : public QWidget {
    Q_OBJECT
public:
    // Without a status text the header's status line names the data's feed and scan time.
    CommandCenterScreen(const MorningIntelligenceData& data, CommandCenterCallbacks callbacks,
                        const MarketDataStatus& status = {}, QWidget* parent = nullptr);

    const MorningIntelligenceData& data() const { return m_data; }
    AppHeader* header() const { return m_header; }
    WatchlistTable* watchlist() const { return m_watchlist; }
    // Whether the sector heat map and the alerts sit below the watchlist (a narrow window).
    bool upper_grid_stacked() const { return m_stacked.value_or(false); }
    // The help cards of MARKET PULSE, CONFIDENCE and the VornScore column.
    IntelligenceCard* pulse_card() const { return m_pulse_card; }
    IntelligenceCard* confidence_card() const { return m_confidence_card; }
    IntelligenceCard* vorn_score_card() const { return m_vorn_score_card; }
    const std::vector<IntelligenceCard*>& intelligence_cards() const { return m_intelligence_cards; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _build_header(const MarketDataStatus& status);
    QLayout* _build_scorecards();
    QLayout* _build_upper_grid();
    QLayout* _build_lower_grid();
    IntelligenceCard* _add_card(IntelligenceCard* card);
    // The watchlist takes its share of the upper grid, but no less than its columns need when
    // that leaves the right-hand column its own minimum; when it does not, the right-hand
    // cards move below the watchlist, side by side, so every column of the table shows.
    void _fit_upper_grid();
    void _arrange_upper_grid(bool stacked);

    const MorningIntelligenceData m_data;
    const CommandCenterCallbacks m_callbacks;
    std::vector<IntelligenceCard*> m_intelligence_cards;
    AppHeader* m_header = nullptr;
    WatchlistTable* m_watchlist = nullptr;
    QWidget* m_watchlist_card = nullptr;
    std::vector<QWidget*> m_right_column;
    QGridLayout* m_upper_grid = nullptr;
    std::optional<bool> m_stacked;
    IntelligenceCard* m_pulse_card = nullptr;
    IntelligenceCard* m_confidence_card = nullptr;
    IntelligenceCard* m_vorn_score_card = nullptr;
};

}  // namespace corvane
