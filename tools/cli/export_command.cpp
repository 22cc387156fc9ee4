// corvane-cli export: writes the automatic CSV/XLSX exports of a saved payload (a full scan,
// one of its Watchlist Activity views, or a Corvane List scan) and prints the export folder.
#include <filesystem>
#include <optional>
#include <ostream>

#include "command.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/services/watchlist_activity.h"
#include "corvane_pro/utils/json_io.h"

namespace {

using namespace corvane;

// Shown by main for --help, and by parse when no payload is named; the other errors print a single
// line.
const char* const USAGE =
    "usage: corvane-cli export PAYLOAD [--view KEY] [--no-csv]\n"
    "\n"
    "Writes the automatic exports of a saved VornCore payload into the dated export folders of\n"
    "the per-user data folder and prints the folder.\n"
    "\n"
    "  PAYLOAD      a payload file, such as vorncore.live.json\n"
    "  --view KEY   export one Watchlist Activity view of a full scan:\n"
    "               all, ready, watch, wait or accumulation\n"
    "  --no-csv     write only the Excel workbook\n";

struct Options {
    std::filesystem::path payload;
    // Nothing means the whole payload. The key's text is not checked here but handed to
    // filter_watchlist_activity.
    std::optional<std::string> view;
    bool include_csv = true;
};

// Nothing when the arguments do not form a valid call.
std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err) {
    Options options;
    // A separate flag is needed because an empty argument also counts as the payload, so an empty
    // path does not prove that none was given.
    bool have_payload = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-csv") {
            options.include_csv = false;
        } else if (args[i] == "--view") {
            if (i + 1 == args.size()) {
                err << "corvane-cli export: --view needs a view key\n";
                return std::nullopt;
            }
            // Taking the value moves the index on. For "a.json --view ready", i goes from 1 to 2
            // and "ready" is not mistaken for a second payload.
            options.view = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            // Anything else with a leading dash is refused, so a payload file named "-x.json" has
            // to be given as "./-x.json".
            err << "corvane-cli export: unknown option " << args[i] << "\n";
            return std::nullopt;
        } else if (!have_payload) {
            options.payload = args[i];
            have_payload = true;
        } else {
            err << "corvane-cli export: only one payload file can be exported\n";
            return std::nullopt;
        }
    }
    if (!have_payload) {
        err << USAGE;
        return std::nullopt;
    }
    return options;
}

// A payload without a scan_type, or with one that is not a string, counts as a full scan. The type
// is checked before get_ref, which throws on a mismatch.
bool is_corvane_list_scan(const Json& payload) {
    const auto found = payload.find("scan_type");
    return found != payload.end() && found->is_string() &&
           found->get_ref<const std::string&>() == "portfolio_favorites";
}

// There is no try block here: an exception from reading, filtering or exporting reaches main,
// which prints it under the command's name and returns status 1.
int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    const std::optional<Options> options = parse(args, err);
    if (!options) return cli::EXIT_USAGE;
    const Json payload = read_json_file(options->payload);
    // An array or a bare value can be valid JSON, so the shape is checked before a field is looked
    // up.
    if (!payload.is_object()) {
        err << "corvane-cli export: " << options->payload.string() << " does not hold a scan payload\n";
        return cli::EXIT_FAILURE_STATUS;
    }
    std::filesystem::path folder;
    if (is_corvane_list_scan(payload)) {
        // Refused before any export starts, and with the usage status, because the option does not
        // fit this kind of payload.
        if (options->view) {
            err << "corvane-cli export: Watchlist Activity views apply to full-scan payloads only\n";
            return cli::EXIT_USAGE;
        }
        folder = export_favorites_scan_results(payload, options->include_csv);
    } else if (options->view) {
        // The view is cut out of the payload first, then takes the same export path as a full
        // scan.
        folder = export_scan_results(filter_watchlist_activity(payload, *options->view), options->include_csv);
    } else {
        folder = export_scan_results(payload, options->include_csv);
    }
    // Reached only when the export returned, so a printed folder means that it finished.
    out << folder.string() << "\n";
    return cli::EXIT_OK;
}

const bool registered = cli::register_command({"export", "write the CSV/XLSX exports of a saved payload", USAGE, run});

}  // namespace
