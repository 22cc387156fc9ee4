// A scheduled pre-market scan: the systemd user timer and service that run `corvane-cli scan`
// on weekdays at a New York time, the cron line for systems without systemd, and the record of
// the last scheduled run. Texts only, built from checked values, so nothing a user types can
// change what the scheduler runs. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr const char* SCHEDULE_UNIT_NAME = "corvane-pro-scan";
inline constexpr const char* SCHEDULE_TIME_ZONE = "America/New_York";
inline constexpr const char* SCHEDULED_SCAN_RESULT_FILE = "scheduled_scan_result.json";

// A time, market or price that cannot be scheduled, with the reason.
class ScheduleError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct ScanSchedule {
    int hour = 8;
    int minute = 45;
    std::optional<std::string> market;             // a market preset; nothing: the app's selection
    std::optional<double> min_price;                // nothing: the saved price range
    std::optional<std::optional<double>> max_price;  // inner nothing: no upper limit
    std::filesystem::path cli;                      // the corvane-cli to run, absolute

    bool operator==(const ScanSchedule&) const = default;
};

// "08:45" -> 8, 45. Throws ScheduleError for anything but HH:MM from 00:00 to 23:59.
std::pair<int, int> parse_schedule_time(const std::string& text);

// Checks the market against the presets and the prices for range; throws ScheduleError.
ScanSchedule checked(ScanSchedule schedule);

// The arguments after the program: "scan --wait --scheduled [--market …] [--min-price …]".
std::vector<std::string> scheduled_scan_arguments(const ScanSchedule& schedule);

std::string systemd_service_unit(const ScanSchedule& schedule);
std::string systemd_timer_unit(const ScanSchedule& schedule);
// Two lines: the CRON_TZ setting, then the weekday entry.
std::string cron_lines(const ScanSchedule& schedule);

// $XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user.
std::filesystem::path systemd_user_unit_dir();

// What a scheduled scan leaves for `schedule status` and the app.
struct ScheduledScanResult {
    std::string finished_at;  // ISO 8601 local time with offset
    bool succeeded = false;
    std::string message;      // the payload written, or the failure
    std::string market;
    bool alerted = false;     // the app has shown this run's changes

    bool operator==(const ScheduledScanResult&) const = default;
    Json to_json() const;
    static std::optional<ScheduledScanResult> from_json(const Json& value);
};

}  // namespace corvane

#include <QDateTime>

namespace corvane {

// The first weekday moment at hour:minute New York time strictly after `now`.
QDateTime next_scheduled_run(const QDateTime& now, int hour, int minute);

// The hour and minute of an installed timer unit's OnCalendar line, or nothing.
std::optional<std::pair<int, int>> scheduled_time_of_timer(const std::string& timer_unit);

}  // namespace corvane
