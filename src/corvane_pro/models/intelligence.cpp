/*
 * Converts confidence levels and lifecycle states to display texts and back, grades confidence
 * scores, and formats the weighted components of a result. One table per enumeration serves both
 * directions through two lookup templates, so a text from to_text reads back as the same member.
 * Nothing here changes shared state, and a value without a table row ends in
 * std::invalid_argument.
 */
#include "corvane_pro/models/intelligence.h"

#include <array>
#include <stdexcept>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

// A new enumerator needs a row here and a larger array size; without the row, to_text throws for
// it.
constexpr std::array<std::pair<ConfidenceLevel, std::string_view>, 5> CONFIDENCE_TEXTS = {{
    {ConfidenceLevel::VERY_HIGH, "Very High"},
    {ConfidenceLevel::HIGH, "High"},
    {ConfidenceLevel::MODERATE, "Moderate"},
    {ConfidenceLevel::LOW, "Low"},
    {ConfidenceLevel::INSUFFICIENT, "Insufficient"},
}};

constexpr std::array<std::pair<LifecycleState, std::string_view>, 7> LIFECYCLE_TEXTS = {{
    {LifecycleState::EMERGING, "Emerging"},
    {LifecycleState::DEVELOPING, "Developing"},
    {LifecycleState::READY, "Ready"},
    {LifecycleState::CONFIRMED, "Confirmed"},
    {LifecycleState::EXTENDED, "Extended"},
    {LifecycleState::WEAKENING, "Weakening"},
    {LifecycleState::INVALIDATED, "Invalidated"},
}};

template <typename Enum, std::size_t N>
std::string text_of(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum value) {
    for (const auto& [member, text] : table) {
        if (member == value) return std::string(text);
    }
    // Reached for a member without a row, or for an integer cast to the enumeration outside its
    // named values.
    throw std::invalid_argument("unknown enumeration member");
}

template <typename Enum, std::size_t N>
Enum member_of(const std::array<std::pair<Enum, std::string_view>, N>& table, std::string_view text,
               std::string_view what) {
    for (const auto& [member, member_text] : table) {
        // The whole text must match, including case: "high" does not find "High" and ends in the
        // exception below.
        if (member_text == text) return member;
    }
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid " + std::string(what));
}

}  // namespace

std::string to_text(ConfidenceLevel level) { return text_of(CONFIDENCE_TEXTS, level); }

ConfidenceLevel confidence_level_from_text(std::string_view text) {
    return member_of(CONFIDENCE_TEXTS, text, "ConfidenceLevel");
}

// The first threshold met wins, so the tests must stay in descending order: 80 misses 88 and
// returns HIGH at 75, while 34 or a negative score falls through to INSUFFICIENT.
ConfidenceLevel confidence_level_for(int confidence_score) {
    if (confidence_score >= 88) return ConfidenceLevel::VERY_HIGH;
    if (confidence_score >= 75) return ConfidenceLevel::HIGH;
    if (confidence_score >= 58) return ConfidenceLevel::MODERATE;
    if (confidence_score >= 35) return ConfidenceLevel::LOW;
    return ConfidenceLevel::INSUFFICIENT;
}

std::string to_text(LifecycleState state) { return text_of(LIFECYCLE_TEXTS, state); }

LifecycleState lifecycle_state_from_text(std::string_view text) {
    return member_of(LIFECYCLE_TEXTS, text, "LifecycleState");
}

std::vector<std::string> IntelligenceResult::contribution_report() const {
    std::vector<std::string> lines;
    lines.reserve(components.size());
    for (const ScoreComponent& component : components) {
        // Weights are fractions: with score 78 and weight 0.24 the share is 0.24 * 100 = 24 and
        // the points are 78 * 0.24 = 18.72, shown as 18.7.
        lines.push_back(component.name + ": " + std::to_string(component.score) + "/100 (" +
                        format_fixed(component.weight * 100, 0) + "%, " + format_fixed(component.weighted_points(), 1) +
                        " points)");
    }
    return lines;
}

}  // namespace corvane
