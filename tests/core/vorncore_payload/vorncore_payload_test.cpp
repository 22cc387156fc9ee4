/*
 * Assembles full and favorites payloads from fixed parts, then checks their key order, derived
 * counts and times, and how the readers treat old or spoiled input. Helper functions return fresh
 * parts on each call, so a test can change one value without affecting another. Data runs from
 * parts to JSON to a file and back to parts, and the round trip test closes that circle by
 * comparing bytes. The reader tests start from a small accepted payload and remove or spoil one
 * value at a time.
 */
#include "corvane_pro/services/vorncore_payload.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "corvane_pro/services/symbol_scoring.h"
#include "support/bar_fixtures.h"
#include "support/key_orders.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Has a fraction of a second and a UTC offset, and is compared as text, so a writer that
// reformatted the time would fail the tests.
const char* GENERATED_AT = "2026-07-17T06:42:05.250000-04:00";

// Returns the keys in the order the object holds them, so comparing with a list also checks their
// order. This needs a Json type that keeps insertion order: with sorted keys, "vorn_score" would
// come after "rank" and the checks that "rank" is last would fail.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// A scored-looking row: the scanner's keys that matter here plus a stored score.
Json row(const std::string& symbol, int vorn_score, const std::string& as_of = "", bool stale = false,
         bool breakout = false, int trend = 60) {
    // The breakout flag and trend score decide whether the assembled market counts the row as a
    // new high or a new low. The default trend of 60 is above the limit of 35, so a plain row adds
    // to neither.
    return {{"symbol", symbol},
            {"price", 12.5},
            {"price_as_of", as_of},
            {"price_stale", stale},
            {"trend_score", trend},
            {"setup_quality", 70},
            {"breakout_ready", breakout},
            {"price_series", {12.0, 12.25, 12.5}},
            {"exchange", "NYSE Arca"},
            {"vorn_score", vorn_score},
            {"vorn_score_source", "decision_engine_v1"}};
}

// New highs and new lows are zero here, so the ones expected in the assembled market can only have
// come from the rows.
MarketSnapshot snapshot() {
    Json market = {{"name", "NASDAQ + NYSE"},
                   {"stocks_analyzed", 2000},
                   {"exchange_universe_count", 3000},
                   {"snapshot_analyzed_count", 2000},
                   {"snapshot_updated_at", GENERATED_AT},
                   {"intelligence_scope", "full_exchange"},
                   {"breadth_pct", 60},
                   {"above_20dma_pct", 55},
                   {"above_50dma_pct", 50},
                   {"new_highs", 0},
                   {"new_lows", 0},
                   {"up_volume_pct", 58},
                   {"volatility_index", 20.0},
                   {"index_trend_score", 53},
                   {"institutional_participation_score", 50}};
    Json sectors = Json::array({{{"name", "Technology"}, {"relative_strength", 71}, {"breadth_pct", 64}},
                                {{"name", "Broad Market"}, {"relative_strength", 55}, {"breadth_pct", 40}}});
    return {market, sectors};
}

// The scan completion time is left unset because assembly fills it in; a test that compares the
// section after reading it back must set it first.
MarketDataSection market_data() {
    MarketDataSection section;
    section.prices.feed = "delayed_sip";
    section.prices.feed_label = "15-MINUTE DELAYED SIP";
    section.prices.latest_price_as_of = "2026-07-17T10:40:00Z";
    section.prices.oldest_price_as_of = "2026-07-17T10:30:00Z";
    section.prices.stale_price_count = 1;
    // The values are matched to fields by position, so a change in the order of those fields must
    // be repeated here.
    section.history = {"sip", "catch-up", 320, "split", 1234, 2000, 66.7, 1500, 50.0};
    return section;
}

// The two rows are opposites: AAPL is breakout-ready with a trend of 70 and a fresh price, while
// ACME has a trend of 34, just under the limit of 35, and a stale price.
FullPayloadParts full_parts() {
    FullPayloadParts parts;
    parts.generated_at = GENERATED_AT;
    parts.snapshot = snapshot();
    parts.rows = Json::array({row("AAPL", 81, "2026-07-17T10:40:00Z", false, true, 70),
                              row("ACME", 64, "2026-07-17T10:30:00Z", true, false, 34)});
    // In order: symbols checked, price and volume candidates, lowest scan price and highest scan
    // price.
    parts.figures = {3000, 140, 2.0, 50.0};
    parts.market_data = market_data();
    return parts;
}

// Key order is part of the format, so it is compared with stored lists at the top level and in
// both larger sections.
TEST(FullPayload, TopLevelMarketAndMarketDataKeysInOrder) {
    const Json payload = assemble_full_payload(full_parts());
    EXPECT_EQ(keys_of(payload), test::key_order("full_payload"));
    EXPECT_EQ(keys_of(payload["market"]), test::key_order("full_payload_market"));
    EXPECT_EQ(keys_of(payload["market_data"]), test::key_order("full_payload_market_data"));
    // The parts set no portfolio, so these zeros and the empty holdings list are supplied by the
    // assembly.
    EXPECT_EQ(payload["portfolio"],
              (Json{{"account_value", 0.0}, {"day_pl", 0.0}, {"day_pl_pct", 0.0}, {"holdings", Json::array()}}));
    EXPECT_EQ(keys_of(payload["portfolio"]),
              (std::vector<std::string>{"account_value", "day_pl", "day_pl_pct", "holdings"}));
    EXPECT_EQ(payload["user_name"], "Tobren");
    EXPECT_EQ(payload["market_data"]["provider"], "Alpaca");
    EXPECT_EQ(payload["market_data"]["disclaimer"], MARKET_DATA_DISCLAIMER);
}

// The market section mixes sources: breadth passes through from the snapshot, highs, lows and the
// result count come from the rows, and the feed details repeat the market data section.
TEST(FullPayload, ScanFiguresCountsAndCopiesOfMarketData) {
    const Json market = assemble_full_payload(full_parts())["market"];
    EXPECT_EQ(market["new_highs"], 1);  // rows breakout-ready
    EXPECT_EQ(market["new_lows"], 1);   // rows with a trend score below 35, not the exchange
    EXPECT_EQ(market["universe_symbols_checked"], 3000);
    EXPECT_EQ(market["price_volume_candidates"], 140);
    EXPECT_EQ(market["scan_results_count"], 2);
    EXPECT_EQ(market["scan_min_price"], 2.0);
    EXPECT_EQ(market["scan_max_price"], 50.0);
    EXPECT_EQ(market["market_data_feed"], "delayed_sip");
    EXPECT_EQ(market["market_data_feed_label"], "15-MINUTE DELAYED SIP");
    // This is the newest price time, 10:40, and not the oldest, 10:30.
    EXPECT_EQ(market["market_data_as_of"], "2026-07-17T10:40:00Z");
    EXPECT_EQ(market["market_data_disclaimer"], MARKET_DATA_DISCLAIMER);
    EXPECT_EQ(market["stale_price_count"], 1);
    EXPECT_EQ(market["breadth_pct"], 60);
}

TEST(FullPayload, NoMaximumPriceIsNull) {
    FullPayloadParts parts = full_parts();
    // A scan without an upper price limit has an empty optional, which is written as null and not
    // as a number that could be taken for a limit.
    parts.figures.scan_max_price.reset();
    EXPECT_TRUE(assemble_full_payload(parts)["market"]["scan_max_price"].is_null());
}

// One given time is later than generated_at and the other earlier, so passing either through, or
// picking the newest or oldest of the three, would fail.
TEST(FullPayload, TheThreeTimesAreTheSameText) {
    FullPayloadParts parts = full_parts();
    parts.market_data.prices.scan_completed_at = "2026-07-17T06:42:06-04:00";
    parts.snapshot.market["snapshot_updated_at"] = "2026-07-17T06:42:04-04:00";
    const Json payload = assemble_full_payload(parts);
    EXPECT_EQ(payload["generated_at"], GENERATED_AT);
    EXPECT_EQ(payload["market"]["snapshot_updated_at"], GENERATED_AT);
    EXPECT_EQ(payload["market_data"]["scan_completed_at"], GENERATED_AT);
}

// Times are compared as instants but returned as written. B's 10:31 at -04:00 is 14:31 UTC, equal
// to C, so B is the newest by coming first; A and F are both half a second past 14:30, so A is the
// oldest. As plain text, B would have sorted lowest.
TEST(MarketDataMetadata, NewestAndOldestReadableTimesAsTheRowsHoldThem) {
    const Json rows = Json::array({row("A", 50, "2026-07-17T14:30:00.5Z"), row("B", 50, "2026-07-17T10:31:00-04:00"),
                                   row("C", 50, "2026-07-17T14:31:00Z", true), row("D", 50, "unreadable"),
                                   row("E", 50, ""), row("F", 50, "2026-07-17T14:30:00.500000+00:00", true)});
    const PriceProvenance p = market_data_metadata(rows, "sip", "REAL-TIME SIP", GENERATED_AT);
    EXPECT_EQ(p.latest_price_as_of, "2026-07-17T10:31:00-04:00");  // first of the two equal times
    EXPECT_EQ(p.oldest_price_as_of, "2026-07-17T14:30:00.5Z");     // first of the two equal times
    // Rows C and F are the ones marked stale.
    EXPECT_EQ(p.stale_price_count, 2);
    EXPECT_EQ(p.feed, "sip");
    EXPECT_EQ(p.scan_completed_at, GENERATED_AT);
}

TEST(MarketDataMetadata, NoReadableTimesLeaveTheTimesEmpty) {
    const Json rows = Json::array({row("A", 50, ""), row("B", 50, "n/a")});
    const PriceProvenance p = market_data_metadata(rows, std::nullopt, "MARKET DATA FEED UNAVAILABLE", GENERATED_AT);
    EXPECT_EQ(p.latest_price_as_of, "");
    EXPECT_EQ(p.oldest_price_as_of, "");
    EXPECT_EQ(p.stale_price_count, 0);
    // A missing feed is reported as a word, so the field always holds text; the label is passed in
    // separately.
    EXPECT_EQ(p.feed, "unknown");

    // Prices without times must still assemble into a full payload.
    FullPayloadParts parts = full_parts();
    parts.rows = rows;
    parts.market_data.prices = p;
    const Json market = assemble_full_payload(parts)["market"];
    EXPECT_EQ(market["market_data_as_of"], "");
    EXPECT_EQ(market["stale_price_count"], 0);
}

// ZZZZ is requested but has no row, which leaves one symbol to report as unavailable.
FavoritesPayloadParts favorites_parts() {
    FavoritesPayloadParts parts;
    parts.generated_at = GENERATED_AT;
    parts.requested_symbols = {"AAPL", "ZZZZ"};
    parts.rows = Json::array({row("AAPL", 77, "2026-07-17T10:40:00Z")});
    parts.market_data = market_data();
    return parts;
}

TEST(FavoritesPayload, RanksRowsAndListsTheUnavailableSymbols) {
    const Json payload = assemble_favorites_payload(favorites_parts());
    EXPECT_EQ(keys_of(payload),
              (std::vector<std::string>{"generated_at", "scan_type", "market_data", "requested_symbols",
                                        "unavailable_symbols", "market", "scanner_results"}));
    EXPECT_EQ(payload["scan_type"], "portfolio_favorites");
    EXPECT_EQ(payload["requested_symbols"], Json::array({"AAPL", "ZZZZ"}));
    // Worked out as the requested symbols that have no row.
    EXPECT_EQ(payload["unavailable_symbols"], Json::array({"ZZZZ"}));
    ASSERT_EQ(payload["scanner_results"].size(), 1u);
    EXPECT_EQ(payload["scanner_results"][0]["rank"], 1);
    EXPECT_EQ(keys_of(payload["scanner_results"][0]).back(), "rank");
    EXPECT_EQ(keys_of(payload["market"]),
              (std::vector<std::string>{"name", "universe_symbols_checked", "stocks_analyzed", "scan_results_count",
                                        "market_data_feed", "market_data_feed_label", "market_data_as_of",
                                        "market_data_disclaimer", "stale_price_count"}));
    EXPECT_EQ(payload["market"]["name"], "Corvane List");
    // Two symbols were requested but only AAPL has a row, so two were checked and one was
    // analyzed.
    EXPECT_EQ(payload["market"]["universe_symbols_checked"], 2);
    EXPECT_EQ(payload["market"]["stocks_analyzed"], 1);
    EXPECT_EQ(payload["market"]["scan_results_count"], 1);
    // The round trip test relies on this check to choose the matching reader, so it must accept
    // one kind of payload and refuse the other.
    EXPECT_TRUE(is_favorites_payload(payload));
    EXPECT_FALSE(is_favorites_payload(assemble_full_payload(full_parts())));
}

// The request names AAPL first while the rows hold MSFT first, so rank 1 for MSFT shows that the
// order of the rows decides.
TEST(FavoritesPayload, RankFollowsRowOrderAndEndsEachRow) {
    FavoritesPayloadParts parts = favorites_parts();
    Json first = row("MSFT", 90);
    first["rank"] = 7;  // a stale rank is replaced, and moved to the end
    // A key after the old rank makes the move visible: assigning a new value to an existing key
    // would leave it in place, with "after" still last.
    first["after"] = true;
    parts.rows = Json::array({first, row("AAPL", 77)});
    parts.requested_symbols = {"AAPL", "MSFT"};
    const Json rows = assemble_favorites_payload(parts)["scanner_results"];
    EXPECT_EQ(rows[0]["rank"], 1);
    EXPECT_EQ(keys_of(rows[0]).back(), "rank");
    EXPECT_EQ(rows[1]["rank"], 2);
}

TEST(PayloadRoundTrip, WrittenReadAndWrittenAgainIsByteIdentical) {
    test::TempDir dir;
    // Real scanner rows carry the em dash, nulls and reals that must survive the round trip.
    const SymbolScorer scorer("sip", "REAL-TIME SIP",
                              to_market_time(QDateTime(QDate(2026, 7, 14), QTime(15, 0), QTimeZone::utc())));
    // Steps of 0.37 give reals with no exact binary form, so the writer has to print digits that
    // read back as the same value.
    Json scored = *scorer.score_symbol("ACME", test::bars_from_closes(test::linear_closes(40, 10.0, 0.37)), nullptr);
    // The trade is an hour older than the time given to the scorer, and the row comes out as stale
    // with a dash in its status text.
    const Json stale_snapshot = {{"latestTrade", {{"p", 24.43}, {"t", "2026-07-14T14:00:00.123456789Z"}}}};
    Json stale = *scorer.score_symbol("ZETA", test::bars_from_closes(test::flat_closes(30, 24.4)), &stale_snapshot);
    // The search for the escaped dash below means something only if the row really holds this
    // text, so the test stops here otherwise.
    ASSERT_EQ(stale["price_status"], "STALE \u2014 VERIFY");

    FullPayloadParts parts = full_parts();
    parts.rows = Json::array({scored, stale});
    // Puts a character outside ASCII into a sector name as well as into the rows.
    parts.snapshot.sectors[0]["name"] = "Caf\u00e9 Holdings";
    const Json full = assemble_full_payload(parts);
    FavoritesPayloadParts favorite = favorites_parts();
    favorite.rows = Json::array({scored});
    const Json favorites = assemble_favorites_payload(favorite);

    for (const Json& payload : {full, favorites}) {
        const auto path = dir / "vorncore.live.json";
        write_payload_file(path, payload);
        const std::string first = test::read_file(path);
        const Json read = read_payload_file(path);
        // The payload goes all the way back to parts and is assembled again, so a field that the
        // reader dropped or the writer changed shows up as a difference in bytes.
        const Json again = is_favorites_payload(read) ? assemble_favorites_payload(read_favorites_payload(read))
                                                      : assemble_full_payload(read_full_payload(read));
        write_payload_file(path, again);
        EXPECT_EQ(test::read_file(path), first);
        // The text function must produce exactly what the file holds, down to the last byte.
        EXPECT_EQ(payload_text(read), first);
    }
    // Characters outside ASCII are written as escapes; the doubled backslash searches for a real
    // backslash in the text.
    EXPECT_NE(payload_text(full).find("STALE \\u2014 VERIFY"), std::string::npos);
    MarketDataSection expected = parts.market_data;
    // Assembly replaced this time with generated_at, so the original parts alone would not compare
    // equal.
    expected.prices.scan_completed_at = GENERATED_AT;
    EXPECT_EQ(read_full_payload(full).market_data, expected);
}

// Holds none of the scan figures or feed details, so reading it back also exercises the defaults.
Json example_reading() {
    return {{"name", "NASDAQ"},         {"stocks_analyzed", 12},   {"breadth_pct", 60},
            {"above_20dma_pct", 55},    {"above_50dma_pct", 50},   {"up_volume_pct", 58},
            {"volatility_index", 20.0}, {"index_trend_score", 53}, {"institutional_participation_score", 50}};
}

// Has one holding and one scanner row, so that errors with an index in the path can be provoked.
// Sectors and market data are left out on purpose of the reader tests, which expect both to be
// optional.
Json minimal_payload() {
    return {
        {"generated_at", "2026-07-17T06:42:05-04:00"},
        {"user_name", "Tobren"},
        {"market", example_reading()},
        {"portfolio",
         {{"account_value", 0.0},
          {"day_pl", 0.0},
          {"day_pl_pct", 0.0},
          {"holdings",
           Json::array({{{"symbol", "AAPL"}, {"price", 1.0}, {"change_pct", 0.5}, {"health_score", 80}}})}}},
        {"scanner_results", Json::array({{{"symbol", "AAPL"}, {"setup_quality", 70}, {"price_series", {1.0, 2.0}}}})}};
}

// Sectors were never present and the scanner rows are erased, yet both read as empty arrays, so
// callers can loop over them without a check.
TEST(PayloadReader, AcceptsTheBriefingMinimumAndReadsMissingListsAsEmpty) {
    Json minimal = minimal_payload();
    minimal.erase("scanner_results");
    EXPECT_NO_THROW(require_briefing_fields(minimal));
    EXPECT_EQ(payload_sectors(minimal), Json::array());
    EXPECT_EQ(payload_rows(minimal), Json::array());
    EXPECT_NO_THROW(require_briefing_fields(assemble_full_payload(full_parts())));

    // An older payload without the newer sections reads with the defaults.
    const FullPayloadParts old = read_full_payload(minimal);
    EXPECT_EQ(old.market_data, MarketDataSection{});
    EXPECT_EQ(old.rows, Json::array());
    EXPECT_FALSE(old.figures.scan_max_price);

    // Counts that an older writer stored as reals still read as counts; fractions do not.
    minimal["market"]["universe_symbols_checked"] = 3000.0;
    // 3000.0 has no fraction and converts without loss. 12.5 below is refused with an error, not
    // rounded.
    EXPECT_EQ(read_full_payload(minimal).figures.universe_symbols_checked, 3000);
    minimal["market"]["universe_symbols_checked"] = 12.5;
    EXPECT_THROW(read_full_payload(minimal), VornCorePayloadError);
}

using Edit = void (*)(Json&);

// The edit is a plain function pointer, so the lambdas in the table cannot capture anything and
// must work on the payload they are given.
struct RequirementCase {
    const char* named;  // the key the message must name
    Edit edit;
};

TEST(PayloadReader, NamesTheFirstMissingOrUnusableValue) {
    // Some edits remove a key and others leave it with an unusable value. Breadth given as the
    // text "60" shows that numbers in quotes are not converted.
    const std::vector<RequirementCase> cases = {
        {"generated_at", [](Json& p) { p.erase("generated_at"); }},
        {"generated_at", [](Json& p) { p["generated_at"] = "17 July 2026"; }},
        {"user_name", [](Json& p) { p.erase("user_name"); }},
        {"market", [](Json& p) { p.erase("market"); }},
        {"market.name", [](Json& p) { p["market"].erase("name"); }},
        {"market.stocks_analyzed", [](Json& p) { p["market"].erase("stocks_analyzed"); }},
        {"market.volatility_index", [](Json& p) { p["market"].erase("volatility_index"); }},
        {"market.breadth_pct", [](Json& p) { p["market"]["breadth_pct"] = "60"; }},
        {"portfolio", [](Json& p) { p.erase("portfolio"); }},
        {"portfolio.day_pl_pct", [](Json& p) { p["portfolio"].erase("day_pl_pct"); }},
        {"portfolio.holdings.0.health_score", [](Json& p) { p["portfolio"]["holdings"][0].erase("health_score"); }},
        {"scanner_results.0.setup_quality", [](Json& p) { p["scanner_results"][0].erase("setup_quality"); }},
        {"scanner_results.0.price_series", [](Json& p) { p["scanner_results"][0]["price_series"] = 3; }},
        {"scanner_results", [](Json& p) { p["scanner_results"] = "none"; }},
        {"sectors", [](Json& p) { p["sectors"] = Json::array({1}); }},
    };
    for (const auto& c : cases) {
        // A new payload for each case means that only one thing is wrong, so the first problem
        // named must be that one.
        Json payload = minimal_payload();
        c.edit(payload);
        try {
            require_briefing_fields(payload);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted without " << c.named;
        } catch (const VornCorePayloadError& error) {
            // Paths join keys and zero-based indexes with dots, as in
            // "portfolio.holdings.0.health_score".
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    Json nulls = minimal_payload();
    // An explicit null counts as a missing list, unlike the text "none" in the table above.
    nulls["sectors"] = nullptr;
    nulls["scanner_results"] = nullptr;
    EXPECT_NO_THROW(require_briefing_fields(nulls));
    // The top level has to be an object; an array gives the same error type as a bad field.
    EXPECT_THROW(require_briefing_fields(Json::array()), VornCorePayloadError);
}

}  // namespace
}  // namespace corvane
