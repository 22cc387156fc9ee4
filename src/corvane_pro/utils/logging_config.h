// The program's diagnostic log: one size-rotating file "corvane_pro.log" in the per-user logs
// folder, one named logger per module, no console output. Loggers may be used from any
// thread; the registry serialises writes to the file.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace corvane {

enum class LogLevel { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

inline constexpr const char* LOG_NAME = "corvane_pro";
inline constexpr const char* LOG_FILE_NAME = "corvane_pro.log";
inline constexpr std::uintmax_t LOG_MAX_BYTES = 2'000'000;
inline constexpr int LOG_BACKUP_COUNT = 5;

std::string_view level_name(LogLevel level);

// Appends lines to a file and rolls it over before a write would make it exceed max_bytes:
// "{name}.1" is the newest copy, "{name}.{backups}" the oldest; older ones are deleted.
class RotatingFileHandler final {
public:
    RotatingFileHandler(std::filesystem::path path, std::uintmax_t max_bytes, int backup_count);
    const std::filesystem::path& path() const { return m_path; }
    void emit(const std::string& text);  // never throws

private:
    void roll_over();

    std::filesystem::path m_path;
    std::uintmax_t m_max_bytes;
    int m_backup_count;
};

// A named logger; cheap to copy. Messages below the configured level are dropped.
class Logger final {
public:
    explicit Logger(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

    void log(LogLevel level, std::string_view message) const;
    // Logs the message with the error's traceback on the following line.
    void log(LogLevel level, std::string_view message, const std::exception& error) const;

    template <typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void warning(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }
    // ERROR with the traceback of `error`.
    void exception(std::string_view message, const std::exception& error) const { log(LogLevel::Error, message, error); }

private:
    std::string m_name;
};

Logger get_logger(std::string name);

// Sets the threshold, attaches the file handler once (a second call adds none), logs
// "Logging initialized: {path}" on "corvane_pro" and returns the log file path.
std::filesystem::path configure_logging(LogLevel level = LogLevel::Info);

// The path of the attached log file, empty when logging is not configured.
std::filesystem::path current_log_path();

// Detaches the file handler (tests and shutdown); later records go nowhere.
void shutdown_logging();

// The line layout "{time} | {LEVEL} | {logger} | {message}".
std::string format_log_line(std::string_view timestamp, LogLevel level, std::string_view logger, std::string_view message);

}  // namespace corvane
