// Answers no honest service gives: bars dated years ahead or with impossible prices, and a
// latest trade dated in the future. None of it is stored, scored or shown as a fresh price.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_pro/services/bar_validation.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/symbol_scoring.h"
#include "corvane_pro/universe/models.h"
#include "corvane_pro/utils/http_client.h"
#include "market_fixtures.h"
#include "support/bar_fixtures.h"
#include "support/scan_failure.h"
#include "support/scanner_rig.h"

namespace corvane {
namespace {

// 05:00 UTC is midnight in New York in winter. The date lies years past the clocks used below, so
// the bar is refused for its date even when its prices are sound.
constexpr const char* FUTURE_TIME = "2031-01-02T05:00:00Z";

DailyBar bar(const char* time, double o, double h, double l, double c, double v = 1000.0) {
    return test::ohlcv_bar(time, o, h, l, c, v);
}

TEST(BarValidation, RefusesUnreadableFutureAndImpossibleBars) {
    // Monday 2026-03-16 10:30 in New York: the session ends at 20:00, the allowance adds an hour.
    const MarketTime now = test::utc(2026, 3, 16, 14, 30);
    // New York is four hours behind UTC in mid-March, so 20:00 there is 00:00 UTC on the 17th, and
    // the added hour gives 01:00. A bar stamped 04:00 UTC on the 17th belongs to the next day and
    // falls after that limit.
    const MarketTime latest = latest_bar_time(now);
    EXPECT_EQ(latest, test::utc(2026, 3, 17, 1, 0));
    const struct {
        DailyBar bar;
        // An empty text means the bar is accepted. The row with an infinite close is also above
        // its high, yet it expects the "not a positive number" text, so each price must be checked
        // on its own before the prices are compared with each other. The all-zero row with zero
        // volume passes despite that rule.
        std::string refusal;
    } cases[] = {
        {bar("2026-03-16T04:00:00Z", 10, 11, 9, 10.5), ""},
        {bar("2026-03-13T05:00:00Z", 0, 0, 0, 0, 0), ""},  // no trade that day
        {bar("2026-03-17T04:00:00Z", 10, 11, 9, 10.5),
         "it is dated 2026-03-17T04:00:00Z, after the current New York session"},
        {bar(FUTURE_TIME, 10, 11, 9, 10.5), "it is dated 2031-01-02T05:00:00Z, after the current New York session"},
        {bar("someday", 10, 11, 9, 10.5), "its time \"someday\" cannot be read"},
        {bar("2026-03-13T05:00:00Z", 10, 11, -9, 10.5),
         "the bar of 2026-03-13T05:00:00Z: its low price -9 is not a positive number"},
        {bar("2026-03-13T05:00:00Z", 10, 11, 9, std::numeric_limits<double>::infinity()),
         "the bar of 2026-03-13T05:00:00Z: its close price inf is not a positive number"},
        {bar("2026-03-13T05:00:00Z", 8, 11, 9, 10.5), "the bar of 2026-03-13T05:00:00Z: its low 9 is above its open 8"},
        {bar("2026-03-13T05:00:00Z", 10, 11, 9, 12),
         "the bar of 2026-03-13T05:00:00Z: its close 12 is above its high 11"},
        {bar("2026-03-13T05:00:00Z", 10, 11, 9, 10.5, -5),
         "the bar of 2026-03-13T05:00:00Z: its volume -5 is not zero or more"},
    };
    for (const auto& c : cases) EXPECT_EQ(bar_refusal(c.bar, latest), c.refusal) << c.bar.t.text();
}

TEST(BarValidation, ALatestTradeDatedInTheFutureIsNotAFreshPrice) {
    // 23:00 UTC is 19:00 in New York: the regular session has closed but the extended one still
    // runs.
    const MarketTime after_hours = test::utc(2026, 3, 16, 23, 0);
    EXPECT_TRUE(price_is_stale("2031-01-02T15:00:00Z", after_hours, std::nullopt));
    // Six minutes ahead of the clock is stale while four minutes ahead, on the next line, is not,
    // so a small clock difference is tolerated and the cut-off lies between the two.
    EXPECT_TRUE(price_is_stale("2026-03-16T23:06:00Z", after_hours, std::nullopt));
    EXPECT_FALSE(price_is_stale("2026-03-16T23:04:00Z", after_hours, std::nullopt));
    // 15:59 in New York, the last minute before the regular close. Three hours later it still
    // counts as fresh.
    EXPECT_FALSE(price_is_stale("2026-03-16T19:59:00Z", after_hours, std::nullopt));
}

// GoogleTest builds a new fixture object for each test, so the rig and the stock list start anew.
// The tests call stage() first and then spoil single symbols on the same server.
class RefusedBars : public ::testing::Test {
protected:
    void stage(std::size_t count) {
        stocks = test::numbered_stocks(count);
        test::stage_market(rig.server, stocks);
    }
    // Serves 60 sound bars plus one copy of the last with its time and low replaced. Only that one
    // bar can be refused, which shows that a single bad bar costs the symbol its whole answer. The
    // copy goes last whatever its time.
    void spoil(const std::string& symbol, const std::string& time, double low) {
        std::vector<Json> bars = test::daily_bars(60, 10.0, 0.05);
        Json extra = bars.back();
        extra["t"] = time;
        extra["l"] = low;
        bars.push_back(extra);
        rig.server.set_bars(symbol, bars);
    }
    // Reads from a start date far before the fixtures so that no stored bar is cut off. A symbol
    // absent from the result comes back as an empty series, which lets the tests check for
    // "nothing stored" without a lookup that throws.
    BarSeries cached(const std::string& symbol) const {
        const BarHistory stored = rig.cache->load({symbol}, "sip", "2000-01-01T00:00:00Z");
        const auto found = stored.find(symbol);
        return found == stored.end() ? BarSeries{} : found->second;
    }

    test::ScannerRig rig;
    std::vector<test::StockFixture> stocks;
};

TEST_F(RefusedBars, ASymbolWithAFutureOrImpossibleBarIsLeftOutAndNothingOfItIsStored) {
    // 18 of 20 is exactly 90%; with 19 stocks, 17 left would be about 89.5% and fall short.
    stage(20);  // two refused leave the 90% coverage a scan needs
    spoil("S002", FUTURE_TIME, 9.0);
    spoil("S005", "2026-03-13T05:00:00Z", -1.0);
    const Json payload = rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    std::vector<std::string> scanned;
    for (const Json& row : payload["scanner_results"]) scanned.push_back(row["symbol"].get<std::string>());
    EXPECT_EQ(std::count(scanned.begin(), scanned.end(), "S002"), 0);
    EXPECT_EQ(std::count(scanned.begin(), scanned.end(), "S005"), 0);
    EXPECT_EQ(scanned.size(), 18U);
    // The 60 sound bars served alongside the bad one must be missing too, not just the bad one.
    EXPECT_TRUE(cached("S002").empty());
    EXPECT_TRUE(cached("S005").empty());
    EXPECT_EQ(cached("S001").size(), 60U);
}

TEST_F(RefusedBars, MostOfABatchRefusedIsAClockOrAnswerProblemThatStopsTheScan) {
    stage(6);
    for (const test::StockFixture& stock : stocks) spoil(stock.symbol, FUTURE_TIME, 9.0);
    const std::string failure =
        test::scan_failure([&] { rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ)); });
    // Only the start is compared, so the test does not depend on which symbol is named as the
    // example.
    EXPECT_TRUE(
        failure.starts_with("Alpaca's daily bars could not be used for 6 of 6 symbols of a batch (for example "))
        << failure;
    EXPECT_NE(failure.find("Check that this computer's date and time are correct"), std::string::npos) << failure;
    // A stopped scan must not be recorded as a complete sync.
    EXPECT_FALSE(rig.cache->last_complete_sync("sip").has_value());
}

TEST_F(RefusedBars, FutureBarsAlreadyCachedArePrunedByTheNextScan) {
    stage(4);
    // Written straight to the cache, so this bar does not pass through the download that would
    // refuse it.
    rig.cache->store("sip", {{"S000", {bar(FUTURE_TIME, 10, 11, 9, 10.5)}}});
    rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    const BarSeries bars = cached("S000");
    ASSERT_FALSE(bars.empty());
    // ISO times sort as text in date order, and a bar of the 17th is longer than this bare date
    // and so greater. The last bar must therefore be from the 16th or earlier.
    EXPECT_LT(bars.back().t.text(), std::string("2026-03-17"));
}

TEST_F(RefusedBars, AFutureBarLeftInTheCacheNeverReachesACatchUpsScores) {
    stage(4);
    rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    rig.cache->store("sip", {{"S000", {bar(FUTURE_TIME, 990, 999, 980, 999)}}});
    const Json payload = rig.scanner()->scan(MarketUniverse::from_preset(UniversePreset::NASDAQ));
    // Without this flag the checks in the loop would pass unrun if S000 were missing from the
    // results.
    bool found = false;
    for (const Json& row : payload["scanner_results"]) {
        if (row["symbol"] != "S000") continue;
        found = true;
        for (const Json& close : row["price_series"]) EXPECT_LT(close.get<double>(), 900.0);
        EXPECT_LT(row["sma20"].get<double>(), 900.0);
    }
    EXPECT_TRUE(found);
    EXPECT_LT(cached("S000").back().t.text(), std::string("2026-03-17"));
}

// Answers without end or without limit: each stops at its limit, at once, with a message that
// names the limit, and is not asked again.
constexpr const char* START = "2025-04-30T00:00:00Z";

TEST(AnswerLimits, AnAnswerLargerThanTheCapIsStoppedThere) {
    test::ScannerRig rig;
    // The padding alone fills the cap and the JSON around it adds 24 bytes, so the answer is just
    // over the limit. It is otherwise valid, which leaves size as the reason to fail.
    std::string body = R"({"bars":{},"padding":")" + std::string(HTTP_MAX_BODY_BYTES, 'x') + R"("})";
    rig.server.queue(test::Route::Bars, 200, std::move(body));
    auto parts = rig.parts();
    const std::string failure = test::scan_failure([&] { parts->history._load_bar_batch({"AAA"}, START); });
    EXPECT_NE(failure.find("was larger than the 64 MB limit for one answer; the request was stopped."),
              std::string::npos)
        << failure;
    const auto requests = rig.server.requests(test::Route::Bars);
    ASSERT_EQ(requests.size(), 1U);
    // The server compresses JSON for a client that accepts it, so the 64 MB came as a few
    // kilobytes of gzip: the cap holds for the decoded answer, as for a decompression bomb.
    EXPECT_NE(requests[0].headers.at("accept-encoding").find("gzip"), std::string::npos);
}

TEST(AnswerLimits, ADripThatNeverStallsEndsAtTheRequestDeadline) {
    test::ScannerRig rig;
    // A piece every quarter second stays well inside the 2-second stall limit, so only the
    // deadline for the whole request can end it.
    rig.server.set_drip(test::Route::Bars, 0.25);
    auto parts = rig.parts(std::nullopt, 1.0);  // a stall after 2 s; the whole request at most 12 s
    const std::string failure = test::scan_failure([&] { parts->history._load_bar_batch({"AAA"}, START); });
    EXPECT_NE(failure.find("took longer than the 12-second limit for one request; the request was stopped."),
              std::string::npos)
        << failure;
    EXPECT_EQ(rig.server.requests(test::Route::Bars).size(), 1U);
}

TEST(AnswerLimits, AnEndlessChainOfPageTokensEndsAtTheBatchsPageLimit) {
    test::ScannerRig rig;
    rig.server.set_bars("AAA", test::daily_bars(40, 10.0, 0.1));
    rig.server.set_endless_page_tokens(true);
    auto parts = rig.parts();
    const std::string failure = test::scan_failure([&] { parts->history._load_bar_batch({"AAA"}, START); });
    // 321 sessions at most for one symbol fit one page; the margin allows a page per symbol and ten more.
    EXPECT_EQ(failure,
              "Alpaca kept sending further pages of daily bars: 12 pages for 1 symbol, the most such a batch can need. "
              "The scan was stopped to prevent an endless download.");
    // One page for the data, one for the symbol and ten more make 12; the limit must act before a
    // 13th request is sent.
    EXPECT_EQ(rig.server.requests(test::Route::Bars).size(), 12U);
}

}  // namespace
}  // namespace corvane
