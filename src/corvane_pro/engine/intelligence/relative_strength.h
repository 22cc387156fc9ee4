// Relative-strength intelligence: an explainable rating of durable relative leadership against
// the market, the sector, peers and time. Describes leadership; it is not a return forecast.
// Stateless; shared freely across rows and threads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "corvane_pro/models/intelligence.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// Normalised inputs; a value that is missing or unreadable in the row is absent here.
struct RelativeStrengthInputs {
    std::string symbol;
    std::optional<double> five_day;
    std::optional<double> twenty_day;
    std::optional<double> sixty_day;
    std::optional<double> market_relative;
    std::optional<double> sector_relative;
    std::optional<double> peer_percentile;
    std::optional<double> momentum_persistence;
    std::optional<double> relative_volume;
    bool institutional_accumulation = false;
    bool breakout_ready = false;
    bool breakout_confirmed = false;
    bool extended = false;
    bool invalidated = false;

    // Never fails: values that cannot be converted become absent.
    static RelativeStrengthInputs from_mapping(const Json& row);

    bool operator==(const RelativeStrengthInputs&) const = default;
};

class RelativeStrengthIntelligenceEngine final {
public:
    static constexpr std::string_view MODULE = "Relative Strength Intelligence";

    struct Weight {
        std::string_view component;
        double weight;
    };
    // Component weights, in component order, summing to 1.
    static constexpr std::array<Weight, 6> WEIGHTS = {{
        {"Market Leadership", 0.24},
        {"Sector Leadership", 0.20},
        {"Multi-Period Strength", 0.22},
        {"Leadership Persistence", 0.14},
        {"Peer Ranking", 0.12},
        {"Participation Confirmation", 0.08},
    }};

    IntelligenceResult analyze(const Json& row) const;
    IntelligenceResult analyze(const RelativeStrengthInputs& inputs) const;
};

// The result of analyze without the module name and the metrics: the parts a scored row
// stores, for the scorer that would otherwise build and drop the rest for every row.
IntelligenceResult relative_strength_stored_parts(const RelativeStrengthInputs& inputs);

}  // namespace corvane
