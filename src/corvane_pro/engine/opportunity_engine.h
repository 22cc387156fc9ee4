// The opportunity intelligence engine: computes, once, the canonical decision intelligence of
// one scanner row (the 48 scored fields) and stores it in a copy of the row. Later readers
// use the stored fields; rows carrying the score-source marker are copied without analysis.
// Stateless like all its parts: one instance may serve any number of rows and threads.
#pragma once

#include <array>
#include <string_view>

#include "corvane_pro/engine/analytics.h"
#include "corvane_pro/engine/decision_engine.h"
#include "corvane_pro/engine/intelligence/relative_strength.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

class OpportunityIntelligenceEngine final {
public:
    static constexpr std::string_view VORN_SCORE_SOURCE = "decision_engine_v1";
    static constexpr std::array<std::string_view, 9> REQUIRED_STORED_FIELDS = {
        "vorn_score",       "market_dna",        "risk_level",        "risk_score",          "trade_readiness",
        "traders_verdict", "opportunity_tier", "decision_evidence", "decision_confidence",
    };

    // True when the row carries this engine version's marker and every required stored field.
    static bool has_stored_score(const Json& row);

    // A copy of the row; unless it already has a stored score, updated with analyze(row).
    // The given row is never changed. Throws RowValueError for a value no engine can read.
    Json ensure_scored(const Json& row) const;

    // The 48 scored fields, in their fixed order, as a new mapping. Does not change the row.
    Json analyze(const Json& row) const;

private:
    MultiTimeframeEngine m_multi_timeframe;
    RelativeStrengthEngine m_relative_strength;
    VolumeIntelligenceEngine m_volume;
    ConsolidationAnalyzer m_consolidation;
    InstitutionalActivityEngine m_institutional;
    VolatilityExpansionEngine m_volatility;
    BreakoutProbabilityEngine m_breakout;
    RelativeStrengthIntelligenceEngine m_relative_strength_intelligence;
    DecisionEngine m_decision;
};

}  // namespace corvane
