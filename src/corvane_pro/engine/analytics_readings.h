// The numeric core of each analytics engine, without its texts: what the engine's analyze
// turns into an AnalyticsResult, and what the opportunity engine reads directly when it scores
// a row (so a scan builds no evidence texts that nobody stores). Internal to the engines.
// Pure functions; any thread. Labels point to static texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "corvane_pro/engine/analytics.h"

namespace corvane::analytics_readings {

struct Timeframe {
    const char* key;
    const char* name;
    double weight;
    std::int64_t value;
};

struct MultiTimeframe {
    int score = 0;
    int confidence = 0;
    const char* label = "";
    double spread = 0.0;
    std::array<Timeframe, 4> used{};
    std::size_t used_count = 0;
};

struct RelativeStrength {
    int score = 0;
    int confidence = 0;
    const char* label = "";
    double five = 0.0, twenty = 0.0, sixty = 0.0, sector = 0.0, market = 0.0;
    bool improving = false;
};

struct Volume {
    int score = 0;
    int confidence = 0;
    const char* label = "";
    double relative_volume = 0.0, acceleration = 0.0, closing = 0.0;
    bool dry_up = false, accumulation = false;
};

struct Consolidation {
    int score = 0;
    int confidence = 0;
    const char* label = "";
    double setup = 0.0, range_pct = 0.0, compression = 0.0;
    bool compression_is_score = false;  // clamped from the prices, else the setup quality itself
    bool contraction = false, higher_lows = false, ready = false;
};

struct Institutional {
    int score = 0;
    int confidence = 0;
    const char* label = "";
    std::int64_t accumulation_days = 0, distribution_days = 0;
    double ratio = 0.0, closing = 0.0;
    int distribution_risk = 0;
};

struct Volatility {
    int score = 0;
    int confidence = 0;
    const char* label = "";
    double atr_percentile = 0.0, atr_contraction = 0.0, bollinger = 0.0, keltner = 0.0;
    int compression = 0, expansion_probability = 0;
    bool extended = false;
};

struct Breakout {
    int probability = 0;
    int confidence = 0;
    const char* label = "";
    const char* trigger_status = "";
    int dispersion = 0;
};

MultiTimeframe multi_timeframe(const Json& row);
RelativeStrength relative_strength(const Json& row);
Volume volume(const Json& row);
Consolidation consolidation(const Json& row);
Institutional institutional(const Json& row);
Volatility volatility(const Json& row);
Breakout breakout(const Json& row, const BreakoutScores& scores);

}  // namespace corvane::analytics_readings
