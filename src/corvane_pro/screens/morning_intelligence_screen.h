// The home screen, MARKET INTELLIGENCE™: the briefing's decision at a glance (gauges, state
// chips, briefing strip, top opportunities) with the reasoning revealed on demand, the
// Corvane List summary and the way into the Command Center. Built once from one briefing; only
// the Corvane List summary changes afterwards. Reaches the window only through the callbacks
// it is given. GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/market_data_status.h"
#include "corvane_pro/screens/morning_hero_card.h"
#include "corvane_pro/screens/opportunity_card.h"
#include "corvane_pro/universe/models.h"

class QLabel;

namespace corvane {

class IntelligenceCard;
class PortfolioFavoritesStore;

// What the screen calls back into. An absent callback leaves its button disabled.
struct MorningScreenCallbacks {
    std::function<void()> on_begin_session;  // "BEGIN TODAY'S SESSION  →"
    std::function<void()> on_refresh;        // "Refresh Dashboard"
    std::function<void()> on_scan;           // "Run Live Scan"
    // The header's market selector exists only with both of these.
    std::optional<MarketUniverse> active_universe;
    std::function<bool(UniversePreset)> on_universe_changed;
    // Not owned and must outlive the screen; without one the screen reads the default list.
    PortfolioFavoritesStore* favorites_store = nullptr;
    std::function<void()> on_manage_favorites;  // "Manage Corvane List"
    std::function<void()> on_scan_favorites;    // "Scan Corvane List"
    OpportunityReviewCallback on_review;        // each opportunity's "Review  →"
    // The header's "Since Last Scan" exists only with on_view_changes; the badge only with a count.
    std::function<void()> on_view_changes;
    std::optional<int> changes_count;
};

class MorningIntelligenceScreen final : public QWidget {
    Q_OBJECT
public:
    // `status` is the header's market-data status line (none when empty).
    MorningIntelligenceScreen(const MorningIntelligenceData& data, MorningScreenCallbacks callbacks,
                              const MarketDataStatus& status = {}, QWidget* parent = nullptr);
    ~MorningIntelligenceScreen() override;

    const MorningIntelligenceData& data() const { return m_data; }
    // The hero's help cards of the two gauges.
    IntelligenceCard* pulse_card() const { return m_hero.pulse_card; }
    IntelligenceCard* confidence_card() const { return m_hero.confidence_card; }

    // Re-reads the Corvane List and updates its summary. Safe at any time.
    void refresh_favorites();

private:
    QWidget* _build_header(const MarketDataStatus& status);
    QWidget* _build_briefing_strip();
    QWidget* _build_top_opportunities();
    QLayout* _build_lower_grid();
    QWidget* _build_quality_card();
    QWidget* _build_favorites_card();
    QWidget* _build_insight_card();
    QLayout* _build_action_row();

    MorningIntelligenceData m_data;
    MorningScreenCallbacks m_callbacks;
    std::unique_ptr<PortfolioFavoritesStore> m_owned_favorites_store;
    PortfolioFavoritesStore* m_favorites_store = nullptr;
    MorningHeroCard m_hero;
    QPointer<QLabel> m_favorites_summary;
};

}  // namespace corvane
