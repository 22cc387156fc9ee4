// The four phase-one engines: multi-timeframe, relative strength, volume intelligence and
// consolidation.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "corvane_pro/engine/analytics.h"
#include "corvane_pro/engine/analytics_readings.h"
#include "corvane_pro/engine/object_builder.h"
#include "corvane_pro/engine/placeholder_text.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

// `key` looks up the reading in the row and names it in the metrics, `name` is the wording in the
// evidence, and `weight` is its share. The four weights add up to 1, but a row may supply fewer
// frames.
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

// A high score alone is not enough for the top label: 85 with a spread of 25 falls through to
// "Mixed".
const char* multi_timeframe_label(int score, double spread) {
    if (score >= 80 && spread <= 18) return "Aligned";
    if (score >= 60) return "Mixed";
    return "Conflicted";
}

// Bounds belong to the higher label and are tested from the top down: 85 is "Leading", 84 is
// "Outperforming".
const char* relative_strength_label(int score) {
    if (score >= 85) return "Leading";
    if (score >= 70) return "Outperforming";
    if (score >= 50) return "Neutral";
    return "Lagging";
}

// Same descending scheme, so reordering the tests would let a low bound catch high scores.
const char* volume_label(int score) {
    if (score >= 85) return "Demand Confirmed";
    if (score >= 70) return "Constructive";
    if (score >= 50) return "Mixed";
    return "Weak";
}

// At 79 a ready row is "Breakout Ready" while one that is not ready is "Developing", since the
// other route to a better label starts at 80.
const char* consolidation_label(int score, bool ready) {
    // Readiness is tested first: a ready row scoring 80 or more is still "Breakout Ready".
    if (ready && score >= 78) return "Breakout Ready";
    if (score >= 80) return "High-Quality Base";
    if (score >= 60) return "Developing";
    return "Loose";
}

// Needs at least one value, because both iterators are dereferenced. Callers pass five inputs, the
// six latest prices, or a half of a series of six or more, which holds at least three.
double range_of(std::span<const double> values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

}  // namespace

namespace analytics_readings {

// Averages the readings that are present, then rewards agreement and penalises disagreement. Daily
// 80 and one-hour 50 alone give (32 + 10) / 0.6 = 70, a spread of 30 and so a penalty of 6, which
// leaves 64. Confidence is 100 - 45 + 6 = 61.
MultiTimeframe multi_timeframe(const Json& row) {
    const RowReader reader(row);
    const RowReader timeframes = reader.mapping("timeframes");
    const std::int64_t fallback = reader.integer("trend_score", 50);

    MultiTimeframe m;
    // Frames are collected in table order, and the evidence and metrics later follow that order.
    for (const TimeframeWeight& frame : TIMEFRAME_WEIGHTS) {
        if (timeframes.present(frame.key))
            m.used[m.used_count++] = {frame.key, frame.name, frame.weight, timeframes.integer(frame.key, 0)};
    }
    // With no frame present, the first three all take the trend score, so at least one entry
    // exists for the code below. Their spread is 0, which earns the full bonus: a trend of 50
    // scores 55, and the confidence of 109 is cut to 100.
    if (m.used_count == 0) {
        for (std::size_t i = 0; i < 3; ++i) {
            const TimeframeWeight& frame = TIMEFRAME_WEIGHTS[i];
            m.used[m.used_count++] = {frame.key, frame.name, frame.weight, fallback};
        }
    }

    ExactSum weighted_sum;
    ExactSum weight_sum;
    std::int64_t largest = m.used[0].value;
    std::int64_t smallest = m.used[0].value;
    for (std::size_t i = 0; i < m.used_count; ++i) {
        const Timeframe& item = m.used[i];
        weighted_sum.add(static_cast<double>(item.value) * item.weight);
        weight_sum.add(item.weight);
        largest = std::max(largest, item.value);
        smallest = std::min(smallest, item.value);
    }
    // Dividing by the weights actually used keeps a missing frame from counting as zero. The
    // divisor is positive because each weight is and at least one frame was added.
    const double weighted = weighted_sum.value() / weight_sum.value();
    // Both ends are converted before subtracting, since the difference of two extreme 64-bit
    // integers could overflow.
    m.spread = static_cast<double>(largest) - static_cast<double>(smallest);

    // A spread above 15 and below 30 matches no branch and leaves the average unchanged.
    double bonus = 0.0;
    if (m.spread <= 8)
        bonus = 5.0;
    else if (m.spread <= 15)
        bonus = 2.0;
    else if (m.spread >= 30)
        bonus = -6.0;

    m.score = clamp_score(weighted + bonus);
    // More frames mean more confidence: four with a spread of 10 give 100 - 15 + 12 = 97.
    const double counted = static_cast<double>(std::min<std::size_t>(m.used_count, 4));
    m.confidence = clamp_score(100 - m.spread * 1.5 + counted * 3);
    m.label = multi_timeframe_label(m.score, m.spread);
    return m;
}

// Missing readings all fall back to the same base, so sparse rows look uniform rather than weak.
// With nothing supplied, five values of 50 score 50 plus the bonus of 4, which is "Neutral" at
// confidence 92.
RelativeStrength relative_strength(const Json& row) {
    const RowReader reader(row);
    const double base = reader.real("relative_strength", 50);
    const RowReader periods = reader.mapping("relative_strength_periods");
    RelativeStrength r;
    r.five = periods.real("five_day", base);
    r.twenty = periods.real("twenty_day", base);
    r.sixty = periods.real("sixty_day", base);
    r.sector = reader.real("sector_relative_strength", base);
    r.market = reader.real("market_relative_strength", base);
    // Ties count as improving, so a row whose periods all take the base value gets the bonus as
    // well.
    r.improving = r.five >= r.twenty && r.twenty >= r.sixty;

    r.score = clamp_score(r.five * 0.25 + r.twenty * 0.30 + r.sixty * 0.20 + r.sector * 0.15 + r.market * 0.10 +
                          (r.improving ? 4 : 0));
    const std::array<double, 5> inputs = {r.five, r.twenty, r.sixty, r.sector, r.market};
    // Disagreement among the five inputs lowers confidence: values from 40 to 80 give 92 - 22 =
    // 70.
    r.confidence = clamp_score(92 - range_of(inputs) * 0.55);
    r.label = relative_strength_label(r.score);
    return r;
}

// Derives absent readings from the volume score. With base 70 and nothing else, relative volume is
// 1.0 and scores 50, acceleration is 20 and closing is 50, so the total is 24.5 + 12.5 + 10 + 7 =
// 54, "Mixed".
Volume volume(const Json& row) {
    const RowReader reader(row);
    const double base = reader.real("volume_score", 50);
    Volume v;
    // The pointer is kept because confidence further down depends on whether the value was
    // supplied, which the number alone cannot tell.
    const Json* relative_volume = reader.find("relative_volume");
    // The derived value is held at 0.5 or more, a floor that takes effect for a base below 35.
    v.relative_volume = reader.real_found(relative_volume, "relative_volume", std::max(0.5, base / 70));
    v.acceleration = reader.real("volume_acceleration", std::max(0.0, base - 50));
    // An explicit volume_dry_up wins; the inner expression is just its default and needs both a
    // breakout-ready row and a base of 70 or more.
    v.dry_up = reader.flag("volume_dry_up", reader.flag("breakout_ready") && base >= 70);
    const Json* closing_strength = reader.find("closing_strength");
    v.closing = closing_strength != nullptr ? reader.real_found(closing_strength, "closing_strength", 50)
                                            : reader.real("trend_score", 50);
    v.accumulation = reader.flag("institutional_accumulation");

    // Twice the usual volume already gives 100, and 1.5 gives 75. Clamping here keeps an extreme
    // reading from outweighing the other terms.
    const int rvol_score = clamp_score(v.relative_volume / 2.0 * 100);
    // The weighted parts add up to 0.9, so readings of 100 reach 90 on their own and the two
    // flags, worth 6 and 5, supply the rest before the final clamp.
    v.score = clamp_score(base * 0.35 + rvol_score * 0.25 + v.closing * 0.2 + clamp_score(50 + v.acceleration) * 0.1 +
                          (v.dry_up ? 6 : 0) + (v.accumulation ? 5 : 0));
    // Starts at 65 and reaches at most 95, when both readings were supplied and accumulation is
    // flagged.
    v.confidence = clamp_score(65 + (relative_volume != nullptr ? 15 : 0) + (closing_strength != nullptr ? 10 : 0) +
                               (v.accumulation ? 5 : 0));
    v.label = volume_label(v.score);
    return v;
}

// Measures the base from prices when there are six or more, otherwise infers it from setup quality
// and trend. Setup 80 and compression 68 with contraction and higher lows give 36 + 17 + 10 + 8 =
// 71, "Developing"; a ready row gains 10 and becomes "Breakout Ready" at 81.
Consolidation consolidation(const Json& row) {
    const RowReader reader(row);
    const std::vector<double> prices = reader.reals("price_series");
    Consolidation c;
    const Json* setup_quality = reader.find("setup_quality");
    c.setup = reader.real_found(setup_quality, "setup_quality", 50);
    c.ready = reader.flag("breakout_ready");

    if (prices.size() >= 6) {
        const std::span<const double> all(prices);
        const std::span<const double> recent = all.last(6);
        double avg = mean(recent);
        // Avoids dividing by zero when the six prices average to nothing.
        if (avg == 0) avg = 1.0;
        c.range_pct = range_of(recent) / avg * 100;
        // Six prices between 98 and 102 with a mean of 100 have a range of 4% and a compression of
        // 68. From 12.5% upward the result is 0.
        c.compression = clamp_score(100 - c.range_pct * 8);
        c.compression_is_score = true;
        // For an odd count the later half gets the extra price: seven split into three and four.
        const std::size_t mid = prices.size() / 2;
        const double early_range = range_of(all.first(mid));
        const double late_range = range_of(all.subspan(mid));
        // A flat early half does not count as contraction, because there was no range to shrink.
        // An equal later range does count.
        c.contraction = early_range > 0 && late_range <= early_range;
        const double first_low = std::min({recent[0], recent[1], recent[2]});
        const double last_low = std::min({recent[3], recent[4], recent[5]});
        // Two tests must hold: the latest price is not below the first of the six, and the low of
        // the last three is not below that of the first three. A flat series passes both.
        c.higher_lows = recent.back() >= recent.front() && last_low >= first_low;
    } else {
        c.compression = c.setup;  // not clamped: the setup quality stands in for the compression
        c.contraction = c.setup >= 70;
        c.higher_lows = reader.real("trend_score", 50) >= 65;
    }

    c.score = clamp_score(c.setup * 0.45 + c.compression * 0.25 + (c.contraction ? 10 : 0) + (c.higher_lows ? 8 : 0) +
                          (c.ready ? 10 : 0));
    // Length adds one point per price up to 18, so confidence runs from 70 with neither prices nor
    // setup quality to 96 with both.
    const double counted = static_cast<double>(std::min<std::size_t>(prices.size(), 18));
    c.confidence = clamp_score(70 + counted + (setup_quality != nullptr ? 8 : 0));
    c.label = consolidation_label(c.score, c.ready);
    return c;
}

}  // namespace analytics_readings

// Frames filled in from the trend score appear in the evidence and metrics just like supplied
// ones.
AnalyticsResult MultiTimeframeEngine::analyze(const Json& row) const {
    const auto m = analytics_readings::multi_timeframe(row);
    AnalyticsResult result{m.score, m.confidence, m.label, {}, {}};
    // The size covers the spread plus one entry per used frame and must follow if another metric
    // is added.
    ObjectBuilder metrics(1 + m.used_count);
    metrics.add("spread", whole_number(m.spread));
    for (std::size_t i = 0; i < m.used_count; ++i) {
        result.evidence.push_back(std::string(m.used[i].name) + ": " + integer_text(m.used[i].value));
        metrics.add(m.used[i].key, m.used[i].value);
    }
    result.metrics = metrics.take();
    return result;
}

// The evidence leaves out the sixty-day and market readings, which also shape the score; the
// metrics carry all five.
AnalyticsResult RelativeStrengthEngine::analyze(const Json& row) const {
    const auto r = analytics_readings::relative_strength(row);
    AnalyticsResult result{r.score, r.confidence, r.label, {}, {}};
    result.evidence = {
        "5-day strength " + rounded_text(r.five),
        "20-day strength " + rounded_text(r.twenty),
        "Sector-relative strength " + rounded_text(r.sector),
        r.improving ? "Relative strength is improving" : "Relative strength is not uniformly improving",
    };
    result.metrics = ObjectBuilder(6)
                         .add("five_day", r.five)
                         .add("twenty_day", r.twenty)
                         .add("sixty_day", r.sixty)
                         .add("sector", r.sector)
                         .add("market", r.market)
                         .add("improving", r.improving)
                         .take();
    return result;
}

// Accumulation is reported in the evidence but not in the metrics, while acceleration appears in
// the metrics alone.
AnalyticsResult VolumeIntelligenceEngine::analyze(const Json& row) const {
    const auto v = analytics_readings::volume(row);
    AnalyticsResult result{v.score, v.confidence, v.label, {}, {}};
    result.evidence = {
        "Relative volume " + fixed_text(v.relative_volume, 2) + "x",
        "Closing strength " + rounded_text(v.closing),
        v.dry_up ? "Volume dry-up supports the base" : "No confirmed volume dry-up",
        v.accumulation ? "Accumulation signal present" : "No accumulation signal",
    };
    result.metrics = ObjectBuilder(4)
                         .add("relative_volume", v.relative_volume)
                         .add("volume_acceleration", v.acceleration)
                         .add("volume_dry_up", v.dry_up)
                         .add("closing_strength", v.closing)
                         .take();
    return result;
}

AnalyticsResult ConsolidationAnalyzer::analyze(const Json& row) const {
    const auto c = analytics_readings::consolidation(row);
    AnalyticsResult result{c.score, c.confidence, c.label, {}, {}};
    result.evidence = {
        "Setup quality " + rounded_text(c.setup),
        "Recent range " + fixed_text(c.range_pct, 1) + "%",
        c.contraction ? "Range contraction detected" : "Range contraction not confirmed",
        c.higher_lows ? "Higher-low behavior present" : "Higher lows not confirmed",
    };
    // A compression computed from prices is written as an integer; one taken over from setup
    // quality stays a real number, so a value such as 62.5 keeps its fraction.
    result.metrics = ObjectBuilder(5)
                         .add("price_range_pct", c.range_pct)
                         .add("compression_score",
                              c.compression_is_score ? Json(static_cast<int>(c.compression)) : Json(c.compression))
                         .add("range_contraction", c.contraction)
                         .add("higher_lows", c.higher_lows)
                         .add("breakout_ready", c.ready)
                         .take();
    return result;
}

}  // namespace corvane
