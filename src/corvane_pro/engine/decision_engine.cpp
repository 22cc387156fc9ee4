/*
 * Combines the scores of the separate engines into one decision about a row. Each number is
 * computed by its own helper from the same DecisionInputs, and the row contributes only its
 * extended flag. The texts come from those numbers: the risk level from the risk score, the tier
 * from score, readiness and risk, and the verdict from the partly filled result. That makes the
 * order of the assignments in DecisionEngine::analyze part of the logic.
 */
#include "corvane_pro/engine/decision_engine.h"

#include <algorithm>
#include <string_view>

#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// Scores and weights are matched by position alone, so a change of order here must be made in
// WEIGHTS too, or scores silently take the wrong weights.
std::array<double, 7> component_scores(const DecisionInputs& in) {
    // The order of DecisionEngine::WEIGHTS.
    return {static_cast<double>(in.multi_timeframe_score), static_cast<double>(in.relative_strength_score),
            static_cast<double>(in.volume_score),          static_cast<double>(in.consolidation_score),
            static_cast<double>(in.institutional_score),   static_cast<double>(in.volatility_score),
            static_cast<double>(in.breakout_score)};
}

// As the weights add up to 1, seven scores of 80 give 80; with breakout at 0 and the rest at 80
// the result is 68.
int vorn_score(const std::array<double, 7>& scores) {
    ExactSum total;
    for (std::size_t i = 0; i < scores.size(); ++i) total.add(scores[i] * DecisionEngine::WEIGHTS[i].weight);
    return clamp_score(total.value());
}

// The weighted mean is made a whole score first and the deductions then follow one by one, each
// held in range. A mean of 80 on an extended, conflicted row without a trigger goes 80, 56, 46,
// 34. Relative strength plays no part here.
int trade_readiness(const DecisionInputs& in, bool extended) {
    int readiness =
        clamp_score(in.breakout_score * 0.32 + in.consolidation_score * 0.23 + in.volume_score * 0.17 +
                    in.multi_timeframe_score * 0.13 + in.institutional_score * 0.10 + in.expansion_probability * 0.05);
    if (extended) readiness = clamp_score(readiness - 24);
    // The test is on exact texts, so an empty or unknown status also costs the 10 points.
    if (in.breakout_trigger_status != "Ready" && in.breakout_trigger_status != "Triggered")
        readiness = clamp_score(readiness - 10);
    if (in.multi_timeframe_label == "Conflicted") readiness = clamp_score(readiness - 12);
    return readiness;
}

// Averages the four confidences the inputs carry and deducts for disagreement among all seven
// scores. A standard deviation of 20 costs 13 points; from about 34 on the deduction stays at 22.
int decision_confidence(const DecisionInputs& in, const std::array<double, 7>& scores) {
    const double penalty = std::min(22.0, pstdev(scores) * 0.65);
    const std::array<double, 4> confidences = {
        static_cast<double>(in.multi_timeframe_confidence), static_cast<double>(in.institutional_confidence),
        static_cast<double>(in.volatility_confidence), static_cast<double>(in.breakout_confidence)};
    return clamp_score(mean(confidences) - penalty);
}

// Starts at 18 and only adds. A distribution risk of 50 adds 21, a multi-timeframe score of 52
// adds 2.8 and a consolidation of 50 adds 1.4, giving 43.2, which is "Moderate"; being extended
// lifts that to 67.2, "High".
int risk_score(const DecisionInputs& in, bool extended) {
    double risk = 18 + in.distribution_risk * 0.42;
    // Only a shortfall below the threshold counts, so a strong score in one component cannot
    // offset risk from another.
    risk += std::max(0, 62 - in.multi_timeframe_score) * 0.28;
    risk += std::max(0, 58 - in.volume_score) * 0.18;
    risk += std::max(0, 60 - in.consolidation_score) * 0.14;
    if (extended) risk += 24;
    if (in.multi_timeframe_label == "Conflicted") risk += 15;
    return clamp_score(risk);
}

// The bounds are inclusive: 57 is still "Moderate" and 58 is "High".
std::string risk_level(int risk) {
    if (risk <= 32) return "Low";
    if (risk <= 57) return "Moderate";
    if (risk <= 77) return "High";
    return "Very High";
}

// The order of the tests is the priority of the tags. If the first four apply, "Trend" and
// everything after it is dropped, and the verdict names only the first two tags kept.
std::vector<std::string> market_dna(const DecisionInputs& in, bool extended) {
    const std::array<std::pair<bool, const char*>, 8> tests = {{
        {in.breakout_score >= 78, "Breakout"},
        {in.consolidation_score >= 78, "Compression"},
        {in.institutional_score >= 76, "Institutional"},
        {in.relative_strength_score >= 80, "Relative Strength"},
        {in.multi_timeframe_score >= 78, "Trend"},
        {in.volume_score >= 78, "Volume Confirmation"},
        {in.volatility_score >= 76, "Volatility Expansion"},
        {extended, "Extended"},  // last, so four other tags push it out
    }};
    std::vector<std::string> tags;
    tags.reserve(4);
    for (const auto& [applies, tag] : tests) {
        if (applies && tags.size() < 4) tags.emplace_back(tag);
    }
    if (tags.empty()) tags.emplace_back("Developing Setup");
    return tags;
}

// The view points to a string literal, so sorting moves no text.
struct EvidenceCandidate {
    int value;
    std::string_view text;  // the text before the value
};

std::vector<std::string> decision_evidence(const DecisionInputs& in) {
    // Turned round so that higher is better, like the other candidates: a risk of 30 competes as
    // 70.
    const int control = 100 - in.distribution_risk;
    std::array<EvidenceCandidate, 8> candidates = {{
        {in.multi_timeframe_score, "Multi-timeframe alignment "},
        {in.relative_strength_score, "Relative strength "},
        {in.volume_score, "Volume intelligence "},
        {in.consolidation_score, "Consolidation quality "},
        {in.institutional_score, "Institutional activity "},
        {in.volatility_score, "Volatility expansion "},
        {in.breakout_score, "Breakout probability "},
        {control, "Distribution control "},
    }};
    // Highest value first; equal values by text in descending character-code order. With equal
    // values the texts differ only before the value (no leading text is a prefix of another),
    // so comparing the leading texts orders them the same.
    std::stable_sort(candidates.begin(), candidates.end(), [](const EvidenceCandidate& a, const EvidenceCandidate& b) {
        // At equal values "Volume intelligence" comes before "Volatility expansion", since 'u'
        // sorts after 'a'.
        if (a.value != b.value) return a.value > b.value;
        return a.text > b.text;
    });
    std::vector<std::string> evidence;
    evidence.reserve(4);
    // There is no minimum value: the best four are listed even when all of them are low.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string value = std::to_string(candidates[i].value);
        std::string& line = evidence.emplace_back();
        line.reserve(candidates[i].text.size() + value.size());
        line.append(candidates[i].text).append(value);
    }
    return evidence;
}

// Needs the tier, tags, readiness and risk level of the result already filled in. The extended
// case is tested first, so a readiness of 85 still gets the advice to wait.
std::string verdict(const DecisionResult& d, bool extended) {
    // "{tier} {first two tags, lower case, joined by ", "}" and then the readiness sentence,
    // appended into one buffer sized up front.
    std::string_view ending;
    std::string risk;
    bool names_risk = false;
    if (extended) {
        ending = " opportunity, but the move is extended. Wait for a controlled reset before considering entry.";
    } else if (d.trade_readiness >= 80) {
        ending = " setup with strong confirmation. Ready for disciplined execution while respecting ";
        risk = to_lower_ascii(d.risk_level);
        names_risk = true;
    } else if (d.trade_readiness >= 62) {
        ending = " setup is developing. Watch for final price and volume confirmation before entry.";
    } else {
        ending = " candidate is not ready. Keep it on watch until structure and confirmation improve.";
    }
    const std::size_t tags = std::min<std::size_t>(2, d.market_dna.size());
    // An upper estimate: it allows for a separator per tag and for the closing risk words even
    // when they are not used.
    std::size_t size = d.opportunity_tier.size() + 1 + ending.size() + risk.size() + 7;
    for (std::size_t i = 0; i < tags; ++i) size += d.market_dna[i].size() + 2;
    std::string text;
    text.reserve(size);
    text.append(d.opportunity_tier).append(" ");
    for (std::size_t i = 0; i < tags; ++i) {
        if (i > 0) text.append(", ");
        // Marks where this tag begins, so that lowering its letters leaves the tier's capital
        // alone, as in "A+ breakout, trend".
        const std::size_t start = text.size();
        text.append(d.market_dna[i]);
        for (std::size_t k = start; k < text.size(); ++k)
            if (text[k] >= 'A' && text[k] <= 'Z') text[k] = static_cast<char>(text[k] - 'A' + 'a');
    }
    text.append(ending);
    if (names_risk) text.append(risk).append(" risk.");
    return text;
}

}  // namespace

// Risk limits only the three top tiers and readiness only the top four. A score of 92 with
// readiness 80 and risk 50 gives "A+"; the same score with readiness 40 drops to "C".
std::string DecisionEngine::opportunity_tier(int vorn_score, int trade_readiness, int risk_score) {
    if (vorn_score >= 90 && trade_readiness >= 82 && risk_score <= 45) return "Elite";
    if (vorn_score >= 84 && trade_readiness >= 74 && risk_score <= 58) return "A+";
    if (vorn_score >= 76 && trade_readiness >= 64 && risk_score <= 68) return "A";
    if (vorn_score >= 66 && trade_readiness >= 52) return "B";
    if (vorn_score >= 55) return "C";
    return "Watch";
}

// Risk level, tier and verdict read fields assigned before them, so those assignments must keep
// their order.
DecisionResult DecisionEngine::analyze(const Json& row, const DecisionInputs& inputs) const {
    const bool extended = RowReader(row).flag("extended");
    const std::array<double, 7> scores = component_scores(inputs);

    DecisionResult result;
    result.vorn_score = vorn_score(scores);
    result.trade_readiness = trade_readiness(inputs, extended);
    result.decision_confidence = decision_confidence(inputs, scores);
    result.risk_score = risk_score(inputs, extended);
    result.risk_level = risk_level(result.risk_score);
    result.market_dna = market_dna(inputs, extended);
    result.opportunity_tier = opportunity_tier(result.vorn_score, result.trade_readiness, result.risk_score);
    result.decision_evidence = decision_evidence(inputs);
    result.traders_verdict = verdict(result, extended);
    return result;
}

}  // namespace corvane
