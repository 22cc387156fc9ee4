// The fields the opportunity engine adds to every scanner row, in their order: the one list the
// engine writes, the morning document copies from and the payload carries. Constants; any thread.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

// Fixes the names and the order of the scored fields for code that walks them as one list.
// OPPORTUNITY_COPIED_KEYS is derived from it at compile time: 48 fields, less the score and its
// source, plus three row keys inserted after "risk", give 49. Adding or removing a field therefore
// stops the build until that size is changed too, and reordering fields reorders the keys of the
// document. Entries must stay string literals, because the derived list takes their data() as
// zero-terminated text.
inline constexpr std::array<std::string_view, 48> SCORED_FIELDS = {
    "vorn_score",
    "vorn_score_source",
    "reasons",
    "risk",
    "trend_alignment",
    "entry_status",
    "multi_timeframe_score",
    "relative_strength_score",
    "relative_strength_intelligence_score",
    "relative_strength_intelligence_classification",
    "relative_strength_intelligence_confidence",
    "relative_strength_intelligence_confidence_label",
    "relative_strength_intelligence_lifecycle",
    "relative_strength_intelligence_summary",
    "relative_strength_intelligence_evidence",
    "relative_strength_intelligence_concerns",
    "relative_strength_intelligence_primary_risk",
    "relative_strength_intelligence_confirmation",
    "relative_strength_intelligence_invalidation",
    "relative_strength_intelligence_components",
    "volume_intelligence_score",
    "consolidation_score",
    "sprint3_phase_one_score",
    "multi_timeframe_confidence",
    "relative_strength_label",
    "volume_intelligence_label",
    "consolidation_label",
    "institutional_activity_score",
    "institutional_activity_confidence",
    "institutional_activity_label",
    "distribution_risk",
    "volatility_expansion_score",
    "volatility_expansion_confidence",
    "volatility_expansion_label",
    "expansion_probability",
    "breakout_probability",
    "breakout_confidence",
    "breakout_probability_label",
    "breakout_trigger_status",
    "sprint3_phase_two_score",
    "trade_readiness",
    "market_dna",
    "opportunity_tier",
    "decision_confidence",
    "risk_score",
    "risk_level",
    "traders_verdict",
    "decision_evidence",
};

}  // namespace corvane
