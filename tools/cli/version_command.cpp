// corvane-cli version: the release identity, for support requests.
#include <ostream>

#include "command.h"
#include "corvane_pro/release.h"

namespace {

// Registered as this constant is initialised.
const bool registered = corvane::cli::register_command({
    "version",
    "print the release identity",
    "usage: corvane-cli version\n\nPrints the release name and build identifier.\n",
    [](const std::vector<std::string>&, std::istream&, std::ostream& out, std::ostream&) {
        // Name first, identifier second, each on its own line, so a script can split them.
        // Arguments and standard input are ignored.
        out << corvane::RELEASE_NAME << "\n" << corvane::RELEASE_ID << "\n";
        return corvane::cli::EXIT_OK;
    },
});

}  // namespace
