/*
 * Compares the screener's figures with values worked out by hand from small artificial price
 * histories. Cached daily bars, a snapshot of today and yesterday, and a price go into
 * ScreenerFigureEngine, which returns optional figures. The tests fix which sessions each window
 * covers, when today's session counts, and that a figure is left absent when its inputs are
 * missing or unusable. The last test takes the figures through JSON and back.
 */
#include "corvane_pro/engine/screener_figures.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/bar_fixtures.h"

namespace corvane {
namespace {

// A session on the n-th day from 2 January 2025.
std::string session_time(int n) {
    using namespace std::chrono;
    // Counting in sys_days carries over month ends, so n = 30 gives 1 February. Weekends are not
    // skipped: the sessions only need rising, distinct dates.
    const year_month_day day{sys_days{year{2025} / January / 2} + days{n}};
    return fmt::format("{:04d}-{:02d}-{:02d}T05:00:00Z", static_cast<int>(day.year()),
                       static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
}

DailyBar bar(int n, double open, double high, double low, double close, double volume) {
    return test::ohlcv_bar(session_time(n), open, high, low, close, volume);
}

// Uses the same timestamp as bar for the same n. That is how a snapshot bar and a cached bar come
// to stand for one session.
Json snapshot_bar(int n, double open, double high, double low, double close, double volume) {
    return {{"t", session_time(n)}, {"o", open}, {"h", high}, {"l", low}, {"c", close}, {"v", volume}};
}

// Twenty cached sessions closing at 100 (high 104, low 96), volume 1,000 for the first ten
// and 3,000 for the last ten; today opens at 103, trades 101 to 111, closes at 110 on 5,000.
struct TwentySessions {
    BarSeries bars;
    Json snapshot;

    TwentySessions() {
        for (int n = 0; n < 20; ++n) bars.push_back(bar(n, 100, 104, 96, 100, n < 10 ? 1000 : 3000));
        // Today is session 20, one past the cache, while yesterday repeats the last cached bar,
        // session 19.
        snapshot = {{"dailyBar", snapshot_bar(20, 103, 111, 101, 110, 5000)},
                    {"prevDailyBar", snapshot_bar(19, 100, 104, 96, 100, 3000)}};
    }

    // The result points into this fixture, so the fixture must outlive it. A later change to bars
    // or snapshot is seen through inputs made earlier.
    ScreenerFigureInputs inputs() const {
        ScreenerFigureInputs made;
        made.company_name = "Acme Software Inc";
        made.bars = &bars;
        made.snapshot = &snapshot;
        made.price = 110.0;
        return made;
    }
};

// The figures of a symbol without a name, from its cached bars, snapshot and price.
ScreenerFigures figures_of(const BarSeries& bars, const Json& snapshot, double price) {
    ScreenerFigureInputs inputs;
    inputs.bars = &bars;
    inputs.snapshot = &snapshot;
    inputs.price = price;
    return ScreenerFigureEngine().analyze(inputs);
}

// Optional figures are dereferenced without a check, because this fixture has enough history for
// each one that is read. Those that need 50 or 200 sessions are tested for absence instead.
TEST(ScreenerFigures, TwentySessionFixtureGivesTheHandWorkedFigures) {
    const TwentySessions fixture;
    const ScreenerFigures figures = ScreenerFigureEngine().analyze(fixture.inputs());

    EXPECT_EQ(figures.company_name, "Acme Software Inc");
    // The sector follows from the company name; without a name the engine answers "Broad Market".
    EXPECT_EQ(figures.sector, "Technology");
    EXPECT_NEAR(*figures.change_pct, 10.0, 1e-9);  // 110 / 100 - 1
    EXPECT_NEAR(*figures.gap_pct, 3.0, 1e-9);      // 103 / 100 - 1
    EXPECT_EQ(*figures.volume, 5000.0);
    // Today's volume stays out of the average. With today in place of the oldest session it would
    // be (9 x 1,000 + 10 x 3,000 + 5,000) / 20 = 2,200.
    EXPECT_EQ(*figures.avg_volume_20, 2000.0);  // (10 x 1,000 + 10 x 3,000) / 20
    EXPECT_FALSE(figures.avg_volume_50);        // only 20 sessions
    EXPECT_EQ(*figures.relative_volume, 2.5);   // 5,000 / 2,000
    // 52 weeks: today's high 111 is the highest, the cached lows of 96 the lowest.
    EXPECT_NEAR(*figures.from_52w_high_pct, (110.0 / 111.0 - 1.0) * 100.0, 1e-9);  // -0.9009
    EXPECT_NEAR(*figures.from_52w_low_pct, (110.0 / 96.0 - 1.0) * 100.0, 1e-9);    // 14.5833
    // ATR 14: thirteen cached ranges of 8, today's true range 111 - 100 = 11: 115 / 14.
    EXPECT_NEAR(*figures.atr_pct, 115.0 / 14.0 / 110.0 * 100.0, 1e-9);  // 7.4675
    // SMA 20: nineteen cached closes of 100 and today's 110: 100.5.
    EXPECT_NEAR(*figures.from_sma20_pct, (110.0 / 100.5 - 1.0) * 100.0, 1e-9);  // 9.4527
    EXPECT_FALSE(figures.from_sma50_pct);
    EXPECT_FALSE(figures.from_sma200_pct);
}

TEST(ScreenerFigures, AGapDownTakesItsTrueRangeFromThePreviousClose) {
    TwentySessions fixture;
    fixture.snapshot["dailyBar"] = snapshot_bar(20, 90, 92, 85, 88, 5000);  // opens 10 % below 100
    ScreenerFigureInputs inputs = fixture.inputs();
    // The price is a separate input from the snapshot's close, so both have to be moved to 88.
    inputs.price = 88.0;
    const ScreenerFigures figures = ScreenerFigureEngine().analyze(inputs);
    EXPECT_NEAR(*figures.gap_pct, -10.0, 1e-9);
    EXPECT_NEAR(*figures.change_pct, -12.0, 1e-9);
    // Today's true range is |85 - 100| = 15, not 92 - 85 = 7: (13 x 8 + 15) / 14.
    EXPECT_NEAR(*figures.atr_pct, 119.0 / 14.0 / 88.0 * 100.0, 1e-9);
    EXPECT_NEAR(*figures.from_52w_low_pct, (88.0 / 85.0 - 1.0) * 100.0, 1e-9);  // today's low is the year's
    // Today's high of 92 lies below the cached 104, so the year's high comes from the cache.
    EXPECT_NEAR(*figures.from_52w_high_pct, (88.0 / 104.0 - 1.0) * 100.0, 1e-9);
}

TEST(ScreenerFigures, TwoHundredSessionFixtureGivesTheLongAverages) {
    // 150 sessions at 40 on 100 shares, then 50 at 50 on 200 shares; today 60 (low 55).
    BarSeries bars;
    // The change from 40 to 50 falls exactly 50 sessions before the end. The 20 and 50 session
    // windows see only the second block, while the 200 session average and the year's low still
    // reach the first.
    for (int n = 0; n < 200; ++n) bars.push_back(n < 150 ? bar(n, 40, 40, 40, 40, 100) : bar(n, 50, 50, 50, 50, 200));
    const Json snapshot = {{"dailyBar", snapshot_bar(200, 50, 60, 55, 60, 900)},
                           {"prevDailyBar", snapshot_bar(199, 50, 50, 50, 50, 200)}};
    const ScreenerFigures figures = figures_of(bars, snapshot, 60.0);

    EXPECT_EQ(*figures.avg_volume_20, 200.0);
    // Again without today: counting the 900 shares would give (49 x 200 + 900) / 50 = 214.
    EXPECT_EQ(*figures.avg_volume_50, 200.0);
    EXPECT_EQ(*figures.relative_volume, 4.5);             // 900 / 200
    EXPECT_NEAR(*figures.from_52w_high_pct, 0.0, 1e-12);  // today's high is the price
    // 200 sessions are fewer than a full year, yet the figure is given: the 52 week range uses the
    // history there is.
    EXPECT_NEAR(*figures.from_52w_low_pct, 50.0, 1e-9);   // 60 / 40 - 1
    // SMA 50: 49 closes of 50 and today's 60 = 50.2. SMA 200: 149 x 40 + 50 x 50 + 60 = 42.6 x 200.
    EXPECT_NEAR(*figures.from_sma50_pct, (60.0 / 50.2 - 1.0) * 100.0, 1e-9);   // 19.5219
    EXPECT_NEAR(*figures.from_sma200_pct, (60.0 / 42.6 - 1.0) * 100.0, 1e-9);  // 40.8451
    EXPECT_EQ(figures.sector, "Broad Market");                                 // no name
}

TEST(ScreenerFigures, FiftyTwoWeeksAreTheLast252SessionsWithToday) {
    // 300 cached sessions; with today's the year is cached sessions 49..299.
    BarSeries bars;
    // Sessions 48 and 49 mark the edge of the window. One session too many would bring in the high
    // of 1,000 and the low of 1; one too few would lose the high of 200 and leave today's 111.
    for (int n = 0; n < 300; ++n)
        bars.push_back(bar(n, 100, n == 48 ? 1000 : n == 49 ? 200 : 104, n == 48 ? 1 : 96, 100, 1000));
    const Json snapshot = {{"dailyBar", snapshot_bar(300, 103, 111, 101, 110, 5000)},
                           {"prevDailyBar", snapshot_bar(299, 100, 104, 96, 100, 1000)}};
    const ScreenerFigures figures = figures_of(bars, snapshot, 110.0);
    EXPECT_NEAR(*figures.from_52w_high_pct, (110.0 / 200.0 - 1.0) * 100.0, 1e-9);  // session 49, not 48
    EXPECT_NEAR(*figures.from_52w_low_pct, (110.0 / 96.0 - 1.0) * 100.0, 1e-9);
    // SMA 200: 199 cached closes of 100 and today's 110.
    EXPECT_NEAR(*figures.from_sma200_pct, (110.0 / (199.0 * 100.0 + 110.0) * 200.0 - 1.0) * 100.0, 1e-9);
}

TEST(ScreenerFigures, ACachedBarOfTodaysSessionIsNotCountedTwice) {
    TwentySessions fixture;
    const ScreenerFigures before = ScreenerFigureEngine().analyze(fixture.inputs());
    // The odd volume makes double counting visible: it would lift the 20 session average from
    // 2,000 to 51,949.95. The snapshot's version of today is the one that counts.
    fixture.bars.push_back(bar(20, 103, 111, 101, 110, 999999));  // the cache already holds today
    EXPECT_EQ(ScreenerFigureEngine().analyze(fixture.inputs()), before);
}

TEST(ScreenerFigures, WithoutASnapshotTheDayFiguresAreAbsentAndTheCacheStands) {
    const TwentySessions fixture;
    ScreenerFigureInputs inputs = fixture.inputs();
    inputs.snapshot = nullptr;
    const ScreenerFigures figures = ScreenerFigureEngine().analyze(inputs);
    EXPECT_FALSE(figures.change_pct);
    EXPECT_FALSE(figures.gap_pct);
    EXPECT_FALSE(figures.volume);
    EXPECT_FALSE(figures.relative_volume);
    EXPECT_EQ(*figures.avg_volume_20, 2000.0);
    // With no bar for today the average covers the twenty cached closes alone, so it is 100 and
    // not 100.5.
    EXPECT_NEAR(*figures.from_sma20_pct, 10.0, 1e-9);  // 110 / 100 - 1
}

// Each case spoils one input through change. Its absent check then names the figures that must
// disappear and mostly also one that must survive, so that a single gap does not empty the whole
// result.
TEST(ScreenerFigures, WhatCannotBeWorkedOutExactlyIsLeftAbsent) {
    struct Case {
        const char* name;
        std::function<void(TwentySessions&, ScreenerFigureInputs&)> change;
        std::function<bool(const ScreenerFigures&)> absent;
    };
    // A missing value affects only the windows that contain it: bar 0 lies in the year but outside
    // the 14 ranges of the ATR. The last case leaves 13 cached sessions and today. The first of
    // those has no previous close, so only 13 true ranges exist where 14 are needed.
    const std::vector<Case> cases = {
        {"feeds differ: no relative volume",
         [](TwentySessions&, ScreenerFigureInputs& in) { in.same_volume_feed = false; },
         [](const ScreenerFigures& f) { return !f.relative_volume && f.avg_volume_20; }},
        {"no previous close: no change or gap",
         [](TwentySessions& fx, ScreenerFigureInputs&) { fx.snapshot.erase("prevDailyBar"); },
         [](const ScreenerFigures& f) { return !f.change_pct && !f.gap_pct && f.volume; }},
        {"previous close zero", [](TwentySessions& fx, ScreenerFigureInputs&) { fx.snapshot["prevDailyBar"]["c"] = 0; },
         [](const ScreenerFigures& f) { return !f.change_pct && !f.gap_pct; }},
        {"close as text is not read leniently as zero",
         [](TwentySessions& fx, ScreenerFigureInputs&) { fx.snapshot["dailyBar"]["c"] = "110"; },
         [](const ScreenerFigures& f) { return !f.change_pct && f.gap_pct; }},
        {"no price: no distances", [](TwentySessions&, ScreenerFigureInputs& in) { in.price.reset(); },
         [](const ScreenerFigures& f) {
             // The day's change survives because it is taken from the snapshot's close, not from
             // the price.
             return !f.from_52w_high_pct && !f.atr_pct && !f.from_sma20_pct && f.change_pct;
         }},
        {"a missing volume in the average",
         [](TwentySessions& fx, ScreenerFigureInputs&) { fx.bars[5].v = MISSING_VALUE; },
         [](const ScreenerFigures& f) { return !f.avg_volume_20 && !f.relative_volume; }},
        {"a missing high in the year", [](TwentySessions& fx, ScreenerFigureInputs&) { fx.bars[0].h = MISSING_VALUE; },
         [](const ScreenerFigures& f) { return !f.from_52w_high_pct && !f.from_52w_low_pct && f.atr_pct; }},
        {"a zero close in the average", [](TwentySessions& fx, ScreenerFigureInputs&) { fx.bars[19].c = 0.0; },
         [](const ScreenerFigures& f) { return !f.from_sma20_pct && !f.atr_pct; }},
        {"fourteen sessions are too few for ATR 14",
         [](TwentySessions& fx, ScreenerFigureInputs&) { fx.bars.erase(fx.bars.begin(), fx.bars.begin() + 7); },
         [](const ScreenerFigures& f) { return !f.atr_pct && !f.avg_volume_20 && f.from_52w_high_pct; }},
    };
    for (const Case& test : cases) {
        // A new fixture for each case keeps one case's damage out of the next.
        TwentySessions fixture;
        ScreenerFigureInputs inputs = fixture.inputs();
        test.change(fixture, inputs);
        inputs.bars = &fixture.bars;
        inputs.snapshot = &fixture.snapshot;
        EXPECT_TRUE(test.absent(ScreenerFigureEngine().analyze(inputs))) << test.name;
    }
}

TEST(ScreenerFigures, JsonKeepsEveryFigureAndReadsBadValuesAsAbsent) {
    const TwentySessions fixture;
    const ScreenerFigures figures = ScreenerFigureEngine().analyze(fixture.inputs());
    const Json json = figures_to_json(figures);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    // Compares the order as well as the names, so the JSON keys and the key table must be changed
    // together.
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(SCREENER_FIGURE_KEYS), std::end(SCREENER_FIGURE_KEYS)));
    // An absent figure is written as null instead of being left out, which keeps the set of keys
    // the same for every symbol.
    EXPECT_TRUE(json["avg_volume_50"].is_null());
    EXPECT_EQ(figures_from_json(json), figures);

    // A value of the wrong type costs only its own field: a number becomes absent, a text becomes
    // empty, and the rest is still read.
    Json damaged = json;
    damaged["change_pct"] = "ten";
    damaged["sector"] = 7;
    const ScreenerFigures read = figures_from_json(damaged);
    EXPECT_FALSE(read.change_pct);
    EXPECT_EQ(read.sector, "");
    EXPECT_EQ(read.gap_pct, figures.gap_pct);
    EXPECT_EQ(figures_from_json(Json::array()), ScreenerFigures());
    EXPECT_EQ(figure_value(figures, "relative_volume"), Json(2.5));
    // An unknown key gives null, the same answer as JSON has for an absent figure, and does not
    // throw.
    EXPECT_TRUE(figure_value(figures, "no_such_figure").is_null());
}

}  // namespace
}  // namespace corvane
