// The common result contract of the explainable intelligence modules: a score built from
// named, weighted components, with its classification, confidence level, lifecycle stage,
// evidence, concerns, risk, confirmation, invalidation and summary.
// Immutable values; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

enum class ConfidenceLevel { VERY_HIGH, HIGH, MODERATE, LOW, INSUFFICIENT };

// "Very High", "High", "Moderate", "Low", "Insufficient".
std::string to_text(ConfidenceLevel level);
// Exact text only; anything else throws std::invalid_argument.
ConfidenceLevel confidence_level_from_text(std::string_view text);
// The level of a confidence score: >= 88 Very High, >= 75 High, >= 58 Moderate, >= 35 Low.
ConfidenceLevel confidence_level_for(int confidence_score);

enum class LifecycleState { EMERGING, DEVELOPING, READY, CONFIRMED, EXTENDED, WEAKENING, INVALIDATED };

// "Emerging", "Developing", "Ready", "Confirmed", "Extended", "Weakening", "Invalidated".
std::string to_text(LifecycleState state);
LifecycleState lifecycle_state_from_text(std::string_view text);

// One transparent contribution to a score.
struct ScoreComponent {
    std::string name;
    int score = 0;  // 0-100
    double weight = 0.0;
    std::string explanation;  // one sentence

    double weighted_points() const { return score * weight; }

    bool operator==(const ScoreComponent&) const = default;
};

struct IntelligenceResult {
    std::string module;
    int score = 0;
    std::string classification;
    ConfidenceLevel confidence = ConfidenceLevel::INSUFFICIENT;
    int confidence_score = 0;
    LifecycleState lifecycle = LifecycleState::EMERGING;
    std::string summary;
    std::vector<std::string> evidence;  // never empty
    std::vector<std::string> concerns;  // may be empty
    std::string primary_risk;
    std::string confirmation;
    std::string invalidation;
    std::vector<ScoreComponent> components;  // in the module's order
    Json metrics = Json::object();           // texts to numbers, texts, booleans or null

    // One line per component: "Market Leadership: 78/100 (24%, 18.7 points)".
    std::vector<std::string> contribution_report() const;

    bool operator==(const IntelligenceResult&) const = default;
};

}  // namespace corvane
