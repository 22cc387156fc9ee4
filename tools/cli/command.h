// The command table of corvane-cli. A subcommand registers itself from its own file:
//   static const bool registered = corvane::cli::register_command({"score", "summary", usage, run});
// Main thread only.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

// Exit statuses shared by every subcommand.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILURE_STATUS = 1;
inline constexpr int EXIT_USAGE = 2;

struct Command {
    std::string name;
    std::string summary;  // one line for the overview
    std::string usage;    // full help text of the subcommand
    std::function<int(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)> run;
};

bool register_command(Command command);
const std::vector<Command>& commands();

}  // namespace corvane::cli
