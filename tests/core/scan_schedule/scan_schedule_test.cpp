/*
 * Checks how a scheduled scan is parsed, validated, rendered and timed, without installing
 * anything. Schedules from schedule_at are passed to the validator or rendered as systemd units
 * and cron lines, and the results are compared as text, because one wrong quote changes the
 * command that would run. Further tests cover the choice of the next weekday run and the reading
 * back of a stored scan result.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "corvane_pro/services/scan_schedule.h"

namespace corvane {
namespace {

// The program path holds a space on purpose, so a renderer that forgot to quote it would split the
// command in two. Market and prices keep their defaults.
ScanSchedule schedule_at(int hour, int minute) {
    ScanSchedule schedule;
    schedule.hour = hour;
    schedule.minute = minute;
    schedule.cli = "/opt/corvane pro/bin/corvane-cli";
    return schedule;
}

TEST(ScheduleTime, OnlyTwentyFourHourTimesAreAccepted) {
    EXPECT_EQ(parse_schedule_time("08:45"), std::make_pair(8, 45));
    EXPECT_EQ(parse_schedule_time("23:59"), std::make_pair(23, 59));
    // Both parts need two digits, and nothing may follow them: a missing zero, a trailing space
    // and appended text are refused just like an hour of 24 or a minute of 60.
    for (const char* bad : {"8:45", "24:00", "08:60", "08-45", "08:45 ", "", "ab:cd", "08:45;rm"})
        EXPECT_THROW(parse_schedule_time(bad), ScheduleError) << bad;
}

TEST(ScheduleUnits, TheTimerRunsOnWeekdaysInNewYorkTimeAndTheServiceRunsTheCheckedScan) {
    ScanSchedule schedule = schedule_at(8, 5);
    schedule.market = "NASDAQ + NYSE";
    schedule.min_price = 2.5;
    // An empty maximum means no upper limit and must still reach the command line, as "none".
    schedule.max_price = std::optional<double>();
    schedule = checked(schedule);
    EXPECT_EQ(schedule.market, "NASDAQ + NYSE");
    EXPECT_EQ(systemd_timer_unit(schedule),
              "[Unit]\n"
              "Description=Corvane Pro scan of NASDAQ + NYSE at 08:05 New York time on weekdays\n"
              "\n"
              "[Timer]\n"
              "OnCalendar=Mon..Fri *-*-* 08:05:00 America/New_York\n"
              "Persistent=true\n"
              "\n"
              "[Install]\n"
              "WantedBy=timers.target\n");
    EXPECT_EQ(systemd_service_unit(schedule),
              "[Unit]\n"
              "Description=Corvane Pro scheduled scan of NASDAQ + NYSE\n"
              "\n"
              "[Service]\n"
              "Type=oneshot\n"
              "ExecStart=\"/opt/corvane pro/bin/corvane-cli\" \"scan\" \"--wait\" \"--scheduled\" \"--market\" "
              "\"NASDAQ + NYSE\" \"--min-price\" \"2.5\" \"--max-price\" \"none\"\n");
    // Cron puts the minute before the hour and takes no padding, so 08:05 becomes "5 8".
    EXPECT_EQ(cron_lines(schedule),
              "CRON_TZ=America/New_York\n"
              "5 8 * * 1-5 '/opt/corvane pro/bin/corvane-cli' 'scan' '--wait' '--scheduled' '--market' "
              "'NASDAQ + NYSE' '--min-price' '2.5' '--max-price' 'none'\n");
    EXPECT_EQ(scheduled_time_of_timer(systemd_timer_unit(schedule)), std::make_pair(8, 5));
}

TEST(ScheduleUnits, APathWithQuotesOrSpecifiersCannotChangeTheCommand) {
    ScanSchedule schedule = schedule_at(9, 0);
    schedule.cli = "/home/a\"b%h/it's/corvane-cli";
    // In a systemd unit a double quote is escaped with a backslash and a percent sign is doubled,
    // since a single one starts a specifier.
    EXPECT_NE(systemd_service_unit(schedule).find("ExecStart=\"/home/a\\\"b%%h/it's/corvane-cli\" \"scan\""),
              std::string::npos);
    // A shell cannot escape a single quote inside single quotes, so the quoting is closed, an
    // escaped quote added and the quoting opened again.
    EXPECT_NE(cron_lines(schedule).find("'/home/a\"b%h/it'\\''s/corvane-cli' 'scan'"), std::string::npos);
}

TEST(ScheduleUnits, UnknownMarketsBadPricesAndRelativeProgramsAreRefused) {
    ScanSchedule market = schedule_at(8, 45);
    market.market = "NASDAQ; rm -rf ~";
    EXPECT_THROW(checked(market), ScheduleError);
    ScanSchedule price = schedule_at(8, 45);
    price.min_price = -1.0;
    EXPECT_THROW(checked(price), ScheduleError);
    ScanSchedule relative = schedule_at(8, 45);
    relative.cli = "corvane-cli";
    EXPECT_THROW(checked(relative), ScheduleError);
}

TEST(NextScheduledRun, TheNextWeekdayAtTheNewYorkTime) {
    const QTimeZone new_york(QByteArrayLiteral("America/New_York"));
    struct Case {
        QDateTime now;
        QDateTime next;
    };
    const std::vector<Case> cases{
        // Friday after the time: Monday.
        {QDateTime(QDate(2027, 1, 8), QTime(9, 0), new_york), QDateTime(QDate(2027, 1, 11), QTime(8, 45), new_york)},
        // Monday before the time: the same day.
        {QDateTime(QDate(2027, 1, 11), QTime(8, 44), new_york), QDateTime(QDate(2027, 1, 11), QTime(8, 45), new_york)},
        // Exactly at the time: the next day.
        {QDateTime(QDate(2027, 1, 11), QTime(8, 45), new_york), QDateTime(QDate(2027, 1, 12), QTime(8, 45), new_york)},
        // Saturday in UTC is still Friday evening in New York: Monday.
        {QDateTime(QDate(2027, 1, 9), QTime(1, 0), QTimeZone::utc()), QDateTime(QDate(2027, 1, 11), QTime(8, 45), new_york)},
        // Across the change to summer time the wall-clock time is kept.
        {QDateTime(QDate(2027, 3, 12), QTime(9, 0), new_york), QDateTime(QDate(2027, 3, 15), QTime(8, 45), new_york)},
    };
    // QDateTime compares instants, so the summer time case also needs the right offset: 08:45 on
    // 15 March is 12:45 UTC, not 13:45.
    for (const Case& c : cases) EXPECT_EQ(next_scheduled_run(c.now, 8, 45), c.next) << c.now.toString().toStdString();
}

TEST(ScheduledScanResultRecord, ReadsBackAndRefusesOtherShapes) {
    const ScheduledScanResult result{"2027-01-04T08:46:10-05:00", true, "saved /x.json", "NYSE"};
    EXPECT_EQ(ScheduledScanResult::from_json(result.to_json()), result);
    // Other shapes give an empty optional, not a half-filled record.
    EXPECT_FALSE(ScheduledScanResult::from_json(Json::array()));
    EXPECT_FALSE(ScheduledScanResult::from_json(Json{{"succeeded", "yes"}}));
}

}  // namespace
}  // namespace corvane
