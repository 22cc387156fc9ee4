/*
 * Checks that paging through daily bars loses, repeats and reorders nothing. The tests build
 * queries over one shared model, follow each page's next position until there is none, and compare
 * the joined rows or the page count with what a single large page or plain arithmetic gives. Page
 * tokens are tested both alone and on each position met while paging.
 */
#include "bar_pages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::market_sim {
namespace {

using namespace std::chrono;

const Day SESSION = *parse_iso_date("2025-06-13");

// Built on first use and shared by the tests, which only read it. Its 200 symbols are the upper
// bound for window_query.
const MarketModel& model() {
    static const MarketModel market(5, 200, SESSION, 0);
    return market;
}

// Takes the first symbols of the universe, so symbol_count must not exceed the model's asset
// count. The position is left unset, which makes the query start at its first page.
BarsQuery window_query(std::size_t symbol_count) {
    BarsQuery query;
    for (std::size_t i = 0; i < symbol_count; ++i) query.symbols.push_back(model().universe().assets()[i].symbol);
    query.start = Instant{SESSION - days{320}};
    query.adjustment = Adjustment::Split;
    return query;
}

// One symbol's bars may be divided between two pages. Pairing each row with its symbol lets the
// pages be joined and compared directly with an undivided result.
std::vector<std::pair<std::string, DailyRow>> flatten(const BarsPage& page) {
    std::vector<std::pair<std::string, DailyRow>> rows;
    for (const auto& [symbol, bars] : page.bars) {
        for (const DailyRow& row : bars) rows.emplace_back(symbol, row);
    }
    return rows;
}

// All pages of a query, each checked against the limit.
std::vector<std::pair<std::string, DailyRow>> read_all_pages(BarsQuery query, int& pages) {
    std::vector<std::pair<std::string, DailyRow>> rows;
    pages = 0;
    for (;;) {
        const BarsPage page = bars_page(model(), query);
        ++pages;
        const auto page_rows = flatten(page);
        EXPECT_LE(page_rows.size(), static_cast<std::size_t>(query.limit));
        rows.insert(rows.end(), page_rows.begin(), page_rows.end());
        if (!page.next) return rows;
        EXPECT_EQ(decode_page_token(encode_page_token(*page.next)), page.next);
        // The query is a copy, so moving its position does not affect the caller. The loop ends
        // only when a page has no next position.
        query.from = page.next;
    }
}

TEST(BarPages, PageTokensRoundTripAndUnreadableOnesAreRefused) {
    const PagePosition position{"BRK.B", SESSION};
    EXPECT_EQ(decode_page_token(encode_page_token(position)), position);
    for (const char* token : {"", "not-base64!", "QUJD", "QUJDfDIwMjUtMTMtMDE=", "fDIwMjUtMDYtMTM="}) {
        EXPECT_FALSE(decode_page_token(token)) << token;
    }
}

TEST(BarPages, PagesTogetherHoldEveryRowOnceInSymbolThenTimeOrder) {
    BarsQuery whole = window_query(75);
    whole.limit = 1000000;
    const auto expected = flatten(bars_page(model(), whole));
    ASSERT_GT(expected.size(), 10000u);
    for (std::size_t i = 1; i < expected.size(); ++i) {
        const auto& [symbol, row] = expected[i];
        const auto& [previous_symbol, previous_row] = expected[i - 1];
        // The strict comparison also rules out duplicates: a repeated symbol and day would fail
        // it.
        ASSERT_TRUE(previous_symbol < symbol || (previous_symbol == symbol && previous_row.day < row.day));
    }
    struct Case {
        int limit;
        int pages;
    };
    const int rows = static_cast<int>(expected.size());
    // The expected counts round up: 2001 rows at a limit of 1000 give (2001 + 999) / 1000 = 3
    // pages, while 2000 give 2. A last page that is exactly full must therefore not announce an
    // empty one after it.
    for (const Case c : {Case{MAX_BARS_LIMIT, (rows + MAX_BARS_LIMIT - 1) / MAX_BARS_LIMIT}, Case{1000, (rows + 999) / 1000},
                         Case{221, (rows + 220) / 221}}) {
        BarsQuery query = window_query(75);
        query.limit = c.limit;
        int pages = 0;
        EXPECT_EQ(read_all_pages(query, pages), expected) << c.limit;
        EXPECT_EQ(pages, c.pages) << c.limit;
    }
}

TEST(BarPages, FirstScanBatchOf75TakesTwoPagesAndACatchUpBatchOf200One) {
    int pages = 0;
    BarsQuery first_scan = window_query(75);
    first_scan.limit = MAX_BARS_LIMIT;
    read_all_pages(first_scan, pages);
    EXPECT_EQ(pages, 2);
    BarsQuery catch_up = window_query(200);
    catch_up.limit = MAX_BARS_LIMIT;
    // Ten days back from Friday, June 13 hold at most 9 weekdays, so 200 symbols give at most 1800
    // rows.
    catch_up.start = Instant{SESSION - days{10}};
    read_all_pages(catch_up, pages);
    EXPECT_EQ(pages, 1);
}

TEST(BarPages, DescendingOrderPagesBackwardsWithinEachSymbol) {
    BarsQuery query = window_query(3);
    query.descending = true;
    // More than 100 rows at 50 per page need at least three pages, so the order is also checked
    // across page boundaries.
    query.limit = 50;
    int pages = 0;
    const auto rows = read_all_pages(query, pages);
    ASSERT_GT(rows.size(), 100u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].first == rows[i - 1].first) {
            EXPECT_LT(rows[i].second.day, rows[i - 1].second.day);
        }
    }
}

TEST(BarPages, LeavesUnknownSymbolsOutAndRefusesATokenForAnotherQuery) {
    BarsQuery query = window_query(2);
    query.symbols.push_back("NOSUCH");
    EXPECT_EQ(bars_page(model(), query).bars.size(), 2u);
    // The query does list this symbol, but the model does not know it, and that is enough for the
    // position to be refused.
    query.from = PagePosition{"NOSUCH", SESSION};
    EXPECT_THROW(bars_page(model(), query), std::invalid_argument);
}

}  // namespace
}  // namespace corvane::market_sim
