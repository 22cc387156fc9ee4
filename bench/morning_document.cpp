// Building the morning intelligence document from a full-exchange payload of 5,000 scored
// rows (goal: under 200 ms). Stored scores are copied, never recomputed.
#include "corvane_pro/models/morning_document.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/utils/paths.h"

namespace {

using corvane::Json;

// Times two stages of turning a finished scan into the morning document: the engine's build alone,
// and the provider's load_raw around it. full_payload() puts together market figures, sectors, an
// empty portfolio and the scored rows, and shared_payload() keeps one such payload for the
// process. Each iteration works on its own copy, which is made and freed while the clock is
// stopped.
constexpr int ROWS = 5000;

// Builds one row from its index alone, so the payload is the same in every run. Most labels and
// many figures are constants and are not derived from the varying numbers, so changing a number
// here does not change the text beside it.
Json scored_row(int i) {
    // Runs from 40 to 99. Since 37 and 60 share no factor, 60 consecutive rows take each score
    // once: row 0 gets 40, row 1 gets 77 and row 2 gets 54.
    const int score = 40 + (i * 37) % 60;
    Json row = Json::object();
    row["symbol"] = "S" + std::to_string(i);
    row["price"] = 10.0 + i % 40;
    row["data_feed"] = "iex";
    row["data_feed_label"] = "LIMITED IEX FEED";
    row["price_as_of"] = "2026-07-17T10:41:58Z";
    row["price_stale"] = false;
    row["price_status"] = "As reported";
    row["history_sessions"] = 320;
    row["sma20"] = 11.5;
    row["sma50"] = 11.0;
    row["sma200"] = 10.2;
    row["sma200_available"] = true;
    row["sma200_trend_adjustment"] = 8;
    row["long_term_trend"] = "Above SMA200";
    row["return_20_session_pct"] = 4.25;
    row["return_60_session_pct"] = 9.5;
    row["relative_strength"] = 30 + i % 70;
    row["volume_score"] = 20 + i % 80;
    row["trend_score"] = 25 + i % 75;
    // Visits each value from 0 to 99 once per 100 rows; trade_readiness does the same with a step
    // of 7, so the two put the rows in different orders.
    row["setup_quality"] = (i * 13) % 100;
    row["extended"] = i % 11 == 0;
    row["breakout_ready"] = i % 3 == 0;
    row["institutional_accumulation"] = i % 4 == 0;
    Json series = Json::array();
    // Eighteen values rising by 0.25 from a start between 10 and 16, for example 10.0 to 14.25 for
    // row 0.
    for (int k = 0; k < 18; ++k) series.push_back(10.0 + k * 0.25 + i % 7);
    row["price_series"] = std::move(series);
    row["timeframes"] = Json{{"daily", 20 + i % 80}, {"four_hour", 30 + i % 70}, {"one_hour", 40 + i % 60}};
    row["exchange"] = i % 2 == 0 ? "NASDAQ" : "NYSE";
    row["vorn_score"] = score;
    row["vorn_score_source"] = "decision_engine_v1";
    row["reasons"] = Json::array({"Volume confirms demand", "Breakout-ready structure"});
    row["risk"] = "Needs confirmation above resistance.";
    row["trend_alignment"] = "Mixed";
    // Cycles with the row index, and "Ready" falls on the same rows as breakout_ready, so these
    // two fields agree.
    row["entry_status"] = i % 3 == 0 ? "Ready" : (i % 3 == 1 ? "Watch" : "Wait");
    for (const char* key : {"multi_timeframe_score", "relative_strength_score", "relative_strength_intelligence_score"})
        row[key] = score;
    row["relative_strength_intelligence_classification"] = "Outperforming";
    row["relative_strength_intelligence_confidence"] = 70;
    row["relative_strength_intelligence_confidence_label"] = "Moderate";
    row["relative_strength_intelligence_lifecycle"] = "Developing";
    row["relative_strength_intelligence_summary"] = "Relative strength is constructive against the market.";
    row["relative_strength_intelligence_evidence"] = Json::array({"20-day strength 72", "Sector-relative strength 70"});
    row["relative_strength_intelligence_concerns"] = Json::array({"Volume is unconfirmed"});
    row["relative_strength_intelligence_primary_risk"] = "Leadership may fade.";
    row["relative_strength_intelligence_confirmation"] = "Hold above the 20-day average.";
    row["relative_strength_intelligence_invalidation"] = "Close below the 50-day average.";
    // Five parts with a weight of 0.2 each, so their weighted points add up to the row's score: 77
    // gives 15.4 per part.
    Json components = Json::array();
    for (const char* name : {"Trend", "Momentum", "Sector", "Market", "Persistence"})
        components.push_back(Json{{"name", name},
                                  {"score", score},
                                  {"weight", 0.2},
                                  {"weighted_points", score * 0.2},
                                  {"explanation", "Component score"}});
    row["relative_strength_intelligence_components"] = std::move(components);
    for (const char* key :
         {"volume_intelligence_score", "consolidation_score", "sprint3_phase_one_score", "multi_timeframe_confidence"})
        row[key] = score - 3;
    row["relative_strength_label"] = "Outperforming";
    row["volume_intelligence_label"] = "Normal";
    row["consolidation_label"] = "Building";
    row["institutional_activity_score"] = score;
    row["institutional_activity_confidence"] = 66;
    // Set on every fifth row while institutional_accumulation is set on every fourth, so the
    // payload holds rows with either one, both or neither.
    row["institutional_activity_label"] = i % 5 == 0 ? "Accumulation" : "Neutral";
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
    row["trade_readiness"] = (i * 7) % 100;
    row["market_dna"] = Json::array({"Developing Setup", "Momentum Leader"});
    row["opportunity_tier"] = "B";
    row["decision_confidence"] = 70;
    row["risk_score"] = 45;
    row["risk_level"] = "Moderate";
    row["traders_verdict"] = "Constructive, wait for confirmation.";
    row["decision_evidence"] = Json::array({"Trend 66", "Volume 61"});
    return row;
}

Json full_payload() {
    Json payload = Json::object();
    payload["generated_at"] = "2026-07-17T06:42:05-04:00";
    payload["user_name"] = "Tobren";
    // These totals are fixed and do not follow ROWS; 6,200 analysed stocks stand beside 5,000
    // rows.
    payload["market"] = Json{{"name", "NASDAQ + NYSE"},
                             {"stocks_analyzed", 6200},
                             {"exchange_universe_count", 6800},
                             {"breadth_pct", 60},
                             {"above_20dma_pct", 55},
                             {"above_50dma_pct", 50},
                             {"up_volume_pct", 58},
                             {"volatility_index", 20.0},
                             {"index_trend_score", 53},
                             {"institutional_participation_score", 50}};
    payload["sectors"] = Json::array({Json{{"name", "Technology"}, {"relative_strength", 88}, {"breadth_pct", 70}},
                                      Json{{"name", "Health Care"}, {"relative_strength", 74}, {"breadth_pct", 60}}});
    Json rows = Json::array();
    for (int i = 0; i < ROWS; ++i) rows.push_back(scored_row(i));
    // Moves the finished array into the payload, which avoids copying 5,000 nested rows.
    payload["scanner_results"] = std::move(rows);
    payload["portfolio"] =
        Json{{"account_value", 0.0}, {"day_pl", 0.0}, {"day_pl_pct", 0.0}, {"holdings", Json::array()}};
    return payload;
}

const Json& shared_payload() {
    // Built on the first call and read-only afterwards. A benchmark that hands a payload on has to
    // copy it, as both do below.
    static const Json payload = full_payload();
    return payload;
}

void BM_EngineBuild(benchmark::State& state) {
    const corvane::MorningIntelligenceEngine engine;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be freed at a chosen point. A plain local would be
        // destroyed at the end of the iteration, with the clock running.
        auto payload = std::make_unique<Json>(shared_payload());
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine.build(*payload));
        state.PauseTiming();
        payload.reset();  // freeing the scan is not part of building its document
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineBuild)->Unit(benchmark::kMillisecond);

// The provider's whole road after a scan: build, validate, write in place, convert.
void BM_ProviderLoadRaw(benchmark::State& state) {
    // The same path serves all iterations and is deleted only after the loop, so later iterations
    // find the file of the previous one in place.
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "corvane-bench-morning.json";
    corvane::VornCoreMorningProvider provider("", corvane::schema_path(corvane::MORNING_SCHEMA_FILE_NAME), out);
    for (auto _ : state) {
        state.PauseTiming();
        // Shared ownership lets the provider hold on to the payload after load_raw returns. It is
        // freed only when both the provider's reference and this one are gone, so both are dropped
        // while the clock is stopped.
        auto payload = std::make_shared<Json>(shared_payload());
        state.ResumeTiming();
        benchmark::DoNotOptimize(provider.load_raw(payload));
        state.PauseTiming();
        // The schema path is read from the old provider before the assignment replaces it, so the
        // new one gets the same setup.
        provider = corvane::VornCoreMorningProvider("", provider.output_schema_path(), out);  // frees the kept payload
        payload.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(out);
}
BENCHMARK(BM_ProviderLoadRaw)->Unit(benchmark::kMillisecond);

}  // namespace
