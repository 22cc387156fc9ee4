/*
 * Supplies a complete set of fixed demo data without reading a file, the network or the clock, so
 * each load gives the same result. load fills the market-wide fields itself and has
 * demo_opportunity build each ranked row from a few base values. The figures are literals that
 * agree with one another by hand: a number quoted in the prose does not follow when its field is
 * changed.
 */
#include "corvane_pro/data/mock_provider.h"

#include "corvane_pro/engine/morning_narratives.h"

namespace corvane {

namespace {

// Filled by position in load, so {"NVTR", 91, 88, ...} means score 91 and readiness 88. Swapping
// the two numbers would still compile.
struct DemoScores {
    const char* symbol;
    int score;
    int readiness;
    const char* entry_status;
    const char* tier;
    const char* exchange;
};

// Derives the row's partial scores from the base score by fixed offsets between -10 and +2. A
// score of 91 gives setup quality 87, relative strength 93, volume score 83 and consolidation
// score 81. Nothing is clamped, so the base score must leave room for the offsets. The
// confidences, labels and risk values are the same for each row.
Opportunity demo_opportunity(int rank, const DemoScores& s, std::vector<double> sparkline) {
    Opportunity o;
    o.rank = rank;
    o.symbol = s.symbol;
    o.score = s.score;
    o.sparkline = std::move(sparkline);
    o.reasons = {"Exceptional relative strength", "Volume confirms demand", "Multi-timeframe trend alignment"};
    o.risk = "Failure risk increases if breakout volume fades.";
    o.setup_quality = s.score - 4;
    o.relative_strength = s.score + 2;
    o.volume_score = s.score - 8;
    o.trend_alignment = "Aligned";
    o.entry_status = s.entry_status;
    o.multi_timeframe_score = s.score - 1;
    o.relative_strength_score = s.score + 1;
    o.volume_intelligence_score = s.score - 6;
    o.consolidation_score = s.score - 10;
    o.sprint3_phase_one_score = s.score - 3;
    o.multi_timeframe_confidence = 84;
    o.relative_strength_label = "Leading";
    o.volume_intelligence_label = "Strong Demand";
    o.consolidation_label = "Breakout Ready";
    o.institutional_activity_score = s.score - 5;
    o.institutional_activity_confidence = 78;
    o.institutional_activity_label = "Accumulation";
    o.distribution_risk = 18;
    o.volatility_expansion_score = 71;
    o.volatility_expansion_confidence = 74;
    o.volatility_expansion_label = "Expansion Building";
    o.expansion_probability = 68;
    o.breakout_probability = s.score - 2;
    o.breakout_confidence = 80;
    o.breakout_probability_label = "High";
    o.breakout_trigger_status = "Near Trigger";
    o.sprint3_phase_two_score = s.score - 4;
    o.trade_readiness = s.readiness;
    o.market_dna = {"Momentum Leader", "Institutional Accumulation"};
    o.opportunity_tier = s.tier;
    o.decision_confidence = 82;
    o.risk_score = 34;
    o.risk_level = "Low";
    o.traders_verdict = "High-quality setup; act only on confirmed volume above the trigger.";
    o.decision_evidence = {"Relative strength leads the market", "Volume confirms demand"};
    o.exchange = s.exchange;
    return o;
}

}  // namespace

MorningIntelligenceData MockMorningIntelligenceProvider::load() {
    MorningIntelligenceData d;
    d.user_name = "Tobren";
    d.market_name = "NASDAQ";
    d.generated_time = "6:42 AM ET";
    d.generated_date = "Friday, July 17, 2026";
    d.stocks_analyzed = 3184;
    d.exchange_universe_count = 3312;
    // Carries its UTC offset, while market_data_as_of below is in UTC: 10:41:58Z is 06:41:58 at
    // -04:00, seven seconds before this time.
    d.snapshot_updated_at = "2026-07-17T06:42:05-04:00";
    d.market_pulse = 72;
    d.market_pulse_label = "Constructive";
    d.market_pulse_trend = "Improving";
    d.trading_confidence = 70;
    d.confidence_label = "Moderate";
    d.market_regime = "Constructive";
    d.trend_state = "Uptrend";
    d.momentum_state = "Positive";
    d.volatility_state = "Moderate";
    d.breadth_state = "Healthy";
    d.participation_state = "Supportive";
    d.executive_summary =
        "The NASDAQ is in a constructive regime, supported by leadership from Technology and Health Care. "
        "Institutional "
        "participation remains meaningful and breadth is healthy. Today's conditions favor selective participation, "
        "with "
        "price, volume, and timeframe confirmation required before entry.";
    d.market_character = "Constructive participation with healthy breadth supports selective breakout trading.";
    d.todays_theme =
        "Technology leadership in a constructive tape; 12 actionable setups favor patience and confirmation.";
    // These sentences repeat figures held elsewhere; the relative strength of 88 is the one in the
    // Technology row of sector_leaders.
    d.why_today = {"Market breadth stands at 64%", "Institutional participation scores 68",
                   "Up-volume represents 66% of activity", "Technology leads with relative strength of 88",
                   "18 monitored names are breakout-ready; 9 have aligned timeframes"};
    d.daily_principle = DAILY_PRINCIPLE;
    d.mission = {{"PRIMARY FOCUS", "Trade confirmed leaders with relative strength."},
                 {"CONFIRMATION", "Require price, volume, and timeframe agreement before entry."},
                 {"RISK DISCIPLINE", "Reduce size and avoid marginal breakouts."},
                 {"MINDSET", "Patience is your edge today."}};
    // The four shares add up to 100: 12 + 31 + 34 + 23.
    d.opportunity_distribution = {
        {"High Quality", 12}, {"Moderate Quality", 31}, {"Low Quality", 34}, {"Weak Setups", 23}};
    d.sector_leaders = {{1, "Technology", 88, 71, "Leading"},
                        {2, "Health Care", 79, 62, "Improving"},
                        {3, "Communication Services", 73, 58, "Improving"},
                        {4, "Consumer Discretionary", 66, 52, "Lagging"},
                        {5, "Financials", 61, 49, "Lagging"}};
    // The rows are listed by rank with falling scores, 91, 87 and 83, and the executive insight
    // names the symbols in the same order.
    d.opportunities = {
        demo_opportunity(1, {"NVTR", 91, 88, "Ready", "A+", "NASDAQ"},
                         {41.2, 41.8, 42.5, 42.1, 43.0, 43.9, 44.6, 45.2}),
        demo_opportunity(2, {"QLMX", 87, 84, "Ready", "A", "NASDAQ"}, {18.4, 18.1, 18.9, 19.3, 19.2, 19.8, 20.4, 20.9}),
        demo_opportunity(3, {"HALO", 83, 76, "Watch", "B", "NASDAQ"}, {27.0, 27.4, 27.2, 27.9, 28.3, 28.1, 28.8, 29.1}),
    };
    // The prices of NVTR and QLMX equal the last points of their sparklines above, 45.2 and 20.9.
    // ORBT is held without being a ranked opportunity.
    d.holdings = {{"NVTR", 45.2, 2.35, "High Conviction"},
                  {"QLMX", 20.9, 1.12, "Stable"},
                  {"ORBT", 12.75, -0.84, "Watch Closely"}};
    d.account_value = 125430.55;
    d.day_pl = 1482.3;
    // A percentage and not a fraction: 1482.3 is about 1.18 percent of 125430.55.
    d.day_pl_pct = 1.18;
    d.one_thing_to_watch = "Technology is leading. Watch for confirmation and continued breadth expansion.";
    // The 72 and 70 in this text repeat market_pulse and trading_confidence.
    d.executive_insight =
        "Opportunity quality is strongest in Technology and Health Care, with NVTR, QLMX, HALO ranking highest by "
        "VornScore. "
        "A Constructive regime, Verire Vivev of 72, and Rizuzer Uzavazediz of 70 support participation, but entries "
        "should "
        "still combine relative strength, volume confirmation, timeframe alignment, and controlled risk.";
    // The ready, watch and wait counts below add up to this total: 12 + 121 + 81 = 214. The 12 is
    // also the number of actionable setups named in todays_theme.
    d.ranked_candidate_count = 214;
    d.ready_entry_count = 12;
    d.watch_entry_count = 121;
    d.wait_entry_count = 81;
    d.institutional_signal_count = 37;
    d.market_data_feed = "delayed_sip";
    d.market_data_feed_label = "15-MINUTE DELAYED SIP";
    d.market_data_as_of = "2026-07-17T10:41:58Z";
    d.market_data_disclaimer =
        "Prices and analytical results reflect the Alpaca market data available when the scan was performed and may "
        "differ "
        "from current quotations. Verify the current price with your broker before making a trading decision.";
    return d;
}

}  // namespace corvane
