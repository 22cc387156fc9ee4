/*
 * Checks three calculations behind symbol scoring: whether a price is too old, the mean of recent
 * values, and the return against an earlier value. Each test walks a table of cases, and the text
 * printed on failure tells which row broke. Numbers are compared with EXPECT_EQ, so even the last
 * bit of a double must agree. The current moment is passed in, so the results do not depend on
 * when the tests run.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/symbol_scoring.h"

namespace corvane {
namespace {

using namespace std::chrono;

// Tuesday 14 July 2026, 11:00 in New York (EDT), and Saturday 18 July at the same hour.
const MarketTime TUESDAY_11_NY = MarketTime{sys_days{year{2026} / July / 14}.time_since_epoch()} + hours{15};
// July has no clock change in New York, so four whole days later it is still 11:00 there.
const MarketTime SATURDAY_11_NY = TUESDAY_11_NY + days{4};

std::string stamp(MarketTime moment) { return format_iso_datetime(moment); }

struct StaleCase {
    const char* what;
    std::string timestamp;
    MarketTime now;
    std::optional<std::string> feed;
    bool stale;
};

// The free function and a scorer built with the same feed and moment must agree on each row. The
// limit is 10 minutes, or 25 on delayed_sip, and has to be exceeded. In the offset row
// 10:49:59-04:00 is 14:49:59 UTC, 601 seconds before 15:00 UTC, hence stale. A missing or
// unreadable time counts as not stale.
TEST(PriceIsStale, AllowedAgeDependsOnTheFeedAndOnlyCountsInRegularHours) {
    const auto ten_min_one_s = stamp(TUESDAY_11_NY - minutes{10} - seconds{1});
    const std::vector<StaleCase> cases = {
        {"10 min 1 s old on sip", ten_min_one_s, TUESDAY_11_NY, "sip", true},
        {"10 min 1 s old on delayed_sip", ten_min_one_s, TUESDAY_11_NY, "delayed_sip", false},
        {"10 min 1 s old without a feed", ten_min_one_s, TUESDAY_11_NY, std::nullopt, true},
        {"10 min 1 s old on iex", ten_min_one_s, TUESDAY_11_NY, "iex", true},
        {"exactly 10 min old is not more than the allowed age", stamp(TUESDAY_11_NY - minutes{10}), TUESDAY_11_NY,
         "sip", false},
        {"25 min 1 s old on delayed_sip", stamp(TUESDAY_11_NY - minutes{25} - seconds{1}), TUESDAY_11_NY, "delayed_sip",
         true},
        {"exactly 25 min old on delayed_sip", stamp(TUESDAY_11_NY - minutes{25}), TUESDAY_11_NY, "delayed_sip", false},
        {"the same price on a Saturday", stamp(SATURDAY_11_NY - minutes{10} - seconds{1}), SATURDAY_11_NY, "sip",
         false},
        {"a day-old price before 9:00 New York", stamp(TUESDAY_11_NY - days{1}), TUESDAY_11_NY - hours{2} - seconds{1},
         "sip", false},
        {"a day-old price at 15:59 New York", stamp(TUESDAY_11_NY - days{1}), TUESDAY_11_NY + hours{4} + minutes{59},
         "sip", true},
        {"a time in another offset is compared as the same moment", "2026-07-14T10:49:59-04:00", TUESDAY_11_NY, "sip",
         true},
        {"a missing timestamp", "", TUESDAY_11_NY, "sip", false},
        {"an unreadable timestamp", "not a time", TUESDAY_11_NY, "sip", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(price_is_stale(c.timestamp, c.now, c.feed), c.stale) << c.what;
        EXPECT_EQ(SymbolScorer(c.feed, "", c.now).price_is_stale(c.timestamp), c.stale) << "scorer: " << c.what;
    }
}

struct SmaCase {
    std::vector<double> values;
    std::size_t period;
    double expected;
};

// With period 2 only 4 and 5 count, giving 4.5. With period 20 and three values the divisor is 3,
// not 20.
TEST(Sma, MeanOfTheLastPeriodValuesOrOfAllWhenFewer) {
    const std::vector<SmaCase> cases = {
        {{1, 2, 3, 4, 5}, 2, 4.5}, {{1, 2, 3, 4, 5}, 5, 3.0}, {{1, 2, 3}, 20, 2.0}, {{}, 20, 0.0},
        {{0.1, 0.2, 0.3}, 3, 0.2},  // a plain running sum would give 0.20000000000000004
    };
    for (const auto& c : cases) EXPECT_EQ(sma(c.values, c.period), c.expected) << c.values.size() << "/" << c.period;
}

struct ReturnCase {
    const char* what;
    std::vector<double> values;
    double current;
    std::size_t sessions;
    double expected;
};

// With one session, {100, 80, 90, 95} is anchored at 90 rather than at the last value 95, so a
// current price of 120 gives one third. An anchor or current price of zero gives 0, which also
// avoids a division by zero.
TEST(PeriodReturn, AnchorIsSessionsPlusOnePlacesFromTheEnd) {
    const std::vector<ReturnCase> cases = {
        {"anchor two places from the end", {100, 80, 90, 95}, 120, 1, 120.0 / 90 - 1},
        {"anchor is the close `sessions` sessions before the last", {50, 100, 1, 2}, 150, 3, 150.0 / 50 - 1},
        {"no more values than sessions: the first value", {80, 1, 2}, 100, 3, 100.0 / 80 - 1},
        {"no values", {}, 100, 20, 0.0},
        {"no positive price", {80, 90}, 0, 1, 0.0},
        {"no positive anchor", {0, 90}, 100, 1, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(period_return(c.values, c.current, c.sessions), c.expected) << c.what;
}

}  // namespace
}  // namespace corvane
