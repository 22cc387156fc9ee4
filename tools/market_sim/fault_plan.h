// Faults the simulator injects on request: refused feeds, bursts of rate-limit or server
// errors, a rate limit that lasts for a while, latency, empty snapshots, a repeated page token and a rejected trading
// environment. FaultSettings is a plain value; FaultPlan counts requests and is safe to use from the server's worker
// threads at once.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "trading_calendar.h"

namespace corvane::market_sim {

// A feed the account may not use on one endpoint, and the status the refusal comes with.
struct FeedDenial {
    std::string feed;
    int status = 403;
    bool operator==(const FeedDenial&) const = default;
};

// `count` requests answered with `status` after `after` good ones, repeated every `every`
// requests when `every` is above zero; only requests whose path begins with `path` count.
struct BurstRule {
    int status = 503;
    int count = 1;
    int after = 0;
    int every = 0;
    std::string path;
    bool operator==(const BurstRule&) const = default;
};

// From the `after`-th matching request on (0: the first), every request whose path begins with
// `path` is answered 429 for `seconds` seconds of the simulator's clock, as when another
// program spends the same key's allowance.
struct ThrottleRule {
    int seconds = 60;
    int after = 0;
    std::string path;
    bool operator==(const ThrottleRule&) const = default;
};

struct FaultSettings {
    std::vector<FeedDenial> snapshot_denials;
    std::vector<FeedDenial> bars_denials;
    std::vector<BurstRule> bursts;
    std::vector<ThrottleRule> throttles;
    int latency_ms = 0;
    std::set<std::string> empty_snapshot_feeds;  // feed names, or "all"
    bool repeat_page_token = false;
    std::set<std::string> rejected_environments;  // "paper" and/or "live": keys refused there
    std::string account_status = "ACTIVE";
    bool operator==(const FaultSettings&) const = default;
};

// Parses "STATUS[:COUNT[:AFTER[:EVERY]]][@PATH]"; throws std::invalid_argument.
BurstRule parse_burst_rule(std::string_view text);
// Parses "SECONDS[:AFTER][@PATH]"; throws std::invalid_argument.
ThrottleRule parse_throttle_rule(std::string_view text);
// Parses "FEED=STATUS" (STATUS 403 or 422); throws std::invalid_argument.
FeedDenial parse_feed_denial(std::string_view text);

class FaultPlan final {
public:
    explicit FaultPlan(FaultSettings settings);

    const FaultSettings& settings() const { return m_settings; }
    // The status a burst answers this request with; counts the request for every rule it matches.
    std::optional<int> burst_status(std::string_view path);
    // When a throttle covers this request at `now`, the moment it ends; counts the request for
    // every throttle it matches.
    std::optional<Instant> throttled_until(std::string_view path, Instant now);
    std::optional<int> snapshot_denial(std::string_view feed) const;
    std::optional<int> bars_denial(std::string_view feed) const;
    bool empty_snapshots(std::string_view feed) const;

private:
    FaultSettings m_settings;
    std::mutex m_mutex;
    std::vector<long long> m_seen;  // matching requests per burst rule
    std::vector<long long> m_throttle_seen;
    std::vector<std::optional<Instant>> m_throttle_start;
};

}  // namespace corvane::market_sim
