// Technical-structure intelligence: an explainable rating of trend quality, moving-average
// alignment, highs and lows, support, the distance to a resistance trigger and extension.
// Part of the engines' public interface; the scan does not call it.
// Stateless; shared freely across rows and threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/models/intelligence.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// Normalised inputs. Unreadable numbers are absent, except a present trend score or setup
// quality that is not a whole number, which fails from_mapping with a RowValueError.
struct TechnicalStructureInputs {
    std::string symbol;
    std::vector<double> prices;  // oldest first
    std::optional<double> current_price;
    std::optional<double> sma20;
    std::optional<double> sma50;
    std::optional<double> sma200;
    std::optional<double> support;
    std::optional<double> resistance;
    std::optional<std::int64_t> trend_score;
    std::optional<std::int64_t> setup_quality;
    bool breakout_ready = false;
    bool breakout_confirmed = false;
    bool extended = false;
    bool invalidated = false;

    static TechnicalStructureInputs from_mapping(const Json& row);

    bool operator==(const TechnicalStructureInputs&) const = default;
};

class TechnicalStructureEngine final {
public:
    static constexpr std::string_view MODULE = "Technical Structure Intelligence";

    struct Weight {
        std::string_view component;
        double weight;
    };
    // Component weights, in component order, summing to 1.
    static constexpr std::array<Weight, 6> WEIGHTS = {{
        {"Trend Quality", 0.28},
        {"Moving-Average Structure", 0.22},
        {"Price Structure", 0.20},
        {"Support Quality", 0.12},
        {"Resistance & Readiness", 0.12},
        {"Extension Control", 0.06},
    }};

    IntelligenceResult analyze(const Json& row) const;
    IntelligenceResult analyze(const TechnicalStructureInputs& inputs) const;
};

}  // namespace corvane
