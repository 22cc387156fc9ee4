// The HTTP GET client every network service uses, behind a small interface so tests and the
// scanner can swap it. A client object is used by one thread at a time (it keeps one
// connection alive between requests); create one per thread.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// The largest answer body held, after decompression (so a compressed "bomb" stops here too):
// far above the largest real answer (a page of 10,000 daily bars is 1 to 2 MB).
inline constexpr std::size_t HTTP_MAX_BODY_BYTES = 64ULL << 20;

struct HttpRequest {
    std::string url;            // without the query
    HttpFields query;           // form-encoded into the URL, in order
    HttpFields headers;
    // The connect time-out, and the longest stall (no bytes arriving) once connected; a
    // transfer that keeps moving may take longer. Stalls are judged in whole seconds, at
    // least two.
    double timeout_seconds = 30.0;
    // The longest a whole request may take, however steadily the bytes drip in; 0 means four
    // times `timeout_seconds`, and at least ten seconds more than a stall takes to notice.
    double deadline_seconds = 0.0;
    std::size_t max_body_bytes = HTTP_MAX_BODY_BYTES;
};

struct HttpResponse {
    int status = 0;
    std::string reason;  // reason phrase; the standard one when the server sent none
    std::string body;
    HttpFields headers;  // names lower-cased

    bool ok() const { return status >= 200 && status < 300; }
};

// Raised when no HTTP response arrived. The message never carries header values, so
// credentials sent as headers never reach a log or a dialog.
class HttpTransportError final : public std::runtime_error {
public:
    // TooLarge and Deadline: the answer passed a limit of this client; retrying cannot help.
    enum class Kind { ConnectionRefused, NameResolution, ConnectTimeout, ReadTimeout, TooLarge, Deadline, Other };
    HttpTransportError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    bool is_timeout() const { return m_kind == Kind::ConnectTimeout || m_kind == Kind::ReadTimeout; }
    // Refused, unresolvable or unreachable: the request never reached a server.
    bool is_connection_failure() const {
        return m_kind == Kind::ConnectionRefused || m_kind == Kind::NameResolution || m_kind == Kind::ConnectTimeout;
    }
    bool is_limit() const { return m_kind == Kind::TooLarge || m_kind == Kind::Deadline; }

private:
    Kind m_kind;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Any status is a response; only transport failures throw HttpTransportError.
    virtual HttpResponse get(const HttpRequest& request) = 0;
};

// libcurl implementation.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpResponse get(const HttpRequest& request) override;

private:
    void* m_handle;  // CURL*
};

std::unique_ptr<HttpClient> make_http_client();

// "a=1&b=x+y": application/x-www-form-urlencoded, like a browser form.
std::string form_encode(const HttpFields& fields);
std::string url_with_query(const std::string& url, const HttpFields& query);
// The standard reason phrase of a status ("Not Found"), empty for unknown ones.
std::string standard_reason_phrase(int status);

}  // namespace corvane
