/*
 * Checks the conversions between timestamp text, UTC moments and New York wall-clock time.
 * Expected moments are built by utc() from plain calendar numbers, so they don't depend on the
 * parser under test. Text goes in through two parsers, one of which also reports the written
 * offset, and comes back out either as ISO text or as a display string. The market-hours check
 * starts from a UTC moment and must find New York's weekday and hour itself.
 */
#include "corvane_pro/services/market_time.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace corvane {
namespace {

using namespace std::chrono;

// The time parts are added to midnight without a range check, so hh = 24 would give midnight of
// the next day. The caller must pass a real calendar date.
MarketTime utc(int y, unsigned m, unsigned d, int hh, int mm, int ss, int micros = 0) {
    return MarketTime{sys_days{year{y} / month{m} / day{d}}.time_since_epoch()} + hours{hh} + minutes{mm} +
           seconds{ss} + microseconds{micros};
}

struct TimestampCase {
    const char* text;
    // An empty optional means the text must be rejected.
    std::optional<MarketTime> expected;
};

TEST(ParseMarketTimestamp, ReadsTheServiceFormsAsUtc) {
    // An offset is subtracted to reach UTC: 20:29 at +0530 is 14:59, and 00:30 on the 15th at
    // +01:00 falls back to 23:30 on the 14th.
    const std::vector<TimestampCase> cases = {
        {"2026-07-14T14:59:00Z", utc(2026, 7, 14, 14, 59, 0)},
        {"2026-07-14T14:59:00.123456789Z", utc(2026, 7, 14, 14, 59, 0, 123456)},  // nanoseconds cut, not rounded
        {"2026-07-14T14:59:00.9999999Z", utc(2026, 7, 14, 14, 59, 0, 999999)},
        {"2026-07-14T14:59:00.5Z", utc(2026, 7, 14, 14, 59, 0, 500000)},
        {"2026-07-14T10:59:00-04:00", utc(2026, 7, 14, 14, 59, 0)},
        {"2026-07-14T20:29:00+0530", utc(2026, 7, 14, 14, 59, 0)},
        {"2026-07-14T14:59:00", utc(2026, 7, 14, 14, 59, 0)},  // no offset: UTC
        {"  2026-07-14 14:59  ", utc(2026, 7, 14, 14, 59, 0)},
        {"2026-07-14", utc(2026, 7, 14, 0, 0, 0)},
        {"20260714T145900Z", utc(2026, 7, 14, 14, 59, 0)},
        {"2026-07-15T00:30:00+01:00", utc(2026, 7, 14, 23, 30, 0)},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"yesterday", std::nullopt},
        {"2026-02-30T10:00:00Z", std::nullopt},
        {"2026-07-14T24:00:00Z", std::nullopt},
        {"2026-07-14T14:59:00.Z", std::nullopt},
        {"2026-07-14T14:59:00+24:00", std::nullopt},
        {"2026-07-14T14:59:00+00:00Z", std::nullopt},  // "Z" becomes a second offset
        {"2026-07-14T14:59:00 extra", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_market_timestamp(Json(c.text)), c.expected) << c.text;
}

TEST(ParseMarketTimestamp, ValuesThatAreNotTextHaveNoTime) {
    // The number 20260714 has the digits of a compact date, yet it must not be read as one,
    // because it isn't a JSON string.
    for (const Json& value : {Json(nullptr), Json(20260714), Json::object(), Json(true)})
        EXPECT_EQ(parse_market_timestamp(value), std::nullopt) << value.dump();
}

TEST(ParseIsoDatetime, KeepsTheWrittenOffset) {
    const auto parsed = parse_iso_datetime("2026-07-17T06:42:05-04:00");
    // Stops the test here on a failed parse, since the next lines dereference the optional.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->utc, utc(2026, 7, 17, 10, 42, 5));
    // The offset is signed seconds east of UTC: -04:00 is -14400, and 06:42:05 plus four hours
    // gives the 10:42:05 above.
    EXPECT_EQ(parsed->utc_offset, seconds{-4 * 3600});
    // A missing offset must stay distinguishable from a written zero offset, even though both are
    // read as UTC.
    EXPECT_EQ(parse_iso_datetime("2026-07-17T06:42:05")->utc_offset, std::nullopt);
}

TEST(FormatIsoDatetime, WritesLocalTimeWithOffsetAndOmitsAZeroFraction) {
    const QDate date(2026, 7, 17);
    EXPECT_EQ(format_iso_datetime(QDateTime(date, QTime(6, 42, 5), QTimeZone(-4 * 3600))), "2026-07-17T06:42:05-04:00");
    // A non-zero fraction is written with six digits, so 120 ms becomes .120000; 19800 seconds
    // east becomes +05:30.
    EXPECT_EQ(format_iso_datetime(QDateTime(date, QTime(6, 42, 5, 120), QTimeZone(5 * 3600 + 1800))),
              "2026-07-17T06:42:05.120000+05:30");
    EXPECT_EQ(format_iso_datetime(QDateTime(date, QTime(23, 0), QTimeZone::utc())), "2026-07-17T23:00:00+00:00");
    EXPECT_EQ(format_iso_datetime(utc(2026, 7, 17, 10, 42, 5, 7)), "2026-07-17T10:42:05.000007+00:00");
}

TEST(FormatIsoDatetime, ReadsBackAsTheSameMoment) {
    // The 250 ms check that the fraction survives the round trip as well as the offset.
    const QDateTime moment(QDate(2026, 1, 5), QTime(9, 30, 0, 250), QTimeZone(-5 * 3600));
    const auto parsed = parse_iso_datetime(format_iso_datetime(moment));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->utc, to_market_time(moment));
}

struct SessionCase {
    // A UTC moment; the New York clock time it stands for is in the text of the case.
    MarketTime now;
    bool regular;
    const char* what;
};

TEST(RegularMarketHours, WholeNewYorkHoursNineToFifteenOnWeekdays) {
    // The same UTC hour can differ by season: 13:30 UTC is 9:30 in July (UTC-4) but 8:30 in
    // January (UTC-5), so a fixed offset would fail these cases.
    const std::vector<SessionCase> cases = {
        {utc(2026, 7, 14, 15, 0, 0), true, "Tuesday 11:00 EDT"},
        {utc(2026, 7, 14, 12, 59, 59), false, "Tuesday 8:59:59 EDT"},
        {utc(2026, 7, 14, 13, 0, 0), true, "Tuesday 9:00 EDT (before the 9:30 open, counted by whole hours)"},
        {utc(2026, 7, 14, 19, 59, 59), true, "Tuesday 15:59:59 EDT"},
        {utc(2026, 7, 14, 20, 0, 0), false, "Tuesday 16:00 EDT"},
        {utc(2026, 1, 13, 14, 0, 0), true, "Tuesday 9:00 EST"},
        {utc(2026, 1, 13, 13, 30, 0), false, "Tuesday 8:30 EST"},
        {utc(2026, 1, 13, 20, 30, 0), true, "Tuesday 15:30 EST"},
        {utc(2026, 1, 13, 21, 0, 0), false, "Tuesday 16:00 EST"},
        {utc(2026, 7, 18, 15, 0, 0), false, "Saturday 11:00"},
        {utc(2026, 7, 19, 15, 0, 0), false, "Sunday 11:00"},
        {utc(2026, 7, 4, 15, 0, 0), false, "Saturday 4 July"},
        {utc(2025, 12, 25, 15, 0, 0), true, "a holiday on a Thursday still counts"},
    };
    for (const auto& c : cases) EXPECT_EQ(in_regular_market_hours(c.now), c.regular) << c.what;
}

TEST(MarketDisplayTime, ShowsZonedTimesOnNewYorksClockAndLeavesOtherTextsAlone) {
    // Fractions are dropped, not rounded: 57.79 seconds shows as 57. The hour after midnight shows
    // as 12 AM.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"2026-01-05T14:30:12Z", "Jan 05, 2026 09:30:12 AM ET"},
        {"2026-12-18T20:59:57.790559525Z", "Dec 18, 2026 03:59:57 PM ET"},  // nanoseconds, as the service sends them
        {"2026-07-01T16:05:00+00:00", "Jul 01, 2026 12:05:00 PM ET"},       // daylight saving time
        {"2026-03-09T00:15:00-04:00", "Mar 09, 2026 12:15:00 AM ET"},       // another zone, past midnight
        {"2026-01-05T09:30:12", "2026-01-05T09:30:12"},                     // no offset: as written
        {"not a time", "not a time"},
        {"", "Unavailable"},
        {"   ", "Unavailable"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(market_display_time(text), expected) << text;
}

}  // namespace
}  // namespace corvane
