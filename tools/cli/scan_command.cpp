// corvane-cli scan: runs a full market scan or a Corvane List scan headless, with the scan's
// progress on standard error, and saves the payload where the app saves it (or to --out).
#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDateTime>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/payload_history.h"
#include "corvane_pro/services/scan_lock.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/services/scan_schedule.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/services/vorncore_payload.h"
#include "corvane_pro/universe/service.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"

namespace {

using namespace corvane;
using namespace corvane::cli;

const char* const USAGE =
    "usage: corvane-cli scan [--market TEXT] [--min-price X] [--max-price Y] [--out FILE]\n"
    "       corvane-cli scan --symbols A,B,C [--out FILE]\n"
    "\n"
    "Runs a live scan without the window: a full scan of a market universe, or with --symbols a\n"
    "Corvane List scan of those symbols (at most 100). Progress goes to standard error, as a\n"
    "bar on a terminal and as plain lines otherwise. The payload is saved as the app saves it:\n"
    "a full scan to \"vorncore.live.json\" and the market's own payload file, a Corvane List\n"
    "scan to \"portfolio_favorites_scan.json\", all in the per-user data folder; the paths\n"
    "written are printed on standard output.\n"
    "\n"
    "options:\n"
    "  --market TEXT     NASDAQ, NYSE, \"NASDAQ + NYSE\" or \"All US Listed\" (default: the\n"
    "                    market selected in the app)\n"
    "  --min-price X     lowest price in US dollars (default: the app's saved price range)\n"
    "  --max-price Y     highest price, or \"none\" for no upper limit (default: the saved range)\n"
    "  --symbols A,B,C   scan these symbols as a Corvane List instead of a market\n"
    "  --out FILE        save the payload to FILE only\n"
    "  --wait            wait for another Corvane Pro scan (of the app or corvane-cli) to\n"
    "                    finish instead of failing\n"
    "  --scheduled       record the outcome for `corvane-cli schedule status` and the app\n"
    "                    (the scheduled scan passes it)\n"
    "  --help            show this help\n"
    "\n"
    "The Alpaca keys come from APCA_API_KEY_ID and APCA_API_SECRET_KEY when both are set, else\n"
    "from the keys saved in the app. The service addresses follow CORVANE_ALPACA_PAPER_URL,\n"
    "CORVANE_ALPACA_LIVE_URL and CORVANE_ALPACA_DATA_URL when set (for example a local\n"
    "corvane-market-sim). One scan runs at a time per user: while another is running, the scan\n"
    "says \"Another Corvane Pro scan is running (process N).\" and exits with status 1, or with\n"
    "--wait waits for it. A scan that fails prints its message, saves nothing and exits with\n"
    "status 1; a bad command line exits with status 2.\n";

// The optionals keep "not given" apart from a given value, so scan_job knows when to fall back on
// the app's saved settings.
struct Arguments {
    std::optional<std::string> market;
    std::optional<double> min_price;
    // Three cases: without the option the outer level is empty and the saved limit stays; "none"
    // fills the outer level with an empty inner one; 50 fills both.
    std::optional<std::optional<double>> max_price;  // inner nothing: no upper limit
    std::optional<std::vector<std::string>> symbols;
    std::optional<std::string> output;
    bool wait = false;
    bool scheduled = false;
};

// Reports a bad command line by throwing UsageError, which run turns into the message, the usage
// text and status 2.
Arguments parse_arguments(const std::vector<std::string>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A reference to the element, not to the index, so it still names the option after the
        // index has moved on to the value.
        const std::string& option = args[i];
        // Called only in the branches that take a value. It hands over the loop's own index, so
        // that option_value can step past that value.
        const auto value = [&]() -> const std::string& { return option_value(args, i); };
        if (option == "--market") {
            parsed.market = value();
        } else if (option == "--min-price") {
            parsed.min_price = price_argument(option, value());
        } else if (option == "--max-price") {
            parsed.max_price = maximum_price_argument(option, value());
        } else if (option == "--symbols") {
            parsed.symbols = split(value(), ',');
        } else if (option == "--wait") {
            parsed.wait = true;
        } else if (option == "--scheduled") {
            parsed.scheduled = true;
        } else if (option == "--out") {
            parsed.output = value();
            if (parsed.output->empty()) throw UsageError("--out needs a file name");
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    // Checked after the loop, so the options may come in any order. A maximum of "none" counts as
    // given here too, since the outer level is tested.
    if (parsed.symbols && (parsed.market || parsed.min_price || parsed.max_price))
        throw UsageError("--symbols scans a Corvane List, which has no market or price range");
    return parsed;
}

// Progress as a bar redrawn in place on a terminal, as one line per change anywhere else.
class ProgressPrinter final {
public:
    ProgressPrinter(std::ostream& err, bool terminal) : m_err(err), m_terminal(terminal) {}
    ~ProgressPrinter() { finish(); }

    // Remembers the last report for the comparison in plain mode. On a terminal each call redraws
    // the bar, even with nothing changed.
    void show(int percent, const std::string& text) {
        if (!m_terminal) {
            if (percent == m_percent && text == m_text) return;
            // The padding keeps the texts aligned: "[  7%]", "[ 42%]", "[100%]".
            m_err << "[" << (percent < 10 ? "  " : percent < 100 ? " " : "") << percent << "%] " << text << "\n";
        } else {
            constexpr int WIDTH = 30;
            // 50 percent gives 50 * 30 / 100 = 15 marks and 15 dots; 99 gives 29, so the bar is
            // full only from 100. The clamp keeps both counts from going negative, which the casts
            // below would turn into huge lengths.
            const int filled = std::clamp(percent, 0, 100) * WIDTH / 100;
            std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                               std::string(static_cast<std::size_t>(WIDTH - filled), '.') + "] " +
                               std::to_string(percent) + "% " + text;
            // The carriage return and the erase sequence clear the old bar, so a shorter text
            // leaves no remains. The line is cut to one column less than the width, 79 of 80,
            // because a wrapped line could not be redrawn from its start.
            m_err << "\r\x1b[2K" << clipped(line, terminal_columns() - 1);
            m_drawn = true;
        }
        // The bar has no newline, and the buffer main puts under std::cerr holds text back until a
        // newline or a flush.
        m_err.flush();
        m_percent = percent;
        m_text = text;
    }

    // Ends the bar's line so that later output starts on its own. Clearing m_drawn makes a second
    // call harmless, as when run calls it on failure and the destructor follows.
    void finish() {
        if (m_drawn) m_err << "\n";
        m_drawn = false;
        m_err.flush();
    }

private:
    static std::size_t terminal_columns() {
#ifndef _WIN32
        winsize size{};
        // Asked again at each redraw, so the bar follows a resized window. Requiring more than 10
        // columns rejects a reported width of zero, from which the caller's subtraction would wrap
        // around.
        if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10) return size.ws_col;
#endif
        return 80;
    }

    // The first `columns` characters of a UTF-8 text.
    static std::string clipped(const std::string& text, std::size_t columns) {
        std::size_t characters = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "é" is
            // two bytes, C3 A9, and only the first counts.
            const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
            // The cut falls where a character begins. For "abcd" and 3 columns the count is 3 on
            // reaching "d", so "abc" is returned.
            if (starts_character && characters++ == columns) return text.substr(0, i);
        }
        return text;
    }

    std::ostream& m_err;
    bool m_terminal;
    bool m_drawn = false;
    // Matches no real percentage, so the first report is printed.
    int m_percent = -1;
    std::string m_text;
};

bool standard_error_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

// The keys of the usual Alpaca variables, else those the app saved in the vault. The vault's
// jobs need an application object (its own thread runs their event loop): it is created in
// `application`, which the caller keeps in an ordinary scope, so that it is gone before the
// exit handlers destroy the statics Qt created after it.
ApiCredentials scan_credentials(std::optional<QCoreApplication>& application) {
    // With keys from the environment, neither the vault nor a Qt application is touched.
    if (const auto from_environment = credentials_from_environment()) return *from_environment;

    if (QCoreApplication::instance() == nullptr) {
        // Qt keeps a reference to argc and uses argv later. The application outlives this function
        // in the caller's variable, so these must be static rather than locals.
        static int argc = 1;
        static char name[] = "corvane-cli";
        static char* argv[] = {name, nullptr};
        // Qt takes the user's locale for the C library; numbers must keep printing with a point.
        const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
        // The locale's name was copied into a string first, because a later setlocale call may
        // overwrite the text it returned.
        application.emplace(argc, argv);
        std::setlocale(LC_NUMERIC, numeric.c_str());
    }
    const ApiCredentials saved = CredentialStore(std::make_shared<KeychainVault>()).load();
    if (!saved.has_alpaca())
        throw CredentialStoreError(
            "No Alpaca API keys are available. Set APCA_API_KEY_ID and APCA_API_SECRET_KEY, or save the keys in "
            "Corvane Pro's API setup.");
    return saved;
}

// Whether universe is set decides the kind of scan throughout run: the scanner method, the files
// written and the market name recorded.
struct ScanJob {
    std::optional<MarketUniverse> universe;  // nothing: a Corvane List scan
    std::vector<std::string> symbols;
    ScanPreferences preferences;
};

// Starts from the saved preferences and lets the options replace single values in this copy, which
// is not saved back. With a saved range of 5 to 50, "--max-price none" scans from 5 without an
// upper limit.
ScanJob scan_job(const Arguments& arguments) {
    ScanJob job;
    job.preferences = ScanPreferencesStore(settings_dir() / SCAN_PREFERENCES_FILE).load();
    // A list returns before the market is looked up, which leaves universe empty and so marks the
    // job as a list scan.
    if (arguments.symbols) {
        job.symbols = *arguments.symbols;
        return job;
    }
    if (arguments.market) {
        job.universe = market_argument(*arguments.market);
    } else {
        job.universe = MarketUniverseManager(settings_dir() / MARKET_UNIVERSE_FILE).active();
    }
    if (arguments.min_price) job.preferences.min_price = *arguments.min_price;
    if (arguments.max_price) job.preferences.max_price = *arguments.max_price;
    return job;
}

// Where the app keeps this payload, or only --out.
std::vector<std::filesystem::path> payload_paths(const Arguments& arguments, const ScanJob& job) {
    // run asks for this list twice, for the payloads and for the sidecars, and the answer depends
    // only on the arguments and the job. The market's own file comes last, so it is the one named
    // in the scheduled result.
    if (arguments.output) return {*arguments.output};
    if (!job.universe) return {writable_data_path("portfolio_favorites_scan.json")};
    return {writable_data_path("vorncore.live.json"),
            writable_data_path(market_payload_file_name(job.universe->display_name()))};
}

// A scheduled scan's outcome, for `schedule status` and the app's next start. Recording it is
// best effort: the scan's own outcome is what the exit status reports.
void record_scheduled_result(const Arguments& arguments, const ScanJob& job, bool succeeded, const std::string& message) {
    // The test sits here so that run can report each outcome without asking whether the scan was
    // scheduled.
    if (!arguments.scheduled) return;
    const ScheduledScanResult result{QDateTime::currentDateTime().toString(Qt::ISODate).toStdString(), succeeded,
                                     message, job.universe ? job.universe->display_name() : "Corvane List"};
    get_logger("corvane_pro.cli").info("Scheduled scan of {} {}: {}", result.market, succeeded ? "completed" : "failed",
                                       message);
    try {
        write_json_atomic(settings_dir() / SCHEDULED_SCAN_RESULT_FILE, result.to_json());
    } catch (const std::exception& error) {
        get_logger("corvane_pro.cli").warning("Unable to record the scheduled scan's result: {}", error.what());
    }
}

// Hands the status back so that a caller can print the message and leave in one statement.
int fail(std::ostream& err, int status, const std::string& message) {
    err << "corvane-cli scan: " << message << "\n";
    return status;
}

int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    Arguments arguments;
    ScanJob job;
    // Both steps come before the lock, so a bad command line is refused without waiting for
    // another scan. Exceptions other than UsageError pass on to main and give status 1.
    try {
        arguments = parse_arguments(args);
        job = scan_job(arguments);
    } catch (const UsageError& error) {
        err << "corvane-cli scan: " << error.what() << "\n\n" << USAGE;
        return EXIT_USAGE;
    }
    configure_logging();

    // Stays in scope until run returns, so it covers writing the files as well as the scan.
    ScanLock lock;
    try {
        if (arguments.wait) {
            lock.acquire([&err](long long pid) {
                err << "Waiting for another Corvane Pro scan (process " << pid << ") to finish\u2026\n";
            });
        } else if (const std::optional<long long> holder = lock.try_acquire()) {
            // try_acquire returns the process that holds the lock, or nothing when the lock was
            // obtained.
            return fail(err, EXIT_FAILURE_STATUS, scan_running_message(*holder));
        }
    } catch (const std::exception& error) {
        return fail(err, EXIT_FAILURE_STATUS, error.what());
    }

    std::optional<QCoreApplication> application;
    Json payload;
    Json screener_sidecar;
    {
        // The inner scope ends the bar before the paths are printed. A stream other than std::cerr
        // gets plain lines, even when the process has a terminal.
        ProgressPrinter printer(err, &err == &std::cerr && standard_error_is_terminal());
        try {
            AlpacaLiveScanner scanner(scan_credentials(application), std::nullopt, job.preferences);
            const ScanProgress progress = [&printer](int percent, const std::string& text) {
                printer.show(percent, text);
            };
            payload =
                job.universe ? scanner.scan(*job.universe, progress) : scanner.scan_favorites(job.symbols, progress);
            // Built here because it needs both the scanner, which is gone after this block, and
            // the payload, which is emptied once its text is made.
            screener_sidecar = screener_sidecar_document(payload, scanner.screener_figures());
        } catch (const std::exception& error) {
            // Without this the error message would continue on the line of the bar.
            printer.finish();
            get_logger("corvane_pro.cli")
                .exception(job.universe ? "Live scan failed" : "Corvane List scan failed", error);
            record_scheduled_result(arguments, job, false, error.what());
            return fail(err, EXIT_FAILURE_STATUS, error.what());
        }
    }

    // A full exchange's payload is tens of megabytes: it is written out once for every file.
    const std::string text = payload_text(payload);
    // Frees the parsed tree before the files are written; from here on only the text is needed.
    payload = Json();
    std::string written;
    for (const std::filesystem::path& path : payload_paths(arguments, job)) {
        // The first failure ends the loop and the command. Files already written stay, and their
        // paths have been printed.
        try {
            // The market's (or the list's) own file keeps its previous scan for `changes`.
            if (!arguments.output && path.filename() != "vorncore.live.json") retain_previous_payload(path);
            // Keeping the previous payload has to come first, because this write replaces it. A
            // file given with --out, and the live file, are replaced without keeping a copy.
            write_text_atomic(path, text);
        } catch (const std::exception& error) {
            record_scheduled_result(arguments, job, false, "cannot write " + path.string() + ": " + error.what());
            return fail(err, EXIT_FAILURE_STATUS, "cannot write " + path.string() + ": " + error.what());
        }
        out << path.string() << "\n";
        written = path.string();
    }
    // The scan's screener figures beside every file (an extra: a failure is only logged).
    for (const std::filesystem::path& path : payload_paths(arguments, job))
        write_screener_sidecar_document(path, screener_sidecar);
    // Success is recorded only after every payload file is written; the message names the last of
    // them.
    record_scheduled_result(arguments, job, true, "saved " + written);
    return EXIT_OK;
}

const bool registered = register_command({"scan", "run a live market or Corvane List scan headless", USAGE, run});

}  // namespace
