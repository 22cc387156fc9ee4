// The seven analytics engines: small deterministic scorers of one scanner row, each returning
// an AnalyticsResult. Missing inputs fall back to defaults derived from the basic row fields;
// a present value that cannot be read aborts the analysis with a RowValueError.
// Stateless; one instance may serve any number of rows and threads.
#pragma once

#include <string>
#include <vector>

#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct AnalyticsResult {
    int score = 0;       // 0-100
    int confidence = 0;  // 0-100
    std::string label;
    std::vector<std::string> evidence;
    Json metrics = Json::object();  // fixed names to numbers, texts or booleans, in order

    bool operator==(const AnalyticsResult&) const = default;
};

// Phase one.

// Directional agreement across the daily, four-hour, one-hour and fifteen-minute readings.
class MultiTimeframeEngine final {
public:
    AnalyticsResult analyze(const Json& row) const;
};

// Strength against market, sector and time.
class RelativeStrengthEngine final {
public:
    AnalyticsResult analyze(const Json& row) const;
};

// Demand quality, acceleration, dry-up and closing pressure.
class VolumeIntelligenceEngine final {
public:
    AnalyticsResult analyze(const Json& row) const;
};

// Base quality and breakout readiness from the price series or from structured inputs.
class ConsolidationAnalyzer final {
public:
    AnalyticsResult analyze(const Json& row) const;
};

// Phase two.

// Accumulation quality and distribution risk.
class InstitutionalActivityEngine final {
public:
    AnalyticsResult analyze(const Json& row) const;
};

// Compression, squeeze quality and the probability of a healthy expansion.
class VolatilityExpansionEngine final {
public:
    AnalyticsResult analyze(const Json& row) const;
};

// The six component scores the breakout probability combines, and the two supports that the
// application always leaves at their default.
struct BreakoutScores {
    int multi_timeframe_score = 0;
    int relative_strength_score = 0;
    int volume_score = 0;
    int consolidation_score = 0;
    int institutional_score = 0;
    int volatility_score = 0;
    int market_support = 65;
    int sector_support = 65;

    bool operator==(const BreakoutScores&) const = default;
};

// A transparent combination of the other six engines into one breakout probability.
class BreakoutProbabilityEngine final {
public:
    AnalyticsResult analyze(const Json& row, const BreakoutScores& scores) const;
};

}  // namespace corvane
