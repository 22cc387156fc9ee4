#include "corvane_pro/engine/opportunity_engine.h"

#include <algorithm>

#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

Json text_list(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& text : texts) list.push_back(text);
    return list;
}

std::vector<std::string> reasons(const Json& row, const AnalyticsResult& multi, const AnalyticsResult& relative,
                                 const AnalyticsResult& volume, const AnalyticsResult& consolidation) {
    const std::array<std::pair<bool, const char*>, 5> tests = {{
        {relative.score >= 90, "Exceptional relative strength"},
        {RowReader(row).flag("institutional_accumulation"), "Institutional accumulation"},
        {volume.score >= 85, "Volume confirms demand"},
        {consolidation.label == "Breakout Ready", "Breakout-ready structure"},
        {multi.label == "Aligned", "Multi-timeframe trend alignment"},
    }};
    std::vector<std::string> kept;
    for (const auto& [applies, text] : tests) {
        if (applies && kept.size() < 4) kept.emplace_back(text);
    }
    if (kept.empty()) kept.emplace_back("Improving technical structure");
    return kept;
}

struct RiskNote {
    const char* risk;
    const char* entry_status;
};

RiskNote risk_note(const Json& row, const AnalyticsResult& multi) {
    const RowReader reader(row);
    if (reader.flag("extended")) return {"Extended move; wait for a controlled reset.", "Wait"};
    if (!reader.flag("breakout_ready")) return {"Needs confirmation above resistance.", "Watch"};
    if (multi.label == "Conflicted") return {"Timeframes conflict; require stronger confirmation.", "Watch"};
    return {"Failure risk increases if breakout volume fades.", "Ready"};
}

Json components_json(const IntelligenceResult& intelligence) {
    Json list = Json::array();
    for (const ScoreComponent& component : intelligence.components) {
        Json item = Json::object();
        item["name"] = component.name;
        item["score"] = component.score;
        item["weight"] = component.weight;
        item["weighted_points"] = round_to(component.weighted_points(), 2);
        item["explanation"] = component.explanation;
        list.push_back(std::move(item));
    }
    return list;
}

int metric_integer(const AnalyticsResult& result, const char* key) {
    return static_cast<int>(integer_of(result.metrics.at(key), key));
}

}  // namespace

bool OpportunityIntelligenceEngine::has_stored_score(const Json& row) {
    if (!row.is_object()) return false;
    const RowReader reader(row);
    const Json* source = reader.find("vorn_score_source");
    if (source == nullptr || !source->is_string() || source->get_ref<const std::string&>() != VORN_SCORE_SOURCE) return false;
    return std::all_of(REQUIRED_STORED_FIELDS.begin(), REQUIRED_STORED_FIELDS.end(),
                       [&](std::string_view key) { return reader.present(key); });
}

Json OpportunityIntelligenceEngine::ensure_scored(const Json& row) const {
    if (has_stored_score(row)) return row;
    Json scored = analyze(row);  // before copying: a failure leaves nothing half-done
    Json result = row;
    for (auto& [key, value] : scored.items()) result[key] = std::move(value);
    return result;
}

Json OpportunityIntelligenceEngine::analyze(const Json& row) const {
    const AnalyticsResult multi = m_multi_timeframe.analyze(row);
    const AnalyticsResult relative = m_relative_strength.analyze(row);
    const IntelligenceResult intelligence = m_relative_strength_intelligence.analyze(row);
    const AnalyticsResult volume = m_volume.analyze(row);
    const AnalyticsResult consolidation = m_consolidation.analyze(row);
    const AnalyticsResult institutional = m_institutional.analyze(row);
    const AnalyticsResult volatility = m_volatility.analyze(row);
    BreakoutScores breakout_scores;
    breakout_scores.multi_timeframe_score = multi.score;
    breakout_scores.relative_strength_score = relative.score;
    breakout_scores.volume_score = volume.score;
    breakout_scores.consolidation_score = consolidation.score;
    breakout_scores.institutional_score = institutional.score;
    breakout_scores.volatility_score = volatility.score;
    const AnalyticsResult breakout = m_breakout.analyze(row, breakout_scores);

    const RiskNote note = risk_note(row, multi);
    const double phase_one = round_half_even(multi.score * 0.3 + relative.score * 0.25 + volume.score * 0.25 +
                                             consolidation.score * 0.2);
    const double phase_two = round_half_even(institutional.score * 0.35 + volatility.score * 0.25 + breakout.score * 0.4);

    DecisionInputs inputs;
    inputs.multi_timeframe_score = multi.score;
    inputs.multi_timeframe_confidence = multi.confidence;
    inputs.multi_timeframe_label = multi.label;
    inputs.relative_strength_score = relative.score;
    inputs.volume_score = volume.score;
    inputs.consolidation_score = consolidation.score;
    inputs.institutional_score = institutional.score;
    inputs.institutional_confidence = institutional.confidence;
    inputs.distribution_risk = metric_integer(institutional, "distribution_risk");
    inputs.volatility_score = volatility.score;
    inputs.volatility_confidence = volatility.confidence;
    inputs.expansion_probability = metric_integer(volatility, "expansion_probability");
    inputs.breakout_score = breakout.score;
    inputs.breakout_confidence = breakout.confidence;
    inputs.breakout_trigger_status = breakout.metrics.at("trigger_status").get<std::string>();
    const DecisionResult decision = m_decision.analyze(row, inputs);

    Json fields = Json::object();
    fields["vorn_score"] = decision.vorn_score;
    fields["vorn_score_source"] = VORN_SCORE_SOURCE;
    fields["reasons"] = text_list(reasons(row, multi, relative, volume, consolidation));
    fields["risk"] = note.risk;
    fields["trend_alignment"] = multi.label;
    fields["entry_status"] = note.entry_status;
    fields["multi_timeframe_score"] = multi.score;
    fields["relative_strength_score"] = relative.score;
    fields["relative_strength_intelligence_score"] = intelligence.score;
    fields["relative_strength_intelligence_classification"] = intelligence.classification;
    fields["relative_strength_intelligence_confidence"] = intelligence.confidence_score;
    fields["relative_strength_intelligence_confidence_label"] = to_text(intelligence.confidence);
    fields["relative_strength_intelligence_lifecycle"] = to_text(intelligence.lifecycle);
    fields["relative_strength_intelligence_summary"] = intelligence.summary;
    fields["relative_strength_intelligence_evidence"] = text_list(intelligence.evidence);
    fields["relative_strength_intelligence_concerns"] = text_list(intelligence.concerns);
    fields["relative_strength_intelligence_primary_risk"] = intelligence.primary_risk;
    fields["relative_strength_intelligence_confirmation"] = intelligence.confirmation;
    fields["relative_strength_intelligence_invalidation"] = intelligence.invalidation;
    fields["relative_strength_intelligence_components"] = components_json(intelligence);
    fields["volume_intelligence_score"] = volume.score;
    fields["consolidation_score"] = consolidation.score;
    fields["sprint3_phase_one_score"] = whole_number(phase_one);
    fields["multi_timeframe_confidence"] = multi.confidence;
    fields["relative_strength_label"] = relative.label;
    fields["volume_intelligence_label"] = volume.label;
    fields["consolidation_label"] = consolidation.label;
    fields["institutional_activity_score"] = institutional.score;
    fields["institutional_activity_confidence"] = institutional.confidence;
    fields["institutional_activity_label"] = institutional.label;
    fields["distribution_risk"] = inputs.distribution_risk;
    fields["volatility_expansion_score"] = volatility.score;
    fields["volatility_expansion_confidence"] = volatility.confidence;
    fields["volatility_expansion_label"] = volatility.label;
    fields["expansion_probability"] = inputs.expansion_probability;
    fields["breakout_probability"] = breakout.score;
    fields["breakout_confidence"] = breakout.confidence;
    fields["breakout_probability_label"] = breakout.label;
    fields["breakout_trigger_status"] = inputs.breakout_trigger_status;
    fields["sprint3_phase_two_score"] = whole_number(phase_two);
    fields["trade_readiness"] = decision.trade_readiness;
    fields["market_dna"] = text_list(decision.market_dna);
    fields["opportunity_tier"] = decision.opportunity_tier;
    fields["decision_confidence"] = decision.decision_confidence;
    fields["risk_score"] = decision.risk_score;
    fields["risk_level"] = decision.risk_level;
    fields["traders_verdict"] = decision.traders_verdict;
    fields["decision_evidence"] = text_list(decision.decision_evidence);
    return fields;
}

}  // namespace corvane
