/*
 * Runs an HTTP server on its own threads and answers market requests from fixtures the test sets.
 * Each GET goes through handle(): it is recorded, waits out the route's delay, then meets the
 * faults in a fixed order (stopping, symbol fault, keys, queued answers, feed status, refused
 * symbol, drip) before a fixture answers it. One mutex guards fixtures, faults and records; pauses
 * give it up, so the test can change settings while a request waits. The answer_ methods,
 * symbol_fault() and pause_seconds() expect the caller to hold it, while pause_for() and the
 * public setters take it themselves.
 */
#include "support/market_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "corvane_pro/utils/text.h"

namespace corvane::test {

namespace {

// Paths must match exactly, without the query. The prefixes are the ones endpoints() hands out, so
// the two have to change together; a path under /finnhub ends as Other and gets a 404.
Route route_of(const std::string& path) {
    if (path == "/paper/v2/assets") return Route::PaperAssets;
    if (path == "/live/v2/assets") return Route::LiveAssets;
    if (path == "/data/v2/stocks/snapshots") return Route::Snapshots;
    if (path == "/data/v2/stocks/bars") return Route::Bars;
    return Route::Other;
}

void reply(httplib::Response& response, int status, const std::string& body) {
    response.status = status;
    // With a charset the type is not one httplib compresses: tests need no brotli round trips.
    if (!body.empty()) response.set_content(body, "application/json; charset=utf-8");
}

std::string message_body(const std::string& message) { return Json{{"message", message}}.dump(); }

}  // namespace

// An absent key and a key with an empty value both give empty text; has_param() tells them apart.
std::string RecordedRequest::param(const std::string& key) const {
    for (const auto& [name, value] : query)
        if (name == key) return value;
    return {};
}

bool RecordedRequest::has_param(const std::string& key) const {
    return std::any_of(query.begin(), query.end(), [&](const auto& item) { return item.first == key; });
}

std::vector<std::string> RecordedRequest::symbols() const {
    const std::string value = param("symbols");
    if (value.empty()) return {};
    return split(value, ',');
}

MarketServer::MarketServer() : m_server(std::make_unique<httplib::Server>()) {
    m_server->set_tcp_nodelay(true);  // small answers go out at once, not after a delayed ACK
    m_server->Get(".*",
                  [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); });
    // The scanner opens several connections at once: the library's connect queue of five and its
    // workers (as few as eight on a small machine) would make some of them wait.
    int listening = -1;
    // The callback runs while bind_to_any_port() makes the socket, which is how the constructor
    // learns the descriptor; the local it refers to is not needed after that.
    m_server->set_socket_options([&listening](int socket) { listening = socket; });
    m_server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("The local market server could not bind a port.");
    // The library is already listening at this point; a second listen() on the same socket only
    // raises the length of its connection queue.
    if (listening >= 0) ::listen(listening, 256);
    // listen_after_bind() blocks until the server stops, hence the thread. The loop below holds
    // the constructor back until the server runs, so a test can connect, or destroy the object,
    // straight away.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::yield();
}

MarketServer::~MarketServer() {
    {
        // The flag is set under the mutex so that a handler about to sleep cannot miss the signal.
        // Handlers must be woken before the join, which otherwise would last as long as their
        // delays.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopping_signal.notify_all();
    m_server->stop();
    m_thread.join();
}

ServiceEndpoints MarketServer::endpoints() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(m_port);
    return {base + "/paper", base + "/live", base + "/data", base + "/finnhub"};
}

void MarketServer::set_assets(Json assets) {
    std::lock_guard lock(m_mutex);
    m_assets = std::move(assets);
}

void MarketServer::set_snapshot(const std::string& symbol, Json snapshot) {
    std::lock_guard lock(m_mutex);
    m_snapshots[symbol] = std::move(snapshot);
}

void MarketServer::set_bars(const std::string& symbol, std::vector<Json> bars) {
    std::lock_guard lock(m_mutex);
    m_bars[symbol] = std::move(bars);
}

void MarketServer::clear_bars() {
    std::lock_guard lock(m_mutex);
    m_bars.clear();
}

void MarketServer::set_max_page_rows(std::size_t rows) {
    std::lock_guard lock(m_mutex);
    // A page of zero rows would never move the offset on: the token would stay "page-0" and a
    // client would page for ever.
    m_max_page_rows = std::max<std::size_t>(1, rows);
}

void MarketServer::require_keys(const std::string& key, const std::string& secret) {
    std::lock_guard lock(m_mutex);
    m_key = key;
    m_secret = secret;
}

void MarketServer::queue(Route route, int status, std::string body, int times,
                         std::vector<std::pair<std::string, std::string>> headers) {
    std::lock_guard lock(m_mutex);
    // Answers queued on one route are used in the order they were added; one queued with ALWAYS
    // stays in front and hides those behind it.
    m_scripted[route].push_back({status, std::move(body), times, std::move(headers)});
}

void MarketServer::fail_symbol(const std::string& symbol, int status, std::string body, double delay) {
    std::lock_guard lock(m_mutex);
    m_symbol_faults[symbol] = {status, std::move(body), delay};
}

int MarketServer::peak_in_flight() const {
    std::lock_guard lock(m_mutex);
    return m_peak_in_flight;
}

void MarketServer::set_feed_status(const std::string& feed, int status, std::string body) {
    std::lock_guard lock(m_mutex);
    m_feed_status[feed] = {status, std::move(body)};
}

void MarketServer::set_empty_snapshots(const std::string& feed) {
    std::lock_guard lock(m_mutex);
    m_empty_snapshot_feeds.insert(feed);
}

void MarketServer::reject_symbol(const std::string& symbol) {
    std::lock_guard lock(m_mutex);
    m_rejected_symbols.insert(symbol);
}

void MarketServer::set_delay(Route route, double seconds) {
    std::lock_guard lock(m_mutex);
    m_delays[route] = seconds;
}

void MarketServer::set_repeated_page_token(bool on) {
    std::lock_guard lock(m_mutex);
    m_repeated_token = on;
}

void MarketServer::set_endless_page_tokens(bool on) {
    std::lock_guard lock(m_mutex);
    m_endless_tokens = on;
}

void MarketServer::set_drip(Route route, double seconds) {
    std::lock_guard lock(m_mutex);
    m_drips[route] = seconds;
}

void MarketServer::set_answer_headers(std::vector<std::pair<std::string, std::string>> headers) {
    std::lock_guard lock(m_mutex);
    m_answer_headers = std::move(headers);
}

void MarketServer::clear_faults() {
    // Fixtures, page size, required keys, answer headers and recorded requests stay as they are.
    std::lock_guard lock(m_mutex);
    m_scripted.clear();
    m_feed_status.clear();
    m_empty_snapshot_feeds.clear();
    m_rejected_symbols.clear();
    m_delays.clear();
    m_symbol_faults.clear();
    m_repeated_token = false;
    m_endless_tokens = false;
    m_drips.clear();
}

std::vector<RecordedRequest> MarketServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<RecordedRequest> MarketServer::requests(Route route) const {
    std::vector<RecordedRequest> found;
    // requests() locks and returns a copy, so this method must not hold the mutex itself: it is
    // not recursive.
    for (auto& request : requests())
        if (request.route == route) found.push_back(request);
    return found;
}

void MarketServer::clear_requests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void MarketServer::pause_for(Route route) {
    // Must be called without the mutex held. The length is passed on by value, so clearing the
    // delays does not disturb a wait already under way.
    std::unique_lock lock(m_mutex);
    const auto found = m_delays.find(route);
    if (found != m_delays.end()) pause_seconds(lock, found->second);
}

void MarketServer::pause_seconds(std::unique_lock<std::mutex>& lock, double seconds) {
    if (seconds <= 0.0) return;
    // The mutex is free during the wait and held again on return. Both the end of the time and a
    // stop end the wait, so a caller that cares has to check m_stopping.
    m_stopping_signal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping; });
}

// The pointer leads into m_symbol_faults and is good only while the mutex stays held. With several
// faulty symbols the first in request order counts.
const MarketServer::SymbolFault* MarketServer::symbol_fault(const RecordedRequest& recorded) const {
    if (recorded.route != Route::Snapshots && recorded.route != Route::Bars) return nullptr;
    // A refused ticker is answered first, as the service checks the names before anything else.
    for (const auto& symbol : recorded.symbols())
        if (m_rejected_symbols.contains(symbol)) return nullptr;
    for (const auto& symbol : recorded.symbols())
        if (const auto found = m_symbol_faults.find(symbol); found != m_symbol_faults.end()) return &found->second;
    return nullptr;
}

void MarketServer::handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded;
    recorded.route = route_of(request.path);
    recorded.path = request.path;
    recorded.target = request.target;
    // httplib keeps parameters sorted by key; the raw target keeps the order they were sent in.
    const auto question = request.target.find('?');
    if (question != std::string::npos) {
        // Splitting comes before decoding, so an encoded "&" stays inside its value.
        // "symbols=A%2CB" becomes the key symbols with the value "A,B", and a part without "="
        // becomes a key with an empty value.
        for (const auto& part : split(request.target.substr(question + 1), '&')) {
            const auto equals = part.find('=');
            const std::string key = httplib::detail::decode_url(part.substr(0, equals), true);
            const std::string value =
                equals == std::string::npos ? "" : httplib::detail::decode_url(part.substr(equals + 1), true);
            recorded.query.emplace_back(key, value);
        }
    }
    // Header names are case-insensitive in HTTP; one spelling lets answer_fault() find the key
    // headers by plain lookup.
    for (const auto& [name, value] : request.headers) recorded.headers[to_lower_ascii(name)] = value;
    {
        // Recording comes before any delay, so a test can see a request that is still waiting for
        // its answer.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(recorded);
        m_peak_in_flight = std::max(m_peak_in_flight, ++m_in_flight);
    }
    // Lowers the count on every way out of handle(). It has to be declared before the lock further
    // down: locals are destroyed in reverse, so the mutex is free again when this destructor takes
    // it.
    struct Leaving {
        MarketServer& server;
        ~Leaving() {
            std::lock_guard lock(server.m_mutex);
            --server.m_in_flight;
        }
    } leaving{*this};
    pause_for(recorded.route);
    std::unique_lock lock(m_mutex);
    // Set before an answer is chosen, so faults and the 503 carry these headers too.
    for (const auto& [name, value] : m_answer_headers) response.set_header(name, value);
    if (m_stopping) return reply(response, 503, message_body("stopping"));
    if (const SymbolFault* fault = symbol_fault(recorded)) {
        // The pause gives up the mutex, and the test may clear or replace the fault meanwhile, so
        // the pointer must not be used after it.
        const SymbolFault copy = *fault;
        pause_seconds(lock, copy.delay);
        return reply(response, copy.status, copy.body);
    }
    if (answer_fault(recorded.route, recorded, response)) return;
    if (const auto drip = m_drips.find(recorded.route); drip != m_drips.end()) {
        // Copied because the provider below runs after handle() has returned and its lock is gone;
        // it takes the mutex anew for each blank.
        const double seconds = drip->second;
        response.status = 200;
        // Not a JSON type: the server would compress it, and its compressor holds the blanks back.
        response.set_chunked_content_provider("application/octet-stream", [this, seconds](std::size_t, httplib::DataSink& sink) {
            std::unique_lock wait(m_mutex);
            pause_seconds(wait, seconds);
            if (m_stopping) return false;
            // A slow client can block the write, which must not keep the mutex from the other
            // handlers and the test. Returning false above is what ends the stream.
            wait.unlock();
            return sink.write(" ", 1);
        });
        return;
    }
    // The mutex is still held here, and the fixtures are read under it until the answer is built.
    switch (recorded.route) {
        case Route::PaperAssets:
        case Route::LiveAssets:
            return reply(response, 200, m_assets.dump());
        case Route::Snapshots:
            return answer_snapshots(recorded, response);
        case Route::Bars:
            return answer_bars(recorded, response);
        case Route::Other:
            return reply(response, 404, message_body("Not Found"));
    }
}

// Returns true once it has answered. Keys are checked first, so a request with wrong keys does not
// use up a queued answer.
bool MarketServer::answer_fault(Route route, const RecordedRequest& recorded, httplib::Response& response) {
    if (!m_key.empty() || !m_secret.empty()) {
        const auto key = recorded.headers.find("apca-api-key-id");
        const auto secret = recorded.headers.find("apca-api-secret-key");
        if (key == recorded.headers.end() || secret == recorded.headers.end() || key->second != m_key ||
            secret->second != m_secret) {
            reply(response, 401, message_body("request is not authorized"));
            return true;
        }
    }
    if (auto scripted = m_scripted.find(route); scripted != m_scripted.end() && !scripted->second.empty()) {
        Scripted& next = scripted->second.front();
        reply(response, next.status, next.body);
        for (const auto& [name, value] : next.headers) response.set_header(name, value);
        // The entry is removed last because next refers to it. With times 2, the first answer
        // leaves 1 and the second leaves 0, which drops the entry.
        if (next.remaining != ALWAYS && --next.remaining <= 0) scripted->second.pop_front();
        return true;
    }
    if (route != Route::Snapshots && route != Route::Bars) return false;
    if (const auto status = m_feed_status.find(recorded.param("feed")); status != m_feed_status.end()) {
        reply(response, status->second.first, status->second.second);
        return true;
    }
    for (const auto& symbol : recorded.symbols()) {
        if (m_rejected_symbols.contains(symbol)) {
            reply(response, 400, message_body("invalid symbol: " + symbol));
            return true;
        }
    }
    return false;
}

void MarketServer::answer_snapshots(const RecordedRequest& recorded, httplib::Response& response) {
    Json body = Json::object();
    if (!m_empty_snapshot_feeds.contains(recorded.param("feed"))) {
        // A symbol without a fixture is left out of the object rather than given as null.
        for (const auto& symbol : recorded.symbols())
            if (const auto found = m_snapshots.find(symbol); found != m_snapshots.end()) body[symbol] = found->second;
    }
    reply(response, 200, body.dump());
}

void MarketServer::answer_bars(const RecordedRequest& recorded, httplib::Response& response) {
    // Rows of all requested symbols in symbol order, then time, cut into pages like the service.
    std::vector<std::string> symbols = recorded.symbols();
    std::sort(symbols.begin(), symbols.end());
    // Times are compared as text, which follows time order while both sides use the same ISO form;
    // a bare date sorts before a timestamp of that day, so that day's bar is kept. Without a start
    // every bar passes.
    const std::string start = recorded.param("start");
    // The rows point at keys and bars inside m_bars, which is sound only because the caller holds
    // the mutex throughout.
    std::vector<std::pair<const std::string*, const Json*>> rows;
    for (const auto& symbol : symbols) {
        const auto found = m_bars.find(symbol);
        if (found == m_bars.end()) continue;
        for (const Json& bar : found->second)
            if (bar.value("t", std::string()) >= start) rows.emplace_back(&found->first, &bar);
    }
    std::size_t limit = m_max_page_rows;
    if (const std::string requested = recorded.param("limit"); !requested.empty()) {
        // A value that is not a number leaves asked at the page maximum. With a maximum of 3, a
        // limit of 2 gives 2, 0 gives 1 and 50 gives 3.
        std::size_t asked = limit;
        std::from_chars(requested.data(), requested.data() + requested.size(), asked);
        limit = std::min(limit, std::max<std::size_t>(1, asked));
    }
    std::size_t offset = 0;
    if (const std::string token = recorded.param("page_token"); starts_with(token, "page-")) {
        const std::string digits = token.substr(5);
        std::from_chars(digits.data(), digits.data() + digits.size(), offset);  // anything else: from the start
    }
    Json bars = Json::object();
    // Five rows at two a page give offsets 0, 2 and 4 with the tokens "page-2", "page-4" and null.
    // An offset past the rows gives an empty page and no next token.
    const std::size_t end = std::min(rows.size(), offset + limit);
    // The first push turns a missing entry into an array, so a symbol with no rows on this page
    // does not appear, and one symbol's rows may run over several pages.
    for (std::size_t i = offset; i < end; ++i) bars[*rows[i].first].push_back(*rows[i].second);
    Json body = {{"bars", bars}, {"next_page_token", nullptr}};
    // The repeated token wins when both switches are on. The endless token uses the request count,
    // which handle() has already raised for this request, so successive pages get new tokens
    // unless the record is cleared. Neither token holds a number after "page-", so following it
    // serves the first page again.
    if (m_repeated_token)
        body["next_page_token"] = "page-repeated";
    else if (m_endless_tokens)
        body["next_page_token"] = "chain-" + std::to_string(m_requests.size());
    else if (end < rows.size())
        body["next_page_token"] = "page-" + std::to_string(end);
    reply(response, 200, body.dump());
}

Json bar_json(const std::string& time, double open, double high, double low, double close, double volume,
              long long trades, double vwap) {
    return {{"t", time},  {"o", open},   {"h", high},   {"l", low},
            {"c", close}, {"v", volume}, {"n", trades}, {"vw", vwap}};
}

// Bound but never set to listen: connections are refused, and the port cannot pass to another
// program meanwhile. Port 0 lets the kernel choose, and getsockname() reads back its choice.
ClosedPort::ClosedPort() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("Could not reserve a local port.");
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (m_socket >= 0) ::close(m_socket);
}

std::string ClosedPort::url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

}  // namespace corvane::test
