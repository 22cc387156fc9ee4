/*
 * Sends blocking GET requests through libcurl and builds the query strings for them. A client
 * holds one easy handle for its lifetime, so connections can be reused between calls; libcurl
 * forbids using a handle from two threads at once. For each request get() resets the handle,
 * points the callbacks at a Collected on its own stack and runs the transfer. Failures of the
 * transfer are thrown as HttpTransportError, while an answer with an error status such as 404 is
 * returned like any other.
 */
#include "corvane_pro/utils/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <mutex>

#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// libcurl wants its global set-up done before other calls. With call_once, clients created at the
// same moment on several threads wait until the first has finished it.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks share with get(). The two flags record why a callback ended the transfer,
// since libcurl's own code would only say that writing failed or that a callback aborted.
struct Collected {
    HttpResponse response;
    std::size_t max_body_bytes = HTTP_MAX_BODY_BYTES;
    bool too_large = false;
    std::chrono::steady_clock::time_point deadline;
    bool past_deadline = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    // Checked before appending, so the stored body never exceeds the limit; a body of exactly the
    // limit is accepted.
    if (collected->response.body.size() + size * count > collected->max_body_bytes) {
        collected->too_large = true;
        return 0;  // ends the transfer
    }
    collected->response.body.append(data, size * count);
    return size * count;
}

// libcurl calls this regularly during a transfer, roughly once a second even when no data moves,
// so a request may overrun its deadline slightly before it is stopped.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* collected = static_cast<Collected*>(user);
    if (std::chrono::steady_clock::now() < collected->deadline) return 0;
    collected->past_deadline = true;
    return 1;  // ends the transfer
}

// libcurl hands over one complete header line per call, line end included, which the trimming
// removes.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& response = static_cast<Collected*>(user)->response;
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after redirects or 100-continue) starts a new header block.
        response.headers.clear();
        // The reason is all that follows the second blank: "HTTP/1.1 404 Not Found" gives "Not
        // Found". An HTTP/2 status line carries no phrase, so the reason stays empty and get()
        // fills it in.
        const auto first_blank = line.find(' ');
        const auto second_blank = first_blank == std::string::npos ? std::string::npos : line.find(' ', first_blank + 1);
        response.reason = second_blank == std::string::npos ? "" : trim_whitespace(line.substr(second_blank + 1));
        return size * count;
    }
    // Splits at the first colon, so a value with colons of its own, such as a time, stays whole.
    // Names are lower-cased because HTTP treats them without regard to case; a repeated header is
    // added as a further entry.
    const auto colon = line.find(':');
    if (colon != std::string::npos) response.headers.emplace_back(to_lower_ascii(trim_whitespace(line.substr(0, colon))), trim_whitespace(line.substr(colon + 1)));
    return size * count;
}

// Worded to fit before "limit": 8388608 gives "8 MB", 1000 gives "1000-byte".
std::string size_text(std::size_t bytes) {
    if (bytes % (1U << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + "-byte";
}

// The host and port of an address, without any "user:password@" part, for error texts.
std::string host_of(const std::string& url) {
    const auto scheme = url.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last '@' is the divider, so a password containing one is removed whole:
    // "u:p@q@host:8443" becomes "host:8443".
    const auto at = authority.rfind('@');
    return at == std::string::npos ? authority : authority.substr(at + 1);
}

}  // namespace

std::string form_encode(const HttpFields& fields) {
    static const char* hex = "0123456789ABCDEF";
    const auto encode = [](const std::string& text) {
        std::string out;
        // The unsigned type keeps c >> 4 between 0 and 15 for bytes above 127. Each byte of a
        // UTF-8 character is escaped by itself, so C3 A9 becomes "%C3%A9".
        for (unsigned char c : text) {
            // Not std::isalnum: under a single-byte locale it passes raw non-ASCII bytes through.
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            if (plain || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
            else if (c == ' ') out += '+';
            else { out += '%'; out += hex[c >> 4]; out += hex[c & 0xF]; }
        }
        return out;
    };
    std::string out;
    for (const auto& [key, value] : fields) {
        // Even a pair with empty key and value adds "=", so empty text here reliably means the
        // first pair. The fields ("a b", "1&2") and ("c", "") give "a+b=1%262&c=".
        if (!out.empty()) out += '&';
        out += encode(key) + "=" + encode(value);
    }
    return out;
}

std::string url_with_query(const std::string& url, const HttpFields& query) {
    if (query.empty()) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + form_encode(query);
}

std::string standard_reason_phrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "";
    }
}

CurlHttpClient::CurlHttpClient() {
    global_init();
    m_handle = curl_easy_init();
}

CurlHttpClient::~CurlHttpClient() { curl_easy_cleanup(static_cast<CURL*>(m_handle)); }

HttpResponse CurlHttpClient::get(const HttpRequest& request) {
    CURL* curl = static_cast<CURL*>(m_handle);
    // Clears the options of the previous request, including pointers to its finished Collected,
    // but keeps open connections and the DNS cache.
    curl_easy_reset(curl);
    Collected collected;
    const std::string url = url_with_query(request.url, request.query);
    // At least 1 ms, because libcurl takes a connect time-out of 0 as its own long default. A
    // time-out of 0.5 gives 500 ms to connect, a 2-second stall limit and a default deadline of
    // max(2, 12) = 12 seconds; 30 gives 30 seconds for both and max(120, 40) = 120.
    const long timeout_ms = std::max(1L, static_cast<long>(request.timeout_seconds * 1000.0));
    // A large answer on a slow line may take minutes and still be healthy: what fails is a
    // stall, no bytes for the whole time-out. libcurl judges speed once a second, so the
    // stall limit is whole seconds and at least two.
    const long stall_seconds = std::max(2L, static_cast<long>(std::ceil(request.timeout_seconds)));
    // A drip of a byte a second never stalls; the deadline ends it. libcurl judges a stall on
    // the speed of the last few seconds, so the default leaves a real stall ten seconds more.
    const double deadline_seconds =
        request.deadline_seconds > 0.0
            ? request.deadline_seconds
            : std::max(4.0 * request.timeout_seconds, static_cast<double>(stall_seconds) + 10.0);
    collected.max_body_bytes = request.max_body_bytes;
    // Counted from before the connection is made, so connecting uses up part of the deadline.
    collected.deadline = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(deadline_seconds));

    curl_slist* headers = nullptr;
    // curl_slist_append copies the text, so the temporary string may go. The list itself is not
    // copied by the handle and must live until the transfer is over.
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // Together with the next option: less than one byte a second for stall_seconds ends the
    // transfer as a time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall_seconds);
    // Keeps libcurl from using signals for time-outs, which would affect the whole process when
    // several threads are running.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects are not followed; a 3xx answer goes back to the caller with its headers.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // With this option libcurl unpacks a compressed body itself, so on_body sees the unpacked
    // bytes and the size limit applies to those.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &collected);
    // Progress calls are off by default; without this line on_progress would never run and the
    // deadline would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);

    if (code != CURLE_OK) {
        using Kind = HttpTransportError::Kind;
        const std::string host = host_of(request.url);
        const std::string detail = curl_easy_strerror(code);
        // The flags come before the switch over libcurl's codes, which would otherwise report both
        // cases as Kind::Other.
        if (collected.too_large)
            throw HttpTransportError(Kind::TooLarge, "The answer from " + host + " was larger than the " +
                                                         size_text(request.max_body_bytes) +
                                                         " limit for one answer; the request was stopped");
        if (collected.past_deadline)
            throw HttpTransportError(Kind::Deadline, "The answer from " + host + " took longer than the " +
                                                         std::to_string(static_cast<long long>(std::ceil(deadline_seconds))) +
                                                         "-second limit for one request; the request was stopped");
        switch (code) {
            case CURLE_COULDNT_CONNECT:
                throw HttpTransportError(Kind::ConnectionRefused, "Could not connect to " + host + ": " + detail);
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
                throw HttpTransportError(Kind::NameResolution, "Could not resolve host " + host + ": " + detail);
            // A connection that could not be made in time and a stalled transfer both end with
            // this code, so they are told apart by the bytes sent.
            case CURLE_OPERATION_TIMEDOUT: {
                // Whether the request went out, not the connect time: a reused keep-alive
                // connection has no connect time, yet a stall there is a read time-out.
                long sent = 0;
                curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &sent);
                if (sent == 0) throw HttpTransportError(Kind::ConnectTimeout, "Connection to " + host + " timed out");
                throw HttpTransportError(Kind::ReadTimeout, "Read from " + host + " timed out");
            }
            default:
                throw HttpTransportError(Kind::Other, "Request to " + host + " failed: " + detail);
        }
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    collected.response.status = static_cast<int>(status);
    if (collected.response.reason.empty()) collected.response.reason = standard_reason_phrase(collected.response.status);
    // Without the move the body would be copied, since a member of a local object is not moved on
    // return by itself.
    return std::move(collected.response);
}

std::unique_ptr<HttpClient> make_http_client() { return std::make_unique<CurlHttpClient>(); }

}  // namespace corvane
