// The three phase-two engines: institutional activity, volatility expansion and the combined
// breakout probability.
#include <algorithm>
#include <array>
#include <cstdint>

#include "corvane_pro/engine/analytics.h"
#include "corvane_pro/engine/placeholder_text.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

std::string institutional_label(int score, int distribution_risk) {
    if (score >= 85 && distribution_risk <= 35) return "Strong Accumulation";
    if (score >= 70) return "Accumulation";
    if (score >= 50) return "Neutral";
    return "Distribution Risk";
}

std::string volatility_label(int score, int compression, int expansion_probability, bool extended) {
    if (expansion_probability >= 85 && !extended) return "Expansion Ready";
    if (compression >= 72) return "Squeeze Building";
    if (score >= 50) return "Neutral";
    return "Unfavorable";
}

std::string breakout_label(int probability) {
    if (probability >= 85) return "Very High";
    if (probability >= 72) return "High";
    if (probability >= 58) return "Moderate";
    return "Low";
}

std::string trigger_status(bool triggered, bool ready, bool extended, int probability) {
    if (triggered) return "Triggered";
    if (ready && probability >= 72 && !extended) return "Ready";
    if (probability >= 58) return "Developing";
    return "Unconfirmed";
}

}  // namespace

AnalyticsResult InstitutionalActivityEngine::analyze(const Json& row) const {
    const RowReader reader(row);
    const bool accumulation = reader.flag("institutional_accumulation");
    const double closing = reader.real_first({"closing_strength", "trend_score"}, 50);
    const double volume = reader.real("volume_score", 50);
    const double strength = reader.real("relative_strength", 50);
    const std::int64_t accumulation_days = reader.integer("accumulation_days", accumulation ? 3 : 1);
    const std::int64_t distribution_days = reader.integer("distribution_days", accumulation ? 0 : 2);
    const double ratio = reader.real("up_down_volume_ratio", std::max(0.5, volume / 55));

    const int flow = clamp_score(50 + (ratio - 1.0) * 35);
    const int balance = clamp_score(50 + static_cast<double>(accumulation_days) * 7 - static_cast<double>(distribution_days) * 10);

    AnalyticsResult result;
    result.score = clamp_score(closing * 0.25 + volume * 0.22 + strength * 0.18 + flow * 0.18 + balance * 0.12 +
                               (accumulation ? 7 : 0));
    const int distribution_risk = clamp_score(100 - balance * 0.55 - closing * 0.25 - flow * 0.2);
    result.confidence = clamp_score(58 + (reader.present("closing_strength") ? 12 : 0) +
                                    (reader.present("up_down_volume_ratio") ? 10 : 0) +
                                    (reader.present("accumulation_days") ? 8 : 0) + (accumulation ? 6 : 0));
    result.label = institutional_label(result.score, distribution_risk);
    result.evidence = {
        "Accumulation days: " + integer_text(accumulation_days),
        "Distribution days: " + integer_text(distribution_days),
        "Up/down volume ratio: " + fixed_text(ratio, 2),
        "Closing strength: " + rounded_text(closing),
    };
    result.metrics["accumulation_days"] = accumulation_days;
    result.metrics["distribution_days"] = distribution_days;
    result.metrics["up_down_volume_ratio"] = ratio;
    result.metrics["closing_strength"] = closing;
    result.metrics["distribution_risk"] = distribution_risk;
    return result;
}

AnalyticsResult VolatilityExpansionEngine::analyze(const Json& row) const {
    const RowReader reader(row);
    const double setup = reader.real("setup_quality", 50);
    const double trend = reader.real("trend_score", 50);
    const bool ready = reader.flag("breakout_ready");
    const bool extended = reader.flag("extended");
    const double atr_percentile = reader.real("atr_percentile", std::max(15.0, 70 - setup * 0.45));
    const double atr_contraction = reader.real("atr_contraction_pct", std::max(0.0, setup - 55));
    const double bollinger = reader.real("bollinger_squeeze_score", setup);
    const double keltner = reader.real("keltner_squeeze_score", std::max(0.0, setup - 4));
    const double velocity = reader.real("expansion_velocity", std::max(0.0, trend - 55));

    const int compression = clamp_score((100 - std::min(100.0, atr_percentile)) * 0.35 +
                                        clamp_score(50 + atr_contraction) * 0.25 + bollinger * 0.22 + keltner * 0.18);
    const int expansion_probability = clamp_score(compression * 0.45 + trend * 0.25 + clamp_score(50 + velocity) * 0.15 +
                                                  setup * 0.15 + (ready ? 6 : 0) - (extended ? 18 : 0));

    AnalyticsResult result;
    result.score = clamp_score(compression * 0.55 + expansion_probability * 0.45);
    result.confidence = clamp_score(60 + (reader.present("atr_percentile") ? 12 : 0) +
                                    (reader.present("bollinger_squeeze_score") ? 10 : 0) +
                                    (reader.present("keltner_squeeze_score") ? 8 : 0));
    result.label = volatility_label(result.score, compression, expansion_probability, extended);
    result.evidence = {
        "Compression score: " + integer_text(compression),
        "ATR percentile: " + rounded_text(atr_percentile),
        "Expansion probability: " + integer_text(expansion_probability),
        extended ? "Price is extended" : "No extension penalty",
    };
    result.metrics["atr_percentile"] = atr_percentile;
    result.metrics["atr_contraction_pct"] = atr_contraction;
    result.metrics["bollinger_squeeze_score"] = bollinger;
    result.metrics["keltner_squeeze_score"] = keltner;
    result.metrics["compression_score"] = compression;
    result.metrics["expansion_probability"] = expansion_probability;
    return result;
}

AnalyticsResult BreakoutProbabilityEngine::analyze(const Json& row, const BreakoutScores& scores) const {
    const RowReader reader(row);
    const bool extended = reader.flag("extended");
    const bool ready = reader.flag("breakout_ready");

    const int probability = clamp_score(
        scores.multi_timeframe_score * 0.16 + scores.relative_strength_score * 0.16 + scores.volume_score * 0.16 +
        scores.consolidation_score * 0.18 + scores.institutional_score * 0.13 + scores.volatility_score * 0.11 +
        scores.market_support * 0.06 + scores.sector_support * 0.04 + (ready ? 5 : -4) - (extended ? 20 : 0));
    const std::array<int, 6> components = {scores.multi_timeframe_score, scores.relative_strength_score,
                                           scores.volume_score,          scores.consolidation_score,
                                           scores.institutional_score,   scores.volatility_score};
    const auto [low, high] = std::minmax_element(components.begin(), components.end());
    const int dispersion = *high - *low;
    const std::string status = trigger_status(reader.flag("breakout_triggered"), ready, extended, probability);

    AnalyticsResult result;
    result.score = probability;
    result.confidence = clamp_score(92 - dispersion * 0.65 + (ready ? 5 : 0) - (extended ? 10 : 0));
    result.label = breakout_label(probability);
    result.evidence = {
        "Consolidation quality: " + integer_text(scores.consolidation_score),
        "Volume intelligence: " + integer_text(scores.volume_score),
        "Institutional activity: " + integer_text(scores.institutional_score),
        "Trigger status: " + status,
    };
    result.metrics["probability"] = probability;
    result.metrics["trigger_status"] = status;
    result.metrics["component_dispersion"] = dispersion;
    result.metrics["market_support"] = scores.market_support;
    result.metrics["sector_support"] = scores.sector_support;
    return result;
}

}  // namespace corvane
