/*
 * Rates how strongly a stock leads its market, sector and peers, and explains the rating.
 * RelativeStrengthInputs::from_mapping reads a row into optional values, six helpers each turn
 * them into a scored component with an explanation, and relative_strength_stored_parts combines
 * these into score, confidence, classification and lifecycle. Evidence, concerns and the primary
 * risk mostly reuse the component explanations, and the summary is written last from those parts.
 * Missing inputs lead to estimates or neutral scores, not to failure. The public analyze adds the
 * module name and metrics on top.
 */
#include "corvane_pro/engine/intelligence/relative_strength.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <span>
#include <vector>

#include "corvane_pro/engine/intelligence/component_ranking.h"
#include "corvane_pro/engine/object_builder.h"
#include "corvane_pro/engine/placeholder_text.h"
#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

using Weights = decltype(RelativeStrengthIntelligenceEngine::WEIGHTS);
// Components find their name and weight here by position, so the indexes 0 to 5 used by the
// helpers below must follow the order of this table.
constexpr const Weights& WEIGHTS = RelativeStrengthIntelligenceEngine::WEIGHTS;

// Evidence and concerns are split at this score.
constexpr int SUPPORTING = 58;

// The explanation for a score among four bands (>= 82, >= 65, >= 48, below).
const char* banded(int score, const char* strong, const char* good, const char* fair, const char* weak) {
    if (score >= 82) return strong;
    if (score >= 65) return good;
    if (score >= 48) return fair;
    return weak;
}

// The explanation is taken by value and moved on, so a text built by the caller is not copied
// again.
ScoreComponent component(std::size_t index, int score, std::string explanation) {
    return {std::string(WEIGHTS[index].component), score, WEIGHTS[index].weight, std::move(explanation)};
}

// The plain mean of the periods that are present, used where a more specific reading is missing.
// Readings of 60 and 80 with the third absent give 70; with none the result is a neutral 50.
double period_fallback(const RelativeStrengthInputs& d) {
    std::array<double, 3> values{};
    std::size_t count = 0;
    for (const auto& value : {d.five_day, d.twenty_day, d.sixty_day}) {
        if (value) values[count++] = *value;
    }
    if (count == 0) return 50.0;
    // The span covers only the filled slots, so the zeros left in the array do not pull the mean
    // down.
    return fsum(std::span<const double>(values.data(), count)) / static_cast<double>(count);
}

ScoreComponent market_leadership(const RelativeStrengthInputs& d, double fallback) {
    const int score = clamp_score(d.market_relative.value_or(fallback));
    return component(
        0, score,
        banded(score, "The stock is decisively outperforming the broad market.",
               "The stock is outperforming the broad market, though leadership is not dominant.",
               "Performance versus the broad market is neutral.", "The stock is lagging the broad market."));
}

ScoreComponent sector_leadership(const RelativeStrengthInputs& d, double fallback) {
    // An estimate from the periods is discounted, since it says nothing about the sector itself: a
    // fallback of 75 scores 69.
    const int score = clamp_score(d.sector_relative ? *d.sector_relative : fallback * 0.92);
    return component(1, score,
                     banded(score, "The stock is a clear leader inside its sector.",
                            "The stock is outperforming most of its sector.", "Sector-relative performance is mixed.",
                            "The stock is underperforming its own sector."));
}

// Builds its own weighted mean and so takes no fallback. Dividing by the weights actually used
// keeps a missing period from counting as zero: 80 for five days and 60 for sixty days give (24 +
// 16.8) / 0.58, about 70.
ScoreComponent multi_period_strength(const RelativeStrengthInputs& d) {
    const std::array<std::pair<std::optional<double>, double>, 3> periods = {
        {{d.five_day, 0.30}, {d.twenty_day, 0.42}, {d.sixty_day, 0.28}}};
    ExactSum points;
    ExactSum weights;
    bool any = false;
    for (const auto& [value, weight] : periods) {
        if (!value) continue;
        any = true;
        points.add(*value * weight);
        weights.add(weight);
    }
    // Returning here also keeps the division below from meeting a weight total of zero.
    if (!any)
        return component(2, 50, "Multi-period relative-strength history is unavailable, so this component is neutral.");
    const int score = clamp_score(points.value() / weights.value());
    return component(
        2, score,
        banded(score, "Leadership is strong across short-, intermediate-, and longer-term windows.",
               "Relative performance is constructive across the available time windows.",
               "Strength varies materially by time window.", "Weakness is present across the available time windows."));
}

// Prefers a measured persistence, then derives one from all three periods, and otherwise takes 90
// percent of the fallback, so 70 becomes 63. A measured 0 counts as measured.
ScoreComponent leadership_persistence(const RelativeStrengthInputs& d, double fallback) {
    int score = 0;
    if (d.momentum_persistence) {
        score = clamp_score(*d.momentum_persistence);
    } else if (d.five_day && d.twenty_day && d.sixty_day) {
        const double five = *d.five_day;
        const double twenty = *d.twenty_day;
        const double sixty = *d.sixty_day;
        const double spread = std::max({five, twenty, sixty}) - std::min({five, twenty, sixty});
        // Rewards strength that grows towards the recent periods and periods that lie close
        // together. Five, twenty and sixty days at 80, 75, 70 give 75 + 8 + 5 = 88; at 60, 75, 90
        // the mean is the same but the result is 75 - 4 = 71.
        score = clamp_score((five + twenty + sixty) / 3 + (five >= twenty && twenty >= sixty ? 8 : 0) +
                            (spread <= 15 ? 5 : -4));
    } else {
        score = clamp_score(fallback * 0.9);
    }
    return component(
        3, score,
        banded(score, "Leadership is persistent and strengthening rather than appearing in only one short window.",
               "Leadership persistence is constructive but not yet exceptional.",
               "The leadership trend is inconsistent.", "Relative strength is deteriorating or short-lived."));
}

ScoreComponent peer_ranking(const RelativeStrengthInputs& d) {
    if (d.peer_percentile) {
        const int score = clamp_score(*d.peer_percentile);
        return component(4, score,
                         "The stock ranks near the " + std::to_string(score) + "th percentile among comparable peers.");
    }
    // In the proxy a missing or zero reading counts as 50, so a market reading of 80 without a
    // sector reading gives 65.
    const double m = d.market_relative && *d.market_relative != 0 ? *d.market_relative : 50.0;
    const double s = d.sector_relative && *d.sector_relative != 0 ? *d.sector_relative : 50.0;
    return component(4, clamp_score((m + s) / 2),
                     "A direct peer percentile is unavailable; market and sector leadership provide a cautious proxy.");
}

ScoreComponent participation_confirmation(const RelativeStrengthInputs& d) {
    if (d.relative_volume) {
        // Volume at its usual level (1.0) scores 50 and twice that scores 100. The inner clamp
        // caps the volume part before the bonus is added; a relative volume of 1.5 with
        // accumulation gives 75 + 8 = 83.
        const int score =
            clamp_score(clamp_score(*d.relative_volume / 2.0 * 100) + (d.institutional_accumulation ? 8 : 0));
        const char* explanation = "Leadership lacks strong participation confirmation.";
        if (score >= 80)
            explanation = "Relative leadership is supported by above-normal participation and accumulation evidence.";
        else if (score >= 58)
            explanation = "Participation provides some support for relative leadership.";
        return component(5, score, explanation);
    }
    // Without a volume reading the accumulation flag alone decides between 72 and a neutral 50.
    if (d.institutional_accumulation)
        return component(
            5, 72, "Institutional accumulation supports leadership, although exact relative volume is unavailable.");
    return component(5, 50, "Participation data is limited, so leadership confirmation remains neutral.");
}

// The bands are finer than those of banded and apply to the total score, not to a component.
std::string classification(int score) {
    if (score >= 90) return "Elite Leader";
    if (score >= 80) return "Leading";
    if (score >= 70) return "Outperforming";
    if (score >= 58) return "Constructive";
    if (score >= 45) return "Neutral";
    return "Lagging";
}

// The order matters: invalidated and extended override any score. A breakout flag counts only with
// enough score behind it, so a confirmed breakout at 60 is EMERGING, not CONFIRMED. READY needs
// less score than DEVELOPING because the flag supplies part of the evidence.
LifecycleState lifecycle(const RelativeStrengthInputs& d, int score) {
    if (d.invalidated) return LifecycleState::INVALIDATED;
    if (d.extended) return LifecycleState::EXTENDED;
    if (d.breakout_confirmed && score >= 65) return LifecycleState::CONFIRMED;
    if (d.breakout_ready && score >= 72) return LifecycleState::READY;
    if (score >= 78) return LifecycleState::DEVELOPING;
    if (score >= 58) return LifecycleState::EMERGING;
    return LifecycleState::WEAKENING;
}

// Starts at 35 and adds 8 for each of the eight optional inputs present, whatever its value. A row
// holding only relative_strength has five of them filled by from_mapping and so starts at 75,
// before the deduction for components that disagree.
int confidence_score(const RelativeStrengthInputs& d, const std::vector<ScoreComponent>& components) {
    int available = 0;
    for (const auto& value : {d.five_day, d.twenty_day, d.sixty_day, d.market_relative, d.sector_relative,
                              d.peer_percentile, d.momentum_persistence, d.relative_volume}) {
        if (value) ++available;
    }
    // Scored once per row: a fixed array spares the allocation of a score list.
    std::array<double, WEIGHTS.size()> scores{};
    // Expects one component for each weight; a shorter list would be read past its end.
    for (std::size_t i = 0; i < scores.size(); ++i) scores[i] = components[i].score;
    // A standard deviation of 20 costs 15 points, and the deduction stops growing at 40.
    const double disagreement = std::min(30.0, pstdev(scores) * 0.75);
    return clamp_score(35 + available * 8 + (d.institutional_accumulation ? 5 : 0) - disagreement);
}

// Goes from the most specific cause to the most general: the lifecycle state, then the weakest
// component if it is below 50, then a sector reading below 58, then a standing caution.
std::string primary_risk(const RelativeStrengthInputs& d, LifecycleState state,
                         const std::vector<ScoreComponent>& components) {
    if (state == LifecycleState::INVALIDATED)
        return "The leadership thesis is no longer supported by the current evidence.";
    if (state == LifecycleState::EXTENDED)
        return "Strong leadership may attract late entries; chasing an extended move raises reversal risk.";
    const ScoreComponent& weakest = components[weakest_component(components)];
    // The explanation of a component this low already describes a weakness, so it can serve as the
    // risk text unchanged.
    if (weakest.score < 50) return weakest.explanation;
    if (d.sector_relative && *d.sector_relative < 58)
        return "Broad-market strength is not being matched by leadership inside the stock's own sector.";
    return "Relative leadership can fade quickly if market, sector, or participation confirmation weakens.";
}

// Only CONFIRMED and READY have a text of their own; the other states, INVALIDATED and EXTENDED
// included, share the last one.
std::string confirmation(LifecycleState state) {
    if (state == LifecycleState::CONFIRMED)
        return "Look for continued outperformance after the breakout while sector leadership and participation remain "
               "supportive.";
    if (state == LifecycleState::READY)
        return "Confirm that price clears resistance while market- and sector-relative strength remain above their "
               "recent baselines.";
    return "Watch for improving 5-day and 20-day leadership, stronger peer ranking, and participation confirmation.";
}

std::string invalidation(const RelativeStrengthInputs& d) {
    // The twenty-day reading is the reference level and the market reading stands in when it is
    // absent. With neither there is no number to name, so the text stays general.
    const std::optional<double> reference = d.twenty_day ? d.twenty_day : d.market_relative;
    if (!reference) return "Reassess if the stock begins underperforming both the market and its sector.";
    return "Reassess the leadership thesis if intermediate relative strength falls materially below its current " +
           fixed_text(*reference, 0) + " reading.";
}

// Component positions by score in `order`; equal scores keep component order. The module
// always has its six components, so the positions fit a fixed array.
template <typename Order>
std::array<std::size_t, WEIGHTS.size()> ranked_positions(const std::vector<ScoreComponent>& components, Order order) {
    std::array<std::size_t, WEIGHTS.size()> positions{};
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    // The order passed in must be strict, such as std::greater or std::less. One that also holds
    // for equal scores would break the rules of std::stable_sort and the order of ties.
    std::stable_sort(positions.begin(), positions.end(),
                     [&](std::size_t a, std::size_t b) { return order(components[a].score, components[b].score); });
    return positions;
}

// A missing value becomes a JSON null, so its key stays in the metrics and can be told apart from
// a measured zero.
Json optional_metric(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// The same ordering that earns the 8 points in leadership_persistence. Equal readings pass, and a
// single missing period makes it false.
bool improving(const RelativeStrengthInputs& d) {
    return d.five_day && d.twenty_day && d.sixty_day && *d.five_day >= *d.twenty_day && *d.twenty_day >= *d.sixty_day;
}

Json metrics(const RelativeStrengthInputs& d) {
    return ObjectBuilder(10)
        .add("five_day", optional_metric(d.five_day))
        .add("twenty_day", optional_metric(d.twenty_day))
        .add("sixty_day", optional_metric(d.sixty_day))
        .add("market_relative", optional_metric(d.market_relative))
        .add("sector_relative", optional_metric(d.sector_relative))
        .add("peer_percentile", optional_metric(d.peer_percentile))
        .add("momentum_persistence", optional_metric(d.momentum_persistence))
        .add("relative_volume", optional_metric(d.relative_volume))
        .add("improving", improving(d))
        .add("institutional_accumulation", d.institutional_accumulation)
        .take();
}

// Appended into one buffer sized up front: a chain of concatenations would regrow it.
std::string summary(const RelativeStrengthInputs& d, const IntelligenceResult& result) {
    constexpr std::string_view earns = " earns a Relative Strength score of ";
    constexpr std::string_view classified = "/100 and is classified as ";
    constexpr std::string_view opportunity = ". The opportunity is ";
    constexpr std::string_view next =
        ". What matters next is whether that leadership persists with market, sector, and participation "
        "confirmation. Primary risk: ";
    const std::string score = std::to_string(result.score);
    const std::string stage = to_lower_ascii(to_text(result.lifecycle));
    // Needs at least one evidence text, which relative_strength_stored_parts ensures before
    // calling. Full stops at its end are cut because the next part begins with one; shortening the
    // view leaves the stored evidence unchanged.
    std::string_view lead = result.evidence.front();
    while (!lead.empty() && lead.back() == '.') lead.remove_suffix(1);
    std::string text;
    // The 2 stands for the ": " between the stage and the lead.
    text.reserve(d.symbol.size() + earns.size() + score.size() + classified.size() + result.classification.size() +
                 opportunity.size() + stage.size() + 2 + lead.size() + next.size() + result.primary_risk.size());
    text.append(d.symbol).append(earns).append(score).append(classified).append(result.classification);
    text.append(opportunity).append(stage).append(": ").append(lead).append(next).append(result.primary_risk);
    return text;
}

}  // namespace

// A general relative_strength reading serves as the base for the period, market and sector values.
// It replaces only what is absent: a key that is found goes through safe_real, and an empty
// outcome there stays empty.
RelativeStrengthInputs RelativeStrengthInputs::from_mapping(const Json& row) {
    const RowReader reader(row);
    const std::optional<double> base = safe_real(reader.find("relative_strength"));
    const Json* periods = reader.find("relative_strength_periods");
    // Without a periods object all three periods equal the base; within one, each missing key
    // falls back to the base separately.
    const auto period = [&](std::string_view key) -> std::optional<double> {
        if (periods == nullptr || !periods->is_object()) return base;
        const Json* value = RowReader(*periods).find(key);
        return value == nullptr ? base : safe_real(value);
    };
    const auto present_or_base = [&](std::string_view key) -> std::optional<double> {
        const Json* value = reader.find(key);
        return value == nullptr ? base : safe_real(value);
    };
    const Json* peer = reader.find("peer_percentile");

    RelativeStrengthInputs d;
    d.symbol = reader.text("symbol", "Unknown");
    d.five_day = period("five_day");
    d.twenty_day = period("twenty_day");
    d.sixty_day = period("sixty_day");
    d.market_relative = present_or_base("market_relative_strength");
    d.sector_relative = present_or_base("sector_relative_strength");
    // A peer_percentile for which flag_of is false is passed over in favour of
    // relative_strength_percentile.
    d.peer_percentile =
        peer != nullptr && flag_of(*peer) ? safe_real(peer) : safe_real(reader.find("relative_strength_percentile"));
    // These two get no base value. Left empty, they let leadership_persistence and
    // participation_confirmation choose their own substitutes.
    d.momentum_persistence = safe_real(reader.find("momentum_persistence"));
    d.relative_volume = safe_real(reader.find("relative_volume"));
    d.institutional_accumulation = reader.flag("institutional_accumulation");
    d.breakout_ready = reader.flag("breakout_ready");
    d.breakout_confirmed = reader.flag("breakout_confirmed");
    d.extended = reader.flag("extended");
    d.invalidated = reader.flag("invalidated");
    return d;
}

IntelligenceResult RelativeStrengthIntelligenceEngine::analyze(const Json& row) const {
    return analyze(RelativeStrengthInputs::from_mapping(row));
}

// Adds the module name and metrics, the two fields that relative_strength_stored_parts leaves
// unset.
IntelligenceResult RelativeStrengthIntelligenceEngine::analyze(const RelativeStrengthInputs& d) const {
    IntelligenceResult result = relative_strength_stored_parts(d);
    result.module = std::string(MODULE);
    result.metrics = metrics(d);
    return result;
}

// Each step reads what earlier ones stored: the score needs the components, the lifecycle needs
// the score, and the risk and confirmation texts need the lifecycle. The steps cannot be reordered
// freely.
IntelligenceResult relative_strength_stored_parts(const RelativeStrengthInputs& d) {
    const double fallback = period_fallback(d);
    IntelligenceResult result;
    // The components must be added in the order of WEIGHTS, because ties in the rankings are
    // settled by position.
    result.components.reserve(WEIGHTS.size());
    // Moved in one by one: a braced list would copy every name and explanation.
    result.components.push_back(market_leadership(d, fallback));
    result.components.push_back(sector_leadership(d, fallback));
    result.components.push_back(multi_period_strength(d));
    result.components.push_back(leadership_persistence(d, fallback));
    result.components.push_back(peer_ranking(d));
    result.components.push_back(participation_confirmation(d));
    result.score = clamp_score(total_weighted_points(result.components));
    result.confidence_score = confidence_score(d, result.components);
    result.confidence = confidence_level_for(result.confidence_score);
    result.classification = classification(result.score);
    result.lifecycle = lifecycle(d, result.score);

    // Takes the three best components, then keeps those at 58 or above. Scores of 80, 70, 57, 50,
    // 60, 72 give the explanations for 80, 72 and 70 as evidence.
    const auto ranked = ranked_positions(result.components, std::greater<>());
    for (std::size_t i = 0; i < 3; ++i) {
        const ScoreComponent& item = result.components[ranked[i]];
        if (item.score >= SUPPORTING) result.evidence.push_back(item.explanation);
    }
    // Keeps the evidence from being empty, which summary relies on when it takes the first entry.
    if (result.evidence.empty())
        result.evidence.push_back("No decisive relative-leadership advantage is confirmed yet.");
    // Looks at the two lowest only. In the same example 50 and 57 become concerns while 60 appears
    // in neither list. The shared threshold keeps a component from being both evidence and
    // concern.
    const auto lowest = ranked_positions(result.components, std::less<>());
    for (std::size_t i = 0; i < 2; ++i) {
        const ScoreComponent& item = result.components[lowest[i]];
        if (item.score < SUPPORTING) result.concerns.push_back(item.explanation);
    }

    result.primary_risk = primary_risk(d, result.lifecycle, result.components);
    result.confirmation = confirmation(result.lifecycle);
    result.invalidation = invalidation(d);
    // Comes last because it quotes the score, classification, lifecycle, first evidence text and
    // primary risk.
    result.summary = summary(d, result);
    return result;
}

}  // namespace corvane
