/*
 * Runs the simulated market as an HTTP server on the local host, with its own listening thread and
 * a pool of workers. Each request passes before_routing(), which records it and may delay or
 * refuse it, then the routes added in start(), and finally record_answer(), which fills in the
 * status. Impl holds the state the handlers share; the request log has a mutex because the workers
 * write it while callers read it. start() has to bind the port before it builds the context and
 * routes, and stop() joins the listening thread.
 */
#include "market_sim_server.h"

#include <atomic>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "sim_routes.h"

namespace corvane::market_sim {

namespace {

constexpr const char* HOST = "127.0.0.1";
constexpr int LISTEN_BACKLOG = 256;
// Also the number of connections served at once, since a kept-alive connection occupies its
// worker.
constexpr std::size_t WORKER_THREADS = 32;

// Returns -1 for anything but a hex digit, which form_decode() uses as its test for a valid
// escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes form text: "+" becomes a space and "%41" becomes 4 * 16 + 1 = 65, the letter A. An
// incomplete or invalid escape such as "%4" or "%zz" is copied as it stands.
std::string form_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads the raw target so that fields keep the order in which they were sent, repeats included.
// "a=1&&b" gives a with "1" and b with an empty value; the empty piece between the two ampersands
// is skipped.
HttpFields ordered_query(const std::string& target) {
    HttpFields fields;
    const auto question = target.find('?');
    if (question == std::string::npos) return fields;
    const std::string_view query = std::string_view(target).substr(question + 1);
    // `start` may equal the size after a trailing "&"; the remaining piece is then empty and the
    // loop ends through the break.
    for (std::size_t start = 0; start <= query.size();) {
        const auto amp = query.find('&', start);
        const std::string_view pair = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!pair.empty()) {
            const auto equals = pair.find('=');
            fields.emplace_back(form_decode(pair.substr(0, equals)),
                                equals == std::string_view::npos ? "" : form_decode(pair.substr(equals + 1)));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return fields;
}

// The request line for the console, with any token in the query masked.
std::string printable_target(const SimRequest& request) {
    // Names and values appear decoded, so the line can differ from what the client sent.
    std::string text = request.method + " " + request.path;
    char separator = '?';
    for (const auto& [key, value] : request.query) {
        text += separator + key + "=" + (key == "token" ? std::string("***") : value);
        separator = '&';
    }
    return text;
}

// rfind with position 0 is a prefix test. Requests to other paths are still recorded, but get no
// delay, allowance check or fault.
bool counts_for_faults(const std::string& path) {
    return path.rfind("/v2/", 0) == 0 || path.rfind("/v1beta1/", 0) == 0 || path.rfind("/paper/", 0) == 0 ||
           path.rfind("/live/", 0) == 0 || path.rfind("/api/", 0) == 0;
}

// Alpaca's own paths, which the plan's allowance counts (Finnhub's quote is another service).
bool counts_for_plan(const std::string& path) { return counts_for_faults(path) && path.rfind("/api/", 0) != 0; }

// Rounded up so that a client waiting for the given second does not come back too early: a reset
// at 100.2 is announced as 101.
long long unix_seconds_rounded_up(Instant moment) {
    return std::chrono::ceil<std::chrono::seconds>(moment.time_since_epoch()).count();
}

void set_rate_headers(httplib::Response& response, const RequestAllowance::Verdict& verdict) {
    response.set_header("X-RateLimit-Limit", std::to_string(verdict.limit));
    response.set_header("X-RateLimit-Remaining", std::to_string(verdict.remaining));
    response.set_header("X-RateLimit-Reset", std::to_string(unix_seconds_rounded_up(verdict.reset)));
}

// What a gateway in front of the service answers when the service behind it fails.
void send_gateway_page(httplib::Response& response, int status) {
    const char* reason = status == 502 ? "Bad Gateway"
                         : status == 503 ? "Service Temporarily Unavailable"
                         : status == 504 ? "Gateway Time-out"
                                         : "Internal Server Error";
    const std::string title = std::to_string(status) + " " + reason;
    response.status = status;
    // The body is HTML where clients normally get JSON, so their handling of an unparseable error
    // can be tried out. As it is not empty, the error handler in start() leaves it alone.
    response.set_content("<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n<center><h1>" + title +
                             "</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n",
                         "text/html");
}

// Sessions are New York days, so the date is taken there and not in UTC, where the evening already
// belongs to the next day.
Day default_date(std::chrono::system_clock::time_point now) { return latest_weekday_on_or_before(new_york_date(now)); }

ListingSettings listing_settings(const MarketSimOptions& options) {
    ListingSettings settings;
    settings.seed = options.seed;
    settings.asset_count = options.symbols;
    // An explicit count wins, even 0; only an unset one is derived from the number of symbols.
    settings.rejected_count = options.rejected.value_or(default_rejected_count(options.symbols));
    settings.plain = options.plain_listing;
    settings.tickers = options.tickers;
    settings.recent_listing_bars = options.recent_listing_bars;
    return settings;
}

}  // namespace

struct MarketSimServer::Impl {
    // `settings` is moved into `options` first, so the later initializers read `options`. This
    // works because `options` is declared before the members that use it. The allowance gets a
    // limit of at least 1 whatever the plan, and before_routing() does not consult it for the
    // unmetered plan.
    Impl(MarketSimOptions settings, std::chrono::system_clock::time_point now, UtcClock sim_clock)
        : options(std::move(settings)),
          model(listing_settings(options), options.date.value_or(default_date(now))),
          faults(options.faults),
          allowance(std::max(plan_request_limit(options.plan), 1)) {
        time.clock = sim_clock ? std::move(sim_clock) : system_utc_clock();
        // Read through the clock set just above, so a clock passed in by the caller also decides
        // the starting moment.
        time.started = time.now();
        time.clock_minutes = options.clock_minutes;
        time.session = model.session_date();
    }

    // Requests are recorded as they arrive, so a test that counts them never misses one whose
    // answer is still being made; the status is filled in once the answer is ready.
    void record_arrival(const httplib::Request& request) {
        SimRequest entry;
        entry.method = request.method;
        entry.path = request.path;
        entry.query = ordered_query(request.target);
        entry.user_agent = request.get_header_value("User-Agent");
        entry.key_id = request.get_header_value("APCA-API-KEY-ID");
        // Only the presence of the secret is kept, never its text.
        entry.has_secret = request.has_header("APCA-API-SECRET-KEY");
        // The entry is filled before the lock is taken, so workers hold it just long enough to
        // number and append.
        std::lock_guard lock(requests_mutex);
        // Numbers start at 1, which leaves 0 to mean that this thread is serving no recorded
        // request.
        arriving = ++arrivals;
        requests.push_back(std::move(entry));
        arrival_numbers.push_back(arriving);
    }

    // Both handlers of one request run on the same server thread, one after the other.
    void record_answer(const httplib::Request& request, const httplib::Response& response) {
        if (arriving == 0) record_arrival(request);  // refused before routing (a malformed request)
        std::string target;
        {
            std::lock_guard lock(requests_mutex);
            // Searches by number, not by position, because clear_requests() may have run in
            // between. If request 7 arrives, the log is cleared and request 8 arrives, then 8 sits
            // at index 0 and the answer to 7 finds no match and is dropped. The search runs
            // backwards as the entry is usually near the end.
            for (std::size_t i = arrival_numbers.size(); i-- > 0;)
                if (arrival_numbers[i] == arriving) {
                    requests[i].status = response.status;
                    if (options.verbose) target = printable_target(requests[i]);
                    break;
                }
        }
        // The worker will serve other requests; without the reset, a malformed one that skips
        // before_routing() would be taken for this one.
        arriving = 0;
        if (options.verbose && !target.empty()) {
            // A separate mutex, taken after the log's is released, so slow console output does not
            // hold up the recording of requests.
            std::lock_guard lock(console_mutex);
            std::cerr << target << " -> " << response.status << "\n";
        }
    }

    // The order matters: the request is recorded first, then delayed, then checked against the
    // plan's allowance, and only then against the planned faults. A request refused by the
    // allowance therefore never reaches the fault plan. Handled ends the request here; Unhandled
    // lets the routes answer.
    httplib::Server::HandlerResponse before_routing(const httplib::Request& request, httplib::Response& response) {
        record_arrival(request);
        if (!counts_for_faults(request.path)) return httplib::Server::HandlerResponse::Unhandled;
        if (options.faults.latency_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.faults.latency_ms));
        // Read after the delay, so allowance and throttling are judged at the moment the service
        // would act.
        const Instant now = time.now();
        if (options.plan != Plan::Unmetered && counts_for_plan(request.path)) {
            const RequestAllowance::Verdict verdict = allowance.admit(now);
            // Set for admitted requests as well, so clients can watch their remaining allowance
            // shrink.
            set_rate_headers(response, verdict);
            if (!verdict.allowed) {
                if (options.retry_after)
                    response.set_header("Retry-After", std::to_string(std::max<long long>(
                                                           0, std::chrono::ceil<std::chrono::seconds>(verdict.reset - now).count())));
                send_error(response, 429, "too many requests.");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (const std::optional<Instant> until = faults.throttled_until(request.path, now)) {
            send_rate_limited(response, now, *until);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (const std::optional<int> status = faults.burst_status(request.path)) {
            // A 429 from a burst has no end time of its own, so the answer announces a reset one
            // second ahead.
            if (*status == 429)
                send_rate_limited(response, now, now + std::chrono::seconds(1));
            else if (*status >= 500 && options.html_errors)
                send_gateway_page(response, *status);
            else
                send_error(response, *status, "simulated service fault");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    // The service says when the limit resets only in X-RateLimit-Reset; Retry-After on request.
    void send_rate_limited(httplib::Response& response, Instant now, Instant until) const {
        if (options.retry_after)
            response.set_header("Retry-After",
                                std::to_string(std::chrono::ceil<std::chrono::seconds>(until - now).count()));
        // A limit already set from the plan's verdict is kept; otherwise the free plan's number
        // stands in.
        if (!response.has_header("X-RateLimit-Limit"))
            response.set_header("X-RateLimit-Limit", std::to_string(plan_request_limit(Plan::Free)));
        // The library's set_header() adds a header and does not replace one, so values from an
        // admitted verdict are erased first; otherwise both would be sent.
        response.headers.erase("X-RateLimit-Remaining");
        response.headers.erase("X-RateLimit-Reset");
        response.set_header("X-RateLimit-Remaining", "0");
        response.set_header("X-RateLimit-Reset", std::to_string(unix_seconds_rounded_up(until)));
        send_error(response, 429, "too many requests.");
    }

    MarketSimOptions options;
    MarketModel model;
    FaultPlan faults;
    RequestAllowance allowance;
    SimTime time;
    httplib::Server server;
    std::thread thread;
    // Filled in by the socket option callback while the port is being bound; start() needs it to
    // change the backlog.
    socket_t listening_socket = -1;
    // Tells a listener that has finished from one that has not begun, as is_running() is false for
    // both. The waiting loops in start() and stop() would otherwise not end after a failed listen.
    std::atomic<bool> listening_ended{false};
    int port = 0;
    // Created in start(), because it carries the port that was actually bound.
    std::unique_ptr<SimContext> context;
    // Guards `requests`, `arrival_numbers` and `arrivals`, which have to change together.
    mutable std::mutex requests_mutex;
    std::vector<SimRequest> requests;
    std::vector<std::uint64_t> arrival_numbers;  // beside `requests`, one per entry
    std::uint64_t arrivals = 0;
    static thread_local std::uint64_t arriving;  // the number of the request this thread serves
    std::mutex console_mutex;
};

thread_local std::uint64_t MarketSimServer::Impl::arriving = 0;

MarketSimServer::MarketSimServer(MarketSimOptions options, std::chrono::system_clock::time_point now, UtcClock clock)
    : m(std::make_unique<Impl>(std::move(options), now, std::move(clock))) {}

// Destroying a std::thread that is still joinable ends the program, so the listener is joined
// first. Without a successful start() this does nothing.
MarketSimServer::~MarketSimServer() { stop(); }

// Sets up the options and handlers, binds, adds the routes and returns once the server accepts
// connections. A call while it is already running does nothing; failure to bind or listen throws
// std::runtime_error.
void MarketSimServer::start() {
    if (m->thread.joinable()) return;
    httplib::Server& server = m->server;
    // The library's default SO_REUSEPORT would let a second simulator share a busy port and
    // split the requests between two markets; plain address reuse still allows quick restarts.
    server.set_socket_options([this](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        m->listening_socket = socket;
    });
    // A client opening several connections at once must not see a connect dropped (and retried a
    // second later) by the library's queue of five, nor wait for a worker while others hold
    // their keep-alive connections: a real service has room for both.
    server.new_task_queue = [] { return new httplib::ThreadPool(WORKER_THREADS); };
    server.set_tcp_nodelay(true);  // headers and body go out in separate writes
    server.set_keep_alive_max_count(100000);
    // An idle connection holds a worker, and stop() waits for the workers, so idle
    // connections are closed after a few seconds; clients simply reconnect.
    server.set_keep_alive_timeout(5);
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { return m->before_routing(request, response); });
    // Its status is noted before the answer is written, so a client that has its answer finds it.
    server.set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { m->record_answer(request, response); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // The library calls this for any status of 400 or more, so an answer that already has a
        // body must be left untouched.
        if (response.body.empty()) send_error(response, response.status, response.status == 404 ? "Not Found" : "request failed");
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string message = "internal error";
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            // The exception's text goes into the 500 answer; something thrown that is not a
            // std::exception keeps the general message.
            message = caught.what();
        } catch (...) {
        }
        send_error(response, 500, message);
    });

    // Port 0 lets the system choose a free port, which the call returns. A fixed port only reports
    // success or failure, so failure is mapped to -1 and one check covers both cases.
    const int bound = m->options.port == 0 ? server.bind_to_any_port(HOST)
                                           : (server.bind_to_port(HOST, m->options.port) ? m->options.port : -1);
    if (bound <= 0) {
        throw std::runtime_error("corvane-market-sim could not listen on " + std::string(HOST) + ":" +
                                 std::to_string(m->options.port));
    }
    // Binding has already put the socket into the listening state with the library's own backlog;
    // a second listen() call on it sets the larger one.
    if (m->listening_socket >= 0) ::listen(m->listening_socket, LISTEN_BACKLOG);  // widens the queue
    m->port = bound;
    m->context = std::make_unique<SimContext>(SimContext{m->options, m->model, m->faults, m->time, bound,
                                                         symbols_without_snapshots(m->model, m->options.null_snapshots)});
    // The routes are added before the listening thread starts, so no request can arrive while the
    // tables are still being filled.
    add_trading_routes(server, *m->context);
    add_market_data_routes(server, *m->context);
    add_news_routes(server, *m->context);

    // Cleared before the thread exists; a value left from an earlier run would end the wait below
    // too soon.
    m->listening_ended = false;
    m->thread = std::thread([this] {
        m->server.listen_after_bind();
        m->listening_ended = true;
    });
    while (!server.is_running() && !m->listening_ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop also ends when the listener gave up. The thread is joined before the throw, so the
    // object can still be destroyed normally.
    if (!server.is_running()) {
        m->thread.join();
        throw std::runtime_error("corvane-market-sim stopped before it accepted connections");
    }
}

// Returns at once if nothing was started, so repeated calls do no harm. Otherwise it returns only
// after the listener has ended.
void MarketSimServer::stop() {
    if (!m->thread.joinable()) return;
    // Stopping before the listener runs would be missed and leave the thread waiting forever.
    while (!m->server.is_running() && !m->listening_ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m->server.stop();
    m->thread.join();
}

// 0 until start() has bound a port, so the URLs below are usable only after that.
int MarketSimServer::port() const { return m->port; }

std::string MarketSimServer::base_url() const { return "http://" + std::string(HOST) + ":" + std::to_string(m->port); }

std::string MarketSimServer::paper_url() const { return base_url() + "/paper"; }

std::string MarketSimServer::live_url() const { return base_url() + "/live"; }

// Variables that point a client at this server. The paper and live trading services are told apart
// by a path prefix, while market data and quotes share the base URL because their paths do not
// overlap.
HttpFields MarketSimServer::endpoint_environment() const {
    return {{"CORVANE_ALPACA_PAPER_URL", paper_url()},
            {"CORVANE_ALPACA_LIVE_URL", live_url()},
            {"CORVANE_ALPACA_DATA_URL", base_url()},
            {"CORVANE_FINNHUB_URL", base_url()}};
}

const MarketModel& MarketSimServer::model() const { return m->model; }

const MarketSimOptions& MarketSimServer::options() const { return m->options; }

// Returns a copy made under the lock, so the caller can go through it while more requests arrive.
// An entry whose answer is still being made does not have its status yet.
std::vector<SimRequest> MarketSimServer::requests() const {
    std::lock_guard lock(m->requests_mutex);
    return m->requests;
}

// Both lists are emptied together to stay aligned. The arrival counter runs on, so a late answer
// cannot match a newer request.
void MarketSimServer::clear_requests() {
    std::lock_guard lock(m->requests_mutex);
    m->requests.clear();
    m->arrival_numbers.clear();
}

}  // namespace corvane::market_sim
