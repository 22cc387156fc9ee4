// The prose of the morning briefing: executive summary, market character, today's theme, the
// why-today lines, the daily principle, the mission, the one thing to watch and the executive
// insight. Each text follows fixed rules from values the morning engine has already computed,
// so the narrative is as deterministic as the numbers. Stateless; any thread.
#pragma once

#include <string>
#include <vector>

#include "corvane_pro/models/morning.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr const char* DAILY_PRINCIPLE = "Confidence is earned by confirmation, not excitement.";

// What the texts are made from. The referenced values must outlive the inputs.
struct NarrativeInputs {
    const Json& market;                // the payload's market object
    std::vector<std::string> leaders;  // names of the (up to) two strongest sectors
    const Json& sectors;               // sector objects, strongest first
    const Json& scanner;               // scored rows, highest `vorn_score` first
    int pulse = 0;                     // Verire Vivev
    int confidence = 0;                // Rizuzer Uzavazediz
    std::string regime;
    std::string breadth_state;
    std::string volatility_state;
};

class MorningNarratives final {
public:
    static std::string executive_summary(const NarrativeInputs& in);
    static std::string market_character(const NarrativeInputs& in);
    static std::string todays_theme(const NarrativeInputs& in);
    static std::vector<std::string> why_today(const NarrativeInputs& in);
    static std::string daily_principle();
    static std::vector<MissionItem> mission(const NarrativeInputs& in);
    static std::string one_thing_to_watch(const NarrativeInputs& in);
    static std::string executive_insight(const NarrativeInputs& in);
};

// A row's timeframe alignment score: the integer of `trend_score` (default 50) when it has no
// timeframes, else the mean of the integers of `daily`, `four_hour` and `one_hour` (50 each
// when missing), rounded half to even. Separate from the row's stored `trend_alignment`.
int timeframe_alignment_score(const Json& row);

}  // namespace corvane
