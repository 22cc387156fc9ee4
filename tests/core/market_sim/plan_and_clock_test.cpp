// The simulator's account plans, its clock and the real asset record: a session that is
// still trading, the free plan's refusals and delay, rate-limit headers and their 429, a
// throttle that lasts, listed options as an attribute and NYSEARCA listings.
#include <gtest/gtest.h>

#include <mutex>

#include "corvane_pro/utils/text.h"
#include "sim_fixture.h"

namespace corvane::market_sim::test {
namespace {

using namespace std::chrono;

// A clock the test moves by hand; the server's threads read it.
class HandClock {
public:
    explicit HandClock(Instant start) : m_now(start) {}
    // The returned function keeps a pointer to this object, so the HandClock must outlive whoever
    // calls it and must not move. The mutex member already rules out copies and moves.
    UtcClock function() {
        return [this] {
            std::lock_guard lock(m_mutex);
            // Instant may be finer than the system clock's tick; the explicit cast is needed
            // because chrono does not narrow by itself, and it cuts off any finer fraction.
            return time_point_cast<system_clock::duration>(m_now);
        };
    }
    void advance(nanoseconds step) {
        std::lock_guard lock(m_mutex);
        m_now += step;
    }

private:
    // Guards m_now, which advance() writes on the test's thread while server threads read it
    // through function().
    std::mutex m_mutex;
    Instant m_now;
};

// The optional is dereferenced unchecked, so SESSION_DATE has to be a valid ISO date.
Day session() { return *parse_iso_date(SESSION_DATE); }
Instant new_york(int hour, int minute) { return new_york_time(session(), hour, minute); }

// A running server whose time is the test's HandClock, with a client to query it. The member order
// matters: clock is built before server, which receives its function, and is destroyed after it,
// so no server thread can read a clock that is gone. Tests step time through clock.advance()
// between requests.
class ClockedSim {
public:
    ClockedSim(MarketSimOptions options, Instant start)
        : clock(start), server(std::move(options), system_clock::now(), clock.function()) {
        server.start();
    }
    HttpResponse get(const std::string& path, const HttpFields& query = {}) {
        return client.get(HttpRequest{server.base_url() + path, query, alpaca_keys(), 10.0});
    }
    // Parses the body whatever the status is, so a test that cares about a refusal has to call
    // get() and look at the status itself.
    Json get_json(const std::string& path, const HttpFields& query = {}) { return parse_json(get(path, query).body); }

    HandClock clock;
    MarketSimServer server;
    CurlHttpClient client;
};

// Compares names exactly, so callers pass them in lower case. A missing header and an empty one
// both give "", which the unmetered check relies on to show that no limit is announced.
std::string header(const HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers)
        if (key == name) return value;
    return "";
}

// From 2 June to the session on 13 June there are ten weekdays, so even 40 symbols give about 400
// rows. That is far below the limit of 10,000, and the tests can read one page without following a
// token.
HttpFields bars_query(const std::string& symbols, const char* feed = "sip") {
    return {{"symbols", symbols}, {"timeframe", "1Day"},   {"start", "2025-06-02T00:00:00Z"},
            {"limit", "10000"},   {"adjustment", "split"}, {"feed", feed},
            {"sort", "asc"}};
}

// Minutes count from midnight in New York: 11 * 60 is 11:00. Callers give ClockedSim the same time
// as its start, so the option and the hand clock agree.
MarketSimOptions clocked(int minutes, Plan plan = Plan::Unmetered) {
    MarketSimOptions options = sim_options(160);
    options.clock_minutes = minutes;
    options.plan = plan;
    return options;
}

// Compares three servers built with the same number of listings: one after the close, one at 11:00
// and one at 17:00. The first gives the final data, the morning one must differ from it in the
// last bar alone, and the evening one must match it completely.
TEST(SimClock, BeforeTheCloseTheDaysBarIsStillFormingAndALaterClockFinishesIt) {
    SimFixture after_close(sim_options(160));
    const std::string symbols = after_close.symbols(40);
    const Json final_bars = after_close.get_json("/v2/stocks/bars", bars_query(symbols))["bars"];
    const Json final_snapshots = after_close.get_json("/v2/stocks/snapshots", {{"symbols", symbols}, {"feed", "sip"}});

    ClockedSim morning(clocked(11 * 60), new_york(11, 0));
    const Json forming_bars = morning.get_json("/v2/stocks/bars", bars_query(symbols))["bars"];
    const Json forming_snapshots = morning.get_json("/v2/stocks/snapshots", {{"symbols", symbols}, {"feed", "sip"}});
    ASSERT_EQ(forming_bars.size(), final_bars.size());
    int moved = 0;
    for (const auto& [symbol, bars] : forming_bars.items()) {
        const Json& done = final_bars[symbol];
        // With equal lengths, the same index and back() mean the same session on both sides.
        ASSERT_EQ(bars.size(), done.size()) << symbol;
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty list.
        for (std::size_t i = 0; i + 1 < bars.size(); ++i) EXPECT_EQ(bars[i], done[i]) << symbol;  // closed sessions
        const Json& today = bars.back();
        // Daily bars are stamped at midnight in New York, which is 04:00 UTC in daylight time.
        EXPECT_EQ(today["t"], "2025-06-13T04:00:00Z");
        EXPECT_LT(today["v"].get<std::int64_t>(), done.back()["v"].get<std::int64_t>()) << symbol;
        // The close of a forming bar is the last price so far, so it must lie within the high and
        // low reached by then.
        EXPECT_GE(today["h"].get<double>(), today["c"].get<double>());
        EXPECT_LE(today["l"].get<double>(), today["c"].get<double>());
        // A price at 11:00 can happen to equal the final close, so the test counts the symbols
        // that moved and asks for more than 30 of the 40 instead of all.
        moved += today["c"] != done.back()["c"] ? 1 : 0;

        const Json& snapshot = forming_snapshots[symbol];
        EXPECT_EQ(snapshot["dailyBar"], today) << symbol;
        // Timestamps in this form sort as text, so plain string comparison is enough. The lower
        // bound, 13:30 UTC, is the 09:30 opening in New York.
        const std::string trade = snapshot["latestTrade"]["t"];
        // The trade prints shortly before 11:00 New York (15:00 UTC), or earlier for thin names.
        EXPECT_TRUE(trade >= "2025-06-13T13:30" && trade < "2025-06-13T15:00:00.000000001Z") << trade;
        EXPECT_NE(snapshot, final_snapshots[symbol]);
    }
    EXPECT_GT(moved, 30);

    // The same moment asked again gives the same answer; after the close the bar is final.
    EXPECT_EQ(morning.get_json("/v2/stocks/bars", bars_query(symbols))["bars"], forming_bars);
    // One hour after the 16:00 close. This is a separate server, so equality also shows that the
    // data depends on the settings and the time, not on what was asked before.
    ClockedSim evening(clocked(17 * 60), new_york(17, 0));
    EXPECT_EQ(evening.get_json("/v2/stocks/bars", bars_query(symbols))["bars"], final_bars);
    EXPECT_EQ(evening.get_json("/v2/stocks/snapshots", {{"symbols", symbols}, {"feed", "sip"}}), final_snapshots);
}

TEST(SimPlan, FreeRefusesRealTimeSipAndServesItFifteenMinutesLate) {
    ClockedSim sim(clocked(11 * 60, Plan::Free), new_york(11, 0));
    // Serves just to pick tickers, as ClockedSim has no symbols(). The same listing count gives
    // the same universe, so the names exist on both servers.
    SimFixture names(sim_options(160));
    const std::string symbols = names.symbols(5);

    const HttpResponse sip = sim.get("/v2/stocks/snapshots", {{"symbols", symbols}, {"feed", "sip"}});
    EXPECT_EQ(sip.status, 403);
    EXPECT_EQ(parse_json(sip.body),
              Json::parse(R"({"code":42210000,"message":"subscription does not permit querying recent SIP data"})"));
    const Json delayed = sim.get_json("/v2/stocks/snapshots", {{"symbols", symbols}, {"feed", "delayed_sip"}});
    // Without this the loop below would pass on an empty answer. The cut-off it checks is 11:00
    // less 15 minutes: 10:45 in New York, 14:45 UTC.
    ASSERT_EQ(delayed.size(), 5u);
    for (const auto& [symbol, snapshot] : delayed.items())
        EXPECT_LT(snapshot["latestTrade"]["t"].get<std::string>(), "2025-06-13T14:45:00.000000001Z") << symbol;

    // Bars ending inside the last 15 minutes are refused; without an end they stop 15 minutes ago.
    HttpFields recent = bars_query(symbols);
    // 14:50 UTC is ten minutes before the clock's 15:00 and is refused; 14:45, exactly fifteen
    // minutes back, is still answered.
    recent.emplace_back("end", "2025-06-13T14:50:00Z");
    EXPECT_EQ(sim.get("/v2/stocks/bars", recent).status, 403);
    HttpFields older = bars_query(symbols);
    older.emplace_back("end", "2025-06-13T14:45:00Z");
    const Json bars_then = sim.get_json("/v2/stocks/bars", older)["bars"];
    EXPECT_EQ(sim.get_json("/v2/stocks/bars", bars_query(symbols))["bars"], bars_then);
    // A paid plan at 10:45 must see the same bars as the free plan at 11:00, which ties the delay
    // to real earlier data and not merely to a shorter list.
    ClockedSim paid(clocked(10 * 60 + 45, Plan::Paid), new_york(10, 45));
    EXPECT_EQ(paid.get_json("/v2/stocks/bars", bars_query(symbols))["bars"], bars_then);
    EXPECT_EQ(paid.get("/v2/stocks/snapshots", {{"symbols", symbols}, {"feed", "sip"}}).status, 200);
}

TEST(SimPlan, EveryAnswerAnnouncesTheLimitAndPastItAnswers429UntilTheReset) {
    struct Case {
        Plan plan;
        int limit;
    };
    for (const Case& c : {Case{Plan::Free, 200}, Case{Plan::Paid, 10000}}) {
        MarketSimOptions options = sim_options(40);
        options.plan = c.plan;
        // The clock stands still at 18:00:00, so the window ends at 18:01:00 however long the 200
        // requests take in real time.
        ClockedSim sim(options, new_york(18, 0));
        const HttpResponse first = sim.get("/v2/account");
        EXPECT_EQ(header(first, "x-ratelimit-limit"), std::to_string(c.limit));
        EXPECT_EQ(header(first, "x-ratelimit-remaining"), std::to_string(c.limit - 1));
        const long long reset = duration_cast<seconds>((new_york(18, 1)).time_since_epoch()).count();
        EXPECT_EQ(header(first, "x-ratelimit-reset"), std::to_string(reset));
        if (c.plan != Plan::Free) continue;
        // Starts at 1 because the request for first has already used one of the 200; these 199 use
        // up the rest.
        for (int i = 1; i < c.limit; ++i) ASSERT_EQ(sim.get("/v2/account").status, 200) << i;
        // A different path from the one that spent the budget: the limit counts requests to the
        // whole server.
        const HttpResponse over = sim.get("/v2/stocks/snapshots", {{"symbols", "AAPL"}, {"feed", "iex"}});
        EXPECT_EQ(over.status, 429);
        EXPECT_EQ(header(over, "x-ratelimit-remaining"), "0");
        EXPECT_EQ(header(over, "x-ratelimit-reset"), std::to_string(reset));
        // At 18:00:59 the window still holds. The next second reaches the reset exactly, and the
        // count starts again at 199 left, so the refused requests are not charged to the new
        // window.
        sim.clock.advance(seconds{59});
        EXPECT_EQ(sim.get("/v2/account").status, 429);
        sim.clock.advance(seconds{1});
        const HttpResponse again = sim.get("/v2/account");
        EXPECT_EQ(again.status, 200);
        EXPECT_EQ(header(again, "x-ratelimit-remaining"), std::to_string(c.limit - 1));
    }
    // Without a plan nothing is announced or counted.
    SimFixture unmetered(sim_options(40));
    EXPECT_EQ(header(unmetered.get("/v2/account"), "x-ratelimit-limit"), "");
}

TEST(SimFaults, AThrottleAnswers429UntilItEndsAndSaysWhen) {
    MarketSimOptions options = sim_options(40);
    // Seconds, then requests let through first, then the path: two snapshot requests succeed and
    // the third starts a 30-second throttle.
    options.faults.throttles = {parse_throttle_rule("30:2@/v2/stocks/snapshots")};
    options.retry_after = true;
    ClockedSim sim(options, new_york(18, 0));
    const HttpFields query = {{"symbols", "AAPL"}, {"feed", "iex"}};
    EXPECT_EQ(sim.get("/v2/stocks/snapshots", query).status, 200);
    EXPECT_EQ(sim.get("/v2/account").status, 200);  // other paths do not count
    EXPECT_EQ(sim.get("/v2/stocks/snapshots", query).status, 200);
    const HttpResponse throttled = sim.get("/v2/stocks/snapshots", query);
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(header(throttled, "retry-after"), "30");
    EXPECT_EQ(header(throttled, "x-ratelimit-remaining"), "0");
    const long long end = duration_cast<seconds>((new_york(18, 0) + seconds{30}).time_since_epoch()).count();
    EXPECT_EQ(header(throttled, "x-ratelimit-reset"), std::to_string(end));
    // Retry-After counts down with the clock, 30 - 20 = 10. This refused request must not lengthen
    // the throttle, or the one at 30 seconds would still get 429.
    sim.clock.advance(seconds{20});
    EXPECT_EQ(header(sim.get("/v2/stocks/snapshots", query), "retry-after"), "10");
    sim.clock.advance(seconds{10});
    EXPECT_EQ(sim.get("/v2/stocks/snapshots", query).status, 200);
}

// Option listing has three states in the answer: attributes with has_options, attributes without
// it, and no attributes at all. The first two are checked against the simulated asset; the third
// is counted as unstated, not as a no.
TEST(SimAssets, ListedOptionsAreAnAttributeAndNyseArcaIsWrittenBothWays) {
    SimFixture sim(sim_options(2000));
    const Json assets = sim.get_json("/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}});
    std::map<std::string, int> exchanges;
    int with_options = 0, without = 0, unstated = 0;
    for (const Json& asset : assets) {
        ++exchanges[asset["exchange"].get<std::string>()];
        EXPECT_FALSE(asset.contains("options_enabled"));
        if (!asset.contains("attributes")) {
            ++unstated;
            continue;
        }
        const Json& attributes = asset["attributes"];
        const bool listed = std::find(attributes.begin(), attributes.end(), Json("has_options")) != attributes.end();
        (listed ? with_options : without) += 1;
        const SimAsset* simulated = sim.server.model().universe().find(asset["symbol"].get<std::string>());
        ASSERT_NE(simulated, nullptr);
        // Comparing with a filled optional means that an asset which states its attributes must
        // also have a definite value in the model; an empty optional would fail even when listed
        // is false.
        EXPECT_EQ(simulated->options_enabled, std::optional<bool>(listed));
    }
    EXPECT_GT(with_options, 100);
    EXPECT_GT(without, 100);
    EXPECT_GT(unstated, 10);
    EXPECT_GT(exchanges["NYSEARCA"], 20);
    EXPECT_GT(exchanges["ARCA"], 5);
}

TEST(SimOptions, ReadsTheClockThePlanAndThrottles) {
    const MarketSimOptions o = parse_command_line({"--clock", "11:05", "--plan", "free", "--throttle", "90",
                                                   "--throttle", "30:4@/v2/stocks/bars"})
                                   .options;
    EXPECT_EQ(o.clock_minutes, 11 * 60 + 5);
    EXPECT_EQ(o.plan, Plan::Free);
    // Giving --throttle twice adds a second rule and keeps the first. A bare 90 means 90 seconds,
    // no requests let through and an empty path.
    EXPECT_EQ(o.faults.throttles, (std::vector<ThrottleRule>{{90, 0, ""}, {30, 4, "/v2/stocks/bars"}}));
    EXPECT_EQ(parse_command_line({"--plan", "paid"}).options.plan, Plan::Paid);
    EXPECT_EQ(parse_command_line({}).options.plan, Plan::Unmetered);
    // Covers an hour out of range, an hour of one digit, an unknown plan, a throttle of no length
    // and a path without its leading slash.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--clock", "25:00"},
                                                                                     {"--clock", "9:30"},
                                                                                     {"--plan", "gold"},
                                                                                     {"--throttle", "0"},
                                                                                     {"--throttle", "5@bars"}}) {
        EXPECT_THROW(parse_command_line(bad), std::invalid_argument) << bad[0] << " " << bad[1];
    }
}

}  // namespace
}  // namespace corvane::market_sim::test
