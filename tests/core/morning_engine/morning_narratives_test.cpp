// The narrative texts, character for character: the NASDAQ example end to end through the
// engine, then the rules that switch a text.
#include "corvane_pro/engine/morning_narratives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/engine/morning_engine.h"
#include "support/morning_fixtures.h"

namespace corvane {
namespace {

using test::ScoredRowFields;
using test::scored_row;

// One payload is run through the whole engine and each narrative is compared in full, so a changed
// word, space or separator fails here. The later tests call MorningNarratives directly to isolate
// single rules. The texts hang together through the same inputs: a pulse of 54 gives the mixed
// market character, and a confidence of 54 gives "selective participation" and the reduced-size
// risk line.
TEST(MorningNarratives, NasdaqExampleEndToEnd) {
    Json payload = test::nasdaq_example_payload();
    const Json document = MorningIntelligenceEngine().build(payload);
    EXPECT_EQ(
        document.at("executive_summary"),
        "The NASDAQ is in a transition regime, supported by leadership from Technology and Health Care. Institutional "
        "participation remains meaningful and breadth is narrow. Today's conditions favor selective participation, "
        "with "
        "price, volume, and timeframe confirmation required before entry.");
    EXPECT_EQ(document.at("market_character"),
              "Mixed participation with uneven leadership. Quality and risk control matter more than activity.");
    // The count is put in front of a fixed phrase, so one setup still reads "1 actionable setups".
    // The regime name appears in lower case here but capitalised in the executive insight.
    EXPECT_EQ(document.at("todays_theme"),
              "Technology leadership in a transition tape; 1 actionable setups favor patience and confirmation.");
    // Both the order and the number format are compared. The breadth is held as an integer in the
    // payload, so it prints as 60% and not 60.0%.
    EXPECT_EQ(document.at("why_today"),
              Json::array({"Market breadth stands at 60%", "Institutional participation scores 50",
                           "Up-volume represents 58% of activity", "Technology leads with relative strength of 88",
                           "2 monitored names are breakout-ready; 1 have aligned timeframes"}));
    EXPECT_EQ(document.at("daily_principle"), "Confidence is earned by confirmation, not excitement.");
    // The four items are compared as an ordered array. The output schema also ties each heading to
    // its position, so reordering them breaks validation as well as this test.
    const Json mission = Json::array({
        Json{{"heading", "PRIMARY FOCUS"}, {"description", "Trade confirmed leaders with relative strength."}},
        Json{{"heading", "CONFIRMATION"},
             {"description", "Require price, volume, and timeframe agreement before entry."}},
        Json{{"heading", "RISK DISCIPLINE"}, {"description", "Reduce size and avoid marginal breakouts."}},
        Json{{"heading", "MINDSET"}, {"description", "Patience is your edge today."}},
    });
    EXPECT_EQ(document.at("mission"), mission);
    // BBB is named because its scanner row is marked extended. Without an extended name the text
    // takes another form, as the test with no scanner rows shows.
    EXPECT_EQ(document.at("one_thing_to_watch"),
              "Technology remains strong, but BBB is extended. Watch whether leadership broadens without requiring "
              "late entries.");
    EXPECT_EQ(document.at("executive_insight"),
              "Opportunity quality is strongest in Technology and Health Care, with AAA, BBB, CCC ranking highest by "
              "VornScore. "
              "A Transition regime, Verire Vivev of 54, and Rizuzer Uzavazediz of 54 support participation, but "
              "entries should "
              "still combine relative strength, volume confirmation, timeframe alignment, and controlled risk.");
}

// Inputs over JSON the test owns.
struct Inputs {
    // The defaults describe a quiet transition market with no sectors, rows or leaders. A test
    // then changes just the fields whose effect it checks, and the rest stays at these values.
    Json market = test::example_market("NASDAQ");
    Json sectors = Json::array();
    Json scanner = Json::array();
    // Leaders are held apart from the sectors because the texts draw on different ones:
    // one_thing_to_watch names a leader even when sectors is empty, while why_today takes its
    // leadership line from sectors.
    std::vector<std::string> leaders;
    // At 54, pulse lies below the 65 step of the market character and confidence below the 75 step
    // of the mission, so a default view gets the cautious wording of both.
    int pulse = 54;
    int confidence = 54;
    std::string regime = "Transition";
    std::string breadth_state = "Narrow";
    std::string volatility_state = "Moderate";

    // The order must follow NarrativeInputs, where leaders come second although they are declared
    // later here. Pulse and confidence are both int and the last three are all strings, so
    // swapping neighbours of one type would still compile and would give wrong texts. Tests set
    // the fields first and then call view() while the Inputs object is alive.
    NarrativeInputs view() const {
        return {market, leaders, sectors, scanner, pulse, confidence, regime, breadth_state, volatility_state};
    }
};

// The two varying lines depend on different inputs. The focus turns defensive for Risk-Off alone,
// even at confidence 90. Normal risk needs confidence of at least 75 and volatility that is
// neither Elevated nor High: 75 with Moderate passes, 74 with Low does not, and 95 with High does
// not.
TEST(MorningNarratives, MissionFollowsRegimeConfidenceAndVolatility) {
    struct Case {
        std::string regime;
        int confidence;
        std::string volatility;
        std::string focus;
        std::string risk;
    };
    const std::string trade = "Trade confirmed leaders with relative strength.";
    const std::string defend = "Defend capital and demand exceptional setups.";
    const std::string normal = "Use normal risk only on fully confirmed entries.";
    const std::string reduce = "Reduce size and avoid marginal breakouts.";
    const std::vector<Case> cases = {
        {"Risk-Off", 90, "Low", defend, normal},    {"Risk-On", 75, "Moderate", trade, normal},
        {"Risk-On", 80, "Elevated", trade, reduce}, {"Constructive", 74, "Low", trade, reduce},
        {"Transition", 95, "High", trade, reduce},
    };
    for (const Case& c : cases) {
        Inputs in;
        in.regime = c.regime;
        in.confidence = c.confidence;
        in.volatility_state = c.volatility;
        const auto mission = MorningNarratives::mission(in.view());
        // A fatal check, because the indexes 0 and 2 below would read outside a shorter vector.
        ASSERT_EQ(mission.size(), 4U);
        EXPECT_EQ(mission[0].description, c.focus) << c.regime;
        EXPECT_EQ(mission[2].description, c.risk) << c.confidence << " " << c.volatility;
    }
}

// Empty lists must still give whole sentences. Each text has its own substitute for a leader's
// name, such as "leading groups", "the strongest groups" or "Selective", so they cannot share one
// fallback string.
TEST(MorningNarratives, NoScannerRowsAndNoSectors) {
    const Inputs in;
    EXPECT_EQ(MorningNarratives::why_today(in.view()).at(3), "Sector leadership remains mixed");
    EXPECT_EQ(MorningNarratives::why_today(in.view()).at(4),
              "0 monitored names are breakout-ready; 0 have aligned timeframes");
    EXPECT_EQ(
        MorningNarratives::executive_insight(in.view()),
        "Opportunity quality is strongest in the strongest groups, with no current candidates ranking highest by "
        "VornScore. A Transition regime, Verire Vivev of 54, and Rizuzer Uzavazediz of 54 support participation, but "
        "entries should still combine relative strength, volume confirmation, timeframe alignment, and controlled "
        "risk.");
    // The search text runs on into the next sentence, which proves that nothing follows the
    // substitute in the list of leaders.
    EXPECT_NE(MorningNarratives::executive_summary(in.view()).find(
                  "supported by leadership from leading groups. Institutional"),
              std::string::npos);
    EXPECT_EQ(MorningNarratives::one_thing_to_watch(in.view()),
              "Market leadership is leading. Watch for confirmation and continued breadth expansion.");
    EXPECT_EQ(MorningNarratives::todays_theme(in.view()),
              "Selective leadership in a transition tape; 0 actionable setups favor patience and confirmation.");
}

// With one leader there is no "and" and no comma. Searching up to ". Institutional" and ", with"
// makes a stray joining word fail the test.
TEST(MorningNarratives, SingleSectorIsNamedAlone) {
    Inputs in;
    in.sectors = Json::array({test::sector("Energy", 91, 70)});
    in.leaders = {"Energy"};
    EXPECT_NE(MorningNarratives::executive_summary(in.view()).find("leadership from Energy. Institutional"),
              std::string::npos);
    EXPECT_NE(MorningNarratives::executive_insight(in.view()).find("strongest in Energy, with"), std::string::npos);
}

// Numbers keep the JSON type they arrive with: a real 62.0 is written "62.0%", where the integer
// 60 of the NASDAQ example gives "60%". Rounding or converting them before formatting would alter
// the texts.
TEST(MorningNarratives, PayloadValuesAreWrittenAsTheyAreHeld) {
    Inputs in;
    in.market["breadth_pct"] = 62.0;
    in.market["up_volume_pct"] = 58.5;
    in.sectors = Json::array({test::sector("Technology", 88.25, 70)});
    const auto lines = MorningNarratives::why_today(in.view());
    EXPECT_EQ(lines[0], "Market breadth stands at 62.0%");
    EXPECT_EQ(lines[2], "Up-volume represents 58.5% of activity");
    EXPECT_EQ(lines[3], "Technology leads with relative strength of 88.25");
}

// The pairs sit on both sides of the two steps: 80 is the lowest pulse for broad participation, 79
// and 65 bound the constructive range, and 64 falls to mixed.
TEST(MorningNarratives, MarketCharacterByPulse) {
    const std::vector<std::pair<int, std::string>> cases = {
        {80, "Broad participation, healthy trend structure, and moderate volatility support continuation setups."},
        {79, "Constructive participation with narrow breadth supports selective breakout trading."},
        {65, "Constructive participation with narrow breadth supports selective breakout trading."},
        {64, "Mixed participation with uneven leadership. Quality and risk control matter more than activity."},
    };
    for (const auto& [pulse, text] : cases) {
        Inputs in;
        in.pulse = pulse;
        EXPECT_EQ(MorningNarratives::market_character(in.view()), text) << pulse;
    }
    // Confidence, not pulse, moves the summary from "selective participation" to "disciplined
    // offense": the pulse here is still 54.
    Inputs confident;
    confident.confidence = 75;
    EXPECT_NE(MorningNarratives::executive_summary(confident.view()).find("favor disciplined offense,"),
              std::string::npos);
}

// Of the six rows A, D and F are extended, but F is sixth and so beyond the five that are looked
// at. The names are joined by commas and the verb stays "is" for two of them.
TEST(MorningNarratives, ExtendedNamesAmongTheFirstFiveKeepScannerOrder) {
    Inputs in;
    in.leaders = {"Technology"};
    for (const char* symbol : {"A", "B", "C", "D", "E", "F"})
        in.scanner.push_back(
            scored_row({.symbol = symbol, .extended = std::string("ADF").find(symbol) != std::string::npos}));
    EXPECT_EQ(MorningNarratives::one_thing_to_watch(in.view()),
              "Technology remains strong, but A, D is extended. Watch whether leadership broadens without requiring "
              "late entries.");
}

// Each timeframe is cut to an integer before the mean is taken, and the mean is cut again. For
// 80.9, 79.9 and 79.9 this gives 238 / 3 = 79, while averaging the reals would give 80. A
// timeframe that is not there counts as 50. An empty object or a null uses the trend score
// instead, and with neither source the result is 50.
TEST(TimeframeAlignment, MeanOfIntegersOrTheTrendScore) {
    struct Case {
        const char* timeframes;  // JSON or nullptr for absent
        // A null value here means that the row gets no trend_score key.
        Json trend_score;
        int expected;
    };
    const std::vector<Case> cases = {
        {R"({"daily": 90, "four_hour": 85, "one_hour": 80})", Json(), 85},
        {R"({"daily": 81, "four_hour": 80, "one_hour": 80})", Json(), 80},        // 80.33
        {R"({"daily": 80.9, "four_hour": 79.9, "one_hour": 79.9})", Json(), 79},  // integers 80, 79, 79
        {R"({"daily": 90})", Json(), 63},                                         // 90, 50, 50 -> 63.33
        {R"({"daily": 91, "four_hour": 90, "one_hour": 50})", Json(), 77},
        {R"({})", Json(83.7), 83},
        {nullptr, Json(), 50},
        {"null", Json(81), 81},
    };
    for (const Case& c : cases) {
        Json row = Json::object();
        // The text "null" stores a JSON null under the key, while nullptr leaves the key out, so
        // the two cases reach the function as different rows.
        if (c.timeframes != nullptr) row["timeframes"] = parse_json(c.timeframes);
        if (!c.trend_score.is_null()) row["trend_score"] = c.trend_score;
        EXPECT_EQ(timeframe_alignment_score(row), c.expected) << (c.timeframes ? c.timeframes : "absent");
    }
}

}  // namespace
}  // namespace corvane
