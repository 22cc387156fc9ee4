// corvane-cli schedule: installs, shows and removes the weekday pre-market scan (a systemd user
// timer; the cron line to use where there is no systemd).
#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "command.h"
#include "corvane_pro/services/scan_schedule.h"
#include "corvane_pro/utils/datetime_format.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"

namespace {

using namespace corvane;
using namespace corvane::cli;
namespace fs = std::filesystem;

const char* const USAGE =
    "usage: corvane-cli schedule install --at HH:MM [--market M] [--min-price X] [--max-price Y] [--dry-run]\n"
    "       corvane-cli schedule status\n"
    "       corvane-cli schedule remove [--dry-run]\n"
    "\n"
    "Runs `corvane-cli scan --wait` on weekdays at a New York time (for example 08:45, before\n"
    "the open), as a systemd user timer (corvane-pro-scan.timer and .service in\n"
    "~/.config/systemd/user). The scan uses the keys of APCA_API_KEY_ID and APCA_API_SECRET_KEY\n"
    "when the timer's environment has them, else the keys saved in the app; it waits for a scan\n"
    "that is already running, and the app shows what changed when it next starts. Without\n"
    "systemd, install prints the cron lines to add with `crontab -e` instead.\n"
    "\n"
    "  --at HH:MM      New York time, 24-hour\n"
    "  --market M      NASDAQ, NYSE, \"NASDAQ + NYSE\" or \"All US Listed\" (default: the market\n"
    "                  selected in the app at the time of the scan)\n"
    "  --min-price X   lowest price (default: the app's saved range at the time of the scan)\n"
    "  --max-price Y   highest price, or \"none\"\n"
    "  --dry-run       print the unit files (or what would be removed) and change nothing\n";

// Derives from std::invalid_argument because that is what run() catches around parse_arguments:
// thrown anywhere in parsing, it ends as the message, the usage text and EXIT_USAGE.
class UsageError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// std::stod stops at the first character it cannot use, so the text counts as a price only when
// all of it was read: "2.50x" leaves `used` at 4 of 5 characters. That case and stod's own
// exceptions both fall through to the one throw at the end.
double price_value(const std::string& option, const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw UsageError(option + " needs a price such as 2.50, not '" + text + "'");
}

// The schedule is filled in for install only. have_time records that --at was seen, which the hour
// and minute by themselves do not show.
struct Arguments {
    std::string action;
    ScanSchedule schedule;
    bool have_time = false;
    bool dry_run = false;
};

// The link /proc/self/exe names the running executable by its full path, whatever the working
// directory or PATH. An unreadable link gives an empty path instead of an exception.
fs::path this_program() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

Arguments parse_arguments(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("say install, status or remove");
    Arguments parsed;
    parsed.action = args[0];
    if (parsed.action != "install" && parsed.action != "status" && parsed.action != "remove")
        throw UsageError("unknown action '" + parsed.action + "': say install, status or remove");
    // Starts at 1 because args[0] is the action.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Taking a value also moves `i` onto it, so the loop's own step lands on the next option:
        // with install --at 08:45, i goes from 1 to 2 here and then to 3. `option` was bound
        // before the move and still names the option in messages.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            return args[++i];
        };
        // The scan options are matched only for install; given to status or remove they drop
        // through to the unknown-option error, as --dry-run does for status.
        const bool install = parsed.action == "install";
        if (install && option == "--at") {
            std::tie(parsed.schedule.hour, parsed.schedule.minute) = parse_schedule_time(value());
            parsed.have_time = true;
        } else if (install && option == "--market") {
            parsed.schedule.market = value();
        } else if (install && option == "--min-price") {
            parsed.schedule.min_price = price_value(option, value());
        } else if (install && option == "--max-price") {
            // "none" in any letter case stores an empty optional; other text must be a full price.
            const std::string& text = value();
            parsed.schedule.max_price =
                to_lower_ascii(text) == "none" ? std::optional<double>() : price_value(option, text);
        } else if (option == "--dry-run" && parsed.action != "status") {
            parsed.dry_run = true;
        } else {
            throw UsageError("unknown option '" + option + "' for schedule " + parsed.action);
        }
    }
    if (parsed.action == "install") {
        if (!parsed.have_time) throw UsageError("install needs --at HH:MM");
        // The program path has to be set before checked() runs, since checked() receives the whole
        // schedule and its result replaces it.
        parsed.schedule.cli = this_program();
        parsed.schedule = checked(parsed.schedule);
    }
    return parsed;
}

// systemd creates this directory when it is the running init system, so its presence is the usual
// test. The error_code overload turns a failed lookup into "no" instead of an exception.
bool systemd_runs() {
    std::error_code error;
    return fs::is_directory("/run/systemd/system", error);
}

// systemctl --user with the given words (no shell); its exit status, -1 when it could not run.
int systemctl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
    // False covers both a systemctl that could not be started and one still running after 30
    // seconds.
    if (!process.waitForFinished(30000)) return -1;
    // An exit code means something only after a normal exit, so a crash is reported as -1 too.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The suffix carries its own dot and is joined to the name before the path is built; appended with
// another `/` it would become a directory level.
fs::path unit_path(const char* suffix) { return systemd_user_unit_dir() / (std::string(SCHEDULE_UNIT_NAME) + suffix); }

int install(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    // Both unit texts are made before anything is written, so a dry run prints the same text a
    // real install would store.
    const std::string service = systemd_service_unit(arguments.schedule);
    const std::string timer = systemd_timer_unit(arguments.schedule);
    // Tested before systemd_runs(), so the unit files can be previewed on a machine without
    // systemd as well.
    if (arguments.dry_run) {
        out << "# " << unit_path(".service").string() << "\n" << service << "\n";
        out << "# " << unit_path(".timer").string() << "\n" << timer;
        return EXIT_OK;
    }
    if (!systemd_runs()) {
        out << "This system does not run systemd. Add these lines with `crontab -e`:\n\n" << cron_lines(arguments.schedule);
        return EXIT_OK;
    }
    fs::create_directories(systemd_user_unit_dir());
    write_text_atomic(unit_path(".service"), service);
    write_text_atomic(unit_path(".timer"), timer);
    const QString timer_name = QString::fromLatin1(SCHEDULE_UNIT_NAME) + QStringLiteral(".timer");
    // The order matters: daemon-reload makes the user manager read the files just written, and
    // only then can enable --now link and start the timer. If the reload fails, enable is not
    // tried.
    if (systemctl({QStringLiteral("daemon-reload")}) != 0 ||
        systemctl({QStringLiteral("enable"), QStringLiteral("--now"), timer_name}) != 0) {
        // The unit files stay in place here, so the command in the message is enough to finish the
        // install.
        err << "corvane-cli schedule: the timer was written to " << unit_path(".timer").string()
            << " but systemctl --user could not enable it; run `systemctl --user enable --now " << SCHEDULE_UNIT_NAME
            << ".timer` in your desktop session.\n";
        return EXIT_FAILURE_STATUS;
    }
    out << "Scheduled: weekdays at " << fmt::format("{:02d}:{:02d}", arguments.schedule.hour, arguments.schedule.minute)
        << " New York time (" << unit_path(".timer").string() << ")\n";
    return EXIT_OK;
}

// Works from files alone and does not ask systemctl: the timer file tells whether and when a scan
// is scheduled, and the result file tells how the last one ended.
int status(std::ostream& out) {
    std::error_code missing;
    if (!fs::is_regular_file(unit_path(".timer"), missing)) {
        out << "No scheduled scan is installed.\n";
    } else {
        // The time is read back from the unit's own text, so a timer edited by hand is shown as it
        // now stands, or as unreadable.
        const std::optional<std::pair<int, int>> time = scheduled_time_of_timer(read_text_file(unit_path(".timer")));
        if (time) {
            out << fmt::format("Scheduled: weekdays at {:02d}:{:02d} New York time\n", time->first, time->second);
            out << "Next run: "
                << format_market_clock(next_scheduled_run(QDateTime::currentDateTime(), time->first, time->second))
                << "\n";
        } else {
            out << "A scheduled scan is installed (" << unit_path(".timer").string() << ") but its time cannot be read.\n";
        }
    }
    // Looked up whether or not a timer is installed, so the last result can still be shown after
    // the schedule was removed.
    const fs::path result_file = settings_dir() / SCHEDULED_SCAN_RESULT_FILE;
    std::optional<ScheduledScanResult> result;
    if (fs::is_regular_file(result_file, missing)) {
        // A result that cannot be read or parsed leaves `result` empty, and status goes on instead
        // of failing.
        try {
            result = ScheduledScanResult::from_json(read_json_file(result_file));
        } catch (const std::exception&) {
        }
    }
    if (!result) {
        out << "Last result: no scheduled scan has run yet.\n";
    } else {
        out << "Last result: " << (result->succeeded ? "completed" : "failed") << " at " << result->finished_at
            << (result->market.empty() ? "" : " (" + result->market + ")") << ": " << result->message << "\n";
    }
    return EXIT_OK;
}

int remove(const Arguments& arguments, std::ostream& out) {
    std::error_code missing;
    const std::vector<fs::path> files{unit_path(".timer"), unit_path(".service")};
    bool any = false;
    for (const fs::path& file : files) {
        // Each file is checked by itself, so an install with only one of the two units left is
        // still found and removed.
        if (!fs::exists(file, missing)) continue;
        any = true;
        out << (arguments.dry_run ? "Would remove " : "Removing ") << file.string() << "\n";
    }
    if (!any) {
        out << "No scheduled scan is installed.\n";
        return EXIT_OK;
    }
    if (arguments.dry_run) return EXIT_OK;
    // Disabling comes before the files are deleted, because systemctl needs the installed unit to
    // find the links it has to undo. The exit status is not used, and removal goes on either way.
    if (systemd_runs())
        systemctl({QStringLiteral("disable"), QStringLiteral("--now"),
                   QString::fromLatin1(SCHEDULE_UNIT_NAME) + QStringLiteral(".timer")});
    for (const fs::path& file : files) fs::remove(file, missing);
    // A second reload, after the deletion, makes the user manager forget the removed units.
    if (systemd_runs()) systemctl({QStringLiteral("daemon-reload")});
    return EXIT_OK;
}

int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    Arguments arguments;
    try {
        // Only parsing is inside the try, so an exception from the actions themselves, such as a
        // directory that cannot be created, passes on to the caller and is not shown as a usage
        // error.
        arguments = parse_arguments(args);
    } catch (const std::invalid_argument& error) {
        err << "corvane-cli schedule: " << error.what() << "\n\n" << USAGE;
        return EXIT_USAGE;
    }
    if (arguments.action == "install") return install(arguments, out, err);
    if (arguments.action == "status") return status(out);
    // parse_arguments lets through three actions only, so what is left here is remove.
    return remove(arguments, out);
}

// Initialising this constant is what adds the command, during static initialisation; its value is
// not read here.
const bool registered = register_command({"schedule", "install, show or remove a weekday pre-market scan", USAGE, run});

}  // namespace
