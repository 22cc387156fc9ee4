// The texts above a results table and the names of saved copies, for the three payload kinds.
#include <gtest/gtest.h>

#include "corvane_pro/dialogs/full_scan_results_texts.h"
#include "corvane_pro/dialogs/results_table_model.h"
#include "corvane_pro/engine/screener_fields.h"

namespace corvane {
namespace {

// The rows carry nothing but a symbol, S0, S1 and so on. A count of 0 gives an empty array rather
// than a null value, because the list starts as Json::array().
Json rows(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back(Json{{"symbol", "S" + std::to_string(i)}});
    return list;
}

// With neither scan_type nor activity_view this payload counts as a plain full scan. Its two times
// are the same instant, 09:30:12 at -05:00 and 14:30:12 in UTC, so either one reads as 09:30:12 AM
// ET.
Json full_scan(int row_count = 2) {
    return Json{
        {"generated_at", "2026-01-05T09:30:12-05:00"},
        {"market_data",
         {{"feed_label", "REAL-TIME SIP"}, {"scan_completed_at", "2026-01-05T14:30:12Z"}, {"stale_price_count", 0}}},
        {"market", {{"name", "NASDAQ + NYSE"}, {"universe_symbols_checked", 12345}, {"stocks_analyzed", 9000}}},
        {"scanner_results", rows(row_count)}};
}

// QQQQ is listed as unavailable though it was never requested, so a text naming both symbols must
// come from unavailable_symbols and not from a comparison of the request with the rows.
Json corvane_list() {
    return Json{{"generated_at", "2026-01-05T09:30:12-05:00"},
                {"scan_type", "portfolio_favorites"},
                {"requested_symbols", {"AAPL", "ZZZZ"}},
                {"unavailable_symbols", {"ZZZZ", "QQQQ"}},
                {"market", {{"name", "Corvane List"}, {"universe_symbols_checked", 2}, {"stocks_analyzed", 1}}},
                {"scanner_results", rows(1)}};
}

// Builds on a full scan, so the market name and feed data stay and only the activity keys set this
// kind apart. The 1,204 in the summary matches no count in the payload: the sentence has to be
// taken over as it stands.
Json activity_view() {
    Json payload = full_scan(3);
    payload["activity_view"] = "ready";
    payload["activity_view_title"] = "Breakout-Ready Stocks";
    payload["activity_export_stem"] = "Breakout_Ready";
    payload["activity_view_summary"] = "3 breakout-ready stocks from 1,204 total ranked scan results";
    return payload;
}

// An activity view puts its own title before the full scan's, joined by a dash, while a Corvane
// List scan replaces the title altogether.
TEST(ResultsTexts, TitleAndSummaryFollowThePayloadKind) {
    EXPECT_EQ(results_window_title(full_scan()), QStringLiteral("Full Scan Results"));
    EXPECT_EQ(results_window_title(activity_view()), QStringLiteral("Breakout-Ready Stocks \u2014 Full Scan Results"));
    EXPECT_EQ(results_window_title(corvane_list()), QStringLiteral("Corvane List Scan Results"));

    // The 2 is the number of rows and 12,345 is universe_symbols_checked, grouped by thousands.
    // The 9,000 analyzed stocks do not appear while that first count is set.
    EXPECT_EQ(results_summary_text(full_scan()), QStringLiteral("2 analyzed candidates from 12,345 exchange symbols"));
    EXPECT_EQ(results_summary_text(activity_view()),
              QStringLiteral("3 breakout-ready stocks from 1,204 total ranked scan results"));
    EXPECT_EQ(results_summary_text(corvane_list()), QStringLiteral("1 results from 2 saved Corvane List symbols"));

    // Without its stored sentence an activity view gets a general phrase. It does not fall back to
    // the full scan's wording, although the rows and market counts for that are present.
    Json no_summary = activity_view();
    no_summary.erase("activity_view_summary");
    EXPECT_EQ(results_summary_text(no_summary), QStringLiteral("Filtered scan results"));
}

TEST(ResultsTexts, TheSummaryTotalIsTheFirstNonZeroCount) {
    Json payload = full_scan(1500);
    // A zero is passed over like a missing count, so the total moves on to stocks_analyzed, 9,000.
    payload["market"]["universe_symbols_checked"] = 0;
    EXPECT_EQ(results_summary_text(payload), QStringLiteral("1,500 analyzed candidates from 9,000 exchange symbols"));
    // The first count is still 0 from above, so with the second one gone only the 1,500 rows are
    // left to serve as the total. Dropping the whole market object next must give the same text.
    payload["market"].erase("stocks_analyzed");
    EXPECT_EQ(results_summary_text(payload), QStringLiteral("1,500 analyzed candidates from 1,500 exchange symbols"));
    payload.erase("market");
    EXPECT_EQ(results_summary_text(payload), QStringLiteral("1,500 analyzed candidates from 1,500 exchange symbols"));
}

// The stale part depends on the count: 0 leaves it out, 1 takes the singular PRICE, and 1204
// becomes "1,204 PRICES".
TEST(ResultsTexts, TheDataStatusNamesFeedCompletionAndStalePrices) {
    struct Case {
        Json market_data;
        Json market;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{{"feed_label", "REAL-TIME SIP"}, {"scan_completed_at", "2026-01-05T14:30:12Z"}, {"stale_price_count", 0}},
         Json::object(),
         "MARKET DATA: REAL-TIME SIP  \u2022  SCAN COMPLETED: Jan 05, 2026 09:30:12 AM ET"},
        {{{"feed_label", "IEX"}, {"scan_completed_at", "2026-01-05T14:30:12Z"}, {"stale_price_count", 1}},
         Json::object(),
         "MARKET DATA: IEX  \u2022  SCAN COMPLETED: Jan 05, 2026 09:30:12 AM ET  \u2022  1 PRICE MARKED STALE \u2014 "
         "VERIFY"},
        {{{"feed_label", "IEX"}, {"scan_completed_at", "2026-01-05T14:30:12Z"}, {"stale_price_count", 1204}},
         Json::object(),
         "MARKET DATA: IEX  \u2022  SCAN COMPLETED: Jan 05, 2026 09:30:12 AM ET  \u2022  1,204 PRICES MARKED STALE "
         "\u2014 VERIFY"},
        // An older payload: the market's copies, and the generation time.
        {Json::object(),
         {{"market_data_feed_label", "15-MINUTE DELAYED SIP"}, {"stale_price_count", 2}},
         "MARKET DATA: 15-MINUTE DELAYED SIP  \u2022  SCAN COMPLETED: Jan 05, 2026 09:30:12 AM ET  \u2022  2 PRICES "
         "MARKED STALE "
         "\u2014 VERIFY"},
        {Json::object(), Json::object(),
         "MARKET DATA: MARKET DATA FEED UNAVAILABLE  \u2022  SCAN COMPLETED: Jan 05, 2026 09:30:12 AM ET"},
    };
    for (const Case& c : cases) {
        const Json payload{
            {"generated_at", "2026-01-05T09:30:12-05:00"}, {"market_data", c.market_data}, {"market", c.market}};
        EXPECT_EQ(data_status_text(payload), QString::fromUtf8(c.expected));
    }
    // With no generated_at either, the time itself becomes "Unavailable" and the line keeps its
    // two parts.
    EXPECT_EQ(data_status_text(Json::object()),
              QStringLiteral("MARKET DATA: MARKET DATA FEED UNAVAILABLE  \u2022  SCAN COMPLETED: Unavailable"));
}

TEST(ResultsTexts, TheDisclaimerFallsBackToTheMarketsCopyThenAPlainNotice) {
    // Both disclaimers are present here, so the result shows which one wins: the one in
    // market_data, ahead of the market's "x".
    EXPECT_EQ(results_disclaimer_text(
                  Json{{"market_data", {{"disclaimer", "Own words."}}}, {"market", {{"market_data_disclaimer", "x"}}}}),
              QStringLiteral("Own words."));
    EXPECT_EQ(results_disclaimer_text(Json{{"market", {{"market_data_disclaimer", "Market words."}}}}),
              QStringLiteral("Market words."));
    EXPECT_EQ(
        results_disclaimer_text(Json::object()),
        QStringLiteral(
            "Prices reflect the data available when the scan was performed. Verify current prices with your broker."));
}

TEST(ResultsTexts, OnlyACorvaneListScanNamesItsUnavailableSymbols) {
    EXPECT_EQ(unavailable_symbols_text(corvane_list()), QStringLiteral("No usable scan data: ZZZZ, QQQQ"));
    // The symbols are there but the payload is a full scan, so the text must stay empty. The kind
    // decides, not the presence of the key.
    Json full = full_scan();
    full["unavailable_symbols"] = {"ZZZZ"};
    EXPECT_TRUE(unavailable_symbols_text(full).isEmpty());
    // An empty list gives no text at all, not the "No usable scan data:" prefix with nothing after
    // it.
    Json none = corvane_list();
    none["unavailable_symbols"] = Json::array();
    EXPECT_TRUE(unavailable_symbols_text(none).isEmpty());
}

TEST(ResultsTexts, CopyNamesAndTheirExtension) {
    // The stem joins a fixed prefix, the market name and a suffix for the kind. Spaces in the name
    // turn into underscores and the plus sign is kept. A Corvane List has no suffix, as its name
    // already tells the kind.
    EXPECT_EQ(results_copy_stem(full_scan()), QStringLiteral("CorvanePro_NASDAQ_+_NYSE_FullScan"));
    EXPECT_EQ(results_copy_stem(activity_view()), QStringLiteral("CorvanePro_NASDAQ_+_NYSE_Breakout_Ready"));
    EXPECT_EQ(results_copy_stem(corvane_list()), QStringLiteral("CorvanePro_Corvane_List"));
    // A slash in the market name would split the file name into a folder and a file, so it becomes
    // a hyphen.
    EXPECT_EQ(results_copy_stem(Json{{"market", {{"name", "Ours/Theirs"}}}}),
              QStringLiteral("CorvanePro_Ours-Theirs_FullScan"));
    // An empty payload still gives a usable name, with "Market" in place of the missing market
    // name.
    EXPECT_EQ(results_copy_stem(Json::object()), QStringLiteral("CorvanePro_Market_FullScan"));

    // An extension that is already there is recognized in either case and left as typed. A
    // different one is kept as part of the name, so Results.csv becomes Results.csv.xlsx.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/home/t/Results", "/home/t/Results.xlsx"},
        {"/home/t/Results.xlsx", "/home/t/Results.xlsx"},
        {"/home/t/Results.XLSX", "/home/t/Results.XLSX"},
        {"/home/t/Results.csv", "/home/t/Results.csv.xlsx"},
    };
    for (const auto& [chosen, expected] : cases) EXPECT_EQ(with_extension(chosen, QStringLiteral(".xlsx")), expected);
}

// The row leaves out some columns' keys and holds a null price_status, so the cases cover missing
// and null values, which both show as empty cells, beside the formatted ones.
TEST(ResultCells, ShowTheRowsValuesTheWayTheTableDoes) {
    const Json row{{"symbol", "ABC"},
                   {"price", 2.675},
                   {"exchange", "NYSE Arca"},
                   {"vorn_score", 87},
                   {"relative_strength", 61.5},
                   {"breakout_ready", true},
                   {"extended", false},
                   {"entry_status", "Ready"},
                   {"price_as_of", "2026-01-05T14:30:12.123456789Z"},
                   {"price_status", nullptr}};
    struct Cell {
        QString text;
        double number = 0.0;
        bool numeric = false;
    };
    struct Case {
        int column;
        Cell expected;
    };
    // Columns are positions in the default display order. Booleans read Yes or No, and the time
    // loses its fraction of a second and moves from UTC to Eastern time.
    const std::vector<Case> cases = {
        {0, {"ABC"}},
        {1, {"2.67", 2.67, true}},  // half to even on the exact double, which lies below 2.675
        {2, {"NYSE Arca"}},
        {CHART_COLUMN, {QStringLiteral("TradingView \u2197")}},
        {4, {"87", 87.0, true}},
        {5, {"61.5", 61.5, true}},
        {6, {}},  // missing key
        {9, {"Yes"}},
        {10, {"No"}},
        {12, {"Ready"}},
        {15, {"Jan 05, 2026 09:30:12 AM ET"}},
        {16, {}},
    };
    // The second row has a short price and an empty time. They show that prices are padded to two
    // decimals, 12.5 as "12.50", and that an empty time reads "Unavailable" instead of staying
    // blank.
    const ScreenerTable table(Json::array({row, Json{{"price", 12.5}, {"price_as_of", ""}}}), {});
    const ResultsTableModel model(table, field_indices(default_display_columns()));
    ASSERT_EQ(model.columnCount(), 17);
    for (const Case& c : cases) {
        // Calling data() without a role asks for the display role, so this compares the text a
        // view would draw.
        EXPECT_EQ(model.index(0, c.column).data().toString(), c.expected.text) << c.column;
        EXPECT_EQ(model.value(0, c.column).kind == ScreenerValue::Kind::Number, c.expected.numeric) << c.column;
    }
    EXPECT_EQ(model.text(1, 1), QStringLiteral("12.50"));
    EXPECT_EQ(model.text(1, 15), QStringLiteral("Unavailable"));
}

TEST(ResultCells, NumbersCompareByValueAndTextsByText) {
    const auto number = [](double value) { return ScreenerValue{ScreenerValue::Kind::Number, value, {}}; };
    const ScreenerValue text{ScreenerValue::Kind::Text, 0.0, "Ready"};
    const ScreenerValue missing;
    // As text "9" would come after "85". The pair is checked in both directions, so neither a text
    // comparison nor a constant answer can pass.
    EXPECT_TRUE(result_value_less(number(9), "9", number(85), "85"));
    EXPECT_FALSE(result_value_less(number(85), "85", number(9), "9"));
    EXPECT_TRUE(result_value_less(text, "Ready", ScreenerValue{ScreenerValue::Kind::Text, 0.0, "Watch"}, "Watch"));
    EXPECT_TRUE(result_value_less(missing, "", number(7), "7"));  // an empty cell sorts before any number
}

}  // namespace
}  // namespace corvane
