/*
 * Turns log calls into lines of one size-limited file. A record passes the threshold, has its
 * secrets masked, is laid out as a line and goes to the rotating handler, which appends it. The
 * threshold and the handler live in one registry shared by every Logger, and its mutex guards
 * both. Until configure_logging attaches a handler, and again after shutdown_logging, records are
 * dropped.
 */
#include "corvane_pro/utils/logging_config.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>

#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/secret_mask.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The process-wide logger registry: threshold and the one file handler.
struct LogRegistry {
    std::mutex mutex;
    LogLevel level = LogLevel::Warning;
    std::unique_ptr<RotatingFileHandler> handler;

    static LogRegistry& instance() {
        // Built on first use, and C++ makes that initialisation thread-safe, so a logger may be
        // used at any point of start-up.
        static LogRegistry registry;
        return registry;
    }
};

std::string local_timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

}  // namespace

std::string_view level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "DEBUG";
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
        case LogLevel::Critical: return "CRITICAL";
    }
    // Reached only by a value cast from outside the enumerators.
    return "INFO";
}

std::string format_log_line(std::string_view timestamp, LogLevel level, std::string_view logger, std::string_view message) {
    return fmt::format("{} | {} | {} | {}", timestamp, level_name(level), logger, message);
}

RotatingFileHandler::RotatingFileHandler(fs::path path, std::uintmax_t max_bytes, int backup_count)
    : m_path(std::move(path)), m_max_bytes(max_bytes), m_backup_count(backup_count) {}

// Works from the oldest copy down so that each rename finds its target name free: with 5 backups,
// .5 is deleted, .4 becomes .5, and so on to .1 becoming .2, then the live file becomes .1. Errors
// are ignored; if the live file cannot be moved, emit goes on appending to it.
void RotatingFileHandler::roll_over() {
    std::error_code ignored;
    const auto numbered = [this](int k) {
        fs::path copy = m_path;
        copy += "." + std::to_string(k);
        return copy;
    };
    fs::remove(numbered(m_backup_count), ignored);
    for (int k = m_backup_count - 1; k >= 1; --k) {
        if (fs::exists(numbered(k), ignored)) fs::rename(numbered(k), numbered(k + 1), ignored);
    }
    fs::rename(m_path, numbered(1), ignored);
}

void RotatingFileHandler::emit(const std::string& text) {
    // Converted before the size check, so the limit counts the bytes that are written.
    const std::string bytes = with_platform_line_endings(text);
    // A pipe or a folder in the log's place would block the first write forever or fail every
    // one: the log is written to a regular file or not at all.
    if (const std::string kind = irregular_kind(m_path); !kind.empty()) {
        std::fprintf(stderr, "--- Logging error: %s is %s, not a file\n", m_path.string().c_str(), kind.c_str());
        return;
    }
    std::error_code error;
    const std::uintmax_t size = fs::exists(m_path, error) ? fs::file_size(m_path, error) : 0;
    // With a limit of 2,000,000 and 1,999,950 bytes on disk, a 50-byte record still fits and a
    // 51-byte one rolls over first. An empty file is never rolled, so an oversized record is
    // written whole. If the size cannot be read, the record is simply appended.
    if (!error && m_max_bytes > 0 && size > 0 && size + bytes.size() > m_max_bytes) roll_over();
    std::FILE* file = open_file(m_path, "ab");
    if (file == nullptr) {
        // Logging never raises into the program; the failure is reported where it can be.
        std::fprintf(stderr, "--- Logging error: cannot open %s\n", m_path.string().c_str());
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void Logger::log(LogLevel level, std::string_view message) const {
    LogRegistry& registry = LogRegistry::instance();
    {
        // The lock is released before the masking and formatting, so other threads do not wait for
        // them.
        std::lock_guard lock(registry.mutex);
        if (!registry.handler || static_cast<int>(level) < static_cast<int>(registry.level)) return;
    }
    // Whatever the source of the text (a server's answer may echo the request's headers), no
    // secret reaches the disk.
    const std::string line = format_log_line(local_timestamp(), level, m_name, mask_secrets(message)) + "\n";
    std::lock_guard lock(registry.mutex);
    // Checked again because shutdown_logging may have removed the handler between the two locks.
    if (registry.handler) registry.handler->emit(line);
}

void Logger::log(LogLevel level, std::string_view message, const std::exception& error) const {
    // The traceback joins the message, so it is masked too.
    log(level, std::string(message) + "\nTraceback: " + error_traceback(error));
}

Logger get_logger(std::string name) { return Logger(std::move(name)); }

fs::path configure_logging(LogLevel level) {
    const fs::path path = logs_dir() / LOG_FILE_NAME;
    fs::path active;
    {
        LogRegistry& registry = LogRegistry::instance();
        std::lock_guard lock(registry.mutex);
        registry.level = level;
        if (!registry.handler) registry.handler = std::make_unique<RotatingFileHandler>(path, LOG_MAX_BYTES, LOG_BACKUP_COUNT);
        // On a repeated call this is the path of the handler already attached; only the threshold
        // changes.
        active = registry.handler->path();
    }
    // Must stay outside the block above: log() takes the same non-recursive mutex and would
    // deadlock. A threshold above Info drops this line.
    get_logger(LOG_NAME).info("Logging initialized: {}", active.string());
    return active;
}

fs::path current_log_path() {
    LogRegistry& registry = LogRegistry::instance();
    std::lock_guard lock(registry.mutex);
    return registry.handler ? registry.handler->path() : fs::path();
}

void shutdown_logging() {
    LogRegistry& registry = LogRegistry::instance();
    std::lock_guard lock(registry.mutex);
    registry.handler.reset();
}

}  // namespace corvane
