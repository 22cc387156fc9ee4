/*
 * Turns a ScanSchedule into the texts that make systemd or cron start the scan, and reads back the
 * time of a timer unit and the stored record of a run. The text builders use the schedule as
 * given, so it has to pass through checked() first. The service unit and the cron entry share one
 * argument list and differ only in how each word is quoted. The timer text and its reader depend
 * on the same OnCalendar prefix and must change together.
 */
#include "corvane_pro/services/scan_schedule.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <QTimeZone>
#include <fmt/format.h>

#include "corvane_pro/universe/models.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Gives -1 when either character is not a digit, which the caller's range check then refuses. It
// reads text[at + 1] without a bounds check, so the caller must have checked the length.
int two_digits(const std::string& text, std::size_t at) {
    const char high = text[at];
    const char low = text[at + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
    return (high - '0') * 10 + (low - '0');
}

// Shortest decimal text that reads back as the same price.
std::string price_text(double value) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point on every system: 2.5 gives
    // "2.5".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : fmt::format("{}", value);
}

// One ExecStart word: quoted, with the quoting and specifier characters escaped.
std::string systemd_word(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') quoted += '\\';
        // systemd expands % specifiers in ExecStart, and a doubled %% stands for one literal
        // percent sign.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string shell_word(const std::string& word) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Each argument is quoted on its own, so a market such as "NASDAQ + NYSE" reaches the program as
// one argument despite its blanks.
std::string command_line(const ScanSchedule& schedule, std::string (*quote)(const std::string&)) {
    std::string line = quote(schedule.cli.string());
    for (const std::string& argument : scheduled_scan_arguments(schedule)) line += " " + quote(argument);
    return line;
}

std::string market_words(const ScanSchedule& schedule) { return schedule.market.value_or("the selected market"); }

}  // namespace

std::pair<int, int> parse_schedule_time(const std::string& text) {
    // The length test comes first because it keeps both two_digits calls inside the text. It also
    // refuses "8:45", which has four characters.
    if (text.size() == 5 && text[2] == ':') {
        const int hour = two_digits(text, 0);
        const int minute = two_digits(text, 3);
        if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) return {hour, minute};
    }
    throw ScheduleError("--at needs a New York time as HH:MM, such as 08:45, not '" + text + "'");
}

ScanSchedule checked(ScanSchedule schedule) {
    if (schedule.hour < 0 || schedule.hour > 23 || schedule.minute < 0 || schedule.minute > 59)
        throw ScheduleError("The scheduled time must lie between 00:00 and 23:59.");
    if (schedule.market) {
        try {
            // The preset's display name replaces the typed text, so the arguments and unit
            // descriptions carry that spelling. When from_preset throws, the assignment has not
            // happened and the message below still quotes the typed text.
            schedule.market = MarketUniverse::from_preset(*schedule.market).display_name();
        } catch (const std::invalid_argument&) {
            throw ScheduleError("--market needs NASDAQ, NYSE, \"NASDAQ + NYSE\" or \"All US Listed\", not '" +
                                *schedule.market + "'");
        }
    }
    // NaN < 0.0 is false, so the sign test alone would let NaN through; isfinite also stops
    // infinity.
    const auto bad_price = [](double value) { return !std::isfinite(value) || value < 0.0; };
    if (schedule.min_price && bad_price(*schedule.min_price))
        throw ScheduleError("--min-price needs a price of 0 or more.");
    // Three states: no outer value keeps the saved range, an outer value without an inner one
    // means no upper limit, and only an inner value is a price to check.
    if (schedule.max_price && *schedule.max_price && bad_price(**schedule.max_price))
        throw ScheduleError("--max-price needs a price of 0 or more, or \"none\".");
    if (schedule.cli.empty() || !schedule.cli.is_absolute())
        throw ScheduleError("The scheduled scan needs the full path of corvane-cli.");
    return schedule;
}

std::vector<std::string> scheduled_scan_arguments(const ScanSchedule& schedule) {
    std::vector<std::string> arguments{"scan", "--wait", "--scheduled"};
    if (schedule.market) arguments.insert(arguments.end(), {"--market", *schedule.market});
    if (schedule.min_price) arguments.insert(arguments.end(), {"--min-price", price_text(*schedule.min_price)});
    // An absent limit leaves the option out, while "no upper limit" has to be passed as the word
    // "none" so that it overrides the saved range.
    if (schedule.max_price)
        arguments.insert(arguments.end(), {"--max-price", *schedule.max_price ? price_text(**schedule.max_price) : "none"});
    return arguments;
}

// There is no [Install] section because the timer starts this service. With oneshot, systemd
// counts the unit as started only once the scan has exited.
std::string systemd_service_unit(const ScanSchedule& schedule) {
    return fmt::format(
        "[Unit]\n"
        "Description=Corvane Pro scheduled scan of {}\n"
        "\n"
        "[Service]\n"
        "Type=oneshot\n"
        "ExecStart={}\n",
        market_words(schedule), command_line(schedule, systemd_word));
}

// For 8 and 45 the line reads "OnCalendar=Mon..Fri *-*-* 08:45:00 America/New_York". The zero
// padding matters: scheduled_time_of_timer reads exactly five characters there. Persistent=true
// makes systemd catch up on a run missed while the timer was inactive.
std::string systemd_timer_unit(const ScanSchedule& schedule) {
    return fmt::format(
        "[Unit]\n"
        "Description=Corvane Pro scan of {} at {:02d}:{:02d} New York time on weekdays\n"
        "\n"
        "[Timer]\n"
        "OnCalendar=Mon..Fri *-*-* {:02d}:{:02d}:00 {}\n"
        "Persistent=true\n"
        "\n"
        "[Install]\n"
        "WantedBy=timers.target\n",
        market_words(schedule), schedule.hour, schedule.minute, schedule.hour, schedule.minute, SCHEDULE_TIME_ZONE);
}

std::string cron_lines(const ScanSchedule& schedule) {
    // Cron puts the minute before the hour, so 08:45 becomes "45 8 * * 1-5". CRON_TZ comes first
    // because it applies to the entries after it.
    return fmt::format("CRON_TZ={}\n{} {} * * 1-5 {}\n", SCHEDULE_TIME_ZONE, schedule.minute, schedule.hour,
                       command_line(schedule, shell_word));
}

fs::path systemd_user_unit_dir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset; otherwise the path would become the relative
    // "systemd/user".
    if (config != nullptr && *config != '\0') return fs::path(config) / "systemd" / "user";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : ".") / ".config" / "systemd" / "user";
}

Json ScheduledScanResult::to_json() const {
    Json value = Json::object();
    value["finished_at"] = finished_at;
    value["succeeded"] = succeeded;
    value["message"] = message;
    value["market"] = market;
    value["alerted"] = alerted;
    return value;
}

// Only a boolean "succeeded" is required. Other fields that are missing or of the wrong type read
// as empty text or false, so a partial record still loads.
std::optional<ScheduledScanResult> ScheduledScanResult::from_json(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto text = [&value](const char* key) {
        const auto found = value.find(key);
        return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const auto succeeded = value.find("succeeded");
    if (succeeded == value.end() || !succeeded->is_boolean()) return std::nullopt;
    const auto alerted = value.find("alerted");
    return ScheduledScanResult{text("finished_at"), succeeded->get<bool>(), text("message"), text("market"),
                               alerted != value.end() && alerted->is_boolean() && alerted->get<bool>()};
}

QDateTime next_scheduled_run(const QDateTime& now, int hour, int minute) {
    const QTimeZone new_york(QByteArrayLiteral("America/New_York"));
    // Weekdays are counted on New York's calendar, which can be a day away from the caller's.
    const QDateTime local = now.toTimeZone(new_york);
    for (int days = 0; days <= 7; ++days) {
        const QDate date = local.date().addDays(days);
        if (date.dayOfWeek() > 5) continue;
        const QDateTime candidate(date, QTime(hour, minute), new_york);
        // Strictly later, so a call at the exact moment gives the next weekday. On Friday at 09:00
        // with 08:45 asked for, Friday's time has passed, the weekend is skipped and Monday (days
        // = 3) is returned.
        if (candidate > now) return candidate;
    }
    return {};
}

std::optional<std::pair<int, int>> scheduled_time_of_timer(const std::string& timer_unit) {
    const std::string key = "OnCalendar=Mon..Fri *-*-* ";
    const std::size_t at = timer_unit.find(key);
    if (at == std::string::npos) return std::nullopt;
    try {
        // A unit cut off after the key gives fewer than five characters, which parse_schedule_time
        // refuses, so the result is nothing rather than an exception.
        return parse_schedule_time(timer_unit.substr(at + key.size(), 5));
    } catch (const ScheduleError&) {
        return std::nullopt;
    }
}

}  // namespace corvane
