// corvane-cli screen: the results window's screener without the window. Reads a saved payload
// and the screener figures beside it, keeps the rows a filter expression matches (the same
// parser, figures and texts as the window), sorts them and prints the chosen columns as CSV or
// JSON.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/services/saved_screens.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/services/view_export.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace {

using namespace corvane;

const char* const USAGE =
    "usage: corvane-cli screen PAYLOAD [--where EXPR] [--columns a,b,c] [--sort [-]FIELD]\n"
    "                              [--preset NAME] [--format csv|json]\n"
    "\n"
    "Prints the rows of a saved VornCore payload that match a filter expression, with the\n"
    "screener figures saved beside the payload (empty for payloads saved without them).\n"
    "\n"
    "  PAYLOAD         a payload file, such as vorncore.live.json\n"
    "  --where EXPR    a filter, as typed in the results window's filter field, for example\n"
    "                  \"vorn >= 80 rvol > 1.5 tier:A+,A sector:tech\"\n"
    "  --columns LIST  the columns to print, by name or alias, comma-separated\n"
    "                  (default: the results window's columns without the chart link)\n"
    "  --sort FIELD    sort by a field, highest first with a leading '-' (default: payload order)\n"
    "  --preset NAME   start from a saved screen (its filter, columns and sort); --where,\n"
    "                  --columns and --sort replace the preset's own\n"
    "  --format F      csv (default; the header holds the column labels) or json\n"
    "\n"
    "The count of rows shown is written to standard error as \"{shown} of {rows} shown\".\n"
    "Exit status 2 for a wrong expression, column, sort, preset or option.\n";

// The optionals keep "not given" apart from "given but empty": --where "" replaces a preset's
// filter with an empty one, while leaving --where out keeps it.
struct Options {
    std::filesystem::path payload;
    std::optional<std::string> where;
    std::optional<std::string> columns;
    std::optional<std::string> sort;
    std::optional<std::string> preset;
    std::string format = "csv";
};

std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err) {
    Options options;
    bool have_payload = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Points at the member the option fills, or is null for --format, which has a plain
        // string, and for everything else. An option given twice keeps its last value.
        std::optional<std::string>* value = arg == "--where"     ? &options.where
                                            : arg == "--columns" ? &options.columns
                                            : arg == "--sort"    ? &options.sort
                                            : arg == "--preset"  ? &options.preset
                                                                 : nullptr;
        if (value != nullptr || arg == "--format") {
            if (i + 1 == args.size()) {
                err << "corvane-cli screen: " << arg << " needs a value\n";
                return std::nullopt;
            }
            // The next argument is taken without looking at it, so --sort -FIELD works although
            // the value begins with a dash and would otherwise be refused as an unknown option.
            if (value != nullptr)
                *value = args[++i];
            else
                options.format = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            err << "corvane-cli screen: unknown option " << arg << "\n";
            return std::nullopt;
        } else if (!have_payload) {
            options.payload = arg;
            have_payload = true;
        } else {
            err << "corvane-cli screen: only one payload file can be screened\n";
            return std::nullopt;
        }
    }
    if (!have_payload) {
        err << USAGE;
        return std::nullopt;
    }
    // Checked after the loop, so only the last --format given has to be valid.
    if (options.format != "csv" && options.format != "json") {
        err << "corvane-cli screen: --format is csv or json, not '" << options.format << "'\n";
        return std::nullopt;
    }
    return options;
}

// The suggestion is added only when nearest_field_name finds a candidate. Used for both columns
// and sort fields, with `what` saying which.
std::string unknown_name(const std::string& what, const std::string& name) {
    const std::optional<std::string> nearest = nearest_field_name(name);
    return "unknown " + what + " '" + name + "'" + (nearest ? " \u2014 did you mean " + *nearest + "?" : "");
}

// The field indices of the named columns; a message for the first unknown one, unless
// unknown names are to be skipped (a saved screen may name a column this release lacks).
std::optional<std::vector<std::size_t>> column_fields(const std::vector<std::string>& names, bool skip_unknown,
                                                      std::string& problem) {
    std::vector<std::size_t> fields;
    for (const std::string& raw : names) {
        const std::string name = trim_whitespace(raw);
        // Blank entries are passed over, so "a,,b" and a trailing comma are accepted, and trimming
        // allows "a, b". A list of nothing but blanks gives an empty vector, not the nullopt that
        // stands for an error.
        if (name.empty()) continue;
        const std::optional<std::size_t> field = find_screener_field(name);
        if (field) {
            // Order and repeats are kept as given: a column named twice is printed twice in CSV.
            fields.push_back(*field);
        } else if (!skip_unknown) {
            problem = unknown_name("column", name);
            return std::nullopt;
        }
    }
    return fields;
}

// Returns field keys, which go through the same column_fields lookup as names typed by the user.
std::vector<std::string> default_columns() {
    std::vector<std::string> keys;
    for (const std::string& key : default_display_columns())
        if (key != CHART_FIELD_KEY) keys.push_back(key);
    return keys;
}

void print_csv(const ScreenerTable& table, const ViewSelection& view, std::ostream& out) {
    std::string record;
    // Appends to the shared `record`. Text with a comma, quote or line break is put in quotes with
    // its own quotes doubled, so 5" pipe, new becomes "5"" pipe, new"; other text goes in as it
    // is.
    const auto field_text = [&record](const std::string& text) {
        if (text.find_first_of(",\"\r\n") == std::string::npos) {
            record += text;
        } else {
            record += '"' + replace_all(text, "\"", "\"\"") + '"';
        }
    };
    for (std::size_t c = 0; c < view.columns.size(); ++c) {
        if (c > 0) record += ',';
        field_text(std::string(screener_fields()[view.columns[c]].label));
    }
    out << record << "\n";
    for (const std::size_t row : view.rows) {
        // The header has already been written from the same buffer, so it is emptied before each
        // row.
        record.clear();
        for (std::size_t c = 0; c < view.columns.size(); ++c) {
            if (c > 0) record += ',';
            field_text(export_cell_text(view_cell_value(table, row, view.columns[c])));
        }
        out << record << "\n";
    }
}

void print_json(const ScreenerTable& table, const ViewSelection& view, std::ostream& out) {
    Json rows = Json::array();
    for (const std::size_t row : view.rows) {
        // Objects use the field keys where the CSV header uses the labels, and values go in as
        // view_cell_value returns them, without export_cell_text. A column named twice ends up as
        // one member. With no matching rows the output is an empty array.
        Json object = Json::object();
        for (const std::size_t field : view.columns)
            object[std::string(screener_fields()[field].key)] = view_cell_value(table, row, field);
        rows.push_back(std::move(object));
    }
    out << dump_json(rows) << "\n";
}

int usage_error(std::ostream& err, const std::string& message) {
    err << "corvane-cli screen: " << message << "\n";
    return cli::EXIT_USAGE;
}

int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    std::optional<Options> options = parse(args, err);
    if (!options) return cli::EXIT_USAGE;

    // Filter, columns and sort are settled in layers: the defaults first, then the preset, then
    // the command line's own options, each replacing what came before.
    std::string where;
    std::vector<std::string> columns = default_columns();
    std::optional<ScreenSort> sort;
    if (options->preset) {
        const SavedScreensLoad saved = SavedScreenStore().load();
        // A problem with the saved screens is reported but does not stop the command; the screens
        // that did load are still searched.
        if (!saved.problem.empty()) err << "corvane-cli screen: " << saved.problem << "\n";
        // Points into `saved`, so what is needed from the preset is copied out before this block
        // ends.
        const SavedScreen* preset = nullptr;
        // Names match without regard to ASCII case or to spaces around the typed name. There is no
        // early exit, so of several matches the last one is used.
        for (const SavedScreen& screen : saved.screens)
            if (to_lower_ascii(screen.name) == to_lower_ascii(trim_whitespace(*options->preset))) preset = &screen;
        if (preset == nullptr) return usage_error(err, "no saved screen is named '" + *options->preset + "'");
        where = preset->filter;
        // A preset without columns keeps the default ones, while its filter and sort are taken as
        // they stand.
        if (!preset->columns.empty()) columns = preset->columns;
        sort = preset->sort;
    }
    if (options->where) where = *options->where;
    if (options->columns) columns = split(*options->columns, ',');
    if (options->sort) {
        sort = parse_screen_sort(*options->sort);
        if (!sort) {
            std::string name = trim_whitespace(*options->sort);
            // The direction sign is not part of the field name, so it is dropped before the name
            // is shown and a near match is looked up.
            if (!name.empty() && (name[0] == '-' || name[0] == '+')) name.erase(0, 1);
            return usage_error(err, unknown_name("sort field", name));
        }
    }

    // Expression and columns are checked before the payload is opened, so a mistake in either is
    // reported with the usage status without reading the file.
    const ScreenerFilterParse parsed = parse_screener_filter(where);
    if (!parsed.ok()) {
        // The caret goes under the failing place: the expression is indented by two spaces, and
        // position 5 adds five more, which puts it under the sixth character. The min keeps it at
        // most one place past the end of the text.
        err << "corvane-cli screen: " << parsed.error << "\n  " << where << "\n  "
            << std::string(std::min(parsed.position, where.size()), ' ') << "^\n";
        return cli::EXIT_USAGE;
    }
    std::string problem;
    // Names typed with --columns must all be known; those from a preset or the defaults are
    // dropped when unknown.
    const std::optional<std::vector<std::size_t>> fields = column_fields(columns, !options->columns, problem);
    if (!fields) return usage_error(err, problem);

    const Json payload = read_json_file(options->payload);
    if (!payload.is_object()) {
        err << "corvane-cli screen: " << options->payload.string() << " does not hold a scan payload\n";
        return cli::EXIT_FAILURE_STATUS;
    }
    // A payload without results is treated as having none: the CSV is then just its header, and
    // the count reads 0 of 0.
    const Json rows = payload.contains("scanner_results") ? payload["scanner_results"] : Json::array();
    const ScreenerTable table(rows, read_screener_figures(options->payload, payload));
    ViewSelection view{table.matching(parsed.filter), *fields};
    // Without a sort the rows stay as matching() returned them. The indices are moved out and the
    // sorted ones take their place.
    if (sort) view.rows = table.sorted(std::move(view.rows), *sort);

    if (options->format == "json")
        print_json(table, view, out);
    else
        print_csv(table, view, out);
    // Written to `err` so that the CSV or JSON on `out` can be piped on unchanged.
    err << format_thousands(static_cast<std::int64_t>(view.rows.size())) << " of "
        << format_thousands(static_cast<std::int64_t>(table.size())) << " shown\n";
    return cli::EXIT_OK;
}

const bool registered =
    cli::register_command({"screen", "print the rows of a saved payload that match a filter", USAGE, run});

}  // namespace
