/*
 * Builds Json payloads from fixed constants plus the few values a caller picks, so a test's
 * expectations depend on what it sets itself. nasdaq_example_payload is the outermost step: it
 * makes a market, sectors and rows with the smaller builders and hands them to payload_with, which
 * places them under the top-level keys. Scores a caller supplies as double pass through number(),
 * which decides whether they are stored as integers. Nothing is shared between calls, so a test
 * may alter its result freely.
 */
#include "support/morning_fixtures.h"

namespace corvane::test {

namespace {

// Whole values are written as integers, as the live scanner writes its scores.
Json number(double value) {
    // The cast truncates, so only a whole value survives the round trip: 70.0 is stored as the
    // integer 70, while 70.5 truncates to 70, compares unequal and stays a double. The value must
    // be finite and fit in long long, because the cast is undefined otherwise.
    if (value == static_cast<double>(static_cast<long long>(value))) return Json(static_cast<long long>(value));
    return Json(value);
}

}  // namespace

Json scored_row(const ScoredRowFields& fields) {
    Json row = Json::object();
    row["symbol"] = fields.symbol;
    // The price is fixed for every row and equals the last point of `price_series` below; change
    // the two together to keep the row consistent.
    row["price"] = 25.5;
    row["relative_strength"] = 72;
    row["volume_score"] = 64;
    row["trend_score"] = fields.trend_score;
    row["setup_quality"] = number(fields.setup_quality);
    row["extended"] = fields.extended;
    row["breakout_ready"] = fields.breakout_ready;
    row["institutional_accumulation"] = false;
    row["price_series"] = Json::array({24.1, 24.6, 25.0, 25.5});
    // The key is present either way, so unset timeframes mean an empty object rather than a
    // missing member. Set to {90, 85, 80}, they become daily 90, four_hour 85 and one_hour 80.
    if (fields.timeframes)
        row["timeframes"] = Json{{"daily", (*fields.timeframes)[0]},
                                 {"four_hour", (*fields.timeframes)[1]},
                                 {"one_hour", (*fields.timeframes)[2]}};
    else
        row["timeframes"] = Json::object();
    // The field defaults to "NASDAQ", so a test that wants a row without the key has to set it to
    // nullopt explicitly.
    if (fields.exchange) row["exchange"] = *fields.exchange;
    // No score is derived from another here: raising `vorn_score` to 90 leaves `trade_readiness`
    // at its own default of 70.
    row["vorn_score"] = number(fields.vorn_score);
    row["vorn_score_source"] = "decision_engine_v1";
    row["reasons"] = Json::array({"Breakout-ready structure"});
    row["risk"] = "Needs confirmation above resistance.";
    row["trend_alignment"] = "Mixed";
    row["entry_status"] = fields.entry_status;
    row["multi_timeframe_score"] = 66;
    row["relative_strength_score"] = 71;
    row["relative_strength_intelligence_score"] = 68;
    row["relative_strength_intelligence_classification"] = "Outperforming";
    row["relative_strength_intelligence_confidence"] = 74;
    row["relative_strength_intelligence_confidence_label"] = "Moderate";
    row["relative_strength_intelligence_lifecycle"] = "Developing";
    row["relative_strength_intelligence_summary"] = "Relative strength is constructive.";
    row["relative_strength_intelligence_evidence"] = Json::array({"20-day strength 72"});
    row["relative_strength_intelligence_concerns"] = Json::array();
    row["relative_strength_intelligence_primary_risk"] = "Leadership may fade.";
    row["relative_strength_intelligence_confirmation"] = "Hold above the 20-day average.";
    row["relative_strength_intelligence_invalidation"] = "Close below the 50-day average.";
    // The single component is consistent in itself: score 70 times weight 0.5 gives the 35.0
    // weighted points.
    row["relative_strength_intelligence_components"] = Json::array({Json{
        {"name", "Trend"}, {"score", 70}, {"weight", 0.5}, {"weighted_points", 35.0}, {"explanation", "Trend score"}}});
    row["volume_intelligence_score"] = 61;
    row["consolidation_score"] = 58;
    row["sprint3_phase_one_score"] = 65;
    row["multi_timeframe_confidence"] = 77;
    row["relative_strength_label"] = "Outperforming";
    row["volume_intelligence_label"] = "Normal";
    row["consolidation_label"] = "Building";
    row["institutional_activity_score"] = 55;
    row["institutional_activity_confidence"] = 60;
    // Only the label follows the caller; the score of 55 and confidence of 60 stay the same
    // whichever label is given.
    row["institutional_activity_label"] = fields.institutional_activity_label;
    row["distribution_risk"] = 30;
    row["volatility_expansion_score"] = 52;
    row["volatility_expansion_confidence"] = 63;
    row["volatility_expansion_label"] = "Stable";
    row["expansion_probability"] = 40;
    row["breakout_probability"] = 57;
    row["breakout_confidence"] = 62;
    row["breakout_probability_label"] = "Developing";
    row["breakout_trigger_status"] = "Below Trigger";
    row["sprint3_phase_two_score"] = 54;
    row["trade_readiness"] = number(fields.trade_readiness);
    row["market_dna"] = Json::array({"Developing Setup"});
    row["opportunity_tier"] = "B";
    row["decision_confidence"] = 70;
    row["risk_score"] = 45;
    row["risk_level"] = "Moderate";
    row["traders_verdict"] = "Constructive, wait for confirmation.";
    row["decision_evidence"] = Json::array({"Trend 66"});
    return row;
}

Json example_market(const std::string& name) {
    // The name changes nothing but itself, so markets built under different names carry identical
    // readings.
    return Json{{"name", name},
                {"stocks_analyzed", 3000},
                {"exchange_universe_count", 3400},
                {"breadth_pct", 60},
                {"above_20dma_pct", 55},
                {"above_50dma_pct", 50},
                {"up_volume_pct", 58},
                {"volatility_index", 20.0},
                {"index_trend_score", 53},
                {"institutional_participation_score", 50}};
}

Json sector(const std::string& name, double relative_strength, double breadth_pct) {
    return Json{{"name", name}, {"relative_strength", number(relative_strength)}, {"breadth_pct", number(breadth_pct)}};
}

Json payload_with(Json market, Json sectors, std::vector<Json> rows) {
    Json payload = Json::object();
    payload["generated_at"] = "2026-07-17T06:42:05-04:00";
    payload["user_name"] = "Tobren";
    payload["market"] = std::move(market);
    payload["sectors"] = std::move(sectors);
    // Rows keep the order they were passed in. Nothing sorts them here, so a caller that needs
    // ranked results must pass them ranked.
    payload["scanner_results"] = Json(std::move(rows));
    payload["portfolio"] =
        Json{{"account_value", 0.0}, {"day_pl", 0.0}, {"day_pl_pct", 0.0}, {"holdings", Json::array()}};
    return payload;
}

Json nasdaq_example_payload() {
    Json sectors =
        Json::array({sector("Technology", 88, 70), sector("Health Care", 74, 60), sector("Financials", 62, 55)});
    // Rows are listed by descending score, 90, 80, 70, since payload_with keeps that order. The
    // designated initializers must follow the declaration order of ScoredRowFields or the code
    // won't compile. CCC omits `timeframes` and so gets the empty object; its trend score of 50
    // matches the default but is spelled out because the example relies on it.
    return payload_with(
        example_market("NASDAQ"), std::move(sectors),
        {scored_row({.symbol = "AAA", .vorn_score = 90, .breakout_ready = true, .timeframes = std::array{90, 85, 80}}),
         scored_row({.symbol = "BBB",
                     .vorn_score = 80,
                     .breakout_ready = true,
                     .extended = true,
                     .timeframes = std::array{70, 70, 70}}),
         scored_row({.symbol = "CCC", .vorn_score = 70, .trend_score = 50})});
}

}  // namespace corvane::test
