/*
 * Turns one row of price data into a weighted technical-structure rating with a lifecycle state,
 * supporting text and metrics. Control starts at analyze, which takes normalised inputs directly
 * or has from_mapping build them from a Json row. Six component functions score those inputs
 * independently, falling back to weaker data or a fixed score when their preferred data is absent.
 * The weighted total feeds the lifecycle, and the lifecycle and the component ranking then choose
 * the risk, confirmation and summary wording, so those steps run in that order. Component position
 * is shared knowledge: weights, component calls and risk texts line up by index. No state is kept
 * between calls.
 */
#include "corvane_pro/engine/intelligence/technical_structure.h"

#include <algorithm>
#include <cmath>

#include "corvane_pro/engine/intelligence/component_ranking.h"
#include "corvane_pro/engine/object_builder.h"
#include "corvane_pro/engine/placeholder_text.h"
#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

using Inputs = TechnicalStructureInputs;
// Aliases the public table so that names and weights are taken from one place and cannot drift
// from what the class declares.
constexpr const auto& WEIGHTS = TechnicalStructureEngine::WEIGHTS;

// Evidence and concerns are split at this score.
constexpr int SUPPORTING = 65;

// Takes the name and weight from WEIGHTS by position. The subscript is unchecked, so index must
// stay within the table, and each caller must pass its own fixed slot.
ScoreComponent component(std::size_t index, int score, std::string explanation) {
    return {std::string(WEIGHTS[index].component), score, WEIGHTS[index].weight, std::move(explanation)};
}

// (value - reference) / reference x 100; absent when either is absent or the reference is 0.
std::optional<double> percent_distance(const std::optional<double>& value, const std::optional<double>& reference) {
    if (!value || !reference || *reference == 0) return std::nullopt;
    // The result is signed: 105 against a reference of 100 gives 5, and 95 gives -5.
    return (*value - *reference) / *reference * 100;
}

// A supplied trend score wins outright. Otherwise at least six prices are needed to derive one,
// and with fewer the score stays at the neutral 50.
ScoreComponent trend_quality(const Inputs& d) {
    int score = 50;
    if (d.trend_score) {
        score = clamp_score(static_cast<double>(*d.trend_score));
    } else if (d.prices.size() >= 6) {
        const double first = d.prices.front();
        const double last = d.prices.back();
        // Whole-series change in percent, from the oldest price to the latest. A first price of 0
        // counts as no change, which avoids dividing by zero.
        const double change = first == 0 ? 0.0 : (last - first) / first * 100;
        int rising = 0;
        // Counts rises over the last five steps. The six-price minimum keeps i - 1 at 0 or above;
        // an unchanged price is not a rise.
        for (std::size_t i = d.prices.size() - 5; i < d.prices.size(); ++i) {
            if (d.prices[i] > d.prices[i - 1]) ++rising;
        }
        // Centring on 2.5 lets five steps move the score by 17.5 either way. A series from 100 to
        // 110 with four rising steps gives 50 + 16 + 10.5 = 76.5 before clamp_score.
        score = clamp_score(50 + change * 1.6 + (rising - 2.5) * 7);
    }
    const char* explanation = "The dominant trend is weak or deteriorating.";
    if (score >= 75)
        explanation = "The dominant trend is healthy and supports continuation.";
    else if (score >= 55)
        explanation = "The trend is constructive but not yet fully established.";
    return component(0, score, explanation);
}

ScoreComponent moving_average_structure(const Inputs& d) {
    if (!d.current_price || (!d.sma20 && !d.sma50 && !d.sma200)) {
        const double trend = d.trend_score ? static_cast<double>(*d.trend_score) : 55.0;
        return component(1, clamp_score(trend * 0.9),
                         "Moving-average data is limited; trend evidence is being used as a cautious fallback.");
    }
    int passed = 0;
    int checks = 0;
    // Counts the tests made as well as those passed, so an absent average shrinks the denominator
    // instead of counting as a failure.
    const auto check = [&](bool holds) {
        ++checks;
        if (holds) ++passed;
    };
    for (const auto& average : {d.sma20, d.sma50, d.sma200}) {
        if (average) check(*d.current_price > *average);
    }
    // Order is tested between neighbouring averages only: with sma50 absent, sma20 and sma200 are
    // not compared. Equal averages pass, whereas price has to be strictly above an average.
    if (d.sma20 && d.sma50) check(*d.sma20 >= *d.sma50);
    if (d.sma50 && d.sma200) check(*d.sma50 >= *d.sma200);
    // The early return ensures at least one average, so checks is never 0. Price 102 with sma20 at
    // 105 and sma50 at 100 passes two of three tests and scores 25 + 50 = 75.
    const int score = clamp_score(25 + 75.0 * passed / checks);
    const char* explanation = "Price is below important trend references or the averages are poorly aligned.";
    if (score >= 80)
        explanation = "Price and key moving averages are aligned in a healthy bullish sequence.";
    else if (score >= 55)
        explanation = "Moving-average alignment is mixed but still broadly constructive.";
    return component(1, score, explanation);
}

ScoreComponent price_structure(const Inputs& d) {
    const std::vector<double>& p = d.prices;
    // Five prices are the minimum for splitting the series into two meaningful halves; below that,
    // setup quality or a neutral 50 is used.
    if (p.size() < 5) {
        const double setup = d.setup_quality ? static_cast<double>(*d.setup_quality) : 50.0;
        return component(2, clamp_score(setup),
                         "Price-history detail is limited; setup quality is being used as the structural proxy.");
    }
    // The later half takes the extra price when the count is odd: seven prices split into three
    // and four. Both halves are non-empty, so the iterators from minmax_element can be
    // dereferenced.
    const auto mid = static_cast<std::ptrdiff_t>(p.size() / 2);
    const auto [first_low, first_high] = std::minmax_element(p.begin(), p.begin() + mid);
    const auto [second_low, second_high] = std::minmax_element(p.begin() + mid, p.end());
    const bool higher_high = *second_high > *first_high;
    const bool higher_low = *second_low > *first_low;
    // The recent window is the last six prices, or all five when that is all there is. Slope
    // compares only its two ends.
    const auto recent_begin = p.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(6, p.size()));
    const bool positive_slope = p.back() > *recent_begin;
    const double recent_high = *std::max_element(recent_begin, p.end());
    // Percentage fall of the latest price from the recent high. A high of 0 is treated as a full
    // 100 percent fall, which avoids the division and earns no pullback bonus.
    const double drawdown = recent_high == 0 ? 100.0 : (recent_high - p.back()) / recent_high * 100;
    // The pullback bonus starts at 10 and loses two points per percent, reaching 0 at a 5 percent
    // drawdown. With all three signs positive and a 2 percent drawdown, the sum is 35 + 22 + 22 +
    // 16 + 6 = 101, so clamp_score is needed even for ordinary input.
    const int score = clamp_score(35 + 22 * int{higher_high} + 22 * int{higher_low} + 16 * int{positive_slope} +
                                  std::max(0.0, 10 - drawdown * 2));
    const char* explanation = "Recent price action lacks a dependable higher-high and higher-low sequence.";
    if (score >= 78)
        explanation = "Recent price action is building higher highs and higher lows with controlled pullbacks.";
    else if (score >= 55)
        explanation = "The structure is improving, although the sequence of highs and lows is not fully clean.";
    return component(2, score, explanation);
}

// Prefers an explicit support level, then the 20-day average, then a fixed 55. A support of 0 or
// below is passed over, which also protects the division.
ScoreComponent support_quality(const Inputs& d) {
    if (d.current_price && d.support && *d.support > 0) {
        const double distance = (*d.current_price - *d.support) / *d.support * 100;
        // The starting 48 applies beyond 12 percent above support. Bands are tested from the
        // nearest outwards, with inclusive upper edges: price 106 over support 100 is 6 percent
        // away and scores 82. The broken case must come first, since a negative distance would
        // also satisfy the 3 percent test.
        int score = 48;
        if (distance < 0)
            score = 15;
        else if (distance <= 3)
            score = 92;
        else if (distance <= 7)
            score = 82;
        else if (distance <= 12)
            score = 68;
        const char* explanation = "Support is either broken or too distant to provide attractive risk control.";
        if (score >= 80)
            explanation = "Price is holding close to clearly defined support, which keeps risk measurable.";
        else if (score >= 55)
            explanation = "Support is intact, but the distance to it is becoming less efficient.";
        return component(3, score, explanation);
    }
    if (d.sma20 && d.current_price) {
        // The distance is absolute here, so a price below the average costs as much as one equally
        // far above it. The first 2 percent are free, then each percent costs six points: 5
        // percent away gives 88 - 18 = 70.
        const double distance = std::fabs(percent_distance(d.current_price, d.sma20).value_or(0.0));
        return component(3, clamp_score(88 - std::max(0.0, distance - 2) * 6),
                         "The 20-day average is serving as the best available support reference.");
    }
    return component(3, 55, "A precise support level is not available, so support confidence is limited.");
}

// Confirmation outranks any measured distance, and a usable resistance level outranks the plain
// breakout-ready flag.
ScoreComponent resistance_and_readiness(const Inputs& d) {
    if (d.breakout_confirmed)
        return component(4, 94, "Price has cleared the identified resistance area and confirmation is present.");
    if (d.current_price && d.resistance && *d.resistance > 0) {
        // Positive while price is below resistance, as a percentage of resistance. Price 99 under
        // 100 gives 1, and price 103 gives -3.
        const double distance = (*d.resistance - *d.current_price) / *d.resistance * 100;
        // The starting 42 covers gaps above 10 percent. A price up to 2 percent over resistance
        // falls in the near band and does not count as cleared. In that band the ready flag also
        // changes the wording, since 88 passes the 80 cut and 78 does not.
        int score = 42;
        if (distance < -2)
            score = 90;
        else if (distance <= 1.5)
            score = d.breakout_ready ? 88 : 78;
        else if (distance <= 5)
            score = 72;
        else if (distance <= 10)
            score = 58;
        const char* explanation = "The stock remains too far from a meaningful trigger to be considered ready.";
        if (score >= 80)
            explanation = "Price is pressing against a clearly defined trigger area.";
        else if (score >= 55)
            explanation = "Resistance is visible, but the setup still needs additional progress.";
        return component(4, score, explanation);
    }
    if (d.breakout_ready)
        return component(
            4, 82,
            "The source data marks the setup as breakout-ready, though a precise trigger price is not yet supplied.");
    return component(4, 56, "A clear resistance and trigger level has not yet been established.");
}

// The extended flag fixes the score at 20 without looking at any distance.
ScoreComponent extension_control(const Inputs& d) {
    if (d.extended)
        return component(5, 20, "Price is extended, reducing entry quality even if the broader trend remains strong.");
    // Keeps the greatest signed distance above the 20-day and 50-day averages; sma200 plays no
    // part. If neither can be measured, 0 is used below and no penalty applies.
    std::optional<double> largest;
    for (const auto& distance :
         {percent_distance(d.current_price, d.sma20), percent_distance(d.current_price, d.sma50)}) {
        if (distance && (!largest || *distance > *largest)) largest = distance;
    }
    // The first 5 percent above the average are free, then each percent costs five points: 8
    // percent gives 80, and 10 percent gives 70, which switches to the stretched wording. A price
    // below both averages keeps the full 95.
    const int score = clamp_score(95 - std::max(0.0, largest.value_or(0.0) - 5) * 5);
    return component(5, score,
                     score >= 75
                         ? "Price remains close enough to trend support to avoid a meaningful extension penalty."
                         : "Price is becoming stretched above its nearer-term trend references.");
}

// Confidence rises with the amount of input present and falls when the component scores spread
// apart. It says nothing about whether the rating itself is high.
int confidence_score(const Inputs& d, const std::vector<ScoreComponent>& components) {
    const auto count = [](std::initializer_list<bool> flags) {
        return static_cast<int>(std::count(flags.begin(), flags.end(), true));
    };
    // Two points per price, with the cap reached at 15 prices.
    const int price_points = static_cast<int>(std::min<std::size_t>(30, 2 * d.prices.size()));
    const int richness = price_points + 8 * count({d.sma20.has_value(), d.sma50.has_value(), d.sma200.has_value()}) +
                         10 * count({d.support.has_value(), d.resistance.has_value()}) + (d.trend_score ? 8 : 0) +
                         (d.setup_quality ? 8 : 0);
    // The spread of component scores costs 0.7 points per unit of standard deviation, up to 28.
    // Ten prices, two averages, support and a trend score add 20 + 16 + 10 + 8 = 54; with a
    // deviation of 10 the result is 42 + 54 - 7 = 89.
    const double disagreement = std::min(28.0, pstdev(component_scores(components)) * 0.7);
    return clamp_score(42 + richness - disagreement);
}

// Cutoffs are inclusive and tested downwards, so the first match wins: 80 is Strong and 79 is
// Constructive.
std::string classification(int score) {
    if (score >= 90) return "Exceptional";
    if (score >= 80) return "Strong";
    if (score >= 70) return "Constructive";
    if (score >= 60) return "Developing";
    if (score >= 50) return "Mixed";
    if (score >= 40) return "Weak";
    return "Unfavorable";
}

// Flags are tested before the score, and their order settles conflicts: a row both extended and
// confirmed is EXTENDED. The cutoffs differ from those of classification, so a score of 65 is
// labelled Developing while its state is EMERGING.
LifecycleState lifecycle(const Inputs& d, int score) {
    if (d.invalidated) return LifecycleState::INVALIDATED;
    if (d.extended) return LifecycleState::EXTENDED;
    if (d.breakout_confirmed) return LifecycleState::CONFIRMED;
    // Readiness also needs a score of 70. A ready row at 69 falls through to DEVELOPING.
    if (d.breakout_ready && score >= 70) return LifecycleState::READY;
    if (score >= 68) return LifecycleState::DEVELOPING;
    if (score >= 52) return LifecycleState::EMERGING;
    if (score >= 38) return LifecycleState::WEAKENING;
    // A score under 38 ends here even when the invalidated flag is not set.
    return LifecycleState::INVALIDATED;
}

// By the weakest component's position in component order.
constexpr std::array<const char*, 6> WEAKEST_COMPONENT_RISKS = {
    "The trend may not be strong enough to support a dependable continuation move.",
    "Key moving averages are not fully aligned with price.",
    "The recent sequence of highs and lows remains uneven.",
    "Support is not close or clear enough to define risk efficiently.",
    "The setup still needs a clear break through resistance.",
    "Price is becoming stretched relative to nearby trend support.",
};

std::string primary_risk(LifecycleState state, const std::vector<ScoreComponent>& components) {
    if (state == LifecycleState::INVALIDATED)
        return "The original technical thesis is no longer supported by the current structure.";
    if (state == LifecycleState::EXTENDED) return "The main risk is chasing price too far above dependable support.";
    // The component position indexes the risk table directly, so reordering components requires
    // reordering the texts too.
    return WEAKEST_COMPONENT_RISKS[weakest_component(components)];
}

// The confirmed state is tested first because a row past its trigger needs advice on holding the
// level, not on breaking it.
std::string confirmation(const Inputs& d, LifecycleState state) {
    if (state == LifecycleState::CONFIRMED) return "Hold above the breakout area and show continued buyer support.";
    if (d.resistance)
        return "A sustained move above " + fixed_text(*d.resistance, 2) + ", ideally with stronger participation.";
    return "A decisive move through the established resistance area with confirming volume.";
}

// Uses the most specific level available: support, then the 50-day average, then wording without a
// price.
std::string invalidation(const Inputs& d) {
    if (d.support) return "A decisive close below structural support near " + fixed_text(*d.support, 2) + ".";
    if (d.sma50) return "A decisive loss of the 50-day trend reference near " + fixed_text(*d.sma50, 2) + ".";
    return "A break of the most recent consolidation low or a clear failure of the higher-low structure.";
}

// Each phrase continues a sentence that analyze begins with the symbol, so it has no capital or
// final full stop.
const char* opening(LifecycleState state) {
    switch (state) {
        case LifecycleState::EMERGING:
            return "is beginning to form a constructive technical base";
        case LifecycleState::DEVELOPING:
            return "has a constructive structure that is still developing";
        case LifecycleState::READY:
            return "has a strong structure and is approaching a valid trigger";
        case LifecycleState::CONFIRMED:
            return "has confirmed its technical trigger and remains structurally healthy";
        case LifecycleState::EXTENDED:
            return "remains technically strong but is currently extended";
        case LifecycleState::WEAKENING:
            return "is losing technical quality and needs improvement";
        case LifecycleState::INVALIDATED:
            return "no longer has a valid technical structure";
    }
    return "";
}

// Absent values become an explicit null, so metrics has the same keys for every row.
Json optional_metric(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

Json metrics(const Inputs& d) {
    // The 10 matches the number of members added below; keep the two in step.
    return ObjectBuilder(10)
        .add("current_price", optional_metric(d.current_price))
        .add("sma20", optional_metric(d.sma20))
        .add("sma50", optional_metric(d.sma50))
        .add("sma200", optional_metric(d.sma200))
        .add("support", optional_metric(d.support))
        .add("resistance", optional_metric(d.resistance))
        .add("price_history_count", d.prices.size())
        .add("distance_from_sma20_pct", optional_metric(percent_distance(d.current_price, d.sma20)))
        .add("distance_from_sma50_pct", optional_metric(percent_distance(d.current_price, d.sma50)))
        .add("distance_from_sma200_pct", optional_metric(percent_distance(d.current_price, d.sma200)))
        .take();
}

// The first of a pair of keys whose value is present and truthy, else the second key's value.
const Json* first_truthy(const RowReader& reader, std::string_view first, std::string_view second) {
    // A falsy first value gives way to the second key even if that key is absent, so the result
    // can be a null pointer or itself falsy.
    const Json* value = reader.find(first);
    if (value == nullptr || !flag_of(*value)) value = reader.find(second);
    return value;
}

// A missing key and an explicit null both mean absent. Any other value is left to integer_of,
// which also receives the key.
std::optional<std::int64_t> whole_or_absent(const RowReader& reader, std::string_view key) {
    const Json* value = reader.find(key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    return integer_of(*value, key);
}

}  // namespace

TechnicalStructureInputs TechnicalStructureInputs::from_mapping(const Json& row) {
    const RowReader reader(row);
    TechnicalStructureInputs d;
    d.symbol = reader.text("symbol", "Unknown");
    if (const Json* prices = first_truthy(reader, "price_series", "prices"); prices != nullptr && prices->is_array()) {
        // Values that safe_real cannot read are dropped without leaving a gap, so the price count
        // and the step comparisons refer to readable prices only. Order is kept, and the scoring
        // treats the last entry as the latest.
        for (const Json& item : *prices) {
            if (const auto price = safe_real(&item)) d.prices.push_back(*price);
        }
    }
    d.current_price = safe_real(first_truthy(reader, "current_price", "price"));
    // Must follow the price loop: the latest readable price stands in when the row has no usable
    // current price.
    if (!d.current_price && !d.prices.empty()) d.current_price = d.prices.back();
    d.sma20 = safe_real(first_truthy(reader, "sma20", "sma_20"));
    d.sma50 = safe_real(first_truthy(reader, "sma50", "sma_50"));
    d.sma200 = safe_real(first_truthy(reader, "sma200", "sma_200"));
    d.support = safe_real(first_truthy(reader, "support", "support_level"));
    d.resistance = safe_real(first_truthy(reader, "resistance", "resistance_level"));
    d.trend_score = whole_or_absent(reader, "trend_score");
    d.setup_quality = whole_or_absent(reader, "setup_quality");
    d.breakout_ready = reader.flag("breakout_ready");
    d.breakout_confirmed = reader.flag("breakout_confirmed");
    d.extended = reader.flag("extended");
    d.invalidated = reader.flag("invalidated");
    return d;
}

IntelligenceResult TechnicalStructureEngine::analyze(const Json& row) const {
    return analyze(TechnicalStructureInputs::from_mapping(row));
}

// Later fields depend on earlier ones: the lifecycle needs the score, the risk needs the
// lifecycle, and the summary needs the evidence and the risk.
IntelligenceResult TechnicalStructureEngine::analyze(const TechnicalStructureInputs& d) const {
    IntelligenceResult result;
    result.module = std::string(MODULE);
    // This order must match WEIGHTS and WEAKEST_COMPONENT_RISKS, which are read by the same
    // positions.
    result.components = {trend_quality(d),   moving_average_structure(d), price_structure(d),
                         support_quality(d), resistance_and_readiness(d), extension_control(d)};
    result.score = clamp_score(total_weighted_points(result.components));
    result.confidence_score = confidence_score(d, result.components);
    result.confidence = confidence_level_for(result.confidence_score);
    result.classification = classification(result.score);
    result.lifecycle = lifecycle(d, result.score);

    const std::vector<std::size_t> ranked = ranked_highest_first(result.components);
    // Evidence takes up to four supporting components, strongest first. With scores 90, 80, 72,
    // 66, 65 and 40, the 65 finds no room in evidence and is not a concern either.
    for (std::size_t index : ranked) {
        if (result.components[index].score >= SUPPORTING && result.evidence.size() < 4)
            result.evidence.push_back(result.components[index].explanation);
    }
    // Guarantees at least one entry, which evidence.front() in the summary relies on.
    if (result.evidence.empty()) result.evidence.push_back("No strong structural evidence is present yet.");
    // Walks the ranking backwards so that the weakest components fill the three places first.
    // Unlike evidence, concerns may stay empty.
    for (auto it = ranked.rbegin(); it != ranked.rend(); ++it) {
        if (result.components[*it].score < SUPPORTING && result.concerns.size() < 3)
            result.concerns.push_back(result.components[*it].explanation);
    }

    result.primary_risk = primary_risk(result.lifecycle, result.components);
    result.confirmation = confirmation(d, result.lifecycle);
    result.invalidation = invalidation(d);
    // The explanation's own full stop is removed before one is added, so the sentence does not end
    // in two.
    result.summary = d.symbol + " " + opening(result.lifecycle) + ". " +
                     without_trailing_full_stops(result.evidence.front()) + ". The technical structure score is " +
                     std::to_string(result.score) + "/100. " + result.primary_risk;
    result.metrics = metrics(d);
    return result;
}

}  // namespace corvane
