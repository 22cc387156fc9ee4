// corvane-cli score: passes every row of a VornCore payload, or of a JSON array of scanner
// rows, through the opportunity engine and writes the same document in the payload's form.
#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command.h"
#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/engine/payload_scoring.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/text.h"

namespace {

using namespace corvane;
using namespace corvane::cli;

const char* const USAGE =
    "usage: corvane-cli score [FILE] [--out FILE] [--force]\n"
    "\n"
    "Reads a VornCore payload (its rows are \"scanner_results\") or a JSON array of scanner\n"
    "rows from FILE, or from standard input when FILE is absent or \"-\", and writes the same\n"
    "document with every row scored by the opportunity engine: the 48 scored fields are\n"
    "added to each row, and every other key keeps its value and place. Rows that already\n"
    "carry a stored score (\"vorn_score_source\" \"decision_engine_v1\" and the required\n"
    "fields) are copied unchanged.\n"
    "\n"
    "The output is JSON with 2-space indentation, keys in order and non-ASCII characters\n"
    "escaped, as the payload files are written.\n"
    "\n"
    "options:\n"
    "  --out FILE   write the document to FILE (through FILE.tmp) instead of standard output\n"
    "  --force      score every row again, even one that carries a stored score\n"
    "  --help       show this help\n"
    "\n"
    "Bad input (unreadable file, invalid JSON, a row value the engines cannot read) prints one\n"
    "line on standard error naming the row (numbered from 1) and the key, writes nothing and\n"
    "exits with status 2.\n";

struct Arguments {
    // Left unset when no file is named. Unset and "-" mean the same, and reads_standard_input is
    // where the two are brought together.
    std::optional<std::string> input;
    std::optional<std::string> output;
    bool force = false;
};

// False with a readable `error` for an unusable command line.
bool parse_arguments(const std::vector<std::string>& args, Arguments& parsed, std::string& error) {
    // A single pass from left to right, so options may stand before or after the input file. A
    // repeated --out replaces the earlier name, while a second input file is an error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--force") {
            parsed.force = true;
        } else if (arg == "--out") {
            if (i + 1 >= args.size()) {
                error = "--out needs a file name";
                return false;
            }
            // The next argument is taken as it stands, even one that begins with "-". The
            // increment keeps the loop from reading it again as the input file.
            parsed.output = args[++i];
        } else if (starts_with(arg, "--out=")) {
            // 6 is the length of "--out=", so "--out=a.json" gives "a.json". A bare "--out=" gives
            // an empty name, which the check after the loop refuses.
            parsed.output = arg.substr(6);
        } else if (arg != "-" && starts_with(arg, "-")) {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (parsed.input) {
            error = "only one input file may be given";
            return false;
        } else {
            parsed.input = arg;
        }
    }
    // Checked once here because both spellings can give an empty name: `--out ""` and `--out=`.
    if (parsed.output && parsed.output->empty()) {
        error = "--out needs a file name";
        return false;
    }
    return true;
}

// The order of the two tests matters: the optional is dereferenced only once it is known to hold a
// name.
bool reads_standard_input(const Arguments& arguments) { return !arguments.input || *arguments.input == "-"; }

std::string read_input(const Arguments& arguments, std::istream& in) {
    if (reads_standard_input(arguments))
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return read_text_file(*arguments.input);
}

// The place of a parse error inside a row, as the row errors name it: "row 3: cannot read
// \"price\": ...". Nothing when the error is outside the rows.
std::optional<std::string> row_parse_error(const JsonParseError& error) {
    const JsonLocation& location = error.location();
    // In a payload the location reads "scanner_results", 2, "price", so the index is at 1. In a
    // bare array it reads 2, "price", so the index is at 0.
    std::size_t first = 0;  // where the row's index is
    if (!location.empty() && location[0] == JsonLocationElement(std::string("scanner_results"))) first = 1;
    // Needs the index and at least one key below it. An error on a whole row has no key to name
    // and yields nothing, so run falls back to the parser's own text.
    if (location.size() < first + 2) return std::nullopt;
    // Null when the element is an object key instead of an index, as for an error in some other
    // part of the document.
    const auto* row = std::get_if<std::size_t>(&location[first]);
    if (row == nullptr) return std::nullopt;
    // All that follows the index goes into the name, so an error deep inside a nested value is
    // reported with its whole path within the row.
    const std::string key =
        location_text(JsonLocation(location.begin() + static_cast<std::ptrdiff_t>(first) + 1, location.end()));
    // Locations count rows from 0 and messages from 1: index 2 is reported as "row 3".
    return "row " + std::to_string(*row + 1) + ": cannot read " + json_quote(key) + ": " + error.reason() + " (line " +
           std::to_string(error.position().line) + ", column " + std::to_string(error.position().column) + " of " +
           error.source() + ")";
}

// Error texts can carry line breaks (a parser's context); the contract is one line.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Returns the status it was given, so a caller can report and leave in one statement. Messages
// pass through one_line here, so callers need not clean them first.
int fail(std::ostream& err, int status, const std::string& message) {
    err << "corvane-cli score: " << one_line(message) << "\n";
    return status;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Arguments arguments;
    std::string usage_error;
    if (!parse_arguments(args, arguments, usage_error)) return fail(err, EXIT_USAGE, usage_error);

    // Declared outside the try block so that failures to read, parse or score end with the usage
    // status, while failures to write are handled apart below. Scoring is finished before any
    // output begins, so bad input leaves an existing output file untouched.
    Json scored;
    try {
        Json document = parse_json(read_input(arguments, in),
                                   reads_standard_input(arguments) ? "standard input" : *arguments.input);
        const OpportunityIntelligenceEngine engine;
        // The document is moved into the scoring call and must not be read afterwards; only
        // `scored` is used from here on.
        scored = score_payload_rows(std::move(document), engine, {arguments.force});
    } catch (const JsonFileError& error) {
        return fail(err, EXIT_USAGE, error.what());
    } catch (const JsonParseError& error) {
        return fail(err, EXIT_USAGE, row_parse_error(error).value_or(error.what()));
    } catch (const PayloadScoringError& error) {
        return fail(err, EXIT_USAGE, error.what());
    }

    if (!arguments.output) {
        out << dump_json(scored) << "\n";
        // Flushed before the stream is tested, because a full disk or a closed pipe may show only
        // when the buffered text is really written.
        out.flush();
        return out ? EXIT_OK : fail(err, EXIT_FAILURE_STATUS, "cannot write to standard output");
    }
    try {
        // Any standard exception counts as a write failure here, unlike the three named types
        // above.
        write_json_atomic(*arguments.output, scored);
    } catch (const std::exception& error) {
        return fail(err, EXIT_FAILURE_STATUS, "cannot write " + *arguments.output + ": " + error.what());
    }
    return EXIT_OK;
}

// The initialiser makes the registering call during static initialisation; the constant is there
// to carry it.
const bool registered = register_command({
    "score",
    "score the rows of a VornCore payload or a list of scanner rows",
    USAGE,
    run,
});

}  // namespace
