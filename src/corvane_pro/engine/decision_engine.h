// The decision engine: turns the seven analytics scores of one row into the VornScore, trade
// readiness, risk, decision confidence, tier, market DNA, evidence and the trader's verdict.
// Stateless; one instance may serve any number of rows and threads.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct DecisionResult {
    int vorn_score = 0;
    int trade_readiness = 0;
    std::vector<std::string> market_dna;  // 1 to 4 tags
    std::string opportunity_tier;         // "Elite", "A+", "A", "B", "C" or "Watch"
    int decision_confidence = 0;
    int risk_score = 0;      // higher is riskier
    std::string risk_level;  // "Low", "Moderate", "High" or "Very High"
    std::string traders_verdict;
    std::vector<std::string> decision_evidence;  // 4 texts

    int vorn_score_2() const { return vorn_score; }

    bool operator==(const DecisionResult&) const = default;
};

// The engines' results the decision rests on, all 0-100 except the two texts.
struct DecisionInputs {
    int multi_timeframe_score = 0;
    int multi_timeframe_confidence = 0;
    std::string multi_timeframe_label;
    int relative_strength_score = 0;
    int volume_score = 0;
    int consolidation_score = 0;
    int institutional_score = 0;
    int institutional_confidence = 0;
    int distribution_risk = 0;
    int volatility_score = 0;
    int volatility_confidence = 0;
    int expansion_probability = 0;
    int breakout_score = 0;
    int breakout_confidence = 0;
    std::string breakout_trigger_status;

    bool operator==(const DecisionInputs&) const = default;
};

class DecisionEngine final {
public:
    struct Weight {
        std::string_view component;
        double weight;
    };
    // The VornScore weights, in this order, summing to 1.
    static constexpr std::array<Weight, 7> WEIGHTS = {{
        {"multi_timeframe", 0.20},
        {"relative_strength", 0.15},
        {"volume", 0.12},
        {"consolidation", 0.13},
        {"institutional", 0.15},
        {"volatility", 0.10},
        {"breakout", 0.15},
    }};

    // The row is read only for its `extended` flag.
    DecisionResult analyze(const Json& row, const DecisionInputs& inputs) const;

    // The tier of the first rule that holds: "Elite", "A+", "A", "B", "C", else "Watch".
    static std::string opportunity_tier(int vorn_score, int trade_readiness, int risk_score);
};

}  // namespace corvane
