/*
 * Checks how the simulator's command line becomes a MarketSimOptions: one long valid line, the
 * defaults of an empty line, and a table of arguments that must be refused. Parsing returns the
 * options together with a help flag, and reports bad input by throwing std::invalid_argument.
 * Fault switches end up in the nested faults settings, the others directly in the options. No
 * server is started here.
 */
#include "sim_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::market_sim {
namespace {

TEST(SimOptions, ReadsTheCommandLine) {
    const ParsedCommandLine parsed = parse_command_line(
        {"--port", "8123", "--symbols", "8000", "--seed", "42", "--date", "2025-06-16", "--key", "PK1", "--secret", "S1",
         "--deny-feed", "sip=403", "--deny-bars-feed", "iex=422", "--burst", "429:2:10:50@/v2/stocks/bars", "--latency", "5",
         "--empty-snapshots", "iex", "--repeat-page-token", "--reject-env", "live", "--account-status", "ACCOUNT_UPDATED",
         "--rejected", "3", "--port-file", "/tmp/p", "--verbose", "--plain-listing", "--tickers", "aapl,MSFT",
         "--recent-listings", "29,150", "--null-snapshots", "5", "--html-errors", "--retry-after"});
    const MarketSimOptions& o = parsed.options;
    EXPECT_FALSE(parsed.help);
    EXPECT_EQ(o.port, 8123);
    EXPECT_EQ(o.symbols, 8000);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.date, parse_iso_date("2025-06-16"));
    EXPECT_EQ(o.key, "PK1");
    EXPECT_EQ(o.secret, "S1");
    EXPECT_EQ(o.rejected, 3);
    EXPECT_EQ(o.port_file, "/tmp/p");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.plain_listing);
    // Tickers are stored in upper case: "aapl,MSFT" is split at the comma and gives AAPL and MSFT.
    EXPECT_EQ(o.tickers, (std::vector<std::string>{"AAPL", "MSFT"}));
    EXPECT_EQ(o.recent_listing_bars, (std::vector<int>{29, 150}));
    EXPECT_EQ(o.null_snapshots, 5);
    EXPECT_TRUE(o.html_errors);
    EXPECT_TRUE(o.retry_after);
    EXPECT_EQ(o.faults.snapshot_denials, (std::vector<FeedDenial>{{"sip", 403}}));
    // Snapshot and bars denials are separate lists, so sip=403 from --deny-feed must not show up
    // here, nor iex=422 in the list above.
    EXPECT_EQ(o.faults.bars_denials, (std::vector<FeedDenial>{{"iex", 422}}));
    // The text 429:2:10:50@/v2/stocks/bars fills the rule from left to right, with the part after
    // @ as its path.
    EXPECT_EQ(o.faults.bursts, (std::vector<BurstRule>{{429, 2, 10, 50, "/v2/stocks/bars"}}));
    EXPECT_EQ(o.faults.latency_ms, 5);
    EXPECT_EQ(o.faults.empty_snapshot_feeds, (std::set<std::string>{"iex"}));
    EXPECT_TRUE(o.faults.repeat_page_token);
    EXPECT_EQ(o.faults.rejected_environments, (std::set<std::string>{"live"}));
    EXPECT_EQ(o.faults.account_status, "ACCOUNT_UPDATED");
}

TEST(SimOptions, DefaultsServeAnyKeysOnAnyPortForToday) {
    const MarketSimOptions o = parse_command_line({}).options;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.symbols, 2000);
    // The date stays unset instead of being filled in while parsing, so whoever uses the options
    // has to handle its absence.
    EXPECT_FALSE(o.date);
    EXPECT_TRUE(o.key.empty() && o.secret.empty());
    EXPECT_EQ(o.faults, FaultSettings{});
    EXPECT_TRUE(parse_command_line({"--help"}).help);
}

TEST(SimOptions, RefusesBadValuesNamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each message is a fragment that the error text must contain. In 503:3:0:2 the last number,
    // 2, is below the count of 3 and is refused, while the 429:2:10:50 of the first test passes. A
    // day that does not exist, such as February 30, is refused like a wrongly written date.
    const Case cases[] = {
        {{"--port", "70000"}, "--port"},
        {{"--port"}, "--port needs a value"},
        {{"--symbols", "0"}, "--symbols"},
        {{"--seed", "-1"}, "--seed"},
        {{"--date", "2025-02-30"}, "--date"},
        {{"--date", "06/13/2025"}, "--date"},
        {{"--deny-feed", "otc=403"}, "feed must be"},
        {{"--deny-feed", "sip=500"}, "403 or 422"},
        {{"--burst", "200"}, "between 400 and 599"},
        {{"--burst", "503:0"}, "count"},
        {{"--burst", "503:3:0:2"}, "longer than the burst"},
        {{"--burst", "503@bars"}, "path"},
        {{"--empty-snapshots", "none"}, "--empty-snapshots"},
        {{"--reject-env", "demo"}, "--reject-env"},
        {{"--recent-listings", "29,x"}, "--recent-listings"},
        {{"--frobnicate"}, "unknown option"},
    };
    for (const Case& c : cases) {
        try {
            parse_command_line(c.arguments);
            // Records the failure and goes on, so one accepted argument does not hide the cases
            // after it.
            ADD_FAILURE() << c.arguments[0] << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace corvane::market_sim
