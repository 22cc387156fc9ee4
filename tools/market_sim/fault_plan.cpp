/*
 * Reads the simulator's fault rules from text and decides, request by request, which fault
 * applies. The parse functions cut off the optional path, then check each number and throw
 * std::invalid_argument on a bad one. FaultPlan keeps the settings together with one counter per
 * burst and throttle rule. The two counting methods change those counters under one mutex, while
 * the feed queries only read the settings and take no lock.
 */
#include "fault_plan.h"

#include <charconv>
#include <stdexcept>

namespace corvane::market_sim {

namespace {

int read_count(std::string_view text, const std::string& what, int minimum) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "5x" is refused as well as an empty text or a number too
    // large for int. "-1" parses but falls below the minimums used here.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < minimum) {
        throw std::invalid_argument(what + " must be a whole number of at least " + std::to_string(minimum) + ", not '" +
                                    std::string(text) + "'");
    }
    return value;
}

std::optional<int> denial_for(const std::vector<FeedDenial>& denials, std::string_view feed) {
    // The first entry for a feed wins; later ones for the same feed have no effect.
    for (const FeedDenial& denial : denials) {
        if (denial.feed == feed) return denial.status;
    }
    return std::nullopt;
}

// The "@PATH" tail of a rule, removed from the text.
std::string take_path(std::string_view& text, const char* what) {
    const auto at = text.find('@');
    if (at == std::string_view::npos) return {};
    std::string path(text.substr(at + 1));
    if (path.empty() || path.front() != '/')
        throw std::invalid_argument(std::string(what) + "'s path must begin with '/'");
    // The caller's view is shortened in place, so the colon-separated numbers can be parsed
    // without the path. "30:5@/v2" leaves "30:5" and returns "/v2".
    text = text.substr(0, at);
    return path;
}

}  // namespace

ThrottleRule parse_throttle_rule(std::string_view text) {
    ThrottleRule rule;
    rule.path = take_path(text, "a throttle");
    const auto colon = text.find(':');
    rule.seconds = read_count(text.substr(0, colon), "a throttle's length in seconds", 1);
    if (colon != std::string_view::npos) rule.after = read_count(text.substr(colon + 1), "a throttle's start", 0);
    return rule;
}

BurstRule parse_burst_rule(std::string_view text) {
    BurstRule rule;
    rule.path = take_path(text, "a burst");
    std::vector<std::string_view> parts;
    // Adds a part even when there is no colon, so parts[0] exists. "503::2" gives an empty middle
    // part, which read_count refuses.
    for (std::size_t start = 0;;) {
        const auto colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() > 4) throw std::invalid_argument("a burst is STATUS[:COUNT[:AFTER[:EVERY]]][@PATH]");
    rule.status = read_count(parts[0], "a burst's status", 0);
    if (rule.status < 400 || rule.status > 599) throw std::invalid_argument("a burst's status must be between 400 and 599");
    if (parts.size() > 1) rule.count = read_count(parts[1], "a burst's count", 1);
    if (parts.size() > 2) rule.after = read_count(parts[2], "a burst's start", 0);
    if (parts.size() > 3) {
        rule.every = read_count(parts[3], "a burst's period", 1);
        // A period no longer than the burst would leave no good request between two bursts.
        if (rule.every <= rule.count) throw std::invalid_argument("a burst's period must be longer than the burst");
    }
    return rule;
}

FeedDenial parse_feed_denial(std::string_view text) {
    const auto equals = text.find('=');
    FeedDenial denial;
    denial.feed = std::string(text.substr(0, equals));
    if (denial.feed != "sip" && denial.feed != "delayed_sip" && denial.feed != "iex") {
        throw std::invalid_argument("the feed must be sip, delayed_sip or iex, not '" + denial.feed + "'");
    }
    // Without "=" the status keeps its default of 403.
    if (equals != std::string_view::npos) denial.status = read_count(text.substr(equals + 1), "a feed refusal's status", 400);
    if (denial.status != 403 && denial.status != 422) throw std::invalid_argument("a feed refusal's status must be 403 or 422");
    return denial;
}

// The counters are sized from m_settings, not from the moved-from parameter. This depends on
// m_settings being declared first in the class.
FaultPlan::FaultPlan(FaultSettings settings)
    : m_settings(std::move(settings)),
      m_seen(m_settings.bursts.size(), 0),
      m_throttle_seen(m_settings.throttles.size(), 0),
      m_throttle_start(m_settings.throttles.size()) {}

std::optional<Instant> FaultPlan::throttled_until(std::string_view path, Instant now) {
    std::lock_guard lock(m_mutex);
    std::optional<Instant> until;
    for (std::size_t i = 0; i < m_settings.throttles.size(); ++i) {
        const ThrottleRule& rule = m_settings.throttles[i];
        // A prefix comparison: a rule with an empty path matches every request.
        if (path.substr(0, rule.path.size()) != rule.path) continue;
        // The increment happens even when the request is let through. With `after` 2, the first
        // two matching requests see 0 and 1 and pass, and the third starts the throttle.
        if (m_throttle_seen[i]++ < rule.after) continue;
        // Set once and never moved, so a throttle runs a single time and does not start again
        // after its end.
        if (!m_throttle_start[i]) m_throttle_start[i] = now;
        const Instant end = *m_throttle_start[i] + std::chrono::seconds{rule.seconds};
        // When several throttles cover the request, the latest end is returned.
        if (now < end && (!until || end > *until)) until = end;
    }
    return until;
}

std::optional<int> FaultPlan::burst_status(std::string_view path) {
    std::lock_guard lock(m_mutex);
    std::optional<int> status;
    for (std::size_t i = 0; i < m_settings.bursts.size(); ++i) {
        const BurstRule& rule = m_settings.bursts[i];
        if (path.substr(0, rule.path.size()) != rule.path) continue;
        // With `after` 2, `count` 3 and `every` 10, the first two requests get -2 and -1 and pass,
        // positions 0 to 2 fail, 3 to 9 pass, and 10 fails again.
        const long long position = m_seen[i]++ - rule.after;
        if (position < 0 || (rule.every == 0 && position >= rule.count)) continue;
        if (rule.every > 0 && position % rule.every >= rule.count) continue;
        // The first matching rule sets the status, but the loop goes on so that later rules still
        // count this request.
        if (!status) status = rule.status;
    }
    return status;
}

std::optional<int> FaultPlan::snapshot_denial(std::string_view feed) const { return denial_for(m_settings.snapshot_denials, feed); }

std::optional<int> FaultPlan::bars_denial(std::string_view feed) const { return denial_for(m_settings.bars_denials, feed); }

bool FaultPlan::empty_snapshots(std::string_view feed) const {
    return m_settings.empty_snapshot_feeds.count("all") != 0 || m_settings.empty_snapshot_feeds.count(std::string(feed)) != 0;
}

}  // namespace corvane::market_sim
