// The Command Center's cards without behaviour of their own: the scorecards, the sector heat
// map, the alert list, market structure, market breadth and the session plan. Each is built
// once from the briefing and never changes. GUI thread only.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/command_center_rules.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace corvane {

class VornCard;

namespace command_center {

// A card opened by its title; the title wraps when the column is narrower than it.
VornCard* titled_card(const QString& title, QWidget* parent);

// A muted, word-wrapped note with an object name of its own (so a check can find it) and the
// muted label's look.
QLabel* note_label(const QString& text, const char* object_name, QWidget* parent);

// A scorecard and its three labels, which its help card (when it has one) is bound to.
struct ScorecardWidgets {
    VornCard* card = nullptr;
    QLabel* heading = nullptr;
    QLabel* value = nullptr;
    QLabel* detail = nullptr;
};
ScorecardWidgets build_scorecard(const Scorecard& scorecard, QWidget* parent);

inline constexpr std::size_t MAX_HEAT_MAP_TILES = 8;

// "SECTOR LEADERSHIP HEAT MAP": tiles of the first eight sectors, two per row.
VornCard* build_heat_map(const std::vector<SectorInsight>& sectors, QWidget* parent);
// "ACTIONABLE ALERTS": the alert list in a scroll area of its own.
VornCard* build_alerts(const std::vector<Alert>& alerts, QWidget* parent);
VornCard* build_market_structure(const MorningIntelligenceData& data, QWidget* parent);
VornCard* build_market_breadth(const MorningIntelligenceData& data, QWidget* parent);
VornCard* build_session_plan(const MorningIntelligenceData& data, QWidget* parent);

// A 0-100 bar without text in the given colour token; `radius` rounds the groove, the chunk
// one pixel less.
QProgressBar* level_bar(int value, std::string_view color, int radius, QWidget* parent);

}  // namespace command_center
}  // namespace corvane
