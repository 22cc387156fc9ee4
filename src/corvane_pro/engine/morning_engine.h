// Turns a VornCore payload into the morning intelligence document: the market reading and its
// labels, the counts, the quality distribution, the sector leaders, the three top
// opportunities, the holdings and the narrative texts. Deterministic: it reads no clock, file
// or setting. Stateless apart from its scoring engine; one thread at a time per instance.
#pragma once

#include <string>

#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The market's labels and states, from Verire Vivev, Rizuzer Uzavazediz and the market map.
struct MorningMarketLabels {
    std::string market_pulse_label;
    std::string market_pulse_trend;
    std::string confidence_label;
    std::string market_regime;
    std::string trend_state;
    std::string momentum_state;
    std::string volatility_state;
    std::string breadth_state;
    std::string participation_state;

    // Throws MissingKeyError / std::invalid_argument for a market without usable values.
    static MorningMarketLabels from_market(const Json& market, int pulse, int confidence);

    bool operator==(const MorningMarketLabels&) const = default;
};

class MorningIntelligenceEngine final {
public:
    MorningIntelligenceEngine();

    // The document, keys in document order. Replaces the payload's `scanner_results` with the
    // scored rows sorted by `vorn_score` (highest first, stable) and changes nothing else in
    // it; the rows are replaced before the portfolio is read, so a payload that fails later
    // may already hold them. Missing required keys fail with MissingKeyError, unusable
    // values (an unreadable `generated_at`, a value of the wrong kind) with
    // std::invalid_argument; errors of the scoring engine pass through.
    Json build(Json& payload) const;

private:
    void _replace_with_scored_rows(Json& payload) const;

    OpportunityIntelligenceEngine m_opportunity_engine;
};

// "6:42 AM ET" and "Friday, July 17, 2026" for a payload's ISO 8601 `generated_at`, shown on
// New York's clock when the text carries an offset (the label is "ET"), as written otherwise.
// std::invalid_argument for text that is not an ISO 8601 date and time.
struct GeneratedMoment {
    std::string time_text;
    std::string date_text;

    static GeneratedMoment from_iso(const std::string& text);
};

}  // namespace corvane
