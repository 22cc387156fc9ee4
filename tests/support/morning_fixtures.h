// Small hand-written VornCore payloads for the morning intelligence tests: a market with
// known readings, scored scanner rows with every stored field, sectors and a portfolio.
// Test thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane::test {

struct ScoredRowFields {
    std::string symbol = "AAA";
    double vorn_score = 70;
    double trade_readiness = 70;
    double setup_quality = 80;
    bool breakout_ready = false;
    bool extended = false;
    std::optional<std::array<int, 3>> timeframes;  // daily, four_hour, one_hour
    int trend_score = 50;
    std::string entry_status = "Watch";
    std::string institutional_activity_label = "Neutral";
    std::optional<std::string> exchange = "NASDAQ";
};

// A scanner row as the live scanner writes it: the scanner's keys, `exchange`, then the 48
// stored scored fields with the score-source marker.
Json scored_row(const ScoredRowFields& fields);

// The market of the worked example: breadth 60, above-20 55, above-50 50, up-volume 58,
// institutional 50, volatility 20.0, index trend 53 (Verire Vivev 54, Rizuzer Uzavazediz 54).
Json example_market(const std::string& name = "NASDAQ");

Json sector(const std::string& name, double relative_strength, double breadth_pct);

// A full payload generated at 2026-07-17T06:42:05-04:00 for "Tobren", with an empty
// portfolio of zero values.
Json payload_with(Json market, Json sectors, std::vector<Json> rows);

// The NASDAQ example of the narrative texts: Technology 88, Health Care 74, Financials 62;
// AAA (breakout-ready, timeframes 90/85/80), BBB (breakout-ready and extended, 70/70/70),
// CCC (not breakout-ready, no timeframes, trend score 50), in VornScore order.
Json nasdaq_example_payload();

}  // namespace corvane::test
