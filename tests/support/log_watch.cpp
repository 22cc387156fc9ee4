/*
 * Remembers the size of the log file at construction and later reads only what was added after
 * that point. Both steps ask for the log directory afresh, so it must stay the same while the
 * watch is in use.
 */
#include "support/log_watch.h"

#include <filesystem>
#include <fstream>

#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"

namespace corvane::test {

LogWatch::LogWatch() {
    configure_logging();
    std::error_code error;
    const auto size = std::filesystem::file_size(logs_dir() / LOG_FILE_NAME, error);
    // On an error, such as no file yet, reading starts at the beginning.
    m_start = error ? 0 : size;
}

std::vector<std::string> LogWatch::lines_with(const std::string& text) const {
    std::vector<std::string> lines;
    std::ifstream file(logs_dir() / LOG_FILE_NAME);
    file.seekg(static_cast<std::streamoff>(m_start));
    for (std::string line; std::getline(file, line);)
        if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace corvane::test
