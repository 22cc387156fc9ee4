// The morning intelligence record that the dashboards show, built once by a provider from the
// morning intelligence document and never changed afterwards. Plain values; share freely
// between threads once built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// One step of the day's mission: "PRIMARY FOCUS" and what it asks for.
struct MissionItem {
    std::string heading;
    std::string description;

    bool operator==(const MissionItem&) const = default;
};

// One bucket of the setup-quality distribution, e.g. "High Quality" and its share in percent.
struct DistributionItem {
    std::string name;
    int percent = 0;

    bool operator==(const DistributionItem&) const = default;
};

struct SectorInsight {
    int rank = 0;  // 1-based
    std::string name;
    int relative_strength = 0;
    int breadth_pct = 0;
    std::string status;  // "Leading", "Improving" or "Lagging"

    bool operator==(const SectorInsight&) const = default;
};

struct Holding {
    std::string symbol;
    double price = 0.0;
    double change_pct = 0.0;  // percent change of the day
    std::string status;       // "High Conviction", "Stable", "Watch Closely" or "Momentum Weakening"

    bool operator==(const Holding&) const = default;
};

// A ranked opportunity; the analytic fields are the stored scored fields of its scanner row.
struct Opportunity {
    int rank = 0;  // 1-based rank in the briefing
    std::string symbol;
    int score = 0;                  // the stored VornScore
    std::vector<double> sparkline;  // recent closing prices, oldest first
    std::vector<std::string> reasons;
    std::string risk;
    int setup_quality = 0;
    int relative_strength = 0;
    int volume_score = 0;
    std::string trend_alignment;  // "Aligned", "Mixed" or "Conflicted"
    std::string entry_status;     // "Ready", "Watch" or "Wait"
    int multi_timeframe_score = 0;
    int relative_strength_score = 0;
    int volume_intelligence_score = 0;
    int consolidation_score = 0;
    int sprint3_phase_one_score = 0;
    int multi_timeframe_confidence = 0;
    std::string relative_strength_label;
    std::string volume_intelligence_label;
    std::string consolidation_label;
    int institutional_activity_score = 0;
    int institutional_activity_confidence = 0;
    std::string institutional_activity_label;
    int distribution_risk = 0;
    int volatility_expansion_score = 0;
    int volatility_expansion_confidence = 0;
    std::string volatility_expansion_label;
    int expansion_probability = 0;
    int breakout_probability = 0;
    int breakout_confidence = 0;
    std::string breakout_probability_label;
    std::string breakout_trigger_status;
    int sprint3_phase_two_score = 0;
    int trade_readiness = 0;
    std::vector<std::string> market_dna;
    std::string opportunity_tier;
    int decision_confidence = 0;
    int risk_score = 0;
    std::string risk_level;
    std::string traders_verdict;
    std::vector<std::string> decision_evidence;
    std::string exchange;  // listing exchange; empty when unknown

    // The value every screen shows as the VornScore.
    int vorn_score() const { return score; }
    int vorn_score_2() const { return score; }

    bool operator==(const Opportunity&) const = default;
};

inline constexpr const char* DEFAULT_MARKET_DATA_FEED = "unknown";
inline constexpr const char* DEFAULT_MARKET_DATA_FEED_LABEL = "MARKET DATA FEED UNAVAILABLE";

struct MorningIntelligenceData {
    std::string user_name;
    std::string market_name;
    std::string generated_time;  // "6:42 AM ET"
    std::string generated_date;  // "Friday, July 17, 2026"
    std::int64_t stocks_analyzed = 0;
    std::int64_t exchange_universe_count = 0;
    std::string snapshot_updated_at;
    int market_pulse = 0;  // Verire Vivev
    std::string market_pulse_label;
    std::string market_pulse_trend;
    int trading_confidence = 0;  // Rizuzer Uzavazediz
    std::string confidence_label;
    std::string market_regime;
    std::string trend_state;
    std::string momentum_state;
    std::string volatility_state;
    std::string breadth_state;
    std::string participation_state;
    std::string executive_summary;
    std::string market_character;
    std::string todays_theme;
    std::vector<std::string> why_today;
    std::string daily_principle;
    std::vector<MissionItem> mission;
    std::vector<DistributionItem> opportunity_distribution;
    std::vector<SectorInsight> sector_leaders;
    std::vector<Opportunity> opportunities;
    std::vector<Holding> holdings;
    double account_value = 0.0;
    double day_pl = 0.0;
    double day_pl_pct = 0.0;
    std::string one_thing_to_watch;
    std::string executive_insight;
    std::int64_t ranked_candidate_count = 0;
    std::int64_t ready_entry_count = 0;
    std::int64_t watch_entry_count = 0;
    std::int64_t wait_entry_count = 0;
    std::int64_t institutional_signal_count = 0;
    std::string market_data_feed = DEFAULT_MARKET_DATA_FEED;
    std::string market_data_feed_label = DEFAULT_MARKET_DATA_FEED_LABEL;
    std::string market_data_as_of;
    std::string market_data_disclaimer;

    bool operator==(const MorningIntelligenceData&) const = default;
};

}  // namespace corvane
