/*
 * Runs filter expressions through parse_screener_filter and checks the rows a ScreenerTable keeps,
 * or the message and position of the error. A good expression goes from text to a parsed filter,
 * then to matching row numbers, then to a string of symbols that is compared with the expected
 * one. A wrong expression has to stop at the parser, with an empty filter left behind. The
 * remaining tests read a parsed filter back as normalised text and parse that text again, so the
 * written form and the grammar have to change together.
 */
#include <gtest/gtest.h>

#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/utils/text.h"

namespace corvane {
namespace {

// Three rows: AAA and BBB with figures, CCC without.
ScreenerTable three_rows() {
    // The values are picked to sit on the edges the cases probe: scores 85 and 80 around the limit
    // 80, tiers A+ and A, exchanges NYSE and NYSE Arca, and a price of 85.25 that shares its
    // digits with the score 85. Changing one of them can shift the expected rows of several cases.
    Json rows = Json::array();
    rows.push_back({{"symbol", "AAA"}, {"price", 12.5}, {"exchange", "NYSE"}, {"vorn_score", 85},
                    {"opportunity_tier", "A+"}, {"entry_status", "Ready"}, {"breakout_ready", true},
                    {"institutional_activity_label", "Strong Accumulation"}});
    rows.push_back({{"symbol", "BBB"}, {"price", 85.25}, {"exchange", "NYSE Arca"}, {"vorn_score", 80},
                    {"opportunity_tier", "A"}, {"entry_status", "Watch"}, {"breakout_ready", false},
                    {"institutional_activity_label", "Neutral"}});
    rows.push_back({{"symbol", "CCC"}, {"price", 30}, {"exchange", "NASDAQ"}, {"vorn_score", 60},
                    {"opportunity_tier", "B"}, {"entry_status", "Wait"}, {"breakout_ready", false}});
    ScreenerFigureTable figures;
    ScreenerFigures aaa;
    aaa.company_name = "Acme Software";
    aaa.sector = "Technology";
    aaa.relative_volume = 2.0;
    aaa.change_pct = 3.0;
    aaa.volume = 1500000;
    figures["AAA"] = aaa;
    ScreenerFigures bbb;
    bbb.company_name = "Bolt Health";
    bbb.sector = "Health Care";
    bbb.relative_volume = 1.2;
    bbb.change_pct = -1.0;
    bbb.volume = 400000;
    figures["BBB"] = bbb;
    return ScreenerTable(rows, figures);
}

// Joins the symbols of the matching rows with spaces, in the order matching() returns them, so a
// comparison checks the order as well as the selection. No match gives an empty string.
std::string kept_symbols(const ScreenerTable& table, const ScreenerFilter& filter) {
    std::vector<std::string> symbols;
    for (const std::size_t row : table.matching(filter)) symbols.push_back(table.row(row)["symbol"]);
    return join(symbols, " ");
}

TEST(ScreenerFilter, GoodExpressionsKeepTheRowsTheySay) {
    struct Case {
        const char* expression;
        const char* kept;
    };
    // Names ignore case, and a colon is looser than an equals sign: exchange:nyse keeps NYSE and
    // NYSE Arca, while exchange = nyse keeps only the row whose whole text is NYSE. Suffixes scale
    // the number, so 0.0015b is 1,500,000, and AAA with exactly that volume passes >=. Conditions
    // side by side are joined by "and": rvol > 1.5 or tier:B vorn < 85 keeps AAA by its volume
    // ratio of 2.0 and CCC by tier B with 60 < 85. With parentheses around the "or", AAA drops out
    // because 85 < 85 is false.
    const std::vector<Case> cases = {
        {"", "AAA BBB CCC"},
        {"   ", "AAA BBB CCC"},
        {"vorn >= 80", "AAA BBB"},
        {"VORN_SCORE > 80", "AAA"},
        {"vornscore=80", "BBB"},
        {"vorn >= 80%", "AAA BBB"},
        {"vorn != 80", "AAA CCC"},
        {"rvol > 1.5", "AAA"},
        {"rvol < 5", "AAA BBB"},                // CCC has no figures: never matched by a condition
        {"not rvol < 5", "CCC"},
        {"tier:A+,A", "AAA BBB"},
        {"tier:a", "BBB"},                      // A is not a prefix of A+
        {"TIER:b", "CCC"},
        {"sector:tech", "AAA"},
        {"sector:health", "BBB"},
        {"sector:\"health care\"", "BBB"},
        {"exchange:nyse", "AAA BBB"},
        {"exchange = nyse", "AAA"},
        {"exchange == \"NYSE ARCA\"", "BBB"},
        {"exchange != nyse", "BBB CCC"},
        {"change% > 2", "AAA"},
        {"chg > -2", "AAA BBB"},
        {"volume > 1m", "AAA"},
        {"vol >= 400k", "AAA BBB"},
        {"vol >= 0.0015b", "AAA"},
        {"breakout:yes", "AAA"},
        {"breakout:no", "BBB CCC"},
        {"breakout = false", "BBB CCC"},
        {"price:10..40", "AAA CCC"},
        {"vorn:80,60", "BBB CCC"},
        {"vorn >= 80 or tier:B", "AAA BBB CCC"},
        {"vorn >= 80 and tier:B", ""},
        {"(rvol > 1.5 or tier:B) and vorn < 85", "CCC"},
        {"rvol > 1.5 or tier:B vorn < 85", "AAA CCC"},  // and binds tighter than or
        {"not (tier:A or tier:B)", "AAA"},
        {"vorn >= 80 rvol > 1.5 tier:A+,A sector:tech change% > 2 exchange:nyse", "AAA"},
        // Plain words search the displayed cells, as the filter box always did.
        {"ready", "AAA"},
        {"READY", "AAA"},
        {"85", "AAA BBB"},                       // VornScore 85 and price 85.25
        {"strong accumulation", "AAA"},          // the whole text, not two words
        {"accumulation strong", ""},
        {"acme", "AAA"},                         // the company name is searched too
        {"ready vorn > 0", "AAA"},
        {"\"strong accumulation\" tier:A+", "AAA"},
        {"not ready", "BBB CCC"},
    };
    const ScreenerTable table = three_rows();
    for (const Case& test : cases) {
        const ScreenerFilterParse parsed = parse_screener_filter(test.expression);
        // An expression that fails to parse ends the whole test here, because its empty filter
        // would keep all rows and only blur the report. A wrong selection below is reported and
        // the loop goes on.
        ASSERT_TRUE(parsed.ok()) << test.expression << ": " << parsed.error;
        EXPECT_EQ(kept_symbols(table, parsed.filter), test.kept) << test.expression;
    }
}

TEST(ScreenerFilter, WrongExpressionsSayWhatIsWrongAndWhere) {
    struct Case {
        // A std::string rather than a const char*, because the last case builds its text at run
        // time and a bare pointer into that temporary would dangle.
        std::string expression;
        const char* message;
        std::size_t position;
    };
    // Positions count from zero and point at the piece to blame. In "vorn >= 80 rvl > 1.5" the
    // unknown name starts at 11. A missing value is blamed on the operator before it, so "vorn >="
    // gives 5, while a value of the wrong kind is blamed itself, so "vorn >= abc" gives 8. An
    // operator that does not suit the field is blamed at the operator, as in "tier > 3" with 5.
    // For the 65 open parentheses, position 64 is the last one, the first that goes too deep.
    const std::vector<Case> cases = {
        {"rvl > 2", "unknown field 'rvl' \u2014 did you mean rvol?", 0},
        {"vorn >= 80 rvl > 1.5", "unknown field 'rvl' \u2014 did you mean rvol?", 11},
        {"sectr:tech", "unknown field 'sectr' \u2014 did you mean sector?", 0},
        {"zzzzzzzz > 1", "unknown field 'zzzzzzzz'", 0},
        {"vorn >=", "a value is missing after 'vorn >='", 5},
        {"vorn >= abc", "vorn needs a number, not 'abc'", 8},
        {"vorn > 1x", "vorn needs a number, not '1x'", 7},
        {"tier > 3", "'tier' is a text field: use tier:VALUE, = or !=", 5},
        {"breakout > 1", "'breakout' is a yes/no field: use breakout:yes or breakout:no", 9},
        {"breakout = maybe", "'breakout' is a yes/no field: use breakout:yes or breakout:no", 9},
        {"breakout:maybe", "breakout is yes or no, not 'maybe'", 9},
        {"price:5..x", "price needs a number or a range like 10..20, not '5..x'", 6},
        {"tier:", "a value is missing after 'tier:'", 4},
        {"tier:A,", "a value is missing after ','", 6},
        {"(vorn > 3", "'(' is not closed", 0},
        {"vorn > 3)", "')' has no matching '('", 8},
        {"()", "'()' holds no condition", 0},
        {"vorn > 3 or", "'or' needs a condition after it", 9},
        {"or vorn > 3", "'or' needs a condition before it", 0},
        {"vorn > 3 and", "'and' needs a condition after it", 9},
        {"not", "'not' needs a condition after it", 0},
        {"\"strong", "a quote is not closed", 0},
        {"vorn ! 3", "'!' is not an operator \u2014 use != or not", 5},
        {"chart:yes", "the chart column has no value to filter on", 0},
        {": x", "':' needs a condition before it", 0},
        {std::string(65, '('), "too many nested parentheses", 64},
    };
    for (const Case& test : cases) {
        const ScreenerFilterParse parsed = parse_screener_filter(test.expression);
        EXPECT_FALSE(parsed.ok()) << test.expression;
        EXPECT_EQ(parsed.error, test.message) << test.expression;
        EXPECT_EQ(parsed.position, test.position) << test.expression;
        // An empty filter keeps all rows, so a caller has to look at ok() before using the filter;
        // the result of a failed parse looks like no filter at all.
        EXPECT_TRUE(parsed.filter.empty()) << test.expression;
    }
}

// The normalised text replaces aliases with field keys, writes out the "and" that was implied and
// keeps the parentheses around the "or", without which "and" would bind first and change the
// meaning.
TEST(ScreenerFilter, AParsedFilterNamesItsFieldsOnceAndReadsBackNormalised) {
    const ScreenerFilterParse parsed = parse_screener_filter("VORN >= 80 rvol>1.5 (tier:A+,A or vorn < 10) ready");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.filter.text(),
              "vorn_score >= 80 and relative_volume > 1.5 and (opportunity_tier:A+,A or vorn_score < 10) and ready");
    // vorn is used twice but listed once, in order of first use, and the plain word ready adds no
    // field. The entries are indexes into screener_fields(), and the size has to hold before three
    // of them are read.
    ASSERT_EQ(parsed.filter.fields().size(), 3u);
    EXPECT_EQ(screener_fields()[parsed.filter.fields()[0]].key, "vorn_score");
    EXPECT_EQ(screener_fields()[parsed.filter.fields()[1]].key, "relative_volume");
    EXPECT_EQ(screener_fields()[parsed.filter.fields()[2]].key, "opportunity_tier");
    // The normalised text parses to the same filter.
    const ScreenerFilterParse again = parse_screener_filter(parsed.filter.text());
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.filter.text(), parsed.filter.text());
    // The value keeps its quotes because of the space in it, and its capitals because only field
    // names are rewritten.
    EXPECT_EQ(parse_screener_filter("exchange = \"NYSE Arca\"").filter.text(), "exchange = \"NYSE Arca\"");
}

TEST(ScreenerFilter, AValueOfTheWrongKindNeverMatches) {
    // A text where a number belongs, a number where a text belongs, a flag as a score.
    Json rows = Json::array();
    rows.push_back({{"symbol", "ODD"}, {"vorn_score", "abc"}, {"exchange", 0}, {"extended", 1}});
    rows.push_back({{"symbol", "FLAG"}, {"vorn_score", true}, {"exchange", ""}, {"extended", true}});
    const ScreenerTable table(rows, {});
    struct Case {
        const char* expression;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {"vorn > -1", "FLAG"},     {"vorn:0..100", "FLAG"},  {"vorn = 0", ""},
        {"exchange:0", ""},        {"exchange = 0", ""},     {"exchange != nyse", ""},
        {"extended:yes", "ODD FLAG"}, {"extended:no", ""},
        {"tier:\"\"", ""},
    };
    for (const Case& test : cases) {
        const ScreenerFilterParse parsed = parse_screener_filter(test.expression);
        ASSERT_TRUE(parsed.ok()) << test.expression << ": " << parsed.error;
        EXPECT_EQ(kept_symbols(table, parsed.filter), test.kept) << test.expression;
    }
}

// Without its quotes, the word "and" would turn into an operator, "a(b" would open a group and "A
// B" would fall into two parts. The plain x needs none and gets none.
TEST(ScreenerFilter, TheNormalisedTextQuotesWhatWouldOtherwiseReadDifferently) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"and\" vorn > 1", "\"and\" and vorn_score > 1"},
        {"\"\" tier:A", "\"\" and opportunity_tier:A"},
        {"\"a(b\" or x", "\"a(b\" or x"},
        {"tier:\"or\",\"A B\"", "opportunity_tier:\"or\",\"A B\""},
    };
    for (const auto& [expression, normalised] : cases) {
        const ScreenerFilterParse parsed = parse_screener_filter(expression);
        ASSERT_TRUE(parsed.ok()) << expression << ": " << parsed.error;
        EXPECT_EQ(parsed.filter.text(), normalised) << expression;
        // Normalising a second time must change nothing, otherwise a stored filter text would
        // drift each time it is read and written.
        EXPECT_EQ(parse_screener_filter(normalised).filter.text(), normalised) << expression;
    }
}

}  // namespace
}  // namespace corvane
