// corvane-cli brief: the morning intelligence of a saved VornCore payload. Builds, validates
// and writes the document exactly as the application does, then prints a short briefing.
#include <fmt/format.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "corvane_pro/data/data_validation_error.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/paths.h"

namespace {

namespace fs = std::filesystem;
using corvane::MorningIntelligenceData;

constexpr const char* USAGE =
    "usage: corvane-cli brief PAYLOAD [--out FILE]\n"
    "\n"
    "Builds the morning intelligence document from a saved VornCore payload, validates it\n"
    "against the output schema and writes it (by default to the per-user\n"
    "\"morning_intelligence.generated.json\"), then prints a short briefing: market, regime,\n"
    "Verire Vivev\u2122, Rizuzer Uzavazediz\u2122, today's theme, the top three opportunities\n"
    "and the sector leaders.\n"
    "\n"
    "Exit status: 0 on success, 1 when the payload cannot be read or the document fails\n"
    "validation (the reason is printed), 2 for wrong arguments.\n";

constexpr const char* SEPARATOR = "  \u2022  ";

// An empty path means "not given": payload is then an error, while out falls back to the default
// file.
struct Arguments {
    fs::path payload;
    fs::path out;
};

// On false the reason has already been written to err, and parsed may be partly filled; the caller
// adds the usage text.
bool parse_arguments(const std::vector<std::string>& args, Arguments& parsed, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out") {
            if (i + 1 >= args.size()) {
                err << "corvane-cli brief: --out needs a file name\n";
                return false;
            }
            // The next word is taken as it stands, even with a leading dash, and a repeated --out
            // replaces the earlier one.
            parsed.out = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            // A lone "-" ends up here as well, so it does not stand for standard input.
            err << "corvane-cli brief: unknown option '" << args[i] << "'\n";
            return false;
        } else if (parsed.payload.empty()) {
            // An empty word leaves payload empty, so it leads to the "required" message below
            // instead of counting as a file name.
            parsed.payload = args[i];
        } else {
            err << "corvane-cli brief: only one payload may be given\n";
            return false;
        }
    }
    if (parsed.payload.empty()) {
        err << "corvane-cli brief: a payload file is required\n";
        return false;
    }
    return true;
}

// Only formats: the readings and ranks come from data as they are, and written is used just for
// the last line.
void print_briefing(const MorningIntelligenceData& data, const fs::path& written, std::ostream& out) {
    out << "Morning Intelligence \u2014 " << data.market_name << "\n"
        << data.generated_date << SEPARATOR << data.generated_time << "\n"
        << "Stocks analyzed: " << corvane::format_thousands(data.stocks_analyzed) << " of "
        << corvane::format_thousands(data.exchange_universe_count) << "\n"
        << "Market regime: " << data.market_regime
        << "\n"
        // The dashboards' names first, then the readings' own, so either can be looked up.
        << "Market Pulse (Verire Vivev\u2122) " << data.market_pulse << " (" << data.market_pulse_label << ", "
        << data.market_pulse_trend << ")\n"
        << "Trading Confidence (Rizuzer Uzavazediz\u2122) " << data.trading_confidence << " (" << data.confidence_label
        << ")\n"
        << "Today's theme: " << data.todays_theme << "\n"
        << "\nTop opportunities:\n";
    if (data.opportunities.empty()) out << "  none\n";
    // The loop sets no limit of its own, so the number of lines is the number of opportunities the
    // document holds.
    for (const corvane::Opportunity& o : data.opportunities)
        out << fmt::format("  {}. {}{}VornScore\u2122 {}{}readiness {}{}{}{}tier {}\n", o.rank, o.symbol, SEPARATOR,
                           o.vorn_score(), SEPARATOR, o.trade_readiness, SEPARATOR, o.entry_status, SEPARATOR,
                           o.opportunity_tier);
    out << "\nSector leaders:\n";
    if (data.sector_leaders.empty()) out << "  none\n";
    // breadth_pct is printed directly before a percent sign, so it has to hold percent and not a
    // fraction.
    for (const corvane::SectorInsight& s : data.sector_leaders)
        out << fmt::format("  {}. {}{}relative strength {}{}breadth {}%{}{}\n", s.rank, s.name, SEPARATOR,
                           s.relative_strength, SEPARATOR, s.breadth_pct, SEPARATOR, s.status);
    out << "\nDocument written to " << written.string() << "\n";
}

// Wrong arguments end the run before a path is worked out or a file is touched. The input stream
// is unnamed because this command reads nothing from it.
int run_brief(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    Arguments parsed;
    if (!parse_arguments(args, parsed, err)) {
        err << USAGE;
        return corvane::cli::EXIT_USAGE;
    }
    const fs::path written =
        parsed.out.empty() ? corvane::writable_data_path(corvane::MORNING_DOCUMENT_FILE_NAME) : parsed.out;
    // The provider is given the payload to read, the schema to check against and the file to
    // write. The same written path is printed afterwards, so the two have to stay in step.
    corvane::VornCoreMorningProvider provider(parsed.payload, corvane::schema_path(corvane::MORNING_SCHEMA_FILE_NAME),
                                              written);
    try {
        // load() finishes before print_briefing starts, so a payload that fails to load or
        // validate leaves no half-printed briefing on out.
        print_briefing(provider.load(), written, out);
    } catch (const corvane::DataValidationError& error) {
        err << error.what() << "\n";
        return corvane::cli::EXIT_FAILURE_STATUS;
    }
    return corvane::cli::EXIT_OK;
}

// Initialising this constant registers the command at program start, and nothing else refers to
// run_brief. The object file therefore has to be linked in directly: a linker may drop an
// unreferenced member of a static library.
const bool registered =
    corvane::cli::register_command({"brief", "build the morning briefing from a saved payload", USAGE, run_brief});

}  // namespace
