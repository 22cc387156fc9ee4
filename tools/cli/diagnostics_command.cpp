// corvane-cli diagnostics: writes the support package without the window, as Help > Export
// Diagnostic Package does, masking the keys found in the environment and the vault.
#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/services/diagnostics.h"
#include "corvane_pro/utils/text.h"

namespace {

using namespace corvane;
using namespace corvane::cli;

// The text has two uses: main prints it for --help through the registered Command, and
// parse_arguments prints it after each command-line error.
const char* const USAGE =
    "usage: corvane-cli diagnostics --out FILE [--no-vault]\n"
    "\n"
    "Writes the support package that the app's Help > Export Diagnostic Package writes: a ZIP\n"
    "with a summary of the release and the platform and the program's log files, with every\n"
    "credential value and every credential-looking entry masked. Nothing is sent anywhere.\n"
    "FILE gets the extension \".zip\" in place of any other; the path written is printed on\n"
    "standard output.\n"
    "\n"
    "options:\n"
    "  --out FILE    where to write the package\n"
    "  --no-vault    do not read the keys saved in the app's credential vault\n"
    "  --help        show this help\n"
    "\n"
    "The values masked are APCA_API_KEY_ID and APCA_API_SECRET_KEY when set, and the Alpaca\n"
    "and Finnhub keys saved in the app. When the vault cannot be read, a warning says so and\n"
    "the logs are masked by pattern only. A package that cannot be written prints its message\n"
    "and exits with status 1; a bad command line exits with status 2.\n";

// The unnamed namespace keeps this type, run and USAGE apart from the same names in other
// subcommand files.
struct Arguments {
    std::filesystem::path output;
    bool read_vault = true;
};

// Returns nothing after writing the reason and the usage text to err, so run only has to pick the
// exit status.
std::optional<Arguments> parse_arguments(const std::vector<std::string>& args, std::ostream& err) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An --out that comes last or has an empty value fails this test and falls through to the
        // error branch, which tests for it again to choose its message.
        if (args[i] == "--out" && i + 1 < args.size() && !args[i + 1].empty()) {
            // The increment steps over the file name, so the loop does not read it as an option. A
            // repeated --out replaces the earlier one.
            parsed.output = args[++i];
        } else if (args[i] == "--no-vault") {
            parsed.read_vault = false;
        } else {
            err << "corvane-cli diagnostics: "
                << (args[i] == "--out" ? "--out needs a file name" : "unknown option '" + args[i] + "'") << "\n\n"
                << USAGE;
            return std::nullopt;
        }
    }
    // Empty values were refused above, so an empty path here means that --out was not given.
    if (parsed.output.empty()) {
        err << "corvane-cli diagnostics: --out FILE is required\n\n" << USAGE;
        return std::nullopt;
    }
    return parsed;
}

// An unset variable or an unsaved key arrives as an empty string, which names nothing to mask, so
// it is dropped.
void add_value(std::vector<std::string>& values, const std::string& value) {
    if (!value.empty()) values.push_back(value);
}

// The keys in the usual Alpaca variables, then those saved in the vault.
std::vector<std::string> redaction_values(bool read_vault, std::ostream& err) {
    std::vector<std::string> values;
    for (const char* name : {"APCA_API_KEY_ID", "APCA_API_SECRET_KEY"}) {
        const char* value = std::getenv(name);
        // getenv gives null for an unset variable, and a string must not be built from null, hence
        // the empty text in its place.
        add_value(values, trim_whitespace(value != nullptr ? value : ""));
    }
    // With --no-vault the function ends before any Qt object is made or the vault is opened.
    if (!read_vault) return values;
    // The vault's jobs need an application object; one made here lives only for this read.
    int argc = 1;
    // Qt keeps a reference to argc and uses argv for as long as the application exists. All three
    // locals are declared before it, so they are destroyed after it.
    char name[] = "corvane-cli";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    // Qt allows one application object per process, so an existing one is used and left alone.
    if (QCoreApplication::instance() == nullptr) application = std::make_unique<QCoreApplication>(argc, argv);
    try {
        const ApiCredentials saved = CredentialStore(std::make_shared<KeychainVault>()).load();
        for (const std::string* value : {&saved.alpaca_key, &saved.alpaca_secret, &saved.finnhub_key})
            add_value(values, *value);
    } catch (const std::exception& error) {
        // A failed vault read is not fatal: the values already collected from the environment are
        // still returned and the package is still written.
        err << "corvane-cli diagnostics: warning: the saved keys could not be read (" << error.what()
            << "); the logs are masked by pattern only\n";
    }
    return values;
}

int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    const std::optional<Arguments> arguments = parse_arguments(args, err);
    if (!arguments) return EXIT_USAGE;
    const std::vector<std::string> values = redaction_values(arguments->read_vault, err);
    try {
        // The path printed is the one returned, not the argument: for "--out logs.txt" the
        // extension becomes ".zip". Nothing is printed when the call throws.
        out << create_diagnostic_package(arguments->output, values).string() << "\n";
    } catch (const std::exception& error) {
        err << "corvane-cli diagnostics: " << error.what() << "\n";
        return EXIT_FAILURE_STATUS;
    }
    return EXIT_OK;
}

// The initializer does the work, adding the command at program start; the value itself is not
// read.
const bool registered =
    register_command({"diagnostics", "write the support ZIP with the logs, keys masked", USAGE, run});

}  // namespace
