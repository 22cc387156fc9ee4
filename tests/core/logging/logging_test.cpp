/*
 * Checks the log file rules and the text helpers for errors and timestamps. The handler tests emit
 * records into a temporary directory and read the files back. The configuration tests point
 * XDG_DATA_HOME at such a directory, then configure, log, shut down and read in that order,
 * because the logging set-up outlives a single call and each test expects its own file. The
 * remaining tests compare returned strings with fixed texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>

#include "corvane_pro/utils/datetime_format.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Sits inside nested namespaces so that the class name checks have qualifiers to strip. Its bare
// name is part of the expected log text, so the two must change together.
class LiveScanError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TEST(RotatingFileHandler, KeepsFiveCopiesAfterSixRollOvers) {
    test::TempDir dir;
    RotatingFileHandler handler(dir / "corvane_pro.log", 100, 5);
    const std::string line(60, 'x');
    // Each record is 60 + 1 + 1 = 62 bytes, so a second one would make 124 and pass the limit of
    // 100. Every record after the first therefore rolls over: the live file ends with record 7,
    // copies 1 to 5 hold records 6 down to 2, and records 0 and 1 are gone.
    for (int i = 0; i < 8; ++i) handler.emit(line + std::to_string(i) + "\n");
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(std::filesystem::exists(dir / ("corvane_pro.log." + std::to_string(k)))) << k;
    EXPECT_FALSE(std::filesystem::exists(dir / "corvane_pro.log.6"));
    EXPECT_EQ(test::read_file(dir / "corvane_pro.log"), line + "7\n");
    EXPECT_EQ(test::read_file(dir / "corvane_pro.log.1"), line + "6\n");
    EXPECT_EQ(test::read_file(dir / "corvane_pro.log.5"), line + "2\n");
}

TEST(RotatingFileHandler, RollsOverOnlyWhenTheWriteWouldExceedTheLimit) {
    test::TempDir dir;
    RotatingFileHandler handler(dir / "a.log", 10, 5);
    handler.emit("12345");
    handler.emit("67890");  // exactly 10 bytes: no roll-over
    EXPECT_FALSE(std::filesystem::exists(dir / "a.log.1"));
    // 10 + 1 = 11 bytes would pass the limit, so the old content moves to the first copy and the
    // new record starts an empty file.
    handler.emit("x");
    EXPECT_EQ(test::read_file(dir / "a.log.1"), "1234567890");
    EXPECT_EQ(test::read_file(dir / "a.log"), "x");
}

TEST(ConfigureLogging, AddsOneHandlerAndWritesTheSpecifiedLines) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    const auto path = configure_logging();
    EXPECT_EQ(path, dir / "Corvane Pro" / "logs" / "corvane_pro.log");
    // The repeated call must reuse the handler. With a second one attached, this call's own line
    // would be written twice and the count below would be 3.
    EXPECT_EQ(configure_logging(), path);
    get_logger("corvane_pro.application").info("Starting {}", "Corvane Pro");
    get_logger("corvane_pro.live_scan").exception("Scan failed", LiveScanError("No assets"));
    shutdown_logging();

    const std::string text = test::read_file(path);
    const std::regex line(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \| INFO \| corvane_pro \| Logging initialized: .*corvane_pro\.log$)");
    std::size_t initialized = 0;
    std::istringstream lines(text);
    std::string current;
    while (std::getline(lines, current)) {
        if (std::regex_match(current, line)) ++initialized;
    }
    EXPECT_EQ(initialized, 2U);  // two calls log twice into the one file
    EXPECT_NE(text.find(" | INFO | corvane_pro.application | Starting Corvane Pro\n"), std::string::npos);
    EXPECT_NE(text.find(" | ERROR | corvane_pro.live_scan | Scan failed\nTraceback: LiveScanError: No assets\n"), std::string::npos);
}

TEST(ConfigureLogging, DropsRecordsBelowTheThreshold) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    const auto path = configure_logging(LogLevel::Warning);
    get_logger("corvane_pro.universe").info("hidden");
    get_logger("corvane_pro.universe").warning("shown {}", 1);
    shutdown_logging();
    const std::string text = test::read_file(path);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find("| WARNING | corvane_pro.universe | shown 1"), std::string::npos);
}

TEST(ErrorClassName, DropsNamespaces) {
    EXPECT_EQ(error_class_name(LiveScanError("x")), "LiveScanError");
    EXPECT_EQ(error_class_name(std::invalid_argument("x")), "invalid_argument");
}

TEST(ErrorMessageOrClass, NamesTheClassOnlyWhenTheMessageIsEmpty) {
    EXPECT_EQ(error_message_or_class(std::runtime_error("Disk full")), "Disk full");
    EXPECT_EQ(error_message_or_class(std::runtime_error("")), "runtime_error");
}

TEST(GeneratedTime, UsesTwelveHourClockWithoutLeadingZero) {
    const QDate day(2026, 3, 1);
    // Hours 0 and 12 both print as 12, and 13 becomes 1. An empty label must leave no trailing
    // space.
    const std::vector<std::tuple<QTime, std::string, std::string>> cases = {
        {QTime(9, 5), "ET", "9:05 AM ET"}, {QTime(13, 30), "ET", "1:30 PM ET"}, {QTime(12, 0), "ET", "12:00 PM ET"},
        {QTime(0, 7), "ET", "12:07 AM ET"}, {QTime(6, 42), "ET", "6:42 AM ET"}, {QTime(23, 59), "", "11:59 PM"},
    };
    for (const auto& [time, label, expected] : cases)
        EXPECT_EQ(format_generated_time(QDateTime(day, time), label), expected);
}

TEST(GeneratedDate, SpellsWeekdayAndMonth) {
    EXPECT_EQ(format_generated_date(QDateTime(QDate(2026, 1, 5), QTime(8, 0))), "Monday, January 5, 2026");
    EXPECT_EQ(format_generated_date(QDateTime(QDate(2026, 3, 1), QTime(8, 0))), "Sunday, March 1, 2026");
    EXPECT_EQ(format_generated_date(QDateTime(QDate(2026, 7, 17), QTime(8, 0))), "Friday, July 17, 2026");
}

}  // namespace
}  // namespace corvane
