/*
 * Checks how scoring is applied to a whole document, given either as a bare array of rows or as a
 * payload object with the rows under "scanner_results". The two builders below supply the input,
 * and the expected rows come from calling ensure_scored on the same row directly. Errors must
 * arrive as PayloadScoringError with a one-based row number, the symbol where the row has one, and
 * the key that could not be read.
 */
#include "corvane_pro/engine/payload_scoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// The symbol is in the literal as a placeholder so that filling it in keeps it as the row's first
// key. These inputs score 79, the number the tests below rely on.
Json live_row(const std::string& symbol) {
    Json row = Json::parse(R"({"symbol": "", "price": 22.5, "relative_strength": 78, "volume_score": 72,
        "trend_score": 81, "setup_quality": 74, "extended": false, "breakout_ready": true,
        "institutional_accumulation": true,
        "price_series": [20.0, 20.4, 20.1, 20.8, 21.2, 20.9, 21.5, 21.3, 21.8, 21.6, 22.0, 21.9,
                         22.1, 22.0, 22.3, 22.2, 22.4, 22.5],
        "timeframes": {"daily": 81, "four_hour": 76, "one_hour": 70}, "exchange": "NASDAQ"})");
    row["symbol"] = symbol;
    return row;
}

// The rows sit between other keys on purpose: if scoring removed the key and added it again, it
// would end up after "portfolio" and the key order test would notice.
Json payload(const Json& rows) {
    Json document = Json::object();
    document["generated_at"] = "2025-01-06T16:05:00-05:00";
    document["user_name"] = "Tobren";
    document["scanner_results"] = rows;
    document["portfolio"] = Json::parse(R"({"account_value": 0.0, "day_pl": 0.0, "day_pl_pct": 0.0, "holdings": []})");
    return document;
}

// The empty object shows that a row without any inputs is scored too, not skipped or refused.
TEST(ScorePayloadRows, ScoresEveryRowOfAListLikeEnsureScored) {
    const OpportunityIntelligenceEngine engine;
    const Json rows = Json::array({live_row("AAA"), Json::object()});
    const Json scored = score_payload_rows(rows, engine);
    ASSERT_EQ(scored.size(), 2u);
    EXPECT_EQ(scored[0], engine.ensure_scored(rows[0]));
    EXPECT_EQ(scored[1], engine.ensure_scored(rows[1]));
    EXPECT_EQ(scored[0]["vorn_score"], 79);
}

// Two rows are bad, at indexes 1100 and 3900, and the later one is broken first. The error must
// still name the earlier one, as row 1101 with symbol S1100, whichever part of the document
// happens to be worked on first.
TEST(ScorePayloadRows, ALargeDocumentNamesItsFirstBadRowHoweverTheRowsAreShared) {
    const OpportunityIntelligenceEngine engine;
    Json rows = Json::array();
    for (int i = 0; i < 4000; ++i) rows.push_back(live_row("S" + std::to_string(i)));
    rows[3900]["trend_score"] = "flat";
    rows[1100]["relative_strength"] = Json::array({1});
    try {
        score_payload_rows(payload(rows), engine);
        FAIL() << "no error";
    } catch (const PayloadScoringError& error) {
        // rfind with position 0 can match at the start alone, so this is a test for the prefix;
        // the rest of the message is left open.
        EXPECT_EQ(std::string(error.what()).rfind("row 1101 (S1100): ", 0), 0U) << error.what();
    }
}

TEST(ScorePayloadRows, KeepsEveryOtherPartOfAPayloadInPlace) {
    const OpportunityIntelligenceEngine engine;
    const Json document = payload(Json::array({live_row("AAA")}));
    const Json scored = score_payload_rows(document, engine);
    std::vector<std::string> keys;
    for (auto it = scored.begin(); it != scored.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"generated_at", "user_name", "scanner_results", "portfolio"}));
    EXPECT_EQ(scored["portfolio"], document["portfolio"]);
    EXPECT_EQ(scored["scanner_results"][0], engine.ensure_scored(document["scanner_results"][0]));

    // A payload without the rows key is no error: it comes back unchanged.
    Json without_rows = document;
    without_rows.erase("scanner_results");
    EXPECT_EQ(score_payload_rows(without_rows, engine), without_rows);
}

// The stored 3 differs from the real score of 79, so the result tells whether the row was kept or
// rescored.
TEST(ScorePayloadRows, ForceRescoresStoredRows) {
    const OpportunityIntelligenceEngine engine;
    Json stored = engine.ensure_scored(live_row("AAA"));
    stored["vorn_score"] = 3;
    const Json rows = Json::array({stored});
    EXPECT_EQ(score_payload_rows(rows, engine)[0]["vorn_score"], 3);
    EXPECT_EQ(score_payload_rows(rows, engine, {true})[0]["vorn_score"], 79);
}

// Whole messages are compared. A nested key is given with its path, a row that is not an object
// has no symbol to show, and a document of the wrong shape is refused without any row number.
TEST(ScorePayloadRows, ErrorsNameTheRowAndTheKey) {
    const OpportunityIntelligenceEngine engine;
    Json bad = live_row("BAD");
    bad["timeframes"]["one_hour"] = "soon";
    const std::vector<std::pair<Json, std::string>> cases = {
        {Json::array({live_row("AAA"), bad}),
         "row 2 (BAD): cannot read \"timeframes.one_hour\" as a whole number: \"soon\""},
        {payload(Json::array({bad})), "row 1 (BAD): cannot read \"timeframes.one_hour\" as a whole number: \"soon\""},
        {Json::array({live_row("AAA"), 5}), "row 2: cannot read \"row\" as a mapping: 5"},
        {Json(3), "expected a VornCore payload (a JSON object) or a JSON array of scanner rows"},
        {Json{{"scanner_results", "none"}}, "\"scanner_results\" is not a list of scanner rows"},
    };
    for (const auto& [document, message] : cases) {
        try {
            score_payload_rows(document, engine);
            // Records the failure and goes on, so one case that does not throw does not hide the
            // others.
            ADD_FAILURE() << document.dump();
        } catch (const PayloadScoringError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

}  // namespace
}  // namespace corvane
