/*
 * Runs _synchronize_history against a test server and a real SQLite cache, and checks what it
 * requests, reports, stores and returns. A test first gives the server its bars, fills the cache
 * and its completion mark where an earlier scan is to be imitated, and only then takes the parts
 * from the rig and synchronises. The cached state decides how far back each symbol is fetched, so
 * most checks compare the start dates and batch sizes of the recorded requests. The small helpers
 * put those requests into a fixed order, because batches overlap in time.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/daily_bar_json.h"
#include "history_fixtures.h"
#include "support/sqlite_probe.h"

namespace corvane {
namespace {

using test::Route;

// Batches go out a few at a time, so the server sees them in any order: these put them in
// the order of their symbols, which is the plan's order in these tests.
std::vector<test::RecordedRequest> by_symbols(std::vector<test::RecordedRequest> requests) {
    // The sort is stable, so requests with an identical symbol list keep the order in which they
    // were recorded. Lists compare symbol by symbol, which is why the tests choose names such as
    // K000 and N000 that sort in plan order.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const auto& a, const auto& b) { return a.symbols() < b.symbols(); });
    return requests;
}

// The first page of every task (later pages carry a page token), by their symbols.
std::vector<test::RecordedRequest> tasks(const std::vector<test::RecordedRequest>& requests) {
    // Without this filter a batch answered in two pages would count as two tasks.
    std::vector<test::RecordedRequest> first_pages;
    for (const auto& request : requests)
        if (!request.has_param("page_token")) first_pages.push_back(request);
    return by_symbols(first_pages);
}

// Symbols per request, in the order given. Callers with several requests sort them first, or the
// result would depend on which batch arrived first.
std::vector<std::size_t> batch_sizes(const std::vector<test::RecordedRequest>& requests) {
    std::vector<std::size_t> sizes;
    for (const auto& request : requests) sizes.push_back(request.symbols().size());
    return sizes;
}

// The values come back decoded, with plain colons, although the request target carries them as
// %3A.
std::vector<std::string> starts(const std::vector<test::RecordedRequest>& requests) {
    std::vector<std::string> found;
    for (const auto& request : requests) found.push_back(request.param("start"));
    return found;
}

// Prices depend on a symbol's position in the list: the first closes from 10.0, the second from
// 11.0 and so on. A test that wants the server to agree with the cache must serve bars_at(times,
// 10.0 + i) for the same position. With no times the symbol gets no entry at all.
BarHistory cached_series(const std::vector<std::string>& symbols, const std::vector<std::string>& times) {
    BarHistory history;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        for (const Json& bar : test::bars_at(times, 10.0 + static_cast<double>(i)))
            history[symbols[i]].push_back(bar_from_json(bar));
    return history;
}

TEST(HistorySync, AFirstFullScanDownloadsTheWholeWindowInBatchesOf75) {
    test::ScannerRig rig;
    // 160 symbols split into 75, 75 and 10, so the last batch is a partial one.
    const auto symbols = test::numbered_symbols("S", 160);
    const auto times = test::recent_sessions(240);  // a few sessions lie before the window
    for (std::size_t i = 0; i < symbols.size(); ++i) rig.server.set_bars(symbols[i], test::bars_at(times, 5.0 + i));
    auto parts = rig.parts();
    test::ProgressLog progress;
    // Each report takes the scan 1.25 s further, so the elapsed seconds show their rounding.
    const ScanProgress advancing = [&](int percent, const std::string& text) {
        progress.callback()(percent, text);
        // The clock moves after the text is logged, so a report never includes its own 1.25 s.
        rig.clock->advance(1.25);
    };
    const HistorySyncResult result = parts->history._synchronize_history(symbols, advancing, 42, 40, true);

    const std::string mode = "First scan: preparing the 320-day historical market database";
    // The percentage runs from 42 over a span of 40: 42 + 40/3 = 55.3 gives 55, 42 + 80/3 = 68.7
    // gives 69, and the last batch reaches 82. Elapsed time counts from after the opening report:
    // 0, 1.25 and 2.5 s appear as 0, 1 and 2, so the half second is not rounded up.
    EXPECT_EQ(progress.entries,
              (std::vector<std::pair<int, std::string>>{{42, mode + " for 160 symbols\u2026"},
                                                        {55, mode + " 1/3 \u2022 0s elapsed\u2026"},
                                                        {69, mode + " 2/3 \u2022 1s elapsed\u2026"},
                                                        {82, mode + " 3/3 \u2022 2s elapsed\u2026"}}));
    // About 226 sessions: a batch of 75 takes two pages of at most 10000 rows.
    EXPECT_EQ(rig.server.requests(Route::Bars).size(), 5u);
    const auto requests = tasks(rig.server.requests(Route::Bars));
    EXPECT_EQ(batch_sizes(requests), (std::vector<std::size_t>{75, 75, 10}));
    EXPECT_EQ(starts(requests), std::vector<std::string>(3, test::WINDOW_START));
    // Compares the query from the timeframe on, leaving out the long symbol list before it.
    EXPECT_EQ(requests[0].target.substr(requests[0].target.find("&timeframe")),
              "&timeframe=1Day&start=2025-04-30T00%3A00%3A00Z&limit=10000&adjustment=split&feed=sip&sort=asc");

    std::size_t in_window = 0;
    // Plain text comparison works as a date comparison because both sides have the same
    // fixed-width UTC form.
    for (const auto& t : times) in_window += t >= test::WINDOW_START ? 1 : 0;
    ASSERT_EQ(result.bars.size(), 160u);
    EXPECT_EQ(result.bars.at("S007").size(), in_window);
    // S007 starts at 5 + 7 = 12.0. The step counts from the first of the 240 served sessions,
    // including those before the window, so the last index is times.size() - 1 and not in_window -
    // 1.
    EXPECT_EQ(result.bars.at("S007").back().c, 12.0 + 0.01 * static_cast<double>(times.size() - 1));
    // The details are compared as a whole, so a key added to or dropped from them fails here. The
    // row count is the sum over all symbols of their bars inside the window.
    EXPECT_EQ(result.details, Json::parse(R"({"historical_feed":"sip","historical_cache_mode":"initial",
        "historical_foundation_days":320,"historical_adjustment":"split","historical_cache_rows_updated":)" +
                                          std::to_string(160 * in_window) + R"(,
        "historical_symbols_qualified":160,"historical_coverage_pct":100.0,"sma200_symbols_qualified":160,
        "sma200_coverage_pct":100.0})"));
    // The mark is 14:30 exactly, although the four reports advanced the clock by 5 s during the
    // run.
    EXPECT_EQ(rig.cache->last_complete_sync("sip"), test::utc(2026, 3, 16, 14, 30));
    EXPECT_TRUE(rig.cache->has_current_foundation(std::string("sip")));
}

// Mixes known and new symbols in one list, to show that they are separated into batches by the
// start they need and not by their place in the list.
TEST(HistorySync, ACatchUpRefetchesAWeekForKnownSymbolsAndTheWindowForNewOnes) {
    test::ScannerRig rig;
    const auto known = test::numbered_symbols("K", 500);
    const auto fresh = test::numbered_symbols("N", 20);
    const auto times = test::recent_sessions(220);
    rig.cache->store("sip", cached_series(known, times));
    // The foundation matches the current 320 days and "split", so this counts as a catch-up. The
    // overlap reaches seven days back from this mark, to 2026-03-06.
    rig.cache->mark_complete("sip", test::utc(2026, 3, 13, 14, 30), 320, std::string("split"));
    std::vector<std::string> symbols;
    // Every 26th symbol is a new one: i = 25 gives N000, i = 26 gives K025, and i = 519 gives
    // N019. Subtracting i / 26 skips the places taken by new symbols, so all 500 known and 20 new
    // ones are used once.
    for (std::size_t i = 0; i < 520; ++i) symbols.push_back(i % 26 == 25 ? fresh[i / 26] : known[i - i / 26]);
    for (std::size_t i = 0; i < known.size(); ++i) rig.server.set_bars(known[i], test::bars_at(times, 10.0 + i));
    for (const auto& symbol : fresh) rig.server.set_bars(symbol, test::bars_at(times, 3.0));
    auto parts = rig.parts();
    test::ProgressLog progress;
    const HistorySyncResult result = parts->history._synchronize_history(symbols, progress.callback(), 42, 40, true);

    const auto requests = by_symbols(rig.server.requests(Route::Bars));  // each in one page
    // Catch-up batches hold up to 200 symbols, against 75 for whole windows, and the new symbols
    // get a batch of their own.
    EXPECT_EQ(batch_sizes(requests), (std::vector<std::size_t>{200, 200, 100, 20}));
    EXPECT_EQ(starts(requests), (std::vector<std::string>{"2026-03-06T00:00:00Z", "2026-03-06T00:00:00Z",
                                                          "2026-03-06T00:00:00Z", test::WINDOW_START}));
    EXPECT_EQ(requests[0].symbols().front(), "K000");
    EXPECT_EQ(requests[3].symbols(), fresh);
    EXPECT_EQ(progress.entries.front().second, "Updating new and missing historical market data for 520 symbols\u2026");
    EXPECT_EQ(progress.entries.back(),
              (std::pair<int, std::string>{
                  82, "Updating new and missing historical market data 4/4 \u2022 0s elapsed\u2026"}));
    // A week of sessions (Mar 6 to Mar 13) for the known, the whole window for the new.
    EXPECT_EQ(result.details["historical_cache_rows_updated"], 500 * 6 + 20 * 220);
    EXPECT_EQ(result.details["historical_cache_mode"], "catch-up");
    EXPECT_EQ(result.bars.size(), 520u);
    // The returned bars must equal a fresh read of the cache, including the older part that was
    // not downloaded again.
    EXPECT_EQ(result.bars, rig.cache->load(symbols, "sip", test::WINDOW_START));
}

// After a market switch a symbol may come back with a cached history that stops weeks before
// the last complete synchronisation; a week of overlap would leave a hole in it.
TEST(HistorySync, AKnownSymbolWhoseHistoryStopsBeforeTheOverlapGetsItsWholeWindow) {
    test::ScannerRig rig;
    const auto times = test::recent_sessions(230);
    std::vector<std::string> until_january;
    // The bare date sorts before any time on that day, so January 16 itself is left out and AAA
    // ends on January 15, long before the overlap begins on March 6.
    for (const auto& t : times)
        if (t < "2026-01-16") until_january.push_back(t);
    rig.cache->store("sip", cached_series({"AAA"}, until_january));
    // Stored in a call of its own, so that BBB is first in its list and also closes from 10.0, as
    // the server has it.
    rig.cache->store("sip", cached_series({"BBB"}, times));
    rig.cache->mark_complete("sip", test::utc(2026, 3, 13, 14, 30), 320, std::string("split"));
    rig.server.set_bars("AAA", test::bars_at(times, 10.0));
    rig.server.set_bars("BBB", test::bars_at(times, 10.0));  // as cached: no repair
    const HistorySyncResult result = rig.parts()->history._synchronize_history({"AAA", "BBB"}, {}, 42, 40, true);

    const auto requests = by_symbols(rig.server.requests(Route::Bars));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].symbols(), std::vector<std::string>{"AAA"});
    EXPECT_EQ(requests[0].param("start"), test::WINDOW_START);
    EXPECT_EQ(requests[1].symbols(), std::vector<std::string>{"BBB"});
    EXPECT_EQ(requests[1].param("start"), "2026-03-06T00:00:00Z");
    // Equal lengths show that the gap from January to March was filled, since BBB had no gap.
    EXPECT_EQ(result.bars.at("AAA").size(), result.bars.at("BBB").size());
    EXPECT_EQ(result.bars.at("AAA").back().t.text(), times.back());
}

TEST(HistorySync, TheBookkeepingChoosesModeAndStart) {
    struct Case {
        // Empty when no synchronisation was ever marked complete.
        std::optional<UtcTime> completed;
        int days;
        std::string adjustment;
        std::string mode;
        std::string start;
    };
    // Cached bars without a mark still count as a first scan. With a mark, the start is seven days
    // earlier at midnight: March 16 01:00 gives March 9 00:00. It never lies before the window,
    // which is why the mark from 400 days ago gives the window's start. A shorter foundation or
    // another adjustment makes the cached rows unfit to extend, so the whole window is fetched
    // again.
    const std::vector<Case> cases = {
        {std::nullopt, 320, "split", "initial", test::WINDOW_START},
        {test::utc(2025, 2, 9), 320, "split", "catch-up", test::WINDOW_START},  // 400 days ago
        {test::utc(2026, 3, 16, 1), 320, "split", "catch-up", "2026-03-09T00:00:00Z"},
        {test::utc(2026, 3, 13), 250, "split", "foundation-upgrade", test::WINDOW_START},
        {test::utc(2026, 3, 13), 320, "raw", "foundation-upgrade", test::WINDOW_START},
    };
    const std::map<std::string, std::string> texts = {
        {"initial", "First scan: preparing the 320-day historical market database"},
        {"foundation-upgrade", "One-time history upgrade: expanding the market database to 320 days"},
        {"catch-up", "Updating new and missing historical market data"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.start);
        test::ScannerRig rig;
        // The cached sessions run to March 13, past every overlap start used here, so AAA is never
        // refetched for a stale history and the bookkeeping alone decides.
        const auto times = test::recent_sessions(40);
        rig.cache->store("sip", cached_series({"AAA"}, times));
        if (c.completed) rig.cache->mark_complete("sip", *c.completed, c.days, c.adjustment);
        rig.server.set_bars("AAA", test::bars_at(times, 10.0));
        auto parts = rig.parts();
        test::ProgressLog progress;
        // The symbol is given in lower case with a blank, while the server has bars for "AAA"
        // only. The range 38 plus 46 ends at the 84 checked below.
        const auto result = parts->history._synchronize_history({"aaa "}, progress.callback(), 38, 46, false);
        EXPECT_EQ(result.details["historical_cache_mode"], c.mode);
        EXPECT_EQ(starts(rig.server.requests(Route::Bars)), std::vector<std::string>{c.start});
        EXPECT_EQ(progress.entries.front(),
                  (std::pair<int, std::string>{38, texts.at(c.mode) + " for 1 symbols\u2026"}));
        EXPECT_EQ(progress.entries.back().first, 84);
        // Without completion bookkeeping nothing is recorded.
        EXPECT_EQ(rig.cache->last_complete_sync("sip"), c.completed);
    }
}

TEST(HistorySync, AFullScanNeedsNinetyPercentCoverageAListScanDoesNot) {
    for (const bool full_scan : {true, false}) {
        SCOPED_TRACE(full_scan);
        test::ScannerRig rig;
        // 899 symbols get 30 bars and 101 get 29, one symbol short of the 900 that 90% of 1,000
        // requires.
        const auto symbols = test::numbered_symbols("C", 1000);
        for (std::size_t i = 0; i < symbols.size(); ++i)
            rig.server.set_bars(symbols[i], test::bars_at(test::recent_sessions(i < 899 ? 30 : 29), 4.0));
        auto parts = rig.parts();
        HistorySyncResult result;
        // When the scan fails, result keeps its default value, so it is read only in the branch
        // where no error came.
        const std::string message =
            test::scan_failure([&] { result = parts->history._synchronize_history(symbols, {}, 42, 40, full_scan); });
        if (full_scan) {
            EXPECT_EQ(message,
                      "Historical market data was not complete enough to publish a dependable scan. Only 899 of 1,000 "
                      "symbols had at least 30 daily bars (89.9%; required 90%). The prior dashboard has been "
                      "retained. Please try the scan again.");
            // Leaving the mark unset matters: with it, the next scan would take the incomplete
            // history as a finished one and fetch only a week.
            EXPECT_FALSE(rig.cache->has_completed_sync());
        } else {
            EXPECT_EQ(message, "(no LiveScanError)");
            EXPECT_EQ(result.details["historical_symbols_qualified"], 899);
            EXPECT_EQ(result.details["historical_coverage_pct"], 89.9);
            // No symbol has more than 30 bars, far from the 200 sessions of that average.
            EXPECT_EQ(result.details["sma200_coverage_pct"], 0.0);
        }
        // What was downloaded stays for the next attempt.
        EXPECT_EQ(test::query_text(rig.cache->path(), "SELECT count(*) FROM daily_bars"),
                  std::to_string(899 * 30 + 101 * 29));
    }
}

// Each case breaks one stage of the synchronisation and expects that stage's own wording. The
// triggers let SQLite itself refuse a statement, and the text given to RAISE comes back after
// "Details:".
TEST(HistorySync, FailuresEndTheScanWithTheirOwnMessages) {
    struct Case {
        std::string name;
        std::function<void(test::ScannerRig&)> arrange;
        std::vector<std::string> symbols;
        std::string message;
    };
    // 35 sessions are above the 30 a symbol needs, so the coverage check does not end the run
    // before the stage a case wants to break.
    const auto recent = test::recent_sessions(35);
    const std::vector<Case> cases = {
        {"no symbols",
         [](test::ScannerRig&) {},
         {"", "  "},
         "No valid symbols were available for historical synchronization."},
        {"no bars",
         [](test::ScannerRig&) {},
         {"AAA"},
         "Historical market data was not complete enough to publish a dependable scan. Only 0 of 1 symbols had at "
         "least 30 daily bars (0.0%; required 90%). The prior dashboard has been retained. Please try the scan again."},
        {"unreadable cache",
         [](test::ScannerRig& rig) {
             // A directory in place of the database file makes SQLite unable to open it.
             std::filesystem::remove(rig.cache->path());
             std::filesystem::create_directory(rig.cache->path());
         },
         {"AAA"},
         "The local historical market database could not be opened. Details: unable to open database file"},
        {"refused write",
         [](test::ScannerRig& rig) {
             test::execute_sql(rig.cache->path(),
                               "CREATE TRIGGER refuse BEFORE INSERT ON daily_bars BEGIN SELECT RAISE(ABORT, 'disk is "
                               "full'); END");
         },
         {"AAA"},
         "The historical market database could not save downloaded data. Details: disk is full"},
        {"refused prune",
         [](test::ScannerRig& rig) {
             // A row trigger fires only for rows that are really deleted, so a bar from before the
             // window must exist for the prune to hit it.
             rig.cache->store("sip", cached_series({"OLD"}, {"2020-01-02T05:00:00Z"}));
             test::execute_sql(rig.cache->path(),
                               "CREATE TRIGGER refuse BEFORE DELETE ON daily_bars BEGIN SELECT RAISE(ABORT, 'locked "
                               "up'); END");
         },
         {"AAA"},
         "The synchronized historical market database could not be read. Details: locked up"},
        {"refused completion",
         [](test::ScannerRig& rig) {
             test::execute_sql(rig.cache->path(),
                               "CREATE TRIGGER refuse BEFORE INSERT ON schema_meta BEGIN SELECT RAISE(ABORT, 'read "
                               "only'); END");
         },
         {"AAA"},
         "Historical data downloaded successfully, but Corvane Pro could not mark the local database complete. The "
         "scan was not published. Details: read only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScannerRig rig;
        // The "no bars" case differs from the others only by what the server lacks.
        if (c.name != "no bars") rig.server.set_bars("AAA", test::bars_at(recent, 10.0));
        // The cache is broken before the parts are taken from the rig, so the whole
        // synchronisation meets the damage.
        c.arrange(rig);
        auto parts = rig.parts();
        EXPECT_EQ(test::scan_failure([&] { parts->history._synchronize_history(c.symbols, {}, 42, 40, true); }),
                  c.message);
    }
}

// A list scan skips the 90% rule, so having no bars at all needs its own message. A full scan in
// the same state reports its coverage instead.
TEST(HistorySync, WithoutAnyBarAListScanSaysSoNamingBothFeeds) {
    test::ScannerRig rig;
    rig.server.set_snapshot("AAA", {{"dailyBar", {{"c", 2.0}}}});
    auto parts = rig.parts();
    EXPECT_EQ(test::scan_failure([&] { parts->history._synchronize_history({"AAA"}, {}, 38, 46, false); }),
              "Alpaca returned snapshots but no usable historical daily bars. Snapshot feed: MARKET DATA FEED "
              "UNAVAILABLE; historical feed requested: SIP.");
    // The choice of feed is kept in the same parts object, so the second attempt names it where
    // the first could only say unavailable.
    parts->requests._select_market_data_feed({"AAA"});
    EXPECT_EQ(test::scan_failure([&] { parts->history._synchronize_history({"AAA"}, {}, 38, 46, false); }),
              "Alpaca returned snapshots but no usable historical daily bars. Snapshot feed: REAL-TIME SIP; historical "
              "feed requested: SIP.");
}

TEST(HistorySync, BarsOutsideTheWindowArePrunedForThatFeedOnly) {
    test::ScannerRig rig;
    // One bar on each side of the window's start: April 29 must go and April 30 must stay.
    const auto old_times = std::vector<std::string>{"2025-04-29T04:00:00Z", "2025-04-30T04:00:00Z"};
    rig.cache->store("sip", cached_series({"AAA"}, old_times));
    rig.cache->store("iex", cached_series({"AAA"}, old_times));
    rig.server.set_bars("AAA", test::bars_at(test::recent_sessions(31), 10.0));
    auto parts = rig.parts();
    const auto result = parts->history._synchronize_history({"AAA"}, {}, 42, 40, true);
    EXPECT_EQ(result.bars.at("AAA").front().t.text(), "2025-04-30T04:00:00Z");
    // The 31 downloaded bars plus the cached one from April 30, which the server does not have: a
    // download adds to the stored series and does not replace it.
    EXPECT_EQ(result.bars.at("AAA").size(), 32u);
    // Both iex rows remain, the one before the window included, because only sip was synchronised.
    EXPECT_EQ(test::query_text(rig.cache->path(), "SELECT count(*) FROM daily_bars WHERE feed = 'iex'"), "2");
}

}  // namespace
}  // namespace corvane
