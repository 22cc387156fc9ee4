// The opportunity intelligence engine: computes, once, the canonical decision intelligence of
// one scanner row (the 48 scored fields) and stores it in a copy of the row. Later readers
// use the stored fields; rows carrying the score-source marker are copied without analysis.
// Stateless like all its parts: one instance may serve any number of rows and threads.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "corvane_pro/engine/analytics.h"
#include "corvane_pro/engine/decision_engine.h"
#include "corvane_pro/engine/intelligence/relative_strength.h"
#include "corvane_pro/models/scored_fields.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

class ObjectBuilder;

// A copy of a row (an object) with `fields` added or replaced; the row's own keys keep their
// places and new keys follow in the order of `fields`.
Json with_fields(const Json& row, Json fields);

class OpportunityIntelligenceEngine final {
public:
    static constexpr std::string_view VORN_SCORE_SOURCE = "decision_engine_v1";
    static constexpr std::array<std::string_view, 9> REQUIRED_STORED_FIELDS = {
        "vorn_score",      "market_dna",       "risk_level",        "risk_score",          "trade_readiness",
        "traders_verdict", "opportunity_tier", "decision_evidence", "decision_confidence",
    };

    // The keys analyze returns, in their order (models/scored_fields.h).
    static constexpr const auto& SCORED_FIELDS = corvane::SCORED_FIELDS;

    // True when the row carries this engine version's marker and every required stored field.
    static bool has_stored_score(const Json& row);

    // A copy of the row; unless it already has a stored score, updated with analyze(row).
    // The given row is never changed. Throws RowValueError for a value no engine can read.
    Json ensure_scored(const Json& row) const;
    // The same for a row the caller hands over (std::move), which saves copying its values.
    Json ensure_scored(Json&& row) const;

    // Every row through ensure_scored, the rows shared out among the cores (each row is scored
    // on its own, so the results never depend on the sharing). The rows are handed over and
    // replaced by their scored forms. A RowValueError is that of the first unreadable row;
    // other rows may already be replaced by then.
    void ensure_scored_all(std::vector<Json>& rows) const;

    // The 48 scored fields, in their fixed order, as a new mapping. Does not change the row.
    Json analyze(const Json& row) const;

private:
    struct Scoring;  // every engine's result for one row
    // Runs the engines on the row; all reading (and every error) happens here.
    Scoring _score(const Json& row) const;
    // Appends the 48 fields to `fields`, which must not hold any of them yet.
    static void _emit(Scoring&& scoring, ObjectBuilder& fields);

    // The seven analytics engines run through their numeric cores (analytics_readings.h),
    // which give the same scores without the evidence texts that a row does not store.
    RelativeStrengthIntelligenceEngine m_relative_strength_intelligence;
    DecisionEngine m_decision;
};

}  // namespace corvane
