// The three phase-two engines: institutional activity, volatility expansion and the combined
// breakout probability.
#include <algorithm>
#include <array>
#include <cstdint>

#include "corvane_pro/engine/analytics.h"
#include "corvane_pro/engine/analytics_readings.h"
#include "corvane_pro/engine/object_builder.h"
#include "corvane_pro/engine/placeholder_text.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

// The rules are tried from the top and distribution_risk matters to the first one only: a score of
// 90 with a risk of 40 gives "Accumulation". The last label depends on the score alone, being
// below 50, and not on distribution_risk.
const char* institutional_label(int score, int distribution_risk) {
    if (score >= 85 && distribution_risk <= 35) return "Strong Accumulation";
    if (score >= 70) return "Accumulation";
    if (score >= 50) return "Neutral";
    return "Distribution Risk";
}

// Expansion is tested before compression, so the order decides when both are high. With an
// expansion probability of 90 and compression of 75 the label is "Expansion Ready", but an
// extended row falls through to "Squeeze Building". The score is consulted only after both tests
// fail.
const char* volatility_label(int score, int compression, int expansion_probability, bool extended) {
    if (expansion_probability >= 85 && !extended) return "Expansion Ready";
    if (compression >= 72) return "Squeeze Building";
    if (score >= 50) return "Neutral";
    return "Unfavorable";
}

const char* breakout_label(int probability) {
    if (probability >= 85) return "Very High";
    if (probability >= 72) return "High";
    if (probability >= 58) return "Moderate";
    return "Low";
}

// A trigger that has fired wins over everything, even an extended price or a low probability. A
// ready row at 65, or an extended ready row at 80, is "Developing". trade_readiness in
// decision_engine.cpp compares against the exact texts "Triggered" and "Ready", so the spellings
// must stay in step.
const char* trigger_status(bool triggered, bool ready, bool extended, int probability) {
    if (triggered) return "Triggered";
    if (ready && probability >= 72 && !extended) return "Ready";
    if (probability >= 58) return "Developing";
    return "Unconfirmed";
}

}  // namespace

namespace analytics_readings {

// Missing fields are replaced by estimates from other fields of the row, and the pointers from
// find are kept so that confidence can later tell measured values from estimated ones.
Institutional institutional(const Json& row) {
    const RowReader reader(row);
    const bool accumulation = reader.flag("institutional_accumulation");
    Institutional r;
    // Without a closing strength the trend score stands in for it, and 50 if that is missing too.
    const Json* closing_strength = reader.find("closing_strength");
    r.closing = closing_strength != nullptr ? reader.real_found(closing_strength, "closing_strength", 50)
                                            : reader.real("trend_score", 50);
    const double volume = reader.real("volume_score", 50);
    const double strength = reader.real("relative_strength", 50);
    const Json* accumulation_days = reader.find("accumulation_days");
    // The accumulation flag sets the estimates for missing day counts: 3 up and 0 down with the
    // flag, 1 up and 2 down without it.
    r.accumulation_days = reader.integer_found(accumulation_days, "accumulation_days", accumulation ? 3 : 1);
    r.distribution_days = reader.integer("distribution_days", accumulation ? 0 : 2);
    const Json* ratio = reader.find("up_down_volume_ratio");
    // The estimate is a ratio near 1 for average volume: a volume score of 66 gives 1.2, and one
    // of 20 is held at the floor of 0.5.
    r.ratio = reader.real_found(ratio, "up_down_volume_ratio", std::max(0.5, volume / 55));

    // A ratio of 1 is neutral at 50; a ratio of 1.2 gives 57.
    const int flow = clamp_score(50 + (r.ratio - 1.0) * 35);
    // A distribution day costs more than an accumulation day earns. The estimated counts give 50 +
    // 21 - 0 = 71 with the flag and 50 + 7 - 20 = 37 without it.
    const int balance =
        clamp_score(50 + static_cast<double>(r.accumulation_days) * 7 - static_cast<double>(r.distribution_days) * 10);
    // The weights add up to 0.95, so five inputs of 100 reach 95 without the accumulation flag.
    r.score = clamp_score(r.closing * 0.25 + volume * 0.22 + strength * 0.18 + flow * 0.18 + balance * 0.12 +
                          (accumulation ? 7 : 0));
    // These weights add up to 1 and are all subtracted, so three inputs of 50 give a risk of 50
    // and stronger inputs lower it. Day balance has the largest say.
    r.distribution_risk = clamp_score(100 - balance * 0.55 - r.closing * 0.25 - flow * 0.2);
    // Confidence counts which fields were present, not how good they are. It runs from 58 with
    // none to 94 with all three fields and the flag.
    r.confidence = clamp_score(58 + (closing_strength != nullptr ? 12 : 0) + (ratio != nullptr ? 10 : 0) +
                               (accumulation_days != nullptr ? 8 : 0) + (accumulation ? 6 : 0));
    r.label = institutional_label(r.score, r.distribution_risk);
    return r;
}

// The steps build on each other: compression feeds the expansion probability, both feed the score,
// and the label needs all three. Missing squeeze readings are estimated from setup quality,
// missing velocity from the trend score.
Volatility volatility(const Json& row) {
    const RowReader reader(row);
    const double setup = reader.real("setup_quality", 50);
    const double trend = reader.real("trend_score", 50);
    const bool ready = reader.flag("breakout_ready");
    Volatility v;
    v.extended = reader.flag("extended");
    const Json* atr_percentile = reader.find("atr_percentile");
    // A better setup implies a calmer price, so the estimate falls as setup rises: a setup of 80
    // gives a percentile of 34.
    v.atr_percentile = reader.real_found(atr_percentile, "atr_percentile", std::max(15.0, 70 - setup * 0.45));
    v.atr_contraction = reader.real("atr_contraction_pct", std::max(0.0, setup - 55));
    const Json* bollinger = reader.find("bollinger_squeeze_score");
    v.bollinger = reader.real_found(bollinger, "bollinger_squeeze_score", setup);
    const Json* keltner = reader.find("keltner_squeeze_score");
    v.keltner = reader.real_found(keltner, "keltner_squeeze_score", std::max(0.0, setup - 4));
    const double velocity = reader.real("expansion_velocity", std::max(0.0, trend - 55));

    // A low ATR percentile means more compression, hence the inversion; the cap at 100 keeps a
    // larger percentile from making that term negative. With no fields at all the terms are 18.4,
    // 12.5, 11 and 8.3, about 50 together.
    v.compression = clamp_score((100 - std::min(100.0, v.atr_percentile)) * 0.35 +
                                clamp_score(50 + v.atr_contraction) * 0.25 + v.bollinger * 0.22 + v.keltner * 0.18);
    // The four weights add up to 1 before the adjustments. Being extended costs 18 points here,
    // which carries into the score below as about 8 more points lost.
    v.expansion_probability = clamp_score(v.compression * 0.45 + trend * 0.25 + clamp_score(50 + velocity) * 0.15 +
                                          setup * 0.15 + (ready ? 6 : 0) - (v.extended ? 18 : 0));
    v.score = clamp_score(v.compression * 0.55 + v.expansion_probability * 0.45);
    // Only the three fields tested here raise confidence, from 60 up to 90; a missing contraction
    // or velocity leaves it unchanged.
    v.confidence = clamp_score(60 + (atr_percentile != nullptr ? 12 : 0) + (bollinger != nullptr ? 10 : 0) +
                               (keltner != nullptr ? 8 : 0));
    v.label = volatility_label(v.score, v.compression, v.expansion_probability, v.extended);
    return v;
}

Breakout breakout(const Json& row, const BreakoutScores& s) {
    const RowReader reader(row);
    const bool extended = reader.flag("extended");
    const bool ready = reader.flag("breakout_ready");
    Breakout b;
    // The eight weights add up to 1, so the flags shift a plain weighted mean. With every input at
    // 70 a ready row gets 75, one that is not ready 66, and a ready but extended one 55.
    b.probability =
        clamp_score(s.multi_timeframe_score * 0.16 + s.relative_strength_score * 0.16 + s.volume_score * 0.16 +
                    s.consolidation_score * 0.18 + s.institutional_score * 0.13 + s.volatility_score * 0.11 +
                    s.market_support * 0.06 + s.sector_support * 0.04 + (ready ? 5 : -4) - (extended ? 20 : 0));
    // The market and sector support are left out of the spread. The list overload of std::minmax
    // returns its pair by value, so low and high do not refer into the temporary list.
    const auto [low, high] = std::minmax({s.multi_timeframe_score, s.relative_strength_score, s.volume_score,
                                          s.consolidation_score, s.institutional_score, s.volatility_score});
    b.dispersion = high - low;
    // Components that disagree lower confidence: a spread of 40 costs 26 points and leaves 66, or
    // 71 when the row is ready.
    b.confidence = clamp_score(92 - b.dispersion * 0.65 + (ready ? 5 : 0) - (extended ? 10 : 0));
    // Must follow the probability, which the trigger rules read.
    b.trigger_status = trigger_status(reader.flag("breakout_triggered"), ready, extended, b.probability);
    b.label = breakout_label(b.probability);
    return b;
}

}  // namespace analytics_readings

AnalyticsResult InstitutionalActivityEngine::analyze(const Json& row) const {
    const auto r = analytics_readings::institutional(row);
    AnalyticsResult result{r.score, r.confidence, r.label, {}, {}};
    result.evidence = {
        "Accumulation days: " + integer_text(r.accumulation_days),
        "Distribution days: " + integer_text(r.distribution_days),
        "Up/down volume ratio: " + fixed_text(r.ratio, 2),
        "Closing strength: " + rounded_text(r.closing),
    };
    // The metrics carry the unrounded ratio and closing strength, while the evidence shows them
    // shortened; the distribution risk appears only here.
    result.metrics = ObjectBuilder(5)
                         .add("accumulation_days", r.accumulation_days)
                         .add("distribution_days", r.distribution_days)
                         .add("up_down_volume_ratio", r.ratio)
                         .add("closing_strength", r.closing)
                         .add("distribution_risk", r.distribution_risk)
                         .take();
    return result;
}

AnalyticsResult VolatilityExpansionEngine::analyze(const Json& row) const {
    const auto v = analytics_readings::volatility(row);
    AnalyticsResult result{v.score, v.confidence, v.label, {}, {}};
    result.evidence = {
        "Compression score: " + integer_text(v.compression),
        "ATR percentile: " + rounded_text(v.atr_percentile),
        "Expansion probability: " + integer_text(v.expansion_probability),
        v.extended ? "Price is extended" : "No extension penalty",
    };
    result.metrics = ObjectBuilder(6)
                         .add("atr_percentile", v.atr_percentile)
                         .add("atr_contraction_pct", v.atr_contraction)
                         .add("bollinger_squeeze_score", v.bollinger)
                         .add("keltner_squeeze_score", v.keltner)
                         .add("compression_score", v.compression)
                         .add("expansion_probability", v.expansion_probability)
                         .take();
    return result;
}

// The probability itself serves as the score of the result. The inputs shown in the evidence come
// straight from the given scores, not from the row.
AnalyticsResult BreakoutProbabilityEngine::analyze(const Json& row, const BreakoutScores& scores) const {
    const auto b = analytics_readings::breakout(row, scores);
    AnalyticsResult result{b.probability, b.confidence, b.label, {}, {}};
    result.evidence = {
        "Consolidation quality: " + integer_text(scores.consolidation_score),
        "Volume intelligence: " + integer_text(scores.volume_score),
        "Institutional activity: " + integer_text(scores.institutional_score),
        std::string("Trigger status: ") + b.trigger_status,
    };
    result.metrics = ObjectBuilder(5)
                         .add("probability", b.probability)
                         .add("trigger_status", b.trigger_status)
                         .add("component_dispersion", b.dispersion)
                         .add("market_support", scores.market_support)
                         .add("sector_support", scores.sector_support)
                         .take();
    return result;
}

}  // namespace corvane
