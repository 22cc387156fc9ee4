/*
 * Turns the command line into MarketSimOptions and holds the help text. parse_command_line walks
 * the arguments once from left to right and hands each value to a reader that checks its form and
 * range. A bad value, a missing value or an unknown option ends the parse with
 * std::invalid_argument, so the caller gets a complete result or none. When an option is repeated,
 * a single setting takes the last value, while lists and fault rules gather every one.
 */
#include "sim_options.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace corvane::market_sim {

namespace {

// Reads the whole text as one number, with both bounds allowed. from_chars skips no spaces and
// takes no plus sign, and it refuses a minus sign when T is unsigned, as it is for the seed.
template <typename T>
T read_number(const std::string& option, const std::string& text, T minimum, T maximum) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12x", which from_chars alone would read as 12.
    // A number too large for T comes back as an error instead of wrapping, and one that fits T
    // must still be in range: port "70000" parses but is over 65535.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < minimum || value > maximum) {
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(minimum) + " to " +
                                    std::to_string(maximum) + ", not '" + text + "'");
    }
    return value;
}

// Keeps empty parts, so "A,,B" gives three parts and an empty text gives one empty part; checking
// the parts is left to the caller.
std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        // Without a further comma the length is npos, which takes the rest. For "A,B" the first
        // pass takes "A" and moves start to 2, and the second takes "B" and returns. After a
        // trailing comma start equals the size, which substr allows and answers with an empty
        // part.
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// "HH:MM" as minutes after midnight.
int read_clock(const std::string& text) {
    // The length is tested first, so the fixed positions that follow are read only when they
    // exist. Both hour digits are needed: "9:30" is refused, "09:30" is taken.
    const bool shaped = text.size() == 5 && text[2] == ':' && std::isdigit(static_cast<unsigned char>(text[0])) &&
                        std::isdigit(static_cast<unsigned char>(text[1])) && std::isdigit(static_cast<unsigned char>(text[3])) &&
                        std::isdigit(static_cast<unsigned char>(text[4]));
    // A badly shaped text becomes 99, which fails the range check below, so wrong form and
    // impossible times such as "24:00" share one error.
    const int hours = shaped ? (text[0] - '0') * 10 + (text[1] - '0') : 99;
    const int minutes = shaped ? (text[3] - '0') * 10 + (text[4] - '0') : 99;
    if (hours > 23 || minutes > 59) throw std::invalid_argument("--clock needs a time written HH:MM, not '" + text + "'");
    // "15:45" gives 15 * 60 + 45 = 945; the largest result is 1439, for "23:59".
    return hours * 60 + minutes;
}

}  // namespace

// Plain text that is not built from the parser or the option defaults. When an option, its range
// or its default changes, this has to be edited by hand to match.
std::string usage_text() {
    return "usage: corvane-market-sim [--port P] [--symbols N] [--seed S] [--date YYYY-MM-DD]\n"
           "                          [--key K] [--secret S] [fault options]\n"
           "\n"
           "A local, deterministic stand-in for the Alpaca trading and market-data services and\n"
           "Finnhub's quote, listening on 127.0.0.1 only. Everything it serves follows from the\n"
           "seed, the symbol count and the session date; the next date extends the same history.\n"
           "\n"
           "  --port P             port to listen on (0 or omitted: any free port, printed)\n"
           "  --port-file FILE     also write the chosen port to FILE\n"
           "  --symbols N          assets in the listing (default 2000)\n"
           "  --seed S             market seed (default 1)\n"
           "  --date YYYY-MM-DD    session date (default the latest weekday in New York;\n"
           "                       a holiday or weekend means the trading day before it)\n"
           "  --key K, --secret S  the only key pair accepted (default: any non-empty pair)\n"
           "  --finnhub-token T    the only Finnhub token accepted (default: any non-empty token)\n"
           "  --rejected N         tickers the data API refuses (default 1, or 2 from 400 assets)\n"
           "  --verbose            print every request (path and query) on standard error\n"
           "  --plain-listing      list only active, tradable NASDAQ common stocks\n"
           "  --tickers A,B,...    tickers of the first assets (plain common stocks)\n"
           "  --recent-listings N,...  sessions each of the first recent listings has traded on\n"
           "                       the session date (they otherwise follow a yearly cycle)\n"
           "  --clock HH:MM        New York time on the session date, running on from there: before\n"
           "                       the close the day's bar is still forming and the latest trade is\n"
           "                       at that time (default: after the close, every bar final)\n"
           "  --plan free|paid     the account's market-data plan: every answer carries\n"
           "                       X-RateLimit-Limit/Remaining/Reset (200 or 10000 requests a\n"
           "                       minute) and past the limit answers 429 until the reset; free\n"
           "                       refuses sip snapshots and sip bars ending in the last 15 minutes\n"
           "                       (403) and serves sip bars without an end 15 minutes late\n"
           "                       (default: no plan, no limit, every feed in real time)\n"
           "\n"
           "fault options:\n"
           "  --deny-feed FEED[=403|422]       snapshots refuse that feed (repeatable)\n"
           "  --deny-bars-feed FEED[=403|422]  daily bars refuse that feed (repeatable)\n"
           "  --burst STATUS[:COUNT[:AFTER[:EVERY]]][@PATH]\n"
           "                                   answer COUNT requests (default 1) with STATUS after\n"
           "                                   AFTER good ones, again every EVERY requests; only\n"
           "                                   paths beginning with PATH count (repeatable)\n"
           "  --throttle SECONDS[:AFTER][@PATH] after AFTER good requests (default 0), answer every\n"
           "                                   request 429 for SECONDS seconds, saying when it ends in\n"
           "                                   X-RateLimit-Reset; only paths beginning\n"
           "                                   with PATH count (repeatable)\n"
           "  --latency MS                     delay every answer by MS milliseconds\n"
           "  --empty-snapshots FEED|all       snapshots answer {} for that feed (repeatable)\n"
           "  --repeat-page-token              later bar pages repeat the page token they were given\n"
           "  --null-snapshots N               the first N listed symbols (in symbol order) have no\n"
           "                                   data: their snapshots are null, as OTC listings' are\n"
           "  --html-errors                    5xx answers are a gateway's HTML error page\n"
           "  --retry-after                    429 answers also carry Retry-After (the real service\n"
           "                                   sends only the X-RateLimit-* headers)\n"
           "  --reject-env paper|live          refuse every key pair in that trading environment\n"
           "  --account-status TEXT            the account status reported (default ACTIVE)\n"
           "\n"
           "Symbols the listing does not know, and OTC listings, are answered as null in snapshots;\n"
           "unknown symbols are left out of bars.\n"
           "Paths: /v2/account and /v2/assets (also under /paper and /live), /v2/stocks/snapshots,\n"
           "/v2/stocks/bars, /v1beta1/news and /api/v1/quote.\n";
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    MarketSimOptions& options = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Steps i onto the value, so the loop's own increment then moves past it; each branch must
        // call this once, as a second call would take the next option as a value. `option` still
        // refers to the earlier argument, so error messages name the right option. The next
        // argument is taken whatever it looks like: "--key --verbose" sets the key to "--verbose".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
            return arguments[++i];
        };
        // Sets a flag and carries on, so a bad argument after --help still throws; acting on the
        // flag is up to the caller.
        if (option == "--help" || option == "-h") parsed.help = true;
        else if (option == "--port") options.port = read_number<int>(option, value(), 0, 65535);
        else if (option == "--port-file") options.port_file = value();
        else if (option == "--symbols") options.symbols = read_number<int>(option, value(), 1, 50000);
        else if (option == "--seed") options.seed = read_number<std::uint64_t>(option, value(), 0, UINT64_MAX);
        else if (option == "--date") {
            // A reference into `arguments`, which outlives the loop, so the text can still be
            // quoted in the error.
            const std::string& text = value();
            options.date = parse_iso_date(text);
            // The date is stored before it is tested. That does no harm, as throwing discards the
            // whole result.
            if (!options.date) throw std::invalid_argument("--date needs a date written YYYY-MM-DD, not '" + text + "'");
        } else if (option == "--key") options.key = value();
        else if (option == "--secret") options.secret = value();
        else if (option == "--finnhub-token") options.finnhub_token = value();
        else if (option == "--rejected") options.rejected = read_number<int>(option, value(), 0, 1000);
        else if (option == "--verbose") options.verbose = true;
        else if (option == "--plain-listing") options.plain_listing = true;
        else if (option == "--tickers") {
            // Each ticker is a copy because it is changed to capitals in place. Tickers keep the
            // order given, and a second --tickers adds to the first.
            for (std::string ticker : split_list(value())) {
                for (char& c : ticker) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                options.tickers.push_back(ticker);
            }
        } else if (option == "--recent-listings") {
            for (const std::string& count : split_list(value())) {
                // Each count is checked by itself, so "5,x" fails at "x", and an empty part, as in
                // "5,,7", is refused too.
                options.recent_listing_bars.push_back(read_number<int>(option, count, 1, 5000));
            }
        }
        else if (option == "--clock") options.clock_minutes = read_clock(value());
        else if (option == "--null-snapshots") options.null_snapshots = read_number<int>(option, value(), 0, 50000);
        else if (option == "--html-errors") options.html_errors = true;
        else if (option == "--retry-after") options.retry_after = true;
        else if (option == "--plan") {
            const std::string& text = value();
            const std::optional<Plan> plan = plan_from_text(text);
            // The empty result has to be tested before it is dereferenced. Unmetered is refused as
            // well, so running without a plan is asked for by leaving the option out.
            if (!plan || *plan == Plan::Unmetered) throw std::invalid_argument("--plan needs free or paid, not '" + text + "'");
            options.plan = *plan;
        }
        else if (option == "--throttle") options.faults.throttles.push_back(parse_throttle_rule(value()));
        else if (option == "--deny-feed") options.faults.snapshot_denials.push_back(parse_feed_denial(value()));
        else if (option == "--deny-bars-feed") options.faults.bars_denials.push_back(parse_feed_denial(value()));
        else if (option == "--burst") options.faults.bursts.push_back(parse_burst_rule(value()));
        else if (option == "--latency") options.faults.latency_ms = read_number<int>(option, value(), 0, 60000);
        else if (option == "--empty-snapshots") {
            // The accepted names are matched exactly, in lower case. "all" is stored as that word,
            // not spread into the three feeds, so code that reads the set has to look for it as
            // well as for the feed's own name.
            const std::string& feed = value();
            if (feed != "all" && feed != "sip" && feed != "delayed_sip" && feed != "iex") {
                throw std::invalid_argument("--empty-snapshots needs sip, delayed_sip, iex or all, not '" + feed + "'");
            }
            options.faults.empty_snapshot_feeds.insert(feed);
        } else if (option == "--repeat-page-token") options.faults.repeat_page_token = true;
        else if (option == "--reject-env") {
            // One environment is named per use; giving the option twice, once with each name,
            // refuses key pairs in both.
            const std::string& environment = value();
            if (environment != "paper" && environment != "live") {
                throw std::invalid_argument("--reject-env needs paper or live, not '" + environment + "'");
            }
            options.faults.rejected_environments.insert(environment);
        } else if (option == "--account-status") options.faults.account_status = value();
        else throw std::invalid_argument("unknown option '" + option + "'");
    }
    // Reached once every argument has been used as an option or a value. With no arguments the
    // loop does not run, and the defaults of MarketSimOptions are returned unchanged.
    return parsed;
}

}  // namespace corvane::market_sim
