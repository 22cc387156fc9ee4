// corvane-cli paths: where this build finds its resources and keeps the user's files.
#include <ostream>

#include "command.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"

namespace {

// The handler leaves its arguments unnamed, so extra ones are ignored. An exception from a folder
// lookup reaches main and ends in status 1.
const bool registered = corvane::cli::register_command({
    "paths",
    "print the resource folder and the per-user folders",
    "usage: corvane-cli paths\n\nPrints the read-only resource root and the per-user data, settings and log folders.\n",
    [](const std::vector<std::string>&, std::istream&, std::ostream& out, std::ostream&) {
        // The first three lines name folders, while the last gives the full path of the log file.
        out << "resources: " << corvane::resource_root().string() << "\n"
            << "user data: " << corvane::user_data_dir().string() << "\n"
            << "settings:  " << corvane::settings_dir().string() << "\n"
            << "logs:      " << (corvane::logs_dir() / corvane::LOG_FILE_NAME).string() << "\n";
        return corvane::cli::EXIT_OK;
    },
});

}  // namespace
