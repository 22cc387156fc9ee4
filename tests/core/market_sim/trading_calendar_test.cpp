/*
 * Checks the calendar functions against known New York dates: which days have a session, which end
 * early, how to step to a neighbouring session, and how local time maps to UTC. Expected values
 * are written out as literals, not computed by the calendar code. Days and instants are separate
 * types, and the later tests go back and forth between them through the New York offset and the
 * timestamp text.
 */
#include "trading_calendar.h"

#include <gtest/gtest.h>

namespace corvane::market_sim {
namespace {

using namespace std::chrono;

// Dereferences the optional without a check, so it may only be given valid dates.
Day date(const char* text) { return *parse_iso_date(text); }

TEST(TradingCalendar, ClosesOnTheExchangeHolidaysAndOpensAroundThem) {
    struct Case {
        const char* day;
        bool trading;
    };
    const Case cases[] = {
        {"2025-01-01", false}, {"2025-01-09", false},  // national day of mourning
        {"2025-01-20", false}, {"2025-02-17", false}, {"2025-04-18", false},  // Good Friday
        {"2025-05-26", false}, {"2025-06-19", false}, {"2025-07-04", false}, {"2025-09-01", false},
        {"2025-11-27", false}, {"2025-12-25", false},
        {"2026-04-03", false}, {"2026-07-03", false},  // Independence Day on a Saturday
        {"2022-06-20", false},                         // Juneteenth on a Sunday
        {"2022-12-26", false},                         // Christmas on a Sunday
        {"2021-06-18", true},                          // before Juneteenth was a market holiday
        {"2021-12-31", true},                          // New Year's Day on a Saturday is not moved back
        {"2025-01-02", true}, {"2025-04-17", true}, {"2025-11-28", true}, {"2025-12-24", true},
        {"2025-06-14", false}, {"2025-06-15", false},  // weekend
    };
    for (const Case& c : cases) EXPECT_EQ(is_trading_day(date(c.day)), c.trading) << c.day;
}

TEST(TradingCalendar, CountsTheSessionsOfWholeYears) {
    // 2023 has 260 weekdays less 10 holidays. 2024 has 262 less 10, and 2025 has 261 less 10 and
    // less the closure of 9 January, which gives 250 again.
    EXPECT_EQ(trading_days_between(date("2023-01-01"), date("2023-12-31")).size(), 250u);
    EXPECT_EQ(trading_days_between(date("2024-01-01"), date("2024-12-31")).size(), 252u);
    EXPECT_EQ(trading_days_between(date("2025-01-01"), date("2025-12-31")).size(), 250u);
}

TEST(TradingCalendar, EndsEarlyBeforeIndependenceDayAfterThanksgivingAndOnChristmasEve) {
    for (const char* day : {"2025-07-03", "2025-11-28", "2025-12-24", "2026-11-27", "2026-12-24"}) {
        EXPECT_TRUE(is_early_close(date(day))) << day;
    }
    // In 2026 the holiday moves to Friday 3 July, and the Thursday before it stays a full session.
    // The same goes for 23 December 2022, when Christmas fell on a Sunday and was kept on Monday.
    for (const char* day : {"2026-07-02", "2025-07-02", "2025-12-23", "2022-12-23"}) {
        EXPECT_FALSE(is_early_close(date(day))) << day;
    }
}

TEST(TradingCalendar, StepsToNeighbouringSessions) {
    EXPECT_EQ(latest_trading_day_on_or_before(date("2025-12-25")), date("2025-12-24"));
    EXPECT_EQ(latest_trading_day_on_or_before(date("2025-06-15")), date("2025-06-13"));
    EXPECT_EQ(latest_trading_day_on_or_before(date("2025-06-13")), date("2025-06-13"));
    EXPECT_EQ(next_trading_day(date("2025-06-13")), date("2025-06-16"));
    // From Thursday 3 July the step passes the holiday on Friday and the weekend, and lands on
    // Monday.
    EXPECT_EQ(next_trading_day(date("2025-07-03")), date("2025-07-07"));
    // Unlike the session lookup above, the weekday lookup ignores holidays, so Christmas Day on a
    // Thursday is its own answer.
    EXPECT_EQ(latest_weekday_on_or_before(date("2025-12-25")), date("2025-12-25"));
    EXPECT_EQ(latest_weekday_on_or_before(date("2025-06-15")), date("2025-06-13"));
}

TEST(TradingCalendar, FollowsNewYorkDaylightSavingTime) {
    // The clocks changed on Sunday 9 March and Sunday 2 November 2025, so these are the weekdays
    // on either side of each change.
    EXPECT_EQ(new_york_utc_offset_hours(date("2025-03-07")), -5);
    EXPECT_EQ(new_york_utc_offset_hours(date("2025-03-10")), -4);
    EXPECT_EQ(new_york_utc_offset_hours(date("2025-10-31")), -4);
    EXPECT_EQ(new_york_utc_offset_hours(date("2025-11-03")), -5);
    EXPECT_EQ(utc_timestamp(new_york_time(date("2025-03-07"), 16, 0)), "2025-03-07T21:00:00Z");
    EXPECT_EQ(utc_timestamp(new_york_time(date("2025-06-13"), 0, 0)), "2025-06-13T04:00:00Z");
    // At 03:00 UTC it is still 22:00 on the previous day in New York, while 05:00 UTC is exactly
    // midnight and belongs to the new day.
    EXPECT_EQ(new_york_date(sys_days{date("2025-03-06")} + hours{3}), date("2025-03-05"));
    EXPECT_EQ(new_york_date(sys_days{date("2025-03-06")} + hours{5}), date("2025-03-06"));
}

TEST(TradingCalendar, WritesAndReadsServiceTimestamps) {
    const Instant moment = new_york_time(date("2025-06-13"), 15, 59, 58, 123456789);
    // The second argument asks for the nine fractional digits. Reading the text back must give the
    // same instant to the nanosecond.
    EXPECT_EQ(utc_timestamp(moment, true), "2025-06-13T19:59:58.123456789Z");
    EXPECT_EQ(parse_timestamp("2025-06-13T19:59:58.123456789Z"), moment);
    struct Case {
        const char* text;
        const char* utc;  // nullptr: unreadable
    };
    // A bare date means midnight UTC, but a date with a time needs Z or an offset. 01:30 at +02:00
    // is 23:30 UTC on the day before. The half second is read but does not show, because the
    // comparison writes whole seconds.
    const Case cases[] = {
        {"2024-07-28T00:00:00Z", "2024-07-28T00:00:00Z"},
        {"2024-07-28", "2024-07-28T00:00:00Z"},
        {"2024-07-28T01:30:00+02:00", "2024-07-27T23:30:00Z"},
        {"2024-07-28T00:00:00.5Z", "2024-07-28T00:00:00Z"},
        {"2024-07-28T00:00:00", nullptr},
        {"2024-13-01", nullptr},
        {"yesterday", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<Instant> parsed = parse_timestamp(c.text);
        if (c.utc == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            // ASSERT ends the test here, so the dereference below never meets an empty optional.
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(utc_timestamp(*parsed), c.utc) << c.text;
        }
    }
}

}  // namespace
}  // namespace corvane::market_sim
