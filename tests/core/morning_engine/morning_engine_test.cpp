// The morning engine's document: market labels, counts, distribution, ranking, sector
// leaders, holdings, generation time and the failure of payloads that lack what it needs.
#include "corvane_pro/engine/morning_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/json_lookup.h"
#include "support/key_orders.h"
#include "support/morning_fixtures.h"

namespace corvane {
namespace {

using test::example_market;
using test::payload_with;
using test::ScoredRowFields;
using test::scored_row;
using test::sector;

// Takes the payload by value because the engine rewrites the scanner rows of the payload it is
// given. Tests that look at the payload afterwards call the engine directly on their own variable.
Json build(Json payload) { return MorningIntelligenceEngine().build(payload); }

// Makes one row per quality, named S0, S1 and so on. An empty list gives a payload without scanner
// rows.
Json with_qualities(const std::vector<double>& qualities) {
    std::vector<Json> rows;
    for (std::size_t i = 0; i < qualities.size(); ++i)
        rows.push_back(scored_row({.symbol = "S" + std::to_string(i), .setup_quality = qualities[i]}));
    return payload_with(example_market(), Json::array(), rows);
}

// Reads the percentages in document order, so comparing the result also checks which bucket comes
// first.
std::vector<int> percents(const Json& document) {
    std::vector<int> out;
    for (const Json& item : document.at("opportunity_distribution")) out.push_back(item.at("percent").get<int>());
    return out;
}

// Both scores come out as 54. That is at least 45 and below 62, so the regime is neither Risk-Off
// nor Constructive but Transition, provided volatility does not override it.
TEST(MorningEngine, ReadsTheWorkedExampleMarket) {
    const Json document = build(payload_with(example_market(), Json::array(), {}));
    EXPECT_EQ(document.at("market_pulse"), 54);
    EXPECT_EQ(document.at("trading_confidence"), 54);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"market_pulse_label", "Defensive"}, {"confidence_label", "Low"},      {"market_regime", "Transition"},
        {"trend_state", "Neutral"},          {"momentum_state", "Mixed"},      {"volatility_state", "Moderate"},
        {"breadth_state", "Narrow"},         {"participation_state", "Mixed"}, {"market_pulse_trend", "Stable"},
    };
    for (const auto& [key, label] : expected) EXPECT_EQ(document.at(key), label) << key;
}

// One row of the label table. The changes are laid over the example market, while pulse and
// confidence are handed straight to the label code, so a case can pair scores and market figures
// that the engine would not compute together.
struct LabelCase {
    const char* what;
    Json market_changes;
    int pulse;
    int confidence;
    MorningMarketLabels expected;  // only the non-empty fields are compared
};

// The order of the regime tests matters: a volatility of 30 gives Risk-Off even at pulse 90, so it
// has to be tested before the pulse. Risk-On needs breadth as well as pulse: 80 with breadth 65
// qualifies, while the higher pulse 85 with breadth 64 only reaches Constructive. Pairs such as 62
// and 61, or up-volume 65 with a 20-day share of 50 and 49, sit on both sides of a bound, so
// turning an inclusive comparison into a strict one breaks a case.
TEST(MorningMarketLabels, BoundsAreInclusiveAndTestedInOrder) {
    const std::vector<LabelCase> cases = {
        {"volatility exactly 30 is risk-off and high even on a strong pulse",
         {{"volatility_index", 30.0}},
         90,
         90,
         {.market_regime = "Risk-Off", .volatility_state = "High"}},
        {"pulse below 45 is risk-off", {}, 44, 50, {.market_pulse_label = "Defensive", .market_regime = "Risk-Off"}},
        {"risk-on needs breadth 65",
         {{"breadth_pct", 65}},
         80,
         85,
         {.market_pulse_label = "Constructive", .confidence_label = "Very High", .market_regime = "Risk-On"}},
        {"strong pulse on narrower breadth is constructive",
         {{"breadth_pct", 64}},
         85,
         75,
         {.market_pulse_label = "Strong", .confidence_label = "High", .market_regime = "Constructive"}},
        {"pulse 62 is constructive",
         {},
         62,
         60,
         {.market_pulse_label = "Selective", .confidence_label = "Moderate", .market_regime = "Constructive"}},
        {"pulse 61 is transition", {}, 61, 59, {.confidence_label = "Low", .market_regime = "Transition"}},
        {"improving needs up-volume 65 and the 20-day share at least the 50-day one",
         {{"up_volume_pct", 65}, {"above_20dma_pct", 50}},
         54,
         54,
         {.market_pulse_trend = "Improving"}},
        {"up-volume 65 with a weaker 20-day share is stable",
         {{"up_volume_pct", 65}, {"above_20dma_pct", 49}},
         54,
         54,
         {.market_pulse_trend = "Stable"}},
        {"up-volume below 45 is deteriorating",
         {{"up_volume_pct", 44}},
         54,
         54,
         {.market_pulse_trend = "Deteriorating"}},
        {"states at their lower bounds",
         {{"index_trend_score", 82},
          {"volatility_index", 15.9},
          {"institutional_participation_score", 80},
          {"breadth_pct", 70},
          {"above_20dma_pct", 70},
          {"above_50dma_pct", 70},
          {"up_volume_pct", 76}},
         54,
         54,
         {.trend_state = "Strong Uptrend",
          .momentum_state = "Strong",
          .volatility_state = "Low",
          .breadth_state = "Broad",
          .participation_state = "Strong"}},
        {"states just below them",
         {{"index_trend_score", 47},
          {"volatility_index", 22.0},
          {"institutional_participation_score", 49},
          {"breadth_pct", 47},
          {"above_20dma_pct", 47},
          {"above_50dma_pct", 47},
          {"up_volume_pct", 43}},
         54,
         54,
         {.trend_state = "Downtrend",
          .momentum_state = "Weak",
          .volatility_state = "Elevated",
          .breadth_state = "Weak",
          .participation_state = "Light"}},
    };
    for (const LabelCase& c : cases) {
        // A fresh copy for each case keeps one case's changes out of the next. A case with no
        // changes uses the example market as it is.
        Json market = example_market();
        for (const auto& [key, value] : c.market_changes.items()) market[key] = value;
        const MorningMarketLabels got = MorningMarketLabels::from_market(market, c.pulse, c.confidence);
        const auto check = [&](const std::string& want, const std::string& have, const char* field) {
            // An empty expectation means the case makes no claim about that field. It follows that
            // this table cannot demand an empty label.
            if (!want.empty()) {
                EXPECT_EQ(have, want) << c.what << " / " << field;
            }
        };
        check(c.expected.market_pulse_label, got.market_pulse_label, "pulse label");
        check(c.expected.market_pulse_trend, got.market_pulse_trend, "pulse trend");
        check(c.expected.confidence_label, got.confidence_label, "confidence label");
        check(c.expected.market_regime, got.market_regime, "regime");
        check(c.expected.trend_state, got.trend_state, "trend");
        check(c.expected.momentum_state, got.momentum_state, "momentum");
        check(c.expected.volatility_state, got.volatility_state, "volatility");
        check(c.expected.breadth_state, got.breadth_state, "breadth");
        check(c.expected.participation_state, got.participation_state, "participation");
    }
}

// Buckets start at 90, 75 and 60, inclusive, and the rest are weak, so 59.9 is weak. In the first
// case 7 rows split 2/2/1/2, which is 28.57, 28.57, 14.29 and 28.57 percent. Rounded they add up
// to 101, so the first bucket drops from 29 to 28. In the second case three buckets of 33 make 99,
// and the missing 1 goes to the first bucket although it has no rows. With no rows at all the
// first bucket receives the full 100.
TEST(MorningEngine, DistributionAlwaysSumsToOneHundred) {
    const std::vector<std::pair<std::vector<double>, std::vector<int>>> cases = {
        {{95, 80, 80, 65, 50, 40, 91}, {28, 29, 14, 29}},  // rounded 29/29/14/29, surplus taken from the first
        {{80, 65, 50}, {1, 33, 33, 33}},
        {{}, {100, 0, 0, 0}},
        {{90, 75, 60, 59.9}, {25, 25, 25, 25}},
        {{80, 80, 80, 65, 65, 65, 50, 50}, {-1, 38, 38, 25}},  // rounded 0/38/38/25: the first bucket takes the excess
    };
    for (const auto& [qualities, expected] : cases) {
        const Json document = build(with_qualities(qualities));
        EXPECT_EQ(percents(document), expected);
        // The names are checked by position, since the percentages alone would not show two
        // buckets with swapped labels.
        const std::vector<std::string> names = {"High Quality", "Moderate Quality", "Low Quality", "Weak Setups"};
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(document["opportunity_distribution"][i]["name"], names[i]);
    }
}

// Two orders come out of one build. Scores are compared after truncation, so 80 and 80.7 tie. The
// scanner rows keep tied rows as they came, FIRST before SECOND, which needs a stable sort. The
// opportunities break the tie by trade readiness, 75 over 60, which puts SECOND ahead. LOW remains
// in the scanner rows but does not make the three opportunities.
TEST(MorningEngine, EqualScoresRankByReadinessWhileScannerOrderKeepsThePayloadOrder) {
    Json payload = payload_with(example_market(), Json::array({sector("Technology", 88, 70)}),
                                {scored_row({.symbol = "LOW", .vorn_score = 60, .trade_readiness = 90}),
                                 scored_row({.symbol = "FIRST", .vorn_score = 80, .trade_readiness = 60}),
                                 scored_row({.symbol = "SECOND", .vorn_score = 80.7, .trade_readiness = 75}),
                                 scored_row({.symbol = "TOP", .vorn_score = 95, .trade_readiness = 10})});
    // Called directly rather than through build(), because the reordered rows are read from this
    // payload below.
    const Json document = MorningIntelligenceEngine().build(payload);
    std::vector<std::string> ranked, scanner;
    for (const Json& opportunity : document.at("opportunities")) ranked.push_back(opportunity.at("symbol"));
    for (const Json& row : payload.at("scanner_results")) scanner.push_back(row.at("symbol"));
    EXPECT_EQ(ranked, (std::vector<std::string>{"TOP", "SECOND", "FIRST"}));  // 80.7 truncates to 80, readiness decides
    EXPECT_EQ(scanner, (std::vector<std::string>{"TOP", "SECOND", "FIRST", "LOW"}));  // by vorn_score alone
    // The sentence has to name the symbols in the ranked order, not in the scanner order.
    EXPECT_NE(document.at("executive_insight").get<std::string>().find("with TOP, SECOND, FIRST ranking"),
              std::string::npos);
    // SECOND came in with 80.7. The document shows the truncated 80, the same value the ranking
    // compares.
    EXPECT_EQ(document["opportunities"][1]["score"], 80);
    EXPECT_EQ(document["opportunities"][1]["rank"], 2);
}

TEST(MorningEngine, OpportunityObjectHasEveryKeyInOrder) {
    Json row = scored_row({.symbol = "AAA", .vorn_score = 79});
    const Json document = build(payload_with(example_market(), Json::array(), {row}));
    const Json& opportunity = document.at("opportunities").at(0);
    std::vector<std::string> keys;
    for (const auto& [key, value] : opportunity.items()) keys.push_back(key);
    // The fixed count is a second guard beside the key list: if a key were dropped from both the
    // engine and the list, the comparison below would still pass.
    EXPECT_EQ(keys.size(), 55U);
    EXPECT_EQ(keys, test::key_order("opportunity"));
    EXPECT_EQ(opportunity.at("vorn_score_2"), 79);
    // The series and the components must arrive exactly as they are in the row, with no rounding
    // or reshaping.
    EXPECT_EQ(opportunity.at("sparkline"), row.at("price_series"));
    EXPECT_EQ(opportunity.at("exchange"), "NASDAQ");
    EXPECT_EQ(opportunity.at("relative_strength_intelligence_components"),
              row.at("relative_strength_intelligence_components"));
}

TEST(MorningEngine, ExchangeIsEmptyWhenAbsentNullOrEmpty) {
    const std::vector<std::pair<std::optional<Json>, std::string>> cases = {
        {std::nullopt, ""}, {Json(nullptr), ""}, {Json(""), ""}, {Json("NYSE Arca"), "NYSE Arca"}};
    for (const auto& [value, expected] : cases) {
        // The row is requested without an exchange and the case then adds its own value, so the
        // first case tests a row to which nothing was added. Null and empty text must both come
        // out as empty text, while a real name passes through unchanged, space included.
        Json row = scored_row({.exchange = std::nullopt});
        if (value) row["exchange"] = *value;
        EXPECT_EQ(build(payload_with(example_market(), Json::array(), {row}))["opportunities"][0]["exchange"],
                  expected);
    }
}

// The counts are taken over all five rows, although only three become opportunities. Counting
// after the cut to three would give other numbers. Accumulation and Strong Accumulation both count
// as institutional signals, twice and once here, which makes 3. Neutral and Distribution do not
// count.
TEST(MorningEngine, CountsCoverEveryScannerRow) {
    std::vector<Json> rows;
    const std::vector<std::pair<const char*, const char*>> cases = {{"Ready", "Accumulation"},
                                                                    {"Ready", "Strong Accumulation"},
                                                                    {"Watch", "Neutral"},
                                                                    {"Wait", "Distribution"},
                                                                    {"Watch", "Accumulation"}};
    for (std::size_t i = 0; i < cases.size(); ++i)
        rows.push_back(scored_row({.symbol = "R" + std::to_string(i),
                                   .entry_status = cases[i].first,
                                   .institutional_activity_label = cases[i].second}));
    const Json document = build(payload_with(example_market(), Json::array(), rows));
    EXPECT_EQ(document.at("ranked_candidate_count"), 5);
    EXPECT_EQ(document.at("ready_entry_count"), 2);
    EXPECT_EQ(document.at("watch_entry_count"), 2);
    EXPECT_EQ(document.at("wait_entry_count"), 1);
    EXPECT_EQ(document.at("institutional_signal_count"), 3);
    EXPECT_EQ(document.at("opportunities").size(), 3U);
}

// Seven sectors go in and five come out: Energy at 40 and the one without a strength fall away.
// Strengths are cut, not rounded, so 84.9 shows as 84 and 69.9 as 69. The status looks at breadth
// too: at strength 88, breadth 65 is Leading and 64 is only Improving. High breadth does not make
// up for low strength, as Utilities with breadth 99 is still Lagging at 69.9.
TEST(MorningEngine, SectorLeadersAreTheFiveStrongestTruncated) {
    Json sectors =
        Json::array({sector("Energy", 40, 20), sector("Technology", 84.9, 70), sector("Financials", 88, 65),
                     sector("Health Care", 88, 64), sector("Industrials", 70, 90), sector("Utilities", 69.9, 99)});
    // A missing strength is tolerated, while a missing name is an error, as
    // FailsNamingTheMissingKey shows.
    sectors.push_back(Json{{"name", "No strength"}});  // counts as 0
    const Json document = build(payload_with(example_market(), sectors, {}));
    const Json expected = parse_json(R"([
        {"rank": 1, "name": "Financials", "relative_strength": 88, "breadth_pct": 65, "status": "Leading"},
        {"rank": 2, "name": "Health Care", "relative_strength": 88, "breadth_pct": 64, "status": "Improving"},
        {"rank": 3, "name": "Technology", "relative_strength": 84, "breadth_pct": 70, "status": "Improving"},
        {"rank": 4, "name": "Industrials", "relative_strength": 70, "breadth_pct": 90, "status": "Improving"},
        {"rank": 5, "name": "Utilities", "relative_strength": 69, "breadth_pct": 99, "status": "Lagging"}])");
    EXPECT_EQ(document.at("sector_leaders"), expected);
    // The summary takes the first two leaders in ranked order, so a change to the sector ranking
    // also changes this sentence.
    EXPECT_NE(document.at("executive_summary").get<std::string>().find("from Financials and Health Care."),
              std::string::npos);
}

// Sectors and scanner rows may be missing altogether, unlike the market and the portfolio, whose
// absence makes the build fail.
TEST(MorningEngine, EmptyPayloadPartsGiveEmptyListsAndZeroCounts) {
    Json payload = payload_with(example_market(), Json::array(), {});
    payload.erase("sectors");
    payload.erase("scanner_results");
    const Json document = MorningIntelligenceEngine().build(payload);
    EXPECT_EQ(document.at("sector_leaders"), Json::array());
    EXPECT_EQ(document.at("opportunities"), Json::array());
    EXPECT_EQ(document.at("holdings"), Json::array());
    for (const char* key : {"ranked_candidate_count", "ready_entry_count", "watch_entry_count", "wait_entry_count",
                            "institutional_signal_count"})
        EXPECT_EQ(document.at(key), 0) << key;
    // The engine writes the rows back even when the key was absent, so the payload gains an empty
    // list here.
    EXPECT_EQ(payload.at("scanner_results"), Json::array());
    const std::string text = morning_document_text(document);
    // Compared as text because the written form matters: zero amounts must appear as 0.0 and not
    // as 0, each on its own line with two spaces of indent.
    EXPECT_NE(text.find("\"account_value\": 0.0,\n  \"day_pl\": 0.0,\n  \"day_pl_pct\": 0.0,"), std::string::npos);
    EXPECT_NE(text.find("\"holdings\": [],"), std::string::npos);
    // The text ends at the closing brace, without a final line break.
    EXPECT_EQ(text.back(), '}');
}

// The status depends on the health score, not on the day's change: B falls and is Stable at 84.9,
// while D rises by 2.0 and is Momentum Weakening at 54. The bounds 85 and 55 belong to the better
// status. The unknown key "extra" must not reach the document, and the holdings are not sorted.
TEST(MorningEngine, HoldingsKeepOrderAndTakeTheirStatusFromHealth) {
    Json payload = payload_with(example_market(), Json::array(), {});
    payload["portfolio"] = parse_json(R"({"account_value": 25000, "day_pl": -120.5, "day_pl_pct": -0.48, "holdings": [
        {"symbol": "A", "price": 10, "change_pct": 1.5, "health_score": 85, "extra": 1},
        {"symbol": "B", "price": 11.25, "change_pct": -0.5, "health_score": 84.9},
        {"symbol": "C", "price": 12.0, "change_pct": 0.0, "health_score": 55},
        {"symbol": "D", "price": 13.0, "change_pct": 2.0, "health_score": 54}]})");
    const Json document = build(payload);
    const Json expected = parse_json(R"([
        {"symbol": "A", "price": 10.0, "change_pct": 1.5, "status": "High Conviction"},
        {"symbol": "B", "price": 11.25, "change_pct": -0.5, "status": "Stable"},
        {"symbol": "C", "price": 12.0, "change_pct": 0.0, "status": "Watch Closely"},
        {"symbol": "D", "price": 13.0, "change_pct": 2.0, "status": "Momentum Weakening"}])");
    EXPECT_EQ(document.at("holdings"), expected);
    // The payload holds the whole number 25000. Dumping the value shows that the document carries
    // it as a floating-point number.
    EXPECT_EQ(dump_json(document.at("account_value")), "25000.0");
}

TEST(MorningEngine, CopiesMarketFiguresWithTheirFallbacks) {
    Json market = example_market();
    // The key stays erased for both builds, since the same market is changed further below. The
    // first build shows 3000, equal to the stocks analyzed. The second shows the 3100 of
    // universe_symbols_checked while the stocks analyzed stay at 3000.
    market.erase("exchange_universe_count");
    Json document = build(payload_with(market, Json::array(), {}));
    EXPECT_EQ(document.at("exchange_universe_count"), 3000);
    EXPECT_EQ(document.at("snapshot_updated_at"), "2026-07-17T06:42:05-04:00");
    // Without a feed in the market the document still carries texts that can be shown, so a reader
    // of these keys need not handle their absence.
    EXPECT_EQ(document.at("market_data_feed"), "unknown");
    EXPECT_EQ(document.at("market_data_feed_label"), "MARKET DATA FEED UNAVAILABLE");
    EXPECT_EQ(document.at("market_data_as_of"), "");
    EXPECT_EQ(document.at("market_data_disclaimer"), "");

    market["universe_symbols_checked"] = 3100;
    market["snapshot_updated_at"] = "2026-07-17T06:40:00-04:00";
    market["market_data_feed"] = "iex";
    market["market_data_feed_label"] = "IEX";
    document = build(payload_with(market, Json::array(), {}));
    EXPECT_EQ(document.at("exchange_universe_count"), 3100);
    EXPECT_EQ(document.at("snapshot_updated_at"), "2026-07-17T06:40:00-04:00");
    EXPECT_EQ(document.at("market_data_feed"), "iex");
    EXPECT_EQ(document.at("market_data_feed_label"), "IEX");
    EXPECT_EQ(document.at("stocks_analyzed"), 3000);
    EXPECT_EQ(document.at("market_name"), "NASDAQ");
    EXPECT_EQ(document.at("user_name"), "Tobren");
}

// Compares names and sequence together, so a key that is added, lost or moved in the engine has to
// be changed in the stored order as well.
TEST(MorningEngine, RootKeysFollowTheDocumentOrder) {
    const Json document = build(test::nasdaq_example_payload());
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items()) keys.push_back(key);
    EXPECT_EQ(keys, test::key_order("morning_document"));
}

// The first build rewrites the scanner rows, so the second one starts from a different payload
// than the first did. It must neither score the rows again with another result nor reorder them.
TEST(MorningEngine, BuildingTwiceGivesTheSameDocument) {
    Json payload = test::nasdaq_example_payload();
    const MorningIntelligenceEngine engine;
    const Json first = engine.build(payload);
    // This has to be a copy. A reference would follow the payload into the second build, and the
    // last comparison would then compare the rows with themselves.
    const Json rows_after_first = payload.at("scanner_results");
    const Json second = engine.build(payload);
    EXPECT_EQ(morning_document_text(first), morning_document_text(second));
    EXPECT_EQ(payload.at("scanner_results"), rows_after_first);
}

TEST(MorningEngine, ChangesNothingButTheScannerRows) {
    Json payload = test::nasdaq_example_payload();
    // Puts the rows out of order so that the engine has to move them. The copy is taken after the
    // swap and before the build, so it differs from the built payload in nothing but what the
    // engine did.
    std::swap(payload["scanner_results"][0], payload["scanner_results"][2]);
    Json untouched = payload;
    MorningIntelligenceEngine().build(payload);
    // Takes over the one part that may change. Whatever still differs after this was altered by
    // the engine without permission.
    untouched["scanner_results"] = payload["scanner_results"];
    EXPECT_EQ(payload, untouched);
    // Shows that the rows really were sorted back. Without this check, an engine that left the
    // payload alone would pass too.
    EXPECT_EQ(payload["scanner_results"][0]["symbol"], "AAA");
}

struct GeneratedCase {
    const char* generated_at;
    const char* time;
    const char* date;
};

// A time with an offset is moved to New York time, and the date moves with it: 23:30 at -07:00 is
// 06:30 UTC on the next day, which is 2:30 AM in New York in summer, so Friday becomes Saturday.
// Seconds and fractions are dropped, midnight and noon are written as 12, and a date without a
// time counts as midnight.
TEST(GeneratedMoment, ShowsNewYorkTimeAndTheCalendarDate) {
    const std::vector<GeneratedCase> cases = {
        {"2026-07-17T06:42:05-04:00", "6:42 AM ET", "Friday, July 17, 2026"},
        {"2026-07-17T12:05:00.123456-04:00", "12:05 PM ET", "Friday, July 17, 2026"},
        {"2026-07-17T10:42:05+00:00", "6:42 AM ET", "Friday, July 17, 2026"},
        {"2026-07-17T10:42:05Z", "6:42 AM ET", "Friday, July 17, 2026"},
        {"2026-07-17T23:30:00-07:00", "2:30 AM ET", "Saturday, July 18, 2026"},
        {"2026-01-05T00:07:00-05:00", "12:07 AM ET", "Monday, January 5, 2026"},
        {"2026-07-17T06:42:05", "6:42 AM ET", "Friday, July 17, 2026"},  // no offset: as written
        {"2026-07-17 18:00", "6:00 PM ET", "Friday, July 17, 2026"},
        {"2026-07-17", "12:00 AM ET", "Friday, July 17, 2026"},
    };
    for (const GeneratedCase& c : cases) {
        const GeneratedMoment moment = GeneratedMoment::from_iso(c.generated_at);
        EXPECT_EQ(moment.time_text, c.time) << c.generated_at;
        EXPECT_EQ(moment.date_text, c.date) << c.generated_at;
    }
    // The whole text has to be a valid time: a month 13, an hour 25 or characters left over after
    // a complete time are refused rather than ignored.
    for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00", "2026-07-17T25:00:00", "2026-07-17T06:42:05+0400x",
                            "2026-07-17T06:42:05 extra", "17/07/2026"})
        EXPECT_THROW(GeneratedMoment::from_iso(bad), std::invalid_argument) << bad;
}

// Each case removes one required key from a fresh example payload, and the error must carry
// exactly that key. The row cases take different rows, the second and the third, so checking the
// first row alone would not be enough.
TEST(MorningEngine, FailsNamingTheMissingKey) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(Json&);
        const char* key;
    };
    const std::vector<Case> cases = {
        {"market", [](Json& p) { p.erase("market"); }, "market"},
        {"portfolio", [](Json& p) { p.erase("portfolio"); }, "portfolio"},
        {"generated_at", [](Json& p) { p.erase("generated_at"); }, "generated_at"},
        {"user_name", [](Json& p) { p.erase("user_name"); }, "user_name"},
        {"market breadth", [](Json& p) { p["market"].erase("breadth_pct"); }, "breadth_pct"},
        {"holding health",
         [](Json& p) {
             // The holding is complete except for its health score, so no other missing key can be
             // reported first.
             p["portfolio"]["holdings"] = parse_json(R"([{"symbol": "A", "price": 1.0, "change_pct": 0.0}])");
         },
         "health_score"},
        {"sector name", [](Json& p) { p["sectors"] = parse_json(R"([{"relative_strength": 80}])"); }, "name"},
        {"a scored field other than the stored ones",
         [](Json& p) { p["scanner_results"][1].erase("volatility_expansion_label"); }, "volatility_expansion_label"},
        {"setup quality", [](Json& p) { p["scanner_results"][2].erase("setup_quality"); }, "setup_quality"},
    };
    for (const Case& c : cases) {
        Json payload = test::nasdaq_example_payload();
        c.change(payload);
        try {
            MorningIntelligenceEngine().build(payload);
            ADD_FAILURE() << c.what << ": built";
        } catch (const MissingKeyError& error) {
            // Only a MissingKeyError is caught. An exception of another type leaves the loop and
            // fails the test.
            EXPECT_EQ(error.key(), c.key) << c.what;
        }
    }
}

// A value that is present but unusable is reported as std::invalid_argument, in contrast to the
// MissingKeyError for an absent key.
TEST(MorningEngine, UnusableValuesFailAsInvalidValues) {
    Json unreadable_time = test::nasdaq_example_payload();
    unreadable_time["generated_at"] = "this morning";
    EXPECT_THROW(MorningIntelligenceEngine().build(unreadable_time), std::invalid_argument);
    Json text_breadth = test::nasdaq_example_payload();
    text_breadth["market"]["breadth_pct"] = "sixty";
    EXPECT_THROW(MorningIntelligenceEngine().build(text_breadth), std::invalid_argument);

    // Found by fuzzing the payload reader: a strength no whole number can hold.
    Json huge_strength = payload_with(example_market(), Json::array({sector("Technology", 5.87778e73, 70)}), {});
    try {
        MorningIntelligenceEngine().build(huge_strength);
        ADD_FAILURE() << "built";
    } catch (const std::invalid_argument& error) {
        // Checks the full message, because it has to lead a reader to the field and show the value
        // that did not fit.
        EXPECT_STREQ(error.what(), "cannot read \"sector relative_strength\" as a whole number: 5.87778e+73");
    }
}

// Fixes the order of work inside the build: the sorted rows are written back before the portfolio
// is read. The build fails here, yet the payload keeps its new row order, so a caller that catches
// this error must not expect the payload it passed in.
TEST(MorningEngine, ReplacesTheRowsBeforeReadingThePortfolio) {
    Json payload = test::nasdaq_example_payload();
    std::swap(payload["scanner_results"][0], payload["scanner_results"][2]);
    payload.erase("portfolio");
    EXPECT_THROW(MorningIntelligenceEngine().build(payload), MissingKeyError);
    EXPECT_EQ(payload["scanner_results"][0]["symbol"], "AAA");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A row as it is before scoring. Only the relative strength and the breakout flag vary; the other
// inputs are the same for each row, so these two decide how the rows rank.
Json unscored_row(const std::string& symbol, double relative_strength, bool breakout_ready) {
    return Json{{"symbol", symbol},
                {"relative_strength", relative_strength},
                {"volume_score", 60},
                {"trend_score", 70},
                {"setup_quality", 75},
                {"breakout_ready", breakout_ready},
                {"price_series", Json::array({10.0, 10.5, 11.0})},
                {"timeframes", Json{{"daily", 70}, {"four_hour", 65}, {"one_hour", 60}}}};
}

// The rows go in as WEAK, STRONG, MID. The first build has to score them, store the results in the
// payload and sort by the new scores, so STRONG with strength 95 comes first. The second build
// finds the stored scores and must produce the same text.
TEST(MorningEngineScoring, RowsWithoutTheMarkerAreScoredOnceThenCopied) {
    Json payload = test::payload_with(
        test::example_market(), Json::array(),
        {unscored_row("WEAK", 20, false), unscored_row("STRONG", 95, true), unscored_row("MID", 60, true)});
    const MorningIntelligenceEngine engine;
    const Json first = engine.build(payload);
    const Json& rows = payload.at("scanner_results");
    // An assertion that stops the test, since the code below reads rows by index.
    ASSERT_EQ(rows.size(), 3U);
    const OpportunityIntelligenceEngine scorer;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(OpportunityIntelligenceEngine::has_stored_score(rows[i])) << i;
        if (i > 0) {
            // Neighbours may be equal, so the check asks for scores that never rise from one row
            // to the next, without relying on exact values.
            EXPECT_GE(rows[i - 1].at("vorn_score").get<double>(), rows[i].at("vorn_score").get<double>());
        }
    }
    EXPECT_EQ(rows[0].at("symbol"), "STRONG");
    // The stored fields are exactly what the opportunity engine gives for the original row.
    Json expected_strong = scorer.ensure_scored(unscored_row("STRONG", 95, true));
    EXPECT_EQ(rows[0], expected_strong);
    const Json second = engine.build(payload);
    EXPECT_EQ(morning_document_text(first), morning_document_text(second));
}

// Three fields are enough for a row. The inputs left out are taken as 50, and these assumed values
// must also appear in the opportunity, which reads them from the scored row.
TEST(MorningEngineScoring, AMinimalRowStillBecomesAnOpportunity) {
    Json payload =
        test::payload_with(test::example_market(), Json::array(),
                           {Json{{"symbol", "MIN"}, {"setup_quality", 70}, {"price_series", Json::array({5.0, 5.5})}}});
    const Json document = MorningIntelligenceEngine().build(payload);
    const Json& opportunity = document.at("opportunities").at(0);
    EXPECT_EQ(opportunity.at("symbol"), "MIN");
    EXPECT_EQ(opportunity.at("relative_strength"), 50);  // the scanner's own inputs the engines assumed
    EXPECT_EQ(opportunity.at("volume_score"), 50);
    EXPECT_EQ(opportunity.at("exchange"), "");
}

// The unreadable row comes last, after rows that are fine, so the engine may not write anything
// back until the whole list has been read. This differs from a missing portfolio, which is noticed
// only after the rows have been replaced.
TEST(MorningEngineScoring, ARowNoEngineCanReadLeavesThePayloadAsItWas) {
    Json payload = test::nasdaq_example_payload();
    payload["scanner_results"].push_back(Json{
        {"symbol", "BAD"}, {"setup_quality", 70}, {"price_series", Json::array()}, {"relative_strength", "strong"}});
    // The copy is taken after the bad row is added, so the comparison covers that row and the
    // order of the others.
    const Json before = payload;
    EXPECT_THROW(MorningIntelligenceEngine().build(payload), std::invalid_argument);
    EXPECT_EQ(payload, before);
}

}  // namespace
}  // namespace corvane
