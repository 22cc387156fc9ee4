// corvane-cli changes: what changed between a market's (or the Corvane List's) last two scans,
// or between two payload files, as text, JSON or CSV.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "command.h"
#include "corvane_pro/engine/payload_scoring.h"
#include "corvane_pro/services/payload_history.h"
#include "corvane_pro/services/scan_changes.h"
#include "corvane_pro/universe/models.h"
#include "corvane_pro/universe/service.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/paths.h"

namespace {

using namespace corvane;
using namespace corvane::cli;
namespace fs = std::filesystem;

const char* const USAGE =
    "usage: corvane-cli changes [--market M | --corvane-list | OLD.json NEW.json] [--format text|json|csv]\n"
    "\n"
    "Prints what changed from one scan to the next: symbols that entered or left the Ready list\n"
    "or the top tiers (Elite, A+, A), tier upgrades and downgrades, VornScore moves of 10 points\n"
    "or more, and new 52-week highs. Without files it compares the last two saved scans of the\n"
    "market (NASDAQ, NYSE, \"NASDAQ + NYSE\" or \"All US Listed\"; the app's selected market\n"
    "when --market is not given), or of the Corvane List with --corvane-list.\n"
    "\n"
    "  --format text   one line per change (the default)\n"
    "  --format json   the changes as a JSON document\n"
    "  --format csv    one row per change with a header row\n"
    "\n"
    "Exits with status 0 (also when nothing changed), 2 on a bad command line or an unreadable\n"
    "payload.\n";

// Holds the choice of what to compare. After parse_arguments at most one of market, corvane_list
// and files is set, and files holds either none or two; with none of them set, the app's selected
// market is used.
struct Arguments {
    std::optional<std::string> market;
    bool corvane_list = false;
    std::vector<fs::path> files;
    std::string format = "text";
};

// A type of its own lets run() print the usage text for a bad command line and leave it out for a
// file that cannot be read.
class UsageError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

Arguments parse_arguments(const std::vector<std::string>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Advances i onto the value, so the loop does not read it again as an option. The option
        // reference was bound before that and still names the option in the error text.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            return args[++i];
        };
        if (option == "--market") {
            parsed.market = value();
        } else if (option == "--corvane-list") {
            parsed.corvane_list = true;
        } else if (option == "--format") {
            parsed.format = value();
            // Checked here because print() treats everything other than json and csv as text.
            if (parsed.format != "text" && parsed.format != "json" && parsed.format != "csv")
                throw UsageError("--format needs text, json or csv, not '" + parsed.format + "'");
        } else if (!option.empty() && option[0] == '-') {
            throw UsageError("unknown option '" + option + "'");
        } else {
            // The order is kept: the first file is the older scan, the second the newer one.
            parsed.files.emplace_back(option);
        }
    }
    // The combinations are checked after the loop because files and options may come in any order.
    if (!parsed.files.empty() && parsed.files.size() != 2) throw UsageError("give two payload files: OLD.json NEW.json");
    if (!parsed.files.empty() && (parsed.market || parsed.corvane_list))
        throw UsageError("compare either two files or the saved scans of a market, not both");
    if (parsed.market && parsed.corvane_list) throw UsageError("--market and --corvane-list exclude each other");
    return parsed;
}

// The newer scan's file, the older one beside it.
std::pair<fs::path, fs::path> saved_scans(const Arguments& arguments) {
    fs::path current;
    if (arguments.corvane_list) {
        current = writable_data_path("portfolio_favorites_scan.json");
    } else {
        MarketUniverse universe;
        try {
            // Without --market the saved settings decide which market is compared.
            universe = arguments.market ? MarketUniverse::from_preset(*arguments.market)
                                        : MarketUniverseManager(settings_dir() / MARKET_UNIVERSE_FILE).active();
        } catch (const std::invalid_argument&) {
            throw UsageError("--market needs NASDAQ, NYSE, \"NASDAQ + NYSE\" or \"All US Listed\", not '" +
                             arguments.market.value_or("") + "'");
        }
        // The file name comes from the universe's display name, not from the words typed after
        // --market.
        current = writable_data_path(market_payload_file_name(universe.display_name()));
    }
    // The older path comes first, to match std::tie(older, newer) in run(); swapping them would
    // turn every upgrade into a downgrade.
    return {previous_payload_path(current), current};
}

Json read_scored(const fs::path& path) {
    Json payload = read_json_file(path);
    // Valid JSON may still be a list or a single number. Stopping here gives an error that names
    // the file, before the scoring and print() look for keys in it.
    if (!payload.is_object()) throw JsonFileError(path.string() + " does not hold a scan payload");
    const OpportunityIntelligenceEngine engine;
    // Both scans go through this same step, so they are compared on equal terms.
    return score_payload_rows(std::move(payload), engine);
}

// A missing score becomes an empty cell, so it cannot be mistaken for a score of 0.
std::string optional_number(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); }

std::string csv_field(const std::string& text) {
    // Text without a comma, quote or line break needs no quoting and is returned unchanged.
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    // A quote inside the text is doubled, because a single one would end the field early: 5" gap,
    // up becomes "5"" gap, up".
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A default Json is null, so the key stays in the row even when there is no score.
Json optional_json(const std::optional<int>& value) { return value ? Json(*value) : Json(); }

// The json and csv branches return, which leaves text as the last case. The older payload is
// needed here as well, for its time and for the status text.
void print(const Arguments& arguments, const Json& previous, const Json& current, const std::vector<ScanChange>& changes,
           std::ostream& out) {
    if (arguments.format == "json") {
        Json document = Json::object();
        // The default covers a payload without this key: the document then holds an empty string
        // instead of the command failing.
        document["previous_generated_at"] = previous.value("generated_at", "");
        document["generated_at"] = current.value("generated_at", "");
        document["summary"] = changes_status_text(changes, previous);
        Json rows = Json::array();
        for (const ScanChange& change : changes)
            rows.push_back({{"kind", std::string(to_text(change.kind))},
                            {"symbol", change.symbol},
                            {"vorn_score", optional_json(change.vorn_score)},
                            {"previous_vorn_score", optional_json(change.previous_vorn_score)},
                            {"tier", change.tier},
                            {"previous_tier", change.previous_tier},
                            {"detail", describe(change)}});
        document["changes"] = std::move(rows);
        out << dump_json(document) << "\n";
        return;
    }
    if (arguments.format == "csv") {
        // The seven names have to stay in the same order as the fields written in the loop below.
        // With no changes the header is still printed, so a reader gets a valid empty table.
        out << "Change,Symbol,VornScore,Previous VornScore,Tier,Previous Tier,Detail\n";
        for (const ScanChange& change : changes)
            out << csv_field(std::string(to_text(change.kind))) << ',' << csv_field(change.symbol) << ','
                << optional_number(change.vorn_score) << ',' << optional_number(change.previous_vorn_score) << ','
                << csv_field(change.tier) << ',' << csv_field(change.previous_tier) << ',' << csv_field(describe(change))
                << '\n';
        return;
    }
    out << changes_status_text(changes, previous) << "\n";
    // The widths 18 and 6 pad short values but do not cut long ones; a longer kind pushes the rest
    // of its line to the right.
    for (const ScanChange& change : changes)
        out << fmt::format("{:<18} {:<6} {}\n", to_text(change.kind), change.symbol, describe(change));
}

// Works in two stages with separate error handling: first the command line and the two paths,
// where an error prints the usage text, then reading the files, where it would not help.
int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    Arguments arguments;
    fs::path older;
    fs::path newer;
    try {
        arguments = parse_arguments(args);
        if (arguments.files.empty()) {
            std::tie(older, newer) = saved_scans(arguments);
        } else {
            older = arguments.files[0];
            newer = arguments.files[1];
        }
    } catch (const UsageError& error) {
        err << "corvane-cli changes: " << error.what() << "\n\n" << USAGE;
        return EXIT_USAGE;
    }
    Json previous;
    Json current;
    try {
        // The older scan is read first, so when both files are unreadable the message is about the
        // older one.
        previous = read_scored(older);
        current = read_scored(newer);
    } catch (const std::exception& error) {
        err << "corvane-cli changes: " << error.what() << "\n";
        // The hint fits only the comparison of saved scans, so it is left out when the user named
        // the files. The return below applies in both cases.
        if (arguments.files.empty())
            err << "Changes need two saved scans of the same market: run the scan again after the next one.\n";
        return EXIT_USAGE;
    }
    // The changes are worked out in full before print() starts writing.
    print(arguments, previous, current, compare_saved_scans(older, previous, newer, current), out);
    return EXIT_OK;
}

// The order in which different source files run such initialisers is not defined, so no command
// may count on being registered before another. USAGE is a constant and is ready by then.
const bool registered =
    register_command({"changes", "what changed between the last two scans (or two payload files)", USAGE, run});

}  // namespace
