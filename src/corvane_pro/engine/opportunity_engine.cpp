/*
 * Scores a scanner row in two stages: _score runs the readings and the decision engine into a
 * Scoring, and _emit turns that Scoring into JSON fields without looking at the row again. The
 * ensure_scored overloads choose between three paths: a row with a complete stored score passes
 * through, a row holding none of the scored fields gets them appended, and any other row has them
 * replaced key by key in with_fields. Appending skips the key search, so it depends on
 * holds_a_scored_field having ruled out duplicates first.
 */
#include "corvane_pro/engine/opportunity_engine.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "corvane_pro/engine/analytics_readings.h"
#include "corvane_pro/engine/object_builder.h"
#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/parallel_for.h"

namespace corvane {

namespace {

// Below this many rows per thread, starting threads costs more than it saves.
constexpr std::size_t PARALLEL_SCORING_MIN_ROWS = 512;

Json text_list(std::vector<std::string>&& texts) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(texts.size());
    for (std::string& text : texts) list.push_back(std::move(text));
    return list;
}

// The tests stand in order of priority, because the list stops at four. When all five apply,
// "Multi-timeframe trend alignment" is the one left out. The limits are inclusive: a relative
// score of 90 counts, 89 does not.
Json reasons(bool institutional_accumulation, int relative_score, int volume_score,
             std::string_view consolidation_label, std::string_view multi_label) {
    const std::array<std::pair<bool, const char*>, 5> tests = {{
        {relative_score >= 90, "Exceptional relative strength"},
        {institutional_accumulation, "Institutional accumulation"},
        {volume_score >= 85, "Volume confirms demand"},
        {consolidation_label == "Breakout Ready", "Breakout-ready structure"},
        {multi_label == "Aligned", "Multi-timeframe trend alignment"},
    }};
    Json kept = Json::array();
    kept.get_ref<Json::array_t&>().reserve(4);
    for (const auto& [applies, text] : tests) {
        if (applies && kept.size() < 4) kept.push_back(text);
    }
    // Keeps the list from ever being empty, so a reader of the stored row can rely on at least one
    // reason.
    if (kept.empty()) kept.push_back("Improving technical structure");
    return kept;
}

struct RiskNote {
    const char* risk;
    const char* entry_status;
};

// The first matching test wins, so the order is the rule: an extended row is "Wait" even when it
// is breakout-ready, and conflicting timeframes are mentioned only once the breakout is ready.
// "Ready" needs all three tests to pass by.
RiskNote risk_note(bool extended, bool breakout_ready, std::string_view multi_label) {
    if (extended) return {"Extended move; wait for a controlled reset.", "Wait"};
    if (!breakout_ready) return {"Needs confirmation above resistance.", "Watch"};
    if (multi_label == "Conflicted") return {"Timeframes conflict; require stronger confirmation.", "Watch"};
    return {"Failure risk increases if breakout volume fades.", "Ready"};
}

// Consumes the components: names and explanations are moved into the JSON, so the vector holds
// only leftovers afterwards. The order of the components is kept, and the points are rounded to
// two decimals.
Json components_json(std::vector<ScoreComponent>&& components) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(components.size());
    for (ScoreComponent& component : components) {
        const double points = round_to(component.weighted_points(), 2);
        list.push_back(ObjectBuilder(5)
                           .add("name", std::move(component.name))
                           .add("score", component.score)
                           .add("weight", component.weight)
                           .add("weighted_points", points)
                           .add("explanation", std::move(component.explanation))
                           .take());
    }
    return list;
}

// Whether the row already holds one of the scored fields (a row from an older scorer).
bool holds_a_scored_field(const Json& row) {
    // SCORED_FIELDS is in output order, which binary_search cannot use, so a sorted copy is made
    // on the first call. Initialisation of a local static is thread-safe, which matters because
    // ensure_scored_all comes here from several threads. The views point at string literals and
    // stay valid.
    static const std::vector<std::string_view> sorted = [] {
        std::vector<std::string_view> keys(OpportunityIntelligenceEngine::SCORED_FIELDS.begin(),
                                           OpportunityIntelligenceEngine::SCORED_FIELDS.end());
        std::sort(keys.begin(), keys.end());
        return keys;
    }();
    // Most row keys have a length no scored field has: those are ruled out without a search.
    static const std::uint64_t lengths = [] {
        // Bit n is set when some scored field has n characters. "risk" sets bit 4, while no field
        // has six characters, so a row key such as "symbol" is dismissed by a single bit test. The
        // longest field name is well below 64 characters, so these shifts stay in range.
        std::uint64_t mask = 0;
        for (std::string_view key : OpportunityIntelligenceEngine::SCORED_FIELDS)
            mask |= std::uint64_t{1} << key.size();
        return mask;
    }();
    for (const auto& member : row.get_ref<const Json::object_t&>()) {
        const std::string_view key = member.first;
        // Shifting by 64 or more would be undefined, so longer keys skip the mask and go to the
        // search, which does not find them.
        if (key.size() < 64 && (lengths & (std::uint64_t{1} << key.size())) == 0) continue;
        if (std::binary_search(sorted.begin(), sorted.end(), key)) return true;
    }
    return false;
}

}  // namespace

// The row's members are appended unchecked, since its keys are already distinct, but the fields go
// through operator[], which finds an existing key or appends a new one. With row {a:1, b:2} and
// fields {b:3, c:4} the result is {a:1, b:3, c:4}. The reserved capacity covers the case where no
// key is shared.
Json with_fields(const Json& row, Json fields) {
    ObjectBuilder builder(row.size() + fields.size());
    builder.add_all(row);
    Json result = builder.take();
    for (auto it = fields.begin(); it != fields.end(); ++it) result[it.key()] = std::move(*it);
    return result;
}

bool OpportunityIntelligenceEngine::has_stored_score(const Json& row) {
    if (!row.is_object()) return false;
    const RowReader reader(row);
    const Json* source = reader.find("vorn_score_source");
    // The type is tested before get_ref, which throws when the value is not a string. A row with
    // another marker counts as unscored and is analysed again.
    if (source == nullptr || !source->is_string() || source->get_ref<const std::string&>() != VORN_SCORE_SOURCE)
        return false;
    // Only presence is tested: a required field that holds null still counts as stored.
    return std::all_of(REQUIRED_STORED_FIELDS.begin(), REQUIRED_STORED_FIELDS.end(),
                       [&](std::string_view key) { return reader.present(key); });
}

// Carries the results from _score to _emit, so that a row can be moved away between the two.
struct OpportunityIntelligenceEngine::Scoring {
    analytics_readings::MultiTimeframe multi;
    analytics_readings::RelativeStrength relative;
    IntelligenceResult intelligence;
    analytics_readings::Volume volume;
    analytics_readings::Consolidation consolidation;
    analytics_readings::Institutional institutional;
    analytics_readings::Volatility volatility;
    analytics_readings::Breakout breakout;
    Json reasons;
    // These point at the string literals in risk_note, so they need no owner.
    const char* risk = "";
    const char* entry_status = "";
    double phase_one = 0.0;
    double phase_two = 0.0;
    DecisionResult decision;
};

Json OpportunityIntelligenceEngine::ensure_scored(const Json& row) const {
    if (has_stored_score(row)) return row;
    // Appending here would give the row a second member for each field it already has, so the
    // fields are merged by key instead.
    if (!row.is_object() || holds_a_scored_field(row)) return with_fields(row, analyze(row));
    Scoring scoring = _score(row);
    // The usual case, a row scored for the first time: the fields follow the row's own keys.
    ObjectBuilder scored(row.size() + SCORED_FIELDS.size());
    scored.add_all(row);
    _emit(std::move(scoring), scored);
    return scored.take();
}

Json OpportunityIntelligenceEngine::ensure_scored(Json&& row) const {
    if (has_stored_score(row)) return std::move(row);
    // This path copies the row's values even though the row was handed over, because with_fields
    // takes it by const reference.
    if (!row.is_object() || holds_a_scored_field(row)) return with_fields(row, analyze(row));
    Scoring scoring = _score(row);  // before the row is taken over: a failure leaves it as it was
    // From here on the row is empty; _emit needs nothing but the scoring.
    ObjectBuilder scored(std::move(row), SCORED_FIELDS.size());
    _emit(std::move(scoring), scored);
    return scored.take();
}

void OpportunityIntelligenceEngine::ensure_scored_all(std::vector<Json>& rows) const {
    parallel_for(rows.size(), PARALLEL_SCORING_MIN_ROWS, [&](std::size_t begin, std::size_t end) {
        // The ranges do not overlap, so no two threads touch the same element. std::move only
        // permits the move: the element keeps its values until its scoring has succeeded, and is
        // then overwritten with the result.
        for (std::size_t i = begin; i < end; ++i) rows[i] = ensure_scored(std::move(rows[i]));
    });
}

// Computes afresh whatever the row has stored, which is how score_payload_rows re-scores a row
// under its force option.
Json OpportunityIntelligenceEngine::analyze(const Json& row) const {
    ObjectBuilder fields(SCORED_FIELDS.size());
    _emit(_score(row), fields);
    return fields.take();
}

// The order of the steps follows their dependencies: the breakout reading takes the scores of the
// six readings before it, the notes take labels and flags, and the decision engine comes last
// because it takes the breakout result too.
OpportunityIntelligenceEngine::Scoring OpportunityIntelligenceEngine::_score(const Json& row) const {
    namespace readings = analytics_readings;
    Scoring s;
    // The engines' numeric cores: their evidence texts and metrics are not stored in the row.
    s.multi = readings::multi_timeframe(row);
    s.relative = readings::relative_strength(row);
    // The module name and metrics of the full analysis are not stored in the row. Its inputs
    // hold the row's flags, read once for the notes below as well.
    const RelativeStrengthInputs flags = RelativeStrengthInputs::from_mapping(row);
    s.intelligence = relative_strength_stored_parts(flags);
    s.volume = readings::volume(row);
    s.consolidation = readings::consolidation(row);
    s.institutional = readings::institutional(row);
    s.volatility = readings::volatility(row);
    BreakoutScores breakout_scores;
    breakout_scores.multi_timeframe_score = s.multi.score;
    breakout_scores.relative_strength_score = s.relative.score;
    breakout_scores.volume_score = s.volume.score;
    breakout_scores.consolidation_score = s.consolidation.score;
    breakout_scores.institutional_score = s.institutional.score;
    breakout_scores.volatility_score = s.volatility.score;
    s.breakout = readings::breakout(row, breakout_scores);

    s.reasons = reasons(flags.institutional_accumulation, s.relative.score, s.volume.score, s.consolidation.label,
                        s.multi.label);
    const RiskNote note = risk_note(flags.extended, flags.breakout_ready, s.multi.label);
    s.risk = note.risk;
    s.entry_status = note.entry_status;
    // The weights add up to 1, so the result stays on the scale of its inputs. Scores of 81, 90,
    // 70 and 60 give 24.3 + 22.5 + 17.5 + 12 = 76.3, stored as 76.
    s.phase_one = round_half_even(s.multi.score * 0.3 + s.relative.score * 0.25 + s.volume.score * 0.25 +
                                  s.consolidation.score * 0.2);
    // Weighted the same way: 80, 60 and 70 give 28 + 15 + 28 = 71. Neither phase score is passed
    // to the decision engine; both are only stored.
    s.phase_two =
        round_half_even(s.institutional.score * 0.35 + s.volatility.score * 0.25 + s.breakout.probability * 0.4);

    DecisionInputs inputs;
    inputs.multi_timeframe_score = s.multi.score;
    inputs.multi_timeframe_confidence = s.multi.confidence;
    inputs.multi_timeframe_label = s.multi.label;
    inputs.relative_strength_score = s.relative.score;
    inputs.volume_score = s.volume.score;
    inputs.consolidation_score = s.consolidation.score;
    inputs.institutional_score = s.institutional.score;
    inputs.institutional_confidence = s.institutional.confidence;
    inputs.distribution_risk = s.institutional.distribution_risk;
    inputs.volatility_score = s.volatility.score;
    inputs.volatility_confidence = s.volatility.confidence;
    inputs.expansion_probability = s.volatility.expansion_probability;
    inputs.breakout_score = s.breakout.probability;
    inputs.breakout_confidence = s.breakout.confidence;
    inputs.breakout_trigger_status = s.breakout.trigger_status;
    s.decision = m_decision.analyze(row, inputs);
    return s;
}

// The keys and their order must match SCORED_FIELDS. A key added here but not there would escape
// holds_a_scored_field, and a row holding just that key would end up with it twice. The texts and
// lists are moved out, so a Scoring can be emitted once.
void OpportunityIntelligenceEngine::_emit(Scoring&& s, ObjectBuilder& fields) {
    fields.add("vorn_score", s.decision.vorn_score);
    fields.add("vorn_score_source", VORN_SCORE_SOURCE);
    fields.add("reasons", std::move(s.reasons));
    fields.add("risk", s.risk);
    fields.add("trend_alignment", s.multi.label);
    fields.add("entry_status", s.entry_status);
    fields.add("multi_timeframe_score", s.multi.score);
    fields.add("relative_strength_score", s.relative.score);
    fields.add("relative_strength_intelligence_score", s.intelligence.score);
    fields.add("relative_strength_intelligence_classification", std::move(s.intelligence.classification));
    fields.add("relative_strength_intelligence_confidence", s.intelligence.confidence_score);
    fields.add("relative_strength_intelligence_confidence_label", to_text(s.intelligence.confidence));
    fields.add("relative_strength_intelligence_lifecycle", to_text(s.intelligence.lifecycle));
    fields.add("relative_strength_intelligence_summary", std::move(s.intelligence.summary));
    fields.add("relative_strength_intelligence_evidence", text_list(std::move(s.intelligence.evidence)));
    fields.add("relative_strength_intelligence_concerns", text_list(std::move(s.intelligence.concerns)));
    fields.add("relative_strength_intelligence_primary_risk", std::move(s.intelligence.primary_risk));
    fields.add("relative_strength_intelligence_confirmation", std::move(s.intelligence.confirmation));
    fields.add("relative_strength_intelligence_invalidation", std::move(s.intelligence.invalidation));
    fields.add("relative_strength_intelligence_components", components_json(std::move(s.intelligence.components)));
    fields.add("volume_intelligence_score", s.volume.score);
    fields.add("consolidation_score", s.consolidation.score);
    // The phase scores are rounded doubles; whole_number stores them as JSON integers, 76 rather
    // than 76.0.
    fields.add("sprint3_phase_one_score", whole_number(s.phase_one));
    fields.add("multi_timeframe_confidence", s.multi.confidence);
    fields.add("relative_strength_label", s.relative.label);
    fields.add("volume_intelligence_label", s.volume.label);
    fields.add("consolidation_label", s.consolidation.label);
    fields.add("institutional_activity_score", s.institutional.score);
    fields.add("institutional_activity_confidence", s.institutional.confidence);
    fields.add("institutional_activity_label", s.institutional.label);
    fields.add("distribution_risk", s.institutional.distribution_risk);
    fields.add("volatility_expansion_score", s.volatility.score);
    fields.add("volatility_expansion_confidence", s.volatility.confidence);
    fields.add("volatility_expansion_label", s.volatility.label);
    fields.add("expansion_probability", s.volatility.expansion_probability);
    fields.add("breakout_probability", s.breakout.probability);
    fields.add("breakout_confidence", s.breakout.confidence);
    fields.add("breakout_probability_label", s.breakout.label);
    fields.add("breakout_trigger_status", s.breakout.trigger_status);
    fields.add("sprint3_phase_two_score", whole_number(s.phase_two));
    fields.add("trade_readiness", s.decision.trade_readiness);
    fields.add("market_dna", text_list(std::move(s.decision.market_dna)));
    fields.add("opportunity_tier", std::move(s.decision.opportunity_tier));
    fields.add("decision_confidence", s.decision.decision_confidence);
    fields.add("risk_score", s.decision.risk_score);
    fields.add("risk_level", std::move(s.decision.risk_level));
    fields.add("traders_verdict", std::move(s.decision.traders_verdict));
    fields.add("decision_evidence", text_list(std::move(s.decision.decision_evidence)));
}

}  // namespace corvane
