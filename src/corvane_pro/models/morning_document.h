// The morning intelligence document: the JSON form of the briefing that the engine builds,
// the provider validates and saves, and the JSON document provider reads back. Its keys and
// their order are fixed here. Constants and pure functions; any thread.
#pragma once

#include <array>
#include <string>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr const char* MORNING_DOCUMENT_FILE_NAME = "morning_intelligence.generated.json";
inline constexpr const char* MORNING_SCHEMA_FILE_NAME = "morning_intelligence.schema.json";

// Root keys in document order.
inline constexpr std::array<const char*, 42> MORNING_DOCUMENT_KEYS = {
    "user_name",
    "market_name",
    "generated_time",
    "generated_date",
    "stocks_analyzed",
    "ranked_candidate_count",
    "ready_entry_count",
    "watch_entry_count",
    "wait_entry_count",
    "institutional_signal_count",
    "exchange_universe_count",
    "snapshot_updated_at",
    "market_data_feed",
    "market_data_feed_label",
    "market_data_as_of",
    "market_data_disclaimer",
    "market_pulse",
    "market_pulse_label",
    "market_pulse_trend",
    "trading_confidence",
    "confidence_label",
    "market_regime",
    "trend_state",
    "momentum_state",
    "volatility_state",
    "breadth_state",
    "participation_state",
    "executive_summary",
    "market_character",
    "todays_theme",
    "why_today",
    "daily_principle",
    "mission",
    "opportunity_distribution",
    "sector_leaders",
    "opportunities",
    "holdings",
    "account_value",
    "day_pl",
    "day_pl_pct",
    "one_thing_to_watch",
    "executive_insight",
};

// The keys of an opportunity object that are copied from its scanner row, in document order
// (after `rank`, `symbol`, `score`, `exchange` and `sparkline`). `vorn_score_2` is not among
// them: it repeats `score` and is placed after `sprint3_phase_two_score`.
inline constexpr std::array<const char*, 49> OPPORTUNITY_COPIED_KEYS = {
    "reasons",
    "risk",
    "setup_quality",
    "relative_strength",
    "volume_score",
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

// The document's file text: 2-space indentation, keys in insertion order, ASCII only, no
// newline after the closing brace.
std::string morning_document_text(const Json& document);

}  // namespace corvane
