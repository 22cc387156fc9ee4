// The morning intelligence document: the JSON form of the briefing that the engine builds,
// the provider validates and saves, and the JSON document provider reads back. Its keys and
// their order are fixed here. Constants and pure functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "corvane_pro/models/scored_fields.h"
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
// (after `rank`, `symbol`, `score`, `exchange` and `sparkline`): the scored fields without the
// score and its source (the object has its own `score`), with the row's `setup_quality`,
// `relative_strength` and `volume_score` after `risk`. `vorn_score_2` is not among them: it
// repeats `score` and is placed after `sprint3_phase_two_score`.
inline constexpr std::array<const char*, 49> OPPORTUNITY_COPIED_KEYS = [] {
    std::array<const char*, 49> keys{};
    std::size_t count = 0;
    for (std::string_view field : SCORED_FIELDS) {
        if (field == "vorn_score" || field == "vorn_score_source") continue;
        keys.at(count++) = field.data();  // the fields are literals, so their data ends in a zero
        if (field == "risk") {
            for (const char* key : {"setup_quality", "relative_strength", "volume_score"}) keys.at(count++) = key;
        }
    }
    if (count != keys.size()) throw "the copied keys do not fill their list";
    return keys;
}();

// The document's file text: 2-space indentation, keys in insertion order, ASCII only, no
// newline after the closing brace.
std::string morning_document_text(const Json& document);

}  // namespace corvane
