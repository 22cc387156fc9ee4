#include <gtest/gtest.h>

#include <set>

#include "corvane_pro/services/daily_bar_json.h"
#include "corvane_pro/utils/logging_config.h"
#include "history_fixtures.h"
#include "support/sqlite_probe.h"

namespace corvane {
namespace {

using test::Route;

TEST(LoadBarBatch, FollowsEveryPageAndKeepsPageOrder) {
    test::ScannerRig rig;
    rig.server.set_max_page_rows(7);
    const auto times = test::recent_sessions(10);
    for (const auto& symbol : {"AAA", "BBB", "CCC"}) rig.server.set_bars(symbol, test::bars_at(times, 20.0));
    auto parts = rig.parts();
    const BarHistory bars = parts->history._load_bar_batch({"CCC", "AAA", "BBB"}, test::WINDOW_START);
    const auto pages = rig.server.requests(Route::Bars);
    ASSERT_EQ(pages.size(), 5u);  // 30 rows, 7 a page
    EXPECT_FALSE(pages[0].has_param("page_token"));
    EXPECT_EQ(pages[1].param("page_token"), "page-7");
    EXPECT_EQ(pages[4].param("page_token"), "page-28");
    EXPECT_EQ(pages[4].query.back(), (std::pair<std::string, std::string>{"page_token", "page-28"}));
    for (const auto& symbol : {"AAA", "BBB", "CCC"}) {
        ASSERT_EQ(bars.at(symbol).size(), 10u) << symbol;
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(bars.at(symbol)[i].t.text(), times[i]);
    }
}

TEST(LoadBarBatch, APageWithoutBarsAddsNothingAndTheTokenIsStillFollowed) {
    for (const std::string page :
         {R"({"bars":null,"next_page_token":"page-0"})", R"({"next_page_token":" page-0 "})"}) {
        SCOPED_TRACE(page);
        test::ScannerRig rig;
        rig.server.set_bars("AAA", test::bars_at(test::recent_sessions(4), 20.0));
        rig.server.queue(Route::Bars, 200, page);
        auto parts = rig.parts();
        const BarHistory bars = parts->history._load_bar_batch({"AAA"}, test::WINDOW_START);
        EXPECT_EQ(rig.server.requests(Route::Bars).size(), 2u);
        EXPECT_EQ(bars.at("AAA").size(), 4u);
    }
}

TEST(LoadBarBatch, ARepeatedPageTokenStopsTheSynchronisation) {
    test::ScannerRig rig;
    rig.server.set_bars("AAA", test::bars_at(test::recent_sessions(40), 20.0));
    rig.server.set_repeated_page_token(true);
    auto parts = rig.parts();
    EXPECT_EQ(test::scan_failure([&] {
                  parts->history._synchronize_history({"AAA", "BBB"}, {}, 42, 40, true);
              }),
              "Alpaca returned a repeated historical pagination token. The scan was stopped to prevent incomplete "
              "results.");
    EXPECT_EQ(rig.server.requests(Route::Bars).size(), 2u);  // not retried, not split
    EXPECT_FALSE(rig.cache->has_completed_sync());
}

// The service's tokens are texts: any other kind is a faulty answer, and is named as such
// rather than followed (a number) or taken for the last page (the rest).
TEST(LoadBarBatch, ATokenThatIsNotATextStopsTheSynchronisationSayingSo) {
    for (const auto& [token, kind] : std::vector<std::pair<std::string, std::string>>{
             {"12345", "a number"}, {"true", "true or false"}, {R"({"a":"b"})", "an object"}, {R"(["t"])", "a list"}}) {
        SCOPED_TRACE(token);
        test::ScannerRig rig;
        rig.server.set_bars("AAA", test::bars_at(test::recent_sessions(4), 20.0));
        rig.server.queue(Route::Bars, 200, R"({"bars":{},"next_page_token":)" + token + "}",
                         test::MarketServer::ALWAYS);
        auto parts = rig.parts();
        EXPECT_EQ(test::scan_failure([&] {
                      parts->history._synchronize_history({"AAA", "BBB"}, {}, 42, 40, true);
                  }),
                  "Alpaca returned a historical pagination token that is not a text (" + kind +
                      "). The scan was stopped to prevent incomplete results.");
        EXPECT_EQ(rig.server.requests(Route::Bars).size(), 1u);  // not retried, not split
    }
}

TEST(LoadBarBatch, OneRejectedTickerCostsOnlyItself) {
    configure_logging();
    test::ScannerRig rig;
    const auto symbols = test::numbered_symbols("R", 75);
    const auto times = test::recent_sessions(35);
    for (const auto& symbol : symbols) rig.server.set_bars(symbol, test::bars_at(times, 8.0));
    rig.server.reject_symbol("R050");
    auto parts = rig.parts();
    const HistorySyncResult result = parts->history._synchronize_history(symbols, {}, 38, 46, false);

    const auto requests = rig.server.requests(Route::Bars);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].symbols().size(), 75u);
    // The halves go out at once, and the refused one is halved again at once, so the requests
    // after the first come in any order: their sizes are compared as a multiset.
    std::multiset<std::size_t> sizes;
    for (const auto& request : requests) sizes.insert(request.symbols().size());
    EXPECT_EQ(sizes.count(75u), 1u);
    EXPECT_EQ(sizes.count(37u), 1u);  // the smaller half, R000 to R036
    EXPECT_EQ(sizes.count(38u), 1u);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.symbols() == std::vector<std::string>{"R050"}; }),
              1);
    // About two requests per halving level, not one per symbol.
    EXPECT_LE(requests.size(), 3u + 2u * 6u);
    EXPECT_EQ(result.bars.size(), 74u);
    EXPECT_FALSE(result.bars.contains("R050"));
    EXPECT_EQ(result.details["historical_cache_rows_updated"], 74 * 35);
    EXPECT_EQ(test::query_text(rig.cache->path(), "SELECT count(DISTINCT symbol) FROM daily_bars"), "74");
    const std::string log = test::read_file(current_log_path());
    EXPECT_NE(log.find("| WARNING | corvane_pro.live_scan | Skipping rejected history symbol R050: HTTP 400: "
                       "{\"message\":\"invalid symbol: R050\"}"),
              std::string::npos);
}

TEST(LoadBarBatch, ProblemsOfTheWholeRequestAreNotSplit) {
    struct Case {
        int status;
        std::string body;
        int times;
        std::string message;
        std::size_t requests;
    };
    const std::vector<Case> cases = {
        {401, "", 1, "HTTP 401: Alpaca rejected the saved API key and secret. ", 1},
        {403, "", 1, "HTTP 403: Alpaca rejected the saved API key and secret. ", 1},
        {422, "", 1, "HTTP 422: Unprocessable Entity", 1},
        {400, "invalid feed requested", 1, "HTTP 400: invalid feed requested", 1},
        {400, "your subscription does not permit this", 1, "HTTP 400: your subscription does not permit this", 1},
        {503, "down", 3, "HTTP 503: down", 3},  // retried by the fetch, then the scan ends
        {404, "gone", 1, "HTTP 404: gone", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::ScannerRig rig;
        rig.server.queue(Route::Bars, c.status, c.body, c.times);
        auto parts = rig.parts();
        EXPECT_EQ(test::scan_failure(
                      [&] { parts->history._load_bar_batch(test::numbered_symbols("G", 75), test::WINDOW_START); }),
                  c.message);
        EXPECT_EQ(rig.server.requests(Route::Bars).size(), c.requests);
    }
}

TEST(LoadBarBatch, ASingleSymbolFailingOtherwiseEndsTheScan) {
    test::ScannerRig rig;
    rig.server.set_bars("AAA", test::bars_at(test::recent_sessions(3), 1.0));
    rig.server.reject_symbol("BBB");             // the pair is rejected ...
    rig.server.fail_symbol("AAA", 500, "boom");  // ... and its first half then fails for another reason
    auto parts = rig.parts();
    EXPECT_EQ(test::scan_failure([&] {
                  parts->history._load_bar_batch({"AAA", "BBB"}, test::WINDOW_START);
              }),
              "HTTP 500: boom");
}

// A 4:1 split between two scans: the service now sends the whole history divided by four,
// while the cache still holds the old scale for everything before the re-fetched week.
TEST(SplitRepair, ASplitInsideTheOverlapReloadsThatSymbolsWholeWindow) {
    test::ScannerRig rig;
    const auto before = test::recent_sessions(230);
    const std::vector<std::string> first_scan(before.begin(), before.end() - 3);  // up to Mar 10
    rig.server.set_bars("SPLT", test::bars_at(first_scan, 400.0, 1.0));
    rig.server.set_bars("KEEP", test::bars_at(first_scan, 50.0, 0.1));
    rig.server.set_bars("NUDG", test::bars_at(first_scan, 30.0, 0.1));
    rig.clock->set_wall(test::utc(2026, 3, 10, 22));
    rig.parts()->history._synchronize_history({"KEEP", "NUDG", "SPLT"}, {}, 42, 40, true);

    // Three sessions later: SPLT split 4:1 on the last of them, so every earlier price is
    // divided by four; NUDG's service figures moved by a rounding of the last digit only.
    std::vector<Json> split_history = test::bars_at(before, 400.0, 1.0);
    for (std::size_t i = 0; i < split_history.size(); ++i) {
        Json& bar = split_history[i];
        if (i + 1 < split_history.size())
            for (const char* key : {"o", "h", "l", "c", "vw"}) bar[key] = bar[key].get<double>() / 4.0;
    }
    std::vector<Json> nudged = test::bars_at(before, 30.0, 0.1);
    nudged[nudged.size() - 5]["c"] = nudged[nudged.size() - 5]["c"].get<double>() + 0.00005;
    rig.server.set_bars("SPLT", split_history);
    rig.server.set_bars("KEEP", test::bars_at(before, 50.0, 0.1));
    rig.server.set_bars("NUDG", nudged);
    rig.server.clear_requests();
    rig.clock->set_wall(test::utc(2026, 3, 13, 22));
    test::ProgressLog progress;
    const HistorySyncResult result =
        rig.parts()->history._synchronize_history({"KEEP", "NUDG", "SPLT"}, progress.callback(), 42, 40, true);

    const auto requests = rig.server.requests(Route::Bars);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].symbols(), (std::vector<std::string>{"KEEP", "NUDG", "SPLT"}));
    EXPECT_EQ(requests[0].param("start"), "2026-03-03T00:00:00Z");
    EXPECT_EQ(requests[1].symbols(), std::vector<std::string>{"SPLT"});
    const std::string window_start = "2025-04-27T00:00:00Z";  // 320 days before Mar 13
    EXPECT_EQ(requests[1].param("start"), window_start);
    EXPECT_EQ(progress.entries.back(),
              (std::pair<int, std::string>{
                  82, "Updating new and missing historical market data 2/2 \u2022 0s elapsed\u2026"}));
    EXPECT_EQ(result.details["historical_cache_mode"], "catch-up");
    // Read in two parts (the untouched days while the downloads ran), as one read gives it now.
    EXPECT_EQ(result.bars, rig.cache->load({"KEEP", "NUDG", "SPLT"}, "sip", window_start));

    // Every cached SPLT bar is on the new scale now, not only the re-fetched week.
    const BarSeries& split_bars = result.bars.at("SPLT");
    std::vector<DailyBar> expected;
    for (const Json& bar : split_history)
        if (bar["t"].get<std::string>() >= window_start) expected.push_back(bar_from_json(bar));
    EXPECT_EQ(split_bars, expected);
    EXPECT_EQ(result.bars.at("KEEP").size(), expected.size());
    const auto refetched =
        std::count_if(before.begin(), before.end(), [](const std::string& t) { return t >= "2026-03-03"; });
    EXPECT_EQ(refetched, 9);  // Mar 3 to Mar 13
    EXPECT_EQ(result.details["historical_cache_rows_updated"], 3 * refetched + expected.size());
}

}  // namespace
}  // namespace corvane
