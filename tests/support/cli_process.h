// Test helper: runs corvane-cli as a user would, as a child process with the test's own
// environment, and collects its exit status and both output streams. Test thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

struct CliResult {
    int status;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// `cli` with `arguments`, each passed as one word; the output goes through files in `scratch`.
CliResult run_cli(const std::filesystem::path& cli, const std::vector<std::string>& arguments,
                  const std::filesystem::path& scratch);

}  // namespace corvane::test
