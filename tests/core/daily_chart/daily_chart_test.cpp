// The daily chart's model: sessions from cached bars, the averages agreeing with the scan
// row, the levels, ranges, zoom and pan, price and date ticks, the frame's mappings, the
// readout and description texts, and reading a symbol's bars from a real cache file.
#include "corvane_pro/services/daily_chart.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "corvane_pro/services/daily_chart_source.h"
#include "corvane_pro/services/daily_chart_view.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/symbol_scoring.h"
#include "corvane_pro/utils/numeric.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using namespace std::chrono;

// `count` weekday sessions from Monday 2026-01-05: a wave around a rising line, each bar with
// its own open, high, low and a volume that varies.
BarSeries weekday_bars(std::size_t count, double start = 40.0) {
    BarSeries bars;
    // The bars depend on the index alone, so a longer series starts with the same bars as a
    // shorter one. A later test relies on this to add one session. Weekends are skipped, holidays
    // are not.
    sys_days day = year{2026} / January / 5;
    for (std::size_t i = 0; i < count; ++i) {
        while (weekday(day) == Saturday || weekday(day) == Sunday) day += days{1};
        const year_month_day date{day};
        const double x = static_cast<double>(i);
        DailyBar bar;
        bar.t = BarTime(fmt::format("{:04d}-{:02d}-{:02d}T05:00:00Z", static_cast<int>(date.year()),
                                    static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())));
        bar.c = start + 0.07 * x + 2.5 * std::sin(x / 6.0) + 0.013 * static_cast<double>(i % 7);
        bar.o = bar.c - 0.3 * std::cos(x / 3.0);
        // The high is at least 0.2 above both open and close, and the low at least 0.15 below
        // them, so each bar is consistent and has a visible range.
        bar.h = std::max(bar.o, bar.c) + 0.2 + 0.05 * static_cast<double>(i % 5);
        bar.l = std::min(bar.o, bar.c) - 0.15 - 0.04 * static_cast<double>(i % 3);
        bar.v = 900000.0 + 35000.0 * static_cast<double>(i % 11);
        bars.push_back(bar);
        day += days{1};
    }
    return bars;
}

// Throws when the key is absent or its value is null, so a missing average has to be tested with
// is_null instead.
double row_number(const Json& row, const char* key) { return row.at(key).get<double>(); }

TEST(DailyChartAverages, EndOnTheScanRowsAveragesAtTheLastBar) {
    struct Case {
        std::size_t bars;
        bool gap;  // one bar in the middle without a close, as a damaged download leaves it
    };
    // In the gap case bar 100 lies within the last 200 of 212 bars. Dropping it leaves 211
    // sessions, and the 200-day average must reach back one bar further, from bar 12 to bar 11, to
    // have its 200 closes. With 45 bars only the 20-day average exists.
    for (const Case& c : {Case{230, false}, Case{320, false}, Case{212, true}, Case{45, false}}) {
        SCOPED_TRACE(c.bars);
        BarSeries bars = weekday_bars(c.bars);
        if (c.gap) bars[100].c = MISSING_VALUE;
        const auto row = score_symbol("JROJ", bars, nullptr, std::string("sip"), "SIP", MarketTime{});
        ASSERT_TRUE(row.has_value());
        const DailyChart chart = build_daily_chart("JROJ", bars, *row);
        EXPECT_FALSE(chart.scan_price);  // the row's price is the last close in cents
        ASSERT_EQ(chart.averages.size(), 3u);
        EXPECT_EQ(chart.sessions.size(), c.bars - (c.gap ? 1 : 0));
        // The row stores its averages with four decimals, so the chart's value is rounded the same
        // way before the exact comparison. It may be called only for an average that has a value
        // at the last session, since the optional is dereferenced.
        const auto last = [&](std::size_t k) { return round_to(*chart.averages[k].values.back(), 4); };
        EXPECT_EQ(last(0), row_number(*row, "sma20"));
        if (chart.sessions.size() >= 50) {
            EXPECT_EQ(last(1), row_number(*row, "sma50"));
        }
        if (chart.sessions.size() >= 200) {
            EXPECT_EQ(last(2), row_number(*row, "sma200"));
        } else {
            EXPECT_TRUE(row->at("sma200").is_null());
            EXPECT_FALSE(chart.averages[2].has_values());
        }
    }
}

TEST(DailyChartAverages, TakeTheScansLivePriceAsTheRowDid) {
    const BarSeries bars = weekday_bars(240);
    // Rounded to cents first, so that the row's price and the session's close can be compared for
    // equality.
    const double live = round_to(bars.back().c * 1.013, 2);
    const Json snapshot = {{"latestTrade", {{"p", live}, {"t", "2026-12-18T20:59:58Z"}}}};
    const auto row = score_symbol("JROJ", bars, &snapshot, std::string("sip"), "SIP", MarketTime{});
    ASSERT_TRUE(row.has_value());
    ASSERT_EQ(row_number(*row, "price"), live);
    const DailyChart chart = build_daily_chart("JROJ", bars, *row);
    EXPECT_TRUE(chart.scan_price);
    EXPECT_EQ(chart.sessions.back().close, live);
    // The last bar's own high is about 59.39 and the live price 59.62, so the high must be raised
    // or the close would lie outside its candle.
    EXPECT_GE(chart.sessions.back().high, live);
    const char* keys[] = {"sma20", "sma50", "sma200"};
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(round_to(*chart.averages[k].values.back(), 4), row_number(*row, keys[k])) << keys[k];

    // A later scan added a session: the row's price is not that session's, the bars stay.
    BarSeries later = bars;
    // Because the series share their first 240 bars, this appends exactly the next session. The
    // row now describes an older day, and using its price would overwrite a real close.
    later.push_back(weekday_bars(241).back());
    const DailyChart moved_on = build_daily_chart("JROJ", later, *row);
    EXPECT_FALSE(moved_on.scan_price);
    EXPECT_EQ(moved_on.sessions.back().close, later.back().c);
}

TEST(DailyChartAverages, StartOnceThePeriodHasItsCloses) {
    const DailyChart chart = build_daily_chart("X", weekday_bars(60));
    const MovingAverage& sma20 = chart.averages[0];
    // Index 18 is the 19th close, one too few for a 20-day average; index 19 is the first with a
    // value. For the 50-day average the same step lies between 48 and 49.
    EXPECT_FALSE(sma20.values[18].has_value());
    ASSERT_TRUE(sma20.values[19].has_value());
    double sum = 0.0;
    for (std::size_t i = 0; i < 20; ++i) sum += chart.sessions[i].close;
    // A tolerance is used because a running sum may add the closes in another order and differ in
    // the last bits.
    EXPECT_NEAR(*sma20.values[19], sum / 20.0, 1e-12);
    EXPECT_FALSE(chart.averages[1].values[48].has_value());
    EXPECT_TRUE(chart.averages[1].values[49].has_value());
}

TEST(DailyChartSessions, KeepTradingDaysAndMendMissingValues) {
    BarSeries bars = weekday_bars(3);
    // Open, high and low that are missing take the close, which gives a flat candle, and a missing
    // volume becomes 0. The close has no substitute, so a bar without one is dropped.
    bars[1].h = MISSING_VALUE;
    bars[1].l = MISSING_VALUE;
    bars[1].o = MISSING_VALUE;
    bars[1].v = MISSING_VALUE;
    bars[2].c = 0.0;  // no close: not a session
    const auto sessions = chart_sessions(bars);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].date, "2026-01-05");
    EXPECT_EQ(sessions[1].date, "2026-01-06");
    EXPECT_EQ(sessions[1].open, bars[1].c);
    EXPECT_EQ(sessions[1].high, bars[1].c);
    EXPECT_EQ(sessions[1].low, bars[1].c);
    EXPECT_EQ(sessions[1].volume, 0.0);
}

TEST(DailyChartLevels, MarkTheYearHighAndTheBreakoutLevelOfAReadyRow) {
    // The generated highs stay below 65, so the three planted ones decide the levels. Of the
    // indexes 0 to 299, the year covers 48 to 299 and the breakout window 279 to 298. That leaves
    // out 99.0 at index 20 and, for the breakout level, 80.0 at index 200.
    BarSeries bars = weekday_bars(300);
    bars[20].h = 99.0;   // older than 252 sessions: not the 52-week high
    bars[200].h = 80.0;  // inside the year
    bars[285].h = 70.0;  // inside the 20 sessions before the last
    const auto sessions = chart_sessions(bars);
    Json row = Json::object();
    row["breakout_ready"] = true;
    const auto levels = chart_levels(sessions, row);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0], (ChartLevel{ChartLevel::Kind::YearHigh, 80.0, "52-week high 80.00"}));
    EXPECT_EQ(levels[1], (ChartLevel{ChartLevel::Kind::Breakout, 70.0, "Breakout level 70.00"}));
    row["breakout_ready"] = false;
    EXPECT_EQ(chart_levels(sessions, row).size(), 1u);
    // A null row is accepted and treated like one that is not ready: the year high needs no row.
    EXPECT_EQ(chart_levels(sessions, Json()).size(), 1u);
}

TEST(ChartRanges, CoverTheirMonthsBackFromTheLastSession) {
    const auto sessions = chart_sessions(weekday_bars(300));  // 2026-01-05 .. 2027-02-26
    ASSERT_EQ(sessions.back().date, "2027-02-26");
    struct Case {
        ChartRange range;
        const char* first_date;
    };
    // The day exactly one range back is left out. One month before 2027-02-26 is 2027-01-26, a
    // Tuesday with a session, yet the window starts on the 27th.
    for (const Case& c : {Case{ChartRange::OneMonth, "2027-01-27"}, Case{ChartRange::ThreeMonths, "2026-11-27"},
                          Case{ChartRange::SixMonths, "2026-08-27"}, Case{ChartRange::OneYear, "2026-02-27"},
                          Case{ChartRange::All, "2026-01-05"}}) {
        SCOPED_TRACE(to_text(c.range));
        const ChartWindow window = range_window(sessions, c.range);
        EXPECT_EQ(window.last(), sessions.size() - 1);
        EXPECT_EQ(sessions[window.first].date, c.first_date);
        // The text form must survive a round trip, and unknown text throws instead of falling back
        // to a default range.
        EXPECT_EQ(chart_range_from_text(to_text(c.range)), c.range);
    }
    EXPECT_THROW(chart_range_from_text("1y"), std::invalid_argument);
    // A short history still shows its sessions, never fewer than a zoom allows.
    const auto few = chart_sessions(weekday_bars(8));
    // Eight sessions are fewer than the zoom minimum of ten, so the window is limited by the
    // history and not padded beyond it.
    EXPECT_EQ(range_window(few, ChartRange::OneMonth), (ChartWindow{0, 8}));
}

TEST(ChartZoomAndPan, KeepTheAnchoredSessionAndStayInside) {
    // The anchor is a fraction of the window's width: 0 is the left edge, 1 the right. The factor
    // multiplies the session count.
    struct Case {
        ChartWindow window;
        double factor;
        double anchor;
        ChartWindow expected;
    };
    const std::size_t total = 300;
    for (const Case& c : {
             // The anchored position is 100 + 0.5 * 100 = 150; the new count is 50, so the window
             // starts 25 before it, at 125. The last case shows that the count is limited first:
             // 20 * 0.1 = 2 becomes 10, and 110 - 5 gives 105.
             Case{{100, 100}, 0.5, 0.5, {125, 50}},   // zoom in around the middle
             Case{{100, 100}, 0.5, 1.0, {150, 50}},   // the right edge stays
             Case{{100, 100}, 2.0, 0.0, {100, 200}},  // the left edge stays
             Case{{250, 50}, 4.0, 1.0, {100, 200}},   // cannot end past the last session
             Case{{0, 300}, 3.0, 0.5, {0, 300}},      // never more than all
             Case{{100, 20}, 0.1, 0.5, {105, 10}},    // never fewer than ten
         }) {
        EXPECT_EQ(zoomed(c.window, total, c.factor, c.anchor), c.expected)
            << c.window.first << "+" << c.window.count << " x" << c.factor;
    }
    // Panning keeps the count and limits the start. A shift of 500 stops at 300 - 50 = 250, and a
    // negative one at 0.
    EXPECT_EQ(panned({100, 50}, total, 30), (ChartWindow{130, 50}));
    EXPECT_EQ(panned({100, 50}, total, 500), (ChartWindow{250, 50}));
    EXPECT_EQ(panned({100, 50}, total, -500), (ChartWindow{0, 50}));
}

TEST(ChartTicks, AreRoundStepsInsideTheScale) {
    struct Case {
        double low;
        double high;
        int max_ticks;
        std::vector<double> expected;
    };
    for (const Case& c : {
             // The expected steps are the next round ones at or above span / (max_ticks - 1): 6.6
             // / 3 = 2.2 leads to 2.5, and 1000 / 4 gives 250 directly. Ticks that fall on an end
             // of the scale are kept, and a scale without height has none.
             Case{12.3, 18.9, 8, {13, 14, 15, 16, 17, 18}},
             Case{12.3, 18.9, 4, {12.5, 15, 17.5}},
             Case{0.0, 1000.0, 5, {0, 250, 500, 750, 1000}},
             Case{0.412, 0.468, 4, {0.42, 0.44, 0.46}},
             Case{101.0, 101.6, 5, {101.0, 101.2, 101.4, 101.6}},
             Case{5.0, 5.0, 5, {}},
         }) {
        const auto ticks = nice_ticks(c.low, c.high, c.max_ticks);
        // Has to be an ASSERT, since the loop below indexes both lists by the size of one.
        ASSERT_EQ(ticks.size(), c.expected.size()) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.expected[i], 1e-9);
        EXPECT_LE(static_cast<int>(ticks.size()), c.max_ticks);
    }
    // Two decimals are the minimum, even for whole steps. More are used when a tick needs them, so
    // that neighbouring labels such as 0.4025 and 0.405 stay exact.
    EXPECT_EQ(tick_decimals({13, 14}), 2);
    EXPECT_EQ(tick_decimals({0.42, 0.44}), 2);
    EXPECT_EQ(tick_decimals({0.4025, 0.405}), 4);
    EXPECT_EQ(tick_decimals({0.025, 0.05}), 3);
}

TEST(ChartDateTicks, ChooseWeeksOrMonthsByTheRoomPerSession) {
    const auto sessions = chart_sessions(weekday_bars(300));
    // A month of sessions, wide: one tick per week, on the week's first session.
    const ChartWindow month = range_window(sessions, ChartRange::OneMonth);
    // The last argument is the width available per session. The window opens on Wednesday
    // 2027-01-27, and that partial week gets no tick, so the first label is Monday, February 1.
    const auto weekly = date_ticks(sessions, month, 40.0);
    ASSERT_FALSE(weekly.empty());
    EXPECT_EQ(weekly.front().label, "Feb 1");
    EXPECT_EQ(sessions[weekly.front().index].date, "2027-02-01");
    // A year of sessions, narrow: one per month, the year at January.
    const ChartWindow all = {0, sessions.size()};
    const auto monthly = date_ticks(sessions, all, 4.0);
    std::vector<std::string> labels;
    for (const DateTick& tick : monthly) labels.push_back(tick.label);
    // January 2026 has no label because the window starts inside it. January 2027 shows the year
    // in place of the month.
    const std::vector<std::string> expected = {"Feb", "Mar", "Apr", "May", "Jun",  "Jul", "Aug",
                                               "Sep", "Oct", "Nov", "Dec", "2027", "Feb"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(sessions[monthly.front().index].date, "2026-02-02");
    // A bar time that is no date never breaks the axis.
    auto damaged = sessions;
    // One damaged date is not a date at all; the other has the right shape but an impossible month
    // and day. The second sits on the last session, the one a range is counted back from.
    damaged[150].date = "not a day";
    damaged.back().date = "2027-13-45";
    EXPECT_NO_THROW(date_ticks(damaged, all, 4.0));
    EXPECT_NO_THROW(range_window(damaged, ChartRange::ThreeMonths));
    // Very narrow: quarters.
    const auto quarterly = date_ticks(sessions, all, 1.5);
    // April, July, October and January: the quarter the window starts in gets no tick.
    ASSERT_EQ(quarterly.size(), 4u);
    EXPECT_EQ(quarterly[0].label, "Apr");
    EXPECT_EQ(quarterly[3].label, "2027");
}

TEST(ChartFrame, MapsSessionsAndPricesIntoItsPanes) {
    const DailyChart chart = build_daily_chart("JROJ", weekday_bars(200));
    const ChartWindow window{150, 50};
    const ChartFrame frame = chart_frame(chart, window, QSizeF(1600, 1000));
    EXPECT_EQ(frame.window, window);
    EXPECT_DOUBLE_EQ(frame.price_pane.left(), frame.volume_pane.left());
    EXPECT_DOUBLE_EQ(frame.price_pane.width(), frame.volume_pane.width());
    EXPECT_LT(frame.price_pane.bottom(), frame.volume_pane.top());
    EXPECT_LE(frame.volume_pane.bottom(), 1000.0);
    // The two panes share their left edge and width, so one slot width places a session's candle
    // and its volume bar above each other.
    EXPECT_DOUBLE_EQ(frame.slot(), frame.price_pane.width() / 50.0);
    // Converting an index to x and back must return the same session. The price checks are
    // inequalities on y, which grows downwards, so a high may not lie above the pane's top nor a
    // low below its bottom.
    for (std::size_t i = window.first; i <= window.last(); ++i) {
        EXPECT_EQ(frame.session_at(frame.x_of(i)), i);
        EXPECT_GE(frame.y_of_price(chart.sessions[i].high), frame.price_pane.top());
        EXPECT_LE(frame.y_of_price(chart.sessions[i].low), frame.price_pane.bottom());
        // The largest volume may reach the pane's top exactly, so a small rounding error is
        // allowed.
        EXPECT_GE(frame.y_of_volume(chart.sessions[i].volume), frame.volume_pane.top() - 1e-9);
    }
    // Left of the pane there is no session, which the frame reports as an empty optional instead
    // of the nearest index.
    EXPECT_EQ(frame.session_at(frame.price_pane.left() - 1), std::nullopt);
    // The lows in this window stay above 47, so 42.5 checks the inverse away from the drawn
    // candles as well.
    EXPECT_NEAR(frame.price_at(frame.y_of_price(42.5)), 42.5, 1e-9);
    ASSERT_GE(frame.price_ticks.size(), 2u);
    for (double tick : frame.price_ticks) {
        EXPECT_GE(tick, frame.price_low);
        EXPECT_LE(tick, frame.price_high);
    }
    // At a review's small size the panes still have room and a few ticks.
    const ChartFrame small = chart_frame(chart, window, QSizeF(600, 220));
    EXPECT_GT(small.price_pane.height(), 80.0);
    EXPECT_GE(small.volume_pane.height(), 36.0);
    EXPECT_GE(small.price_ticks.size(), 2u);
}

TEST(ChartTexts, ReadoutAndDescription) {
    std::vector<ChartSession> sessions = {{"2026-12-17", 12.0, 12.5, 11.9, 12.34, 1234567.0},
                                          {"2026-12-18", 12.4, 12.8, 12.05, 12.55, 950.0}};
    // The change compares closes: 12.55 / 12.34 is 1.0170, hence +1.70%. The first session has no
    // earlier close and shows a dash, and an index past the end gives an empty text.
    EXPECT_EQ(chart_readout_text(sessions, 1), "2026-12-18  O 12.40  H 12.80  L 12.05  C 12.55  V 950  +1.70%");
    EXPECT_EQ(chart_readout_text(sessions, 0), "2026-12-17  O 12.00  H 12.50  L 11.90  C 12.34  V 1.23M  \u2014");
    EXPECT_EQ(chart_readout_text(sessions, 2), "");
    // Volumes below a thousand are written in full, thousands with one decimal, millions and
    // billions with two. A price below 1 gets four decimals instead of two.
    EXPECT_EQ(chart_volume_text(12345.0), "12.3K");
    EXPECT_EQ(chart_volume_text(4.56e9), "4.56B");
    EXPECT_EQ(chart_price_text(0.43215), "0.4321");

    const DailyChart chart = build_daily_chart("JROJ", weekday_bars(320));
    EXPECT_EQ(chart_description(chart, 120, 200, true),
              "JROJ daily candles, 2026-06-22 to 2027-03-26, 200 sessions; SMA 20, 50, 200");
    // The 50-day average has its first value at index 49, outside the sessions 0 to 39 shown here,
    // so it is not named even though the chart holds it. In the window 120 to 319 all three have
    // values.
    EXPECT_EQ(chart_description(chart, 0, 40, false), "JROJ daily bars, 2026-01-05 to 2026-02-27, 40 sessions; SMA 20");
}

TEST(ReadDailyChart, ReadsTheSymbolsBarsFromTheCacheOnly) {
    test::TempDir dir;
    const auto path = dir / "market_history.sqlite3";
    const HistoricalBarCache cache(path);
    // Both symbols are stored under "iex" alone, so the first read below has to fall back from
    // "sip" to find them.
    cache.store("iex", {{"JROJ", weekday_bars(120)}, {"TINY", weekday_bars(12)}});

    ChartSubject subject{" jroj ", "sip", Json()};  // the scan's feed holds nothing: the other one serves
    const DailyChart chart = read_daily_chart(subject, path);
    EXPECT_EQ(chart.symbol, "JROJ");
    EXPECT_EQ(chart.sessions.size(), 120u);
    EXPECT_TRUE(chart.drawable());

    // Twelve sessions are below the minimum of 30. The bars are still returned, which lets the
    // message give their number, while a symbol without bars gets a different text that asks for a
    // scan.
    const DailyChart tiny = read_daily_chart({"TINY", "iex", Json()}, path);
    EXPECT_FALSE(tiny.drawable());
    EXPECT_EQ(chart_unavailable_text(tiny).toStdString(),
              "Only 12 daily bars for TINY in the local cache; a chart needs at least 30.");
    const DailyChart none = read_daily_chart({"NONE", "", Json()}, path);
    EXPECT_TRUE(none.sessions.empty());
    EXPECT_EQ(chart_unavailable_text(none).toStdString(),
              "No daily bars for NONE are in the local cache yet. Run a live scan to load its history.");
}

TEST(ChartHistoryFeed, ComesFromThePayloadElseTheRowsFeed) {
    Json payload = Json::object();
    payload["market_data"] = Json::object();
    payload["market_data"]["historical_feed"] = "iex";
    Json row = Json::object();
    row["data_feed"] = "delayed_sip";
    // The payload's own entry wins although the row names another feed. Without it the row
    // decides, with "delayed_sip" read as "sip".
    EXPECT_EQ(chart_history_feed(payload, row), "iex");
    EXPECT_EQ(chart_history_feed(Json::object(), row), "sip");
    row["data_feed"] = "iex";
    EXPECT_EQ(chart_history_feed(Json(), row), "iex");
    row["data_feed"] = "unknown";
    // An unrecognized feed gives an empty text, not a guess; read_daily_chart accepts an empty
    // feed, as the NONE subject above shows.
    EXPECT_EQ(chart_history_feed(Json(), row), "");
}

}  // namespace
}  // namespace corvane
