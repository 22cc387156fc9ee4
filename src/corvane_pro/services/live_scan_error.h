// What the live scanner's parts throw and how a scan reports progress: the one error type whose
// message is the text the window shows, the stop that is not a failure, and the progress
// callback. Value types; any thread.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace corvane {

// The scanner's one error type; its message is the text the window shows.
class LiveScanError final : public std::runtime_error {
public:
    // What ended the request behind the failure, or which of the scan's own rules did.
    enum class Cause {
        Other,
        NoCandidatesInRange,  // the market has no stock with usable data inside the price range
        Rejected,             // HTTP 400: the service refused what the request named
        KeysRejected,         // HTTP 401 or 403
        PlanRefused,          // HTTP 403: the account's plan does not include the data
        FeedRefused,          // HTTP 422
        RateLimited,          // HTTP 429, after every attempt
        ServiceError,         // HTTP 500, 502, 503, 504, after every attempt
        Unreachable,          // no connection, after every attempt
        Unreadable,           // a read time-out or an answer that could not be read, after every attempt
        HttpOther,            // any other HTTP status
    };

    explicit LiveScanError(const std::string& message, Cause cause = Cause::Other)
        : std::runtime_error(message), m_cause(cause) {}
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// Thrown in place of the next request once a stop was asked for. Not a failure and not a
// LiveScanError, so no retry or batch split inside the scanner takes it for one: the scan
// simply ends without a result, keeping the bars the cache already stored.
class ScanStopped final : public std::runtime_error {
public:
    ScanStopped() : std::runtime_error("The scan was stopped.") {}
};

// Progress of a scan: percent 0..100 and a display text, called on the scan's thread.
using ScanProgress = std::function<void(int percent, const std::string& text)>;

}  // namespace corvane
