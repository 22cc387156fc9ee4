/*
 * Checks the list of screener columns, and the table that turns scanner rows plus per-symbol
 * figures into cells, search text and sort orders. The column tests tie that list to the bundled
 * sample data, to the export columns and to the names a user may type. The table tests build a few
 * rows, look columns up by key and compare displayed text, typed values and row order. The last
 * tests cover where the rows come from: a shared payload read in place, a bare list, or input that
 * holds no usable rows.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "corvane_pro/engine/screener_fields.h"
#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"

namespace corvane {
namespace {

// The key has to be a known one, since the lookup result is dereferenced without a check. Where
// the key itself is under test, screener_field_index is asserted first.
std::size_t field(std::string_view key) { return *screener_field_index(key); }

// Checks both directions: a scalar key in the sample without a column fails, and so does a row
// column whose key is not in the collected set. A new scanner field therefore needs its column and
// its sample value together.
TEST(ScreenerFields, EveryScalarRowFieldAndEveryFigureIsAColumn) {
    const Json sample = read_json_file(bundled_data_path("vorncore.sample.json"));
    std::set<std::string> keys;
    // Collects keys over all sample rows, because one row may leave out what another has. Lists
    // and objects are skipped, as they have no single value to put in a cell.
    for (const Json& row : sample["scanner_results"])
        for (const auto& [key, value] : row.items())
            if (!value.is_array() && !value.is_object()) keys.insert(key);
    keys.insert("rank");         // Corvane List rows
    keys.insert("scan_change");  // rows of the changes since the last scan
    for (const std::string& key : keys) EXPECT_TRUE(screener_field_index(key)) << key;
    for (const std::string_view key : SCREENER_FIGURE_KEYS) {
        ASSERT_TRUE(screener_field_index(key)) << key;
        EXPECT_EQ(screener_fields()[field(key)].source, ScreenerFieldSource::Figure) << key;
    }
    for (const ScreenerField& info : screener_fields()) {
        EXPECT_FALSE(info.label.empty()) << info.key;
        EXPECT_FALSE(info.tooltip.empty()) << info.key;
        if (info.source == ScreenerFieldSource::Row) {
            EXPECT_TRUE(keys.contains(std::string(info.key))) << info.key;
        }
    }
}

TEST(ScreenerFields, TheDefaultColumnsAreTheExportColumnsWithTheChartAfterTheThird) {
    std::vector<std::string> expected;
    for (const ExportColumn& column : COLUMNS) expected.emplace_back(column.key);
    // Index 3 puts the chart behind the first three export columns. It has no export counterpart,
    // so it is added by hand here and left out of the label comparison below.
    expected.insert(expected.begin() + 3, std::string(CHART_FIELD_KEY));
    EXPECT_EQ(default_display_columns(), expected);
    for (std::size_t i = 0; i < COLUMNS.size(); ++i)
        EXPECT_EQ(screener_fields()[field(COLUMNS[i].key)].label, COLUMNS[i].header);
}

TEST(ScreenerFields, NamesAreFoundByKeyAliasOrLabelAndNoTwoFieldsShareOne) {
    std::map<std::string, std::string> owner;
    // Lower-cases a name and drops spaces, underscores and hyphens, so "Vorn Score", "vorn-score"
    // and "vorn_score" all become "vornscore". The percent sign stays, which keeps "change%" apart
    // from "change".
    const auto fold = [](std::string_view name) {
        std::string out;
        for (const char c : to_lower_ascii(name))
            if (c != ' ' && c != '_' && c != '-') out += c;
        return out;
    };
    for (const ScreenerField& info : screener_fields()) {
        std::vector<std::string> names = split(info.aliases, ' ');
        names.emplace_back(info.key);
        for (const std::string& name : names) {
            // split() keeps empty pieces, and an empty name recorded for two fields would be
            // reported as a clash.
            if (name.empty()) continue;
            // emplace leaves an existing entry alone, so the map remembers the first field that
            // claimed a name. Meeting the name again is fine within the same field, for example
            // when an alias folds to the same text as the key.
            const auto [it, fresh] = owner.emplace(fold(name), std::string(info.key));
            EXPECT_TRUE(fresh || it->second == info.key) << name << " names both " << it->second << " and " << info.key;
        }
    }
    const std::vector<std::pair<std::string, std::string>> lookups = {
        {"vorn", "vorn_score"},        {"VORN", "vorn_score"},          {"Vorn Score", "vorn_score"},
        {"vorn-score", "vorn_score"},  {"rvol", "relative_volume"},     {"change%", "change_pct"},
        {"Change %", "change_pct"},    {"gap%", "gap_pct"},             {"tier", "opportunity_tier"},
        {"ret20", "return_20_session_pct"}, {"atr%", "atr_pct"},        {"exchange", "exchange"},
    };
    for (const auto& [name, key] : lookups) {
        ASSERT_TRUE(find_screener_field(name)) << name;
        EXPECT_EQ(screener_fields()[*find_screener_field(name)].key, key) << name;
    }
    EXPECT_FALSE(find_screener_field("nonsense"));
    // The suggestion comes back as the name a user would type, rvol, and not as the key
    // relative_volume. One letter missing or one too many is still close enough; eight letters q
    // are near nothing and give no suggestion.
    EXPECT_EQ(nearest_field_name("rvl"), "rvol");
    EXPECT_EQ(nearest_field_name("trier"), "tier");
    EXPECT_FALSE(nearest_field_name("qqqqqqqq"));
}

// Each row lacks something different: AAA has a null sma200, BBB has no figures at all, and CCC
// has no price and only one figure. The display and sort tests depend on these gaps.
ScreenerTable sample_table() {
    Json rows = Json::array();
    rows.push_back({{"symbol", "AAA"}, {"price", 12.345}, {"vorn_score", 85}, {"breakout_ready", true},
                    {"sma200", nullptr}, {"return_20_session_pct", 7.8237}, {"price_as_of", "2026-01-05T14:30:12Z"},
                    {"reasons", {"x"}}, {"entry_status", "ready"}});
    rows.push_back({{"symbol", "BBB"}, {"price", 3}, {"vorn_score", 60}, {"breakout_ready", false},
                    {"entry_status", "Watch"}});
    rows.push_back({{"symbol", "CCC"}, {"vorn_score", 70}, {"entry_status", "wait"}});
    ScreenerFigureTable figures;
    ScreenerFigures aaa;
    aaa.company_name = "Acme";
    aaa.volume = 1234567.4;
    aaa.relative_volume = 2.345;
    aaa.change_pct = -1.005;
    figures["AAA"] = aaa;
    ScreenerFigures ccc;
    ccc.relative_volume = 0.5;
    figures["CCC"] = ccc;
    figures["ZZZ"] = aaa;  // no row of its own: ignored
    return ScreenerTable(rows, figures);
}

TEST(ScreenerTable, CellsShowWhatTheResultsTableShows) {
    const ScreenerTable table = sample_table();
    ASSERT_EQ(table.size(), 3u);
    struct Case {
        std::size_t row;
        std::string_view key;
        std::string text;
    };
    // Two-decimal cells round the stored binary number: 12.345 lies just above the half and shows
    // 12.35, while -1.005 lies just short of it and shows -1.00. The session return is shown with
    // all its digits, and volume is rounded to a whole number with thousands separators. The time
    // 14:30:12 UTC becomes 09:30:12 because New York is five hours behind in January.
    const std::vector<Case> cases = {
        {0, "price", "12.35"},          {1, "price", "3.00"},          {2, "price", ""},
        {0, "breakout_ready", "Yes"},   {1, "breakout_ready", "No"},   {0, "vorn_score", "85"},
        {0, "sma200", ""},              {0, "return_20_session_pct", "7.8237"},
        {0, "price_as_of", "Jan 05, 2026 09:30:12 AM ET"},              {2, "price_as_of", ""},
        {0, "volume", "1,234,567"},     {0, "relative_volume", "2.35"}, {0, "change_pct", "-1.00"},
        {1, "relative_volume", ""},     {0, "company_name", "Acme"},    {2, "company_name", ""},
        {0, "chart", "TradingView \u2197"},
    };
    for (const Case& test : cases) EXPECT_EQ(table.display_text(test.row, field(test.key)), test.text) << test.key;
    // value() gives the typed value behind the cell, 85.0 as a number, where display_text() gives
    // the text "85".
    EXPECT_EQ(table.value(0, field("vorn_score")), (ScreenerValue{ScreenerValue::Kind::Number, 85.0, ""}));
    EXPECT_TRUE(table.value(1, field("relative_volume")).missing());
    // A symbol without figures yields a null pointer, so callers have to test it before reading
    // through it.
    EXPECT_EQ(table.figures(1), nullptr);
    EXPECT_TRUE(table.row_contains(0, "acme"));
    // The search runs over the displayed text and ignores case: the raw value 2026-01-05T14:30:12Z
    // contains no "jan 05", only the formatted cell does.
    EXPECT_TRUE(table.row_contains(0, "jan 05"));
    EXPECT_FALSE(table.row_contains(0, "85yes"));  // no needle spans two cells
}

TEST(ScreenerTable, SortsNumbersByValueTextsWithoutCaseAndMissingValuesLast) {
    const ScreenerTable table = sample_table();
    // Sorts the row numbers 0, 1 and 2 and returns their symbols. The sort text must name a known
    // field, because the parsed result is dereferenced at once.
    const auto order = [&table](std::string_view text) {
        std::vector<std::string> symbols;
        for (const std::size_t row : table.sorted({0, 1, 2}, *parse_screen_sort(text)))
            symbols.push_back(table.row(row)["symbol"]);
        return join(symbols, " ");
    };
    // Scores 60, 70 and 85 give BBB, CCC, AAA. Descending order cannot simply be the ascending one
    // reversed: for price that would put CCC, which has none, in front.
    EXPECT_EQ(order("vorn"), "BBB CCC AAA");
    EXPECT_EQ(order("-vorn"), "AAA CCC BBB");
    EXPECT_EQ(order("price"), "BBB AAA CCC");
    EXPECT_EQ(order("-price"), "AAA BBB CCC");  // missing last in either direction
    EXPECT_EQ(order("rvol"), "CCC AAA BBB");
    EXPECT_EQ(order("-rvol"), "AAA CCC BBB");
    EXPECT_EQ(order("entry"), "AAA CCC BBB");  // ready, wait, Watch: case does not count
    EXPECT_EQ(order("-entry"), "BBB CCC AAA");
    EXPECT_EQ(order("sma200"), "AAA BBB CCC");  // all missing: input order kept
}

TEST(ScreenerTable, SortTextNamesAFieldAndADirection) {
    // The alias is resolved to its key while parsing, so two spellings of one field compare equal.
    // The flag is true for descending; a plus sign or no sign means ascending, and outer spaces
    // are ignored.
    EXPECT_EQ(parse_screen_sort("-vorn"), (ScreenSort{"vorn_score", true}));
    EXPECT_EQ(parse_screen_sort(" +Price "), (ScreenSort{"price", false}));
    EXPECT_EQ(parse_screen_sort("rvol"), (ScreenSort{"relative_volume", false}));
    EXPECT_FALSE(parse_screen_sort("-nonsense"));
    EXPECT_FALSE(parse_screen_sort(""));
    EXPECT_EQ(screen_sort_text({"vorn_score", true}), "-vorn_score");
}

TEST(ScreenerTable, ASharedPayloadIsReadInPlace) {
    auto payload = std::make_shared<const Json>(
        Json{{"generated_at", "x"}, {"scanner_results", Json::array({{{"symbol", "AAA"}}, {{"symbol", "BBB"}}})}});
    const ScreenerTable table(payload, {});
    ASSERT_EQ(table.size(), 2u);
    // Compares addresses, not contents: the row has to be the very object inside the payload, so a
    // table that copied its rows would fail here.
    EXPECT_EQ(&table.row(1), &(*payload)["scanner_results"][1]);
    // A bare array of rows is accepted as well as an object holding scanner_results. An object
    // without that key, or a null pointer, gives a table of size 0.
    const auto rows = std::make_shared<const Json>((*payload)["scanner_results"]);
    EXPECT_EQ(ScreenerTable(rows, {}).size(), 2u);
    EXPECT_EQ(ScreenerTable(std::make_shared<const Json>(Json{{"market", {}}}), {}).size(), 0u);
    EXPECT_EQ(ScreenerTable(std::shared_ptr<const Json>(), {}).size(), 0u);
}

TEST(ScreenerTable, AnythingButAListOfRowsIsAnEmptyTable) {
    EXPECT_EQ(ScreenerTable(Json::object(), {}).size(), 0u);
    // Elements that are not objects still count as rows, so row numbers keep matching positions in
    // the input. Their cells are empty and a condition on a field rejects them, while the empty
    // filter keeps all three.
    const ScreenerTable odd(Json::array({1, "text", nullptr}), {});
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd.display_text(0, field("symbol")), "");
    EXPECT_TRUE(odd.matching(parse_screener_filter("vorn > 0").filter).empty());
    EXPECT_EQ(odd.matching(ScreenerFilter()).size(), 3u);
}

}  // namespace
}  // namespace corvane
