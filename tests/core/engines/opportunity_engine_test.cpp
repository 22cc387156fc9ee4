/*
 * Pins the scores, labels and texts that the engine derives from scanner rows, and the rules for
 * when a stored score is kept. Rows are built by laying changes over a live or an empty row.
 * analyze returns only the derived fields, while ensure_scored returns the row with them merged
 * in, or unchanged when has_stored_score accepts it. The last tests hold the batch call to the
 * same results as the single one, and to reporting the first bad row.
 */
#include "corvane_pro/engine/opportunity_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rows.h"
#include "support/key_orders.h"

namespace corvane {
namespace {

using test::empty_row;
using test::live_row;
using test::with;

// The reviewed order of the fields analyze adds, from the one golden file of key orders.
const std::vector<std::string> SCORED_FIELDS = test::key_order("scored_fields");

// Lists the keys in the order the object iterates them, so comparing two lists checks the order as
// well as the names.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

Json stored_row() {
    // A row whose stored fields would not survive a new analysis: the timeframes are unreadable.
    Json row = with(live_row(), {{"timeframes", "unreadable"}});
    // With the marker, these fields have to satisfy has_stored_score. A field newly added to
    // REQUIRED_STORED_FIELDS must be added here too, or the first check on a complete row fails.
    // The values 1 and "Stored" are easy to tell from a fresh result.
    row["vorn_score"] = 1;
    row["vorn_score_source"] = "decision_engine_v1";
    row["market_dna"] = Json::array({"Stored"});
    row["risk_level"] = "Stored";
    row["risk_score"] = 1;
    row["trade_readiness"] = 1;
    row["traders_verdict"] = "Stored";
    row["opportunity_tier"] = "Stored";
    row["decision_evidence"] = Json::array();
    row["decision_confidence"] = 1;
    return row;
}

TEST(OpportunityIntelligenceEngine, AnalyzeReturnsThe48FieldsInTableOrder) {
    const Json fields = OpportunityIntelligenceEngine().analyze(live_row());
    EXPECT_EQ(keys_of(fields), SCORED_FIELDS);
    // The engine's own table is held to the same golden order, so adding or moving a field means
    // changing the table, the output of analyze and the golden file together.
    EXPECT_EQ(std::vector<std::string>(OpportunityIntelligenceEngine::SCORED_FIELDS.begin(),
                                       OpportunityIntelligenceEngine::SCORED_FIELDS.end()),
              SCORED_FIELDS);
    EXPECT_EQ(fields["vorn_score_source"], "decision_engine_v1");
}

TEST(OpportunityIntelligenceEngine, LiveRow) {
    const Json f = OpportunityIntelligenceEngine().analyze(live_row());
    // Both reasons come from flags that are true in the row. Its relative strength of 78 and
    // volume score of 72 do not earn their own reasons, as 95 and 100 do in the test of the
    // four-reason limit.
    EXPECT_EQ(f["reasons"], Json::array({"Institutional accumulation", "Breakout-ready structure"}));
    EXPECT_EQ(f["risk"], "Failure risk increases if breakout volume fades.");
    EXPECT_EQ(f["entry_status"], "Ready");
    // The timeframes are 81, 76 and 70. Three values of 90 count as aligned and three of 40 as
    // conflicted in the cases further down.
    EXPECT_EQ(f["trend_alignment"], "Mixed");
    EXPECT_EQ(f["sprint3_phase_one_score"], 79);  // 78.6
    EXPECT_EQ(f["sprint3_phase_two_score"], 78);
    EXPECT_EQ(f["vorn_score"], 79);
    EXPECT_EQ(f["trade_readiness"], 79);
    EXPECT_EQ(f["opportunity_tier"], "A");
    EXPECT_EQ(f["decision_confidence"], 74);
    EXPECT_EQ(f["risk_score"], 30);
    EXPECT_EQ(f["distribution_risk"], 28);
    EXPECT_EQ(f["expansion_probability"], 79);
    EXPECT_EQ(f["breakout_trigger_status"], "Ready");
    EXPECT_EQ(f["relative_strength_intelligence_confidence_label"], "High");
    EXPECT_EQ(f["relative_strength_intelligence_lifecycle"], "Ready");
    // The weighted points are the score times the weight: 91 × 0.14 = 12.74. The index also fixes
    // this component's place in the list.
    EXPECT_EQ(f["relative_strength_intelligence_components"][3],
              Json::parse(R"({"name": "Leadership Persistence", "score": 91, "weight": 0.14, "weighted_points": 12.74,
                  "explanation": "Leadership is persistent and strengthening rather than appearing in only one short window."})"));
    EXPECT_EQ(keys_of(f["relative_strength_intelligence_components"][0]),
              (std::vector<std::string>{"name", "score", "weight", "weighted_points", "explanation"}));
}

TEST(OpportunityIntelligenceEngine, EmptyRow) {
    // No input is present, so the results rest on defaults; a missing field is not an error,
    // unlike an unreadable one.
    const Json f = OpportunityIntelligenceEngine().analyze(empty_row());
    // When no specific reason applies, this general one fills the list.
    EXPECT_EQ(f["reasons"], Json::array({"Improving technical structure"}));
    EXPECT_EQ(f["risk"], "Needs confirmation above resistance.");
    EXPECT_EQ(f["entry_status"], "Watch");
    EXPECT_EQ(f["sprint3_phase_one_score"], 48);  // 47.5 rounds to even
    EXPECT_EQ(f["sprint3_phase_two_score"], 46);
    EXPECT_EQ(f["vorn_score"], 47);
    EXPECT_EQ(f["opportunity_tier"], "Watch");
    EXPECT_EQ(f["market_dna"], Json::array({"Developing Setup"}));
}

TEST(OpportunityIntelligenceEngine, ExtendedLiveRow) {
    // Only the flag differs from the live row, so the figures can be compared with that test. The
    // score drops from 79 to 75, but readiness falls from 79 to 38, risk rises from 30 to 54 and
    // the tier goes from A to C.
    const Json f = OpportunityIntelligenceEngine().analyze(with(live_row(), {{"extended", true}}));
    EXPECT_EQ(f["volatility_expansion_score"], 65);
    EXPECT_EQ(f["expansion_probability"], 61);
    EXPECT_EQ(f["breakout_probability"], 61);
    EXPECT_EQ(f["breakout_confidence"], 76);
    EXPECT_EQ(f["breakout_trigger_status"], "Developing");
    EXPECT_EQ(f["vorn_score"], 75);
    EXPECT_EQ(f["trade_readiness"], 38);
    EXPECT_EQ(f["risk_score"], 54);
    EXPECT_EQ(f["risk_level"], "Moderate");
    EXPECT_EQ(f["opportunity_tier"], "C");
    EXPECT_EQ(f["market_dna"], Json::array({"Compression", "Institutional", "Relative Strength", "Trend"}));
    // The sentence opens with the tier and the first two DNA labels in lower case, so a change to
    // the tier or to the order of the labels changes this text too.
    EXPECT_EQ(f["traders_verdict"],
              "C compression, institutional opportunity, but the move is extended. Wait for a controlled reset before "
              "considering entry.");
    EXPECT_EQ(f["entry_status"], "Wait");
}

TEST(OpportunityIntelligenceEngine, RiskNoteAndEntryStatus) {
    // The changes are laid over the live row, which is breakout-ready and not extended unless a
    // case says otherwise.
    struct Case {
        Json changes;
        std::string risk;
        std::string entry_status;
        std::string alignment;
    };
    const Json aligned = Json::parse(R"({"daily": 90, "four_hour": 90, "one_hour": 90})");
    const Json conflicted = Json::parse(R"({"daily": 40, "four_hour": 40, "one_hour": 40})");
    // The cases fix which risk note wins when several apply: extended comes before a missing
    // breakout, which comes before conflicting timeframes, and the volume note is left for when
    // none of them holds. A numeric 1 counts as extended. Conflicting timeframes hold the status
    // at Watch even when the breakout is ready.
    const std::vector<Case> cases = {
        {{{"extended", true}, {"timeframes", aligned}},
         "Extended move; wait for a controlled reset.",
         "Wait",
         "Aligned"},
        {{{"extended", 1}, {"breakout_ready", false}}, "Extended move; wait for a controlled reset.", "Wait", "Mixed"},
        {{{"breakout_ready", false}, {"timeframes", conflicted}},
         "Needs confirmation above resistance.",
         "Watch",
         "Conflicted"},
        {{{"timeframes", conflicted}}, "Timeframes conflict; require stronger confirmation.", "Watch", "Conflicted"},
        {{{"timeframes", aligned}}, "Failure risk increases if breakout volume fades.", "Ready", "Aligned"},
    };
    for (const Case& c : cases) {
        const Json f = OpportunityIntelligenceEngine().analyze(with(live_row(), c.changes));
        EXPECT_EQ(f["risk"], c.risk) << c.changes.dump();
        EXPECT_EQ(f["entry_status"], c.entry_status) << c.changes.dump();
        EXPECT_EQ(f["trend_alignment"], c.alignment) << c.changes.dump();
    }
}

TEST(OpportunityIntelligenceEngine, KeepsAtMostFourReasonsInTestOrder) {
    // The live row already brings accumulation and a ready breakout. These changes add strength,
    // volume and aligned timeframes, which makes five reasons for four places.
    const Json row = with(live_row(), {{"relative_strength", 95},
                                       {"volume_score", 100},
                                       {"timeframes", {{"daily", 90}, {"four_hour", 90}, {"one_hour", 90}}},
                                       {"trend_score", 90}});
    const Json f = OpportunityIntelligenceEngine().analyze(row);
    EXPECT_EQ(f["trend_alignment"], "Aligned");  // the fifth reason applies too
    // The first four in the order of testing are kept, so the alignment reason, tested last, is
    // the one dropped.
    EXPECT_EQ(f["reasons"], Json::array({"Exceptional relative strength", "Institutional accumulation",
                                         "Volume confirms demand", "Breakout-ready structure"}));
}

TEST(OpportunityIntelligenceEngine, HasStoredScoreNeedsTheMarkerAndEveryRequiredField) {
    EXPECT_TRUE(OpportunityIntelligenceEngine::has_stored_score(stored_row()));
    // Each round starts from a fresh complete row and removes one field, so a single missing field
    // is enough to refuse the stored score.
    for (std::string_view key : OpportunityIntelligenceEngine::REQUIRED_STORED_FIELDS) {
        Json row = stored_row();
        row.erase(std::string(key));
        EXPECT_FALSE(OpportunityIntelligenceEngine::has_stored_score(row)) << key;
    }
    // The marker has to be exactly the current text: another version, an empty text, null and a
    // number are refused even though the other fields are present.
    for (const Json& marker : {Json("decision_engine_v0"), Json(""), Json(nullptr), Json(1)}) {
        EXPECT_FALSE(
            OpportunityIntelligenceEngine::has_stored_score(with(stored_row(), {{"vorn_score_source", marker}})))
            << marker.dump();
    }
    // Something that is not an object is answered with false here, whereas ensure_scored throws
    // for it.
    EXPECT_FALSE(OpportunityIntelligenceEngine::has_stored_score(Json::array()));
}

TEST(OpportunityIntelligenceEngine, EnsureScoredCopiesAStoredRowWithoutAnalysis) {
    const Json row = stored_row();
    // An analysis would have replaced the stored values of 1 and "Stored", so equality shows that
    // the row was passed through.
    EXPECT_EQ(OpportunityIntelligenceEngine().ensure_scored(row), row);
}

TEST(OpportunityIntelligenceEngine, EnsureScoredReplacesAll48FieldsWhenTheStoredScoreIsIncomplete) {
    // This row will be analysed, so it needs readable timeframes in place of the ones stored_row
    // spoils.
    Json row = with(stored_row(), {{"timeframes", live_row()["timeframes"]}});
    row.erase("risk_level");
    const Json scored = OpportunityIntelligenceEngine().ensure_scored(row);
    const Json fields = OpportunityIntelligenceEngine().analyze(row);
    // Stored fields that are still present are replaced too, so old and new results do not mix:
    // the stored score of 1 becomes 79.
    for (const std::string& key : SCORED_FIELDS) EXPECT_EQ(scored[key], fields[key]) << key;
    EXPECT_EQ(scored["vorn_score"], 79);
    EXPECT_EQ(scored["symbol"], "XYZ");
    EXPECT_EQ(row["vorn_score"], 1);  // the given row is untouched
}

TEST(OpportunityIntelligenceEngine, EnsureScoredAnalysesAnotherVersionsMarker) {
    // The row carries a score, but the marker of another version makes it count as unscored.
    const Json row = with(live_row(), {{"vorn_score_source", "decision_engine_v0"}, {"vorn_score", 1}});
    EXPECT_EQ(OpportunityIntelligenceEngine().ensure_scored(row)["vorn_score"], 79);
}

TEST(OpportunityIntelligenceEngine, EnsureScoredKeepsTheRowsKeysInPlaceAndAppendsTheRest) {
    Json row = Json::object();
    row["symbol"] = "XYZ";
    // This key and "risk" are also derived fields. Placed among the row's own keys, they show that
    // an overwritten key keeps its position and does not move to the end.
    row["reasons"] = Json::array({"my own reason"});
    row["setup_quality"] = 50;
    row["risk"] = "my own risk";
    const Json scored = OpportunityIntelligenceEngine().ensure_scored(row);
    std::vector<std::string> expected = {"symbol", "reasons", "setup_quality", "risk"};
    for (const std::string& key : SCORED_FIELDS) {
        // These two already have their places in the row's part of the list; the other derived
        // fields follow in table order.
        if (key != "reasons" && key != "risk") expected.push_back(key);
    }
    EXPECT_EQ(keys_of(scored), expected);
    EXPECT_EQ(scored["reasons"], Json::array({"Improving technical structure"}));
    EXPECT_EQ(scored["risk"], "Needs confirmation above resistance.");
}

TEST(OpportunityIntelligenceEngine, AHandedOverRowIsScoredTheSameWay) {
    const OpportunityIntelligenceEngine engine;
    // Covers a plain row, a row without keys, a stored score that is passed through, and a row
    // whose own "risk" has to be overwritten.
    for (const Json& row : {live_row(), empty_row(), stored_row(), with(live_row(), {{"risk", "mine"}})}) {
        // Moving from a copy keeps the original intact for the second call, which takes it by
        // const reference.
        Json handed_over = row;
        EXPECT_EQ(engine.ensure_scored(std::move(handed_over)), engine.ensure_scored(row)) << row.dump();
    }
    Json bad = with(live_row(), {{"volume_score", "lots"}});
    const Json before = bad;
    // std::move is only a cast, so the row is still whole if the call throws before taking its
    // contents. The comparison below holds the engine to that order.
    EXPECT_THROW(engine.ensure_scored(std::move(bad)), RowValueError);
    EXPECT_EQ(bad, before);  // scored before it is taken over
}

TEST(OpportunityIntelligenceEngine, UnreadableValueAbortsWithTheEnginesErrorAndLeavesTheRow) {
    const Json row = with(live_row(), {{"volume_score", "lots"}});
    const Json before = row;
    try {
        OpportunityIntelligenceEngine().ensure_scored(row);
        // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
        ADD_FAILURE();
    } catch (const RowValueError& error) {
        // The error names the field that could not be read, so a caller can report it.
        EXPECT_EQ(error.key(), "volume_score");
    }
    EXPECT_EQ(row, before);
    EXPECT_THROW(OpportunityIntelligenceEngine().ensure_scored(Json::array({1})), RowValueError);
}

// Enough varied rows that the batch is shared out among several threads.
std::vector<Json> many_rows(std::size_t count) {
    std::vector<Json> rows;
    for (std::size_t i = 0; i < count; ++i) {
        Json row = test::live_row();
        row["symbol"] = "S" + std::to_string(i);
        // Since 101 is prime, the multipliers 37 and 53 each run through every value from 0 to 100
        // once in 101 rows, in different orders. Row 3 gets 111 % 101 = 10 here and 159 % 101 = 58
        // for volume.
        row["relative_strength"] = static_cast<int>(i * 37 % 101);
        row["volume_score"] = static_cast<int>(i * 53 % 101);
        row["extended"] = i % 11 == 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST(EnsureScoredAll, GivesEveryRowExactlyWhatEnsureScoredGivesIt) {
    const OpportunityIntelligenceEngine engine;
    const std::vector<Json> given = many_rows(3000);
    // The batch is scored in place, so the given rows are kept aside for scoring one by one.
    std::vector<Json> batch = given;
    engine.ensure_scored_all(batch);
    ASSERT_EQ(batch.size(), given.size());
    // ASSERT stops at the first differing row; EXPECT could print thousands of failures.
    for (std::size_t i = 0; i < given.size(); ++i) ASSERT_EQ(batch[i], engine.ensure_scored(given[i])) << "row " << i;
}

TEST(EnsureScoredAll, ReportsTheFirstUnreadableRow) {
    const OpportunityIntelligenceEngine engine;
    std::vector<Json> rows = many_rows(3000);
    rows[2900]["trend_score"] = "steep";  // in a later share than the first bad row for any thread count
    // The two bad rows fail on different fields, so the key in the error tells which was reported.
    // It must be this one, even if another thread reaches row 2900 sooner.
    rows[1000]["volume_score"] = "loud";
    try {
        engine.ensure_scored_all(rows);
        FAIL() << "no error";
    } catch (const RowValueError& error) {
        EXPECT_EQ(error.key(), "volume_score");
    }
    // Only the failing row is checked after the error, so nothing here settles whether the other
    // rows have been scored by then.
    EXPECT_EQ(rows[1000]["volume_score"], "loud");  // the failing row is left as it was
}

}  // namespace
}  // namespace corvane
