/*
 * Builds a shell command line, runs it to its end and reads both output streams back from files.
 * Each call with the same scratch directory overwrites the files of the one before.
 */
#include "support/cli_process.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace corvane::test {

namespace {

// One word for the shell, whatever it contains.
std::string quoted(const std::string& word) {
    std::string result = "'";
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    for (const char c : word) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

}  // namespace

CliResult run_cli(const std::filesystem::path& cli, const std::vector<std::string>& arguments,
                  const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "cli-out.txt";
    const std::filesystem::path err = scratch / "cli-err.txt";
    std::string command = quoted(cli.string());
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

}  // namespace corvane::test
