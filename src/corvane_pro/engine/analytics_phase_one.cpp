// The four phase-one engines: multi-timeframe, relative strength, volume intelligence and
// consolidation.
#include <algorithm>
#include <array>
#include <cstdint>

#include "corvane_pro/engine/analytics.h"
#include "corvane_pro/engine/placeholder_text.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

struct TimeframeWeight {
    const char* key;
    const char* name;
    double weight;
};

// In this order; the names are the keys with blanks for underscores, each word capitalised.
constexpr std::array<TimeframeWeight, 4> TIMEFRAME_WEIGHTS = {{
    {"daily", "Daily", 0.4},
    {"four_hour", "Four Hour", 0.3},
    {"one_hour", "One Hour", 0.2},
    {"fifteen_minute", "Fifteen Minute", 0.1},
}};

struct UsedTimeframe {
    const TimeframeWeight* frame;
    std::int64_t value;
};

std::string multi_timeframe_label(int score, double spread) {
    if (score >= 80 && spread <= 18) return "Aligned";
    if (score >= 60) return "Mixed";
    return "Conflicted";
}

std::string relative_strength_label(int score) {
    if (score >= 85) return "Leading";
    if (score >= 70) return "Outperforming";
    if (score >= 50) return "Neutral";
    return "Lagging";
}

std::string volume_label(int score) {
    if (score >= 85) return "Demand Confirmed";
    if (score >= 70) return "Constructive";
    if (score >= 50) return "Mixed";
    return "Weak";
}

std::string consolidation_label(int score, bool ready) {
    // Readiness is tested first: a ready row scoring 80 or more is still "Breakout Ready".
    if (ready && score >= 78) return "Breakout Ready";
    if (score >= 80) return "High-Quality Base";
    if (score >= 60) return "Developing";
    return "Loose";
}

double range_of(std::span<const double> values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

}  // namespace

AnalyticsResult MultiTimeframeEngine::analyze(const Json& row) const {
    const RowReader reader(row);
    const RowReader timeframes = reader.mapping("timeframes");
    const std::int64_t fallback = reader.integer("trend_score", 50);

    std::vector<UsedTimeframe> used;
    for (const TimeframeWeight& frame : TIMEFRAME_WEIGHTS) {
        if (timeframes.present(frame.key)) used.push_back({&frame, timeframes.integer(frame.key, 0)});
    }
    if (used.empty()) {
        for (std::size_t i = 0; i < 3; ++i) used.push_back({&TIMEFRAME_WEIGHTS[i], fallback});
    }

    ExactSum weighted_sum;
    ExactSum weight_sum;
    std::int64_t largest = used.front().value;
    std::int64_t smallest = used.front().value;
    for (const UsedTimeframe& item : used) {
        weighted_sum.add(static_cast<double>(item.value) * item.frame->weight);
        weight_sum.add(item.frame->weight);
        largest = std::max(largest, item.value);
        smallest = std::min(smallest, item.value);
    }
    const double weighted = weighted_sum.value() / weight_sum.value();
    const double spread = static_cast<double>(largest) - static_cast<double>(smallest);

    double bonus = 0.0;
    if (spread <= 8) bonus = 5.0;
    else if (spread <= 15) bonus = 2.0;
    else if (spread >= 30) bonus = -6.0;

    AnalyticsResult result;
    result.score = clamp_score(weighted + bonus);
    const double counted = static_cast<double>(std::min<std::size_t>(used.size(), 4));
    result.confidence = clamp_score(100 - spread * 1.5 + counted * 3);
    result.label = multi_timeframe_label(result.score, spread);
    result.metrics["spread"] = whole_number(spread);
    for (const UsedTimeframe& item : used) {
        result.evidence.push_back(std::string(item.frame->name) + ": " + integer_text(item.value));
        result.metrics[item.frame->key] = item.value;
    }
    return result;
}

AnalyticsResult RelativeStrengthEngine::analyze(const Json& row) const {
    const RowReader reader(row);
    const double base = reader.real("relative_strength", 50);
    const RowReader periods = reader.mapping("relative_strength_periods");
    const double five = periods.real("five_day", base);
    const double twenty = periods.real("twenty_day", base);
    const double sixty = periods.real("sixty_day", base);
    const double sector = reader.real("sector_relative_strength", base);
    const double market = reader.real("market_relative_strength", base);
    const bool improving = five >= twenty && twenty >= sixty;

    AnalyticsResult result;
    result.score = clamp_score(five * 0.25 + twenty * 0.30 + sixty * 0.20 + sector * 0.15 + market * 0.10 +
                               (improving ? 4 : 0));
    const std::array<double, 5> inputs = {five, twenty, sixty, sector, market};
    result.confidence = clamp_score(92 - range_of(inputs) * 0.55);
    result.label = relative_strength_label(result.score);
    result.evidence = {
        "5-day strength " + rounded_text(five),
        "20-day strength " + rounded_text(twenty),
        "Sector-relative strength " + rounded_text(sector),
        improving ? "Relative strength is improving" : "Relative strength is not uniformly improving",
    };
    result.metrics["five_day"] = five;
    result.metrics["twenty_day"] = twenty;
    result.metrics["sixty_day"] = sixty;
    result.metrics["sector"] = sector;
    result.metrics["market"] = market;
    result.metrics["improving"] = improving;
    return result;
}

AnalyticsResult VolumeIntelligenceEngine::analyze(const Json& row) const {
    const RowReader reader(row);
    const double base = reader.real("volume_score", 50);
    const double rvol = reader.real("relative_volume", std::max(0.5, base / 70));
    const double acceleration = reader.real("volume_acceleration", std::max(0.0, base - 50));
    const bool dry_up = reader.flag("volume_dry_up", reader.flag("breakout_ready") && base >= 70);
    const double closing = reader.real_first({"closing_strength", "trend_score"}, 50);
    const bool accumulation = reader.flag("institutional_accumulation");

    const int rvol_score = clamp_score(rvol / 2.0 * 100);
    AnalyticsResult result;
    result.score = clamp_score(base * 0.35 + rvol_score * 0.25 + closing * 0.2 + clamp_score(50 + acceleration) * 0.1 +
                               (dry_up ? 6 : 0) + (accumulation ? 5 : 0));
    result.confidence = clamp_score(65 + (reader.present("relative_volume") ? 15 : 0) +
                                    (reader.present("closing_strength") ? 10 : 0) + (accumulation ? 5 : 0));
    result.label = volume_label(result.score);
    result.evidence = {
        "Relative volume " + fixed_text(rvol, 2) + "x",
        "Closing strength " + rounded_text(closing),
        dry_up ? "Volume dry-up supports the base" : "No confirmed volume dry-up",
        accumulation ? "Accumulation signal present" : "No accumulation signal",
    };
    result.metrics["relative_volume"] = rvol;
    result.metrics["volume_acceleration"] = acceleration;
    result.metrics["volume_dry_up"] = dry_up;
    result.metrics["closing_strength"] = closing;
    return result;
}

AnalyticsResult ConsolidationAnalyzer::analyze(const Json& row) const {
    const RowReader reader(row);
    const std::vector<double> prices = reader.reals("price_series");
    const double setup = reader.real("setup_quality", 50);
    const bool ready = reader.flag("breakout_ready");

    double range_pct = 0.0;
    Json compression_metric;
    double compression = 0.0;
    bool contraction = false;
    bool higher_lows = false;
    if (prices.size() >= 6) {
        const std::span<const double> recent(prices.end() - 6, prices.end());
        double avg = mean(recent);
        if (avg == 0) avg = 1.0;
        range_pct = range_of(recent) / avg * 100;
        const int compression_score = clamp_score(100 - range_pct * 8);
        compression = compression_score;
        compression_metric = compression_score;
        const std::size_t mid = prices.size() / 2;
        const double early_range = range_of(std::span<const double>(prices.begin(), prices.begin() + static_cast<std::ptrdiff_t>(mid)));
        const double late_range = range_of(std::span<const double>(prices.begin() + static_cast<std::ptrdiff_t>(mid), prices.end()));
        contraction = early_range > 0 && late_range <= early_range;
        const double first_low = *std::min_element(recent.begin(), recent.begin() + 3);
        const double last_low = *std::min_element(recent.end() - 3, recent.end());
        higher_lows = recent.back() >= recent.front() && last_low >= first_low;
    } else {
        compression = setup;  // not clamped: the setup quality stands in for the compression
        compression_metric = setup;
        contraction = setup >= 70;
        higher_lows = reader.real("trend_score", 50) >= 65;
    }

    AnalyticsResult result;
    result.score = clamp_score(setup * 0.45 + compression * 0.25 + (contraction ? 10 : 0) + (higher_lows ? 8 : 0) +
                               (ready ? 10 : 0));
    const double counted = static_cast<double>(std::min<std::size_t>(prices.size(), 18));
    result.confidence = clamp_score(70 + counted + (reader.present("setup_quality") ? 8 : 0));
    result.label = consolidation_label(result.score, ready);
    result.evidence = {
        "Setup quality " + rounded_text(setup),
        "Recent range " + fixed_text(range_pct, 1) + "%",
        contraction ? "Range contraction detected" : "Range contraction not confirmed",
        higher_lows ? "Higher-low behavior present" : "Higher lows not confirmed",
    };
    result.metrics["price_range_pct"] = range_pct;
    result.metrics["compression_score"] = compression_metric;
    result.metrics["range_contraction"] = contraction;
    result.metrics["higher_lows"] = higher_lows;
    result.metrics["breakout_ready"] = ready;
    return result;
}

}  // namespace corvane
