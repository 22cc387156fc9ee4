// The lines the program's log gains while a test runs. Test thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::test {

class LogWatch final {
public:
    // Configures logging on the way, and remembers where the log file ends.
    LogWatch();
    // The lines written since the watch was made that contain the text.
    std::vector<std::string> lines_with(const std::string& text) const;

private:
    std::uintmax_t m_start = 0;
};

}  // namespace corvane::test
