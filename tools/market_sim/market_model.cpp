/*
 * Turns the price model's economic bars into what a market data service shows: daily rows, a
 * snapshot of the session date and news stories. The constructor checks the settings, lays out the
 * trading days and prepares the price model; the other methods only read that state. present()
 * converts one economic bar to a price basis and a feed, and daily_bars() and snapshot() build on
 * it, passing the session date's row through forming() when the moment asked about lies before the
 * close. Random choices come from generators seeded with the asset and its session or minute, so
 * the order of draws is part of the result.
 */
#include "market_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "corvane_pro/utils/numeric.h"

namespace corvane::market_sim {

namespace {

using namespace std::chrono;

constexpr int MAX_ASSETS = 50000;
// Counted back from the last session, which is itself included, so the news covers at most 26
// sessions.
constexpr int NEWS_LOOKBACK_SESSIONS = 25;
// snapshot() picks from these with random.below(8), so the list and that bound have to change
// together.
constexpr const char* SIP_VENUES[] = {"Q", "N", "P", "K", "Z", "D", "V", "X"};
// Sources as the service writes them: lower-case identifiers, sometimes none.
constexpr const char* NEWS_SOURCES[] = {"benzinga", "benzinga", "globenewswire", ""};

double price_round(double price) { return round_to(price, price >= 1.0 ? 2 : 4); }

// The sign is dropped because the headline's verb already gives the direction: -0.0523 becomes
// "5.2%".
std::string percent_text(double fraction) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", std::abs(fraction) * 100.0);
    return buffer;
}

// Both outer bands start beyond 4% and the inner ones beyond 1%. Only a move within 1% either way
// reaches the random choice, so the number of draws used here depends on the move.
std::string headline_for(const std::string& name, double move, double volume_ratio, SimRandom& random) {
    if (move > 0.04) return name + " shares jump " + percent_text(move) + (volume_ratio > 1.5 ? " on heavy volume" : " to a new range high");
    if (move > 0.01) return name + " edges higher as buyers return";
    if (move < -0.04) return name + " falls " + percent_text(move) + " after analyst downgrade";
    if (move < -0.01) return name + " slips " + percent_text(move) + " in broad sector selling";
    constexpr const char* QUIET[] = {" to present at upcoming investor conference", " announces quarterly results date",
                                     " names new chief financial officer", ": analysts update price targets",
                                     " expands share repurchase program"};
    return name + QUIET[random.below(5)];
}

}  // namespace

// Matches the exact lower-case text and is the inverse of feed_text(); other text gives nullopt,
// which leaves the decision to the caller.
std::optional<Feed> feed_from_text(std::string_view text) {
    if (text == "sip") return Feed::Sip;
    if (text == "delayed_sip") return Feed::DelayedSip;
    if (text == "iex") return Feed::Iex;
    return std::nullopt;
}

const char* feed_text(Feed feed) {
    switch (feed) {
        case Feed::Sip: return "sip";
        case Feed::DelayedSip: return "delayed_sip";
        case Feed::Iex: return "iex";
    }
    return "sip";
}

Day MarketModel::epoch() { return Day{year{2019} / January / 2}; }

MarketModel::MarketModel(std::uint64_t seed, int asset_count, Day requested_date, int rejected_count)
    : MarketModel(ListingSettings{seed, asset_count, rejected_count}, requested_date) {}

namespace {

// m_universe is built in the initializer list, before the constructor body can reject a bad count,
// so the settings are brought into range first. A negative rejected_count simply becomes 0, while
// an asset count out of range still makes the constructor throw.
ListingSettings bounded(ListingSettings settings) {
    settings.asset_count = std::clamp(settings.asset_count, 1, MAX_ASSETS);
    settings.rejected_count = std::max(settings.rejected_count, 0);
    return settings;
}

}  // namespace

MarketModel::MarketModel(const ListingSettings& listing, Day requested_date) : m_universe(bounded(listing)) {
    // Tests the caller's own settings, not the bounded copy, which would pass every time.
    if (listing.asset_count < 1 || listing.asset_count > MAX_ASSETS) {
        throw std::invalid_argument("the asset count must be between 1 and " + std::to_string(MAX_ASSETS));
    }
    // The epoch is itself a session, so a date that passes leaves at least one entry in
    // m_sessions; session_date() and the last index given to the price model rely on that.
    if (requested_date < epoch()) throw std::invalid_argument("the session date must be " + iso_date(epoch()) + " or later");
    m_sessions = trading_days_between(epoch(), latest_trading_day_on_or_before(requested_date));
    // Formatted once per session, in step with m_sessions, so that bar_time_text() is a plain
    // lookup.
    for (const Day day : m_sessions) m_bar_time_texts.push_back(utc_timestamp(bar_time(day)));
    m_prices = std::make_unique<PriceModel>(m_universe, static_cast<int>(m_sessions.size()) - 1);
    // hardware_concurrency() may return 0 when the number is unknown, hence the minimum of one
    // thread.
    m_prices->prepare(std::max(1u, std::thread::hardware_concurrency()));
}

int MarketModel::session_index(Day day) const {
    return static_cast<int>(std::lower_bound(m_sessions.begin(), m_sessions.end(), day) - m_sessions.begin());
}

Instant MarketModel::bar_time(Day day) const { return new_york_time(day, 0, 0); }

Instant MarketModel::session_open(Day day) const { return new_york_time(day, 9, 30); }

Instant MarketModel::session_close(Day day) const { return new_york_time(day, is_early_close(day) ? 13 : 16, 0); }

// At exactly the closing time the bar counts as final, and without a moment it does too.
bool MarketModel::is_forming(std::optional<Instant> as_of) const {
    return as_of && *as_of < session_close(session_date());
}

// Scales the finished bar back to the share of the session that has passed, so the forming bar
// heads for the final one. With open 100, high 110, low 98 and final close 106 at half the
// session, the line stands at 103 and the wander adds at most 1.8 either way. If the close lands
// on 103, the high is 103 + 4 * 0.5 = 105 and the low 100 - 2 * 0.5 = 99.
DailyRow MarketModel::forming(const SimAsset& asset, const DailyRow& final_row, Instant as_of) const {
    const Day day = session_date();
    // In seconds: 23400 for a full session, 12600 for an early close.
    const double length = duration<double>(session_close(day) - session_open(day)).count();
    // At least the first minute has traded: an earlier moment shows the opening minute.
    const double share = std::clamp(duration<double>(as_of - session_open(day)).count() / length, 60.0 / length, 1.0);
    // The generator is seeded by whole minutes, so moments within one minute share the same wander
    // factor and the price does not jump between two quick requests.
    const auto minute = static_cast<std::uint64_t>(share * length / 60.0);
    SimRandom random(hash_words({asset.key, minute, 0xF0B4}));
    const DailyRow& f = final_row;
    // The price wanders around the line from the open to the final close, most in mid-session.
    const double wander = (f.high - f.low) * 0.3 * std::sqrt(share * (1.0 - share)) * random.between(-1.0, 1.0);
    DailyRow row = f;
    row.close = price_round(std::clamp(f.open + (f.close - f.open) * share + wander, f.low, f.high));
    const double top = std::max(f.open, row.close), bottom = std::min(f.open, row.close);
    // The inner minimum keeps the growing high under the final one, and the outer maximum keeps it
    // from falling below the open or the current close after rounding. The low mirrors this.
    row.high = std::max(top, price_round(std::min(f.high, top + (f.high - std::max(f.open, f.close)) * share)));
    row.low = std::min(bottom, price_round(std::max(f.low, bottom - (std::min(f.open, f.close) - f.low) * share)));
    row.volume = std::llround(static_cast<double>(f.volume) * share);
    row.trades = std::max<std::int64_t>(row.volume > 0 ? 1 : 0, std::llround(static_cast<double>(f.trades) * share));
    row.vwap = std::clamp(round_to(f.open + (f.vwap - f.open) * share, 6), row.low, row.high);
    return row;
}

// The row must carry a day from m_sessions, as the rows made by present() do, because the index is
// used unchecked.
const std::string& MarketModel::bar_time_text(const DailyRow& row) const {
    return m_bar_time_texts[static_cast<std::size_t>(session_index(row.day))];
}

DailyRow MarketModel::present(const SimAsset& asset, const EconomicBar& bar, Adjustment adjustment, Feed feed) const {
    // Unadjusted prices are what traded that day; split adjustment restates them in the shares
    // of the session date, as a service adjusts "as of" the day it answers.
    const double factor = m_prices->split_factor(asset, bar.session);
    // Economic prices run on through splits, and dividing by the factor gives the price as traded.
    // If the factor goes from 1 to 2 after this bar, restate is 1 / 2: a raw 100 becomes 50, and
    // 1000 shares become 2000.
    const double restate = adjustment == Adjustment::Split ? factor / m_prices->split_factor(asset, m_prices->last_session()) : 1.0;
    const auto restated = [&](double economic) {
        // The traded price is rounded first and restated afterwards, so an adjusted price derives
        // from the one that printed. Equal factors divide to exactly 1.0, which makes the direct
        // comparison valid.
        const double raw = price_round(economic / factor);
        return restate == 1.0 ? raw : round_to(raw * restate, 4);
    };
    DailyRow row;
    row.day = m_sessions[static_cast<std::size_t>(bar.session)];
    row.open = restated(bar.open);
    row.close = restated(bar.close);
    // Each price is rounded separately, so the high and low are widened where needed to enclose
    // the open and close.
    row.high = std::max({restated(bar.high), row.open, row.close});
    row.low = std::min({restated(bar.low), row.open, row.close});
    row.vwap = std::clamp(round_to(bar.vwap / factor * restate, 6), row.low, row.high);
    const double venue_share = feed == Feed::Iex ? asset.iex_share : 1.0;
    const std::int64_t traded = std::llround(bar.volume * factor * venue_share);  // shares as they traded
    row.volume = restate == 1.0 ? traded : std::llround(static_cast<double>(traded) / restate);
    // A row with volume shows at least one trade, even when the venue's share of the trades rounds
    // to zero.
    row.trades = std::max<std::int64_t>(row.volume > 0 ? 1 : 0, std::llround(bar.trades * venue_share));
    return row;
}

// Finds the range of session indexes by bar time, then converts each economic bar. The first guess
// starts a day before the UTC date of `start`, and the loops then trim both ends by exact time,
// `start` and `end` included.
std::vector<DailyRow> MarketModel::daily_bars(const SimAsset& asset, Adjustment adjustment, Feed feed, Instant start,
                                              Instant end, std::optional<Instant> as_of) const {
    // A daily bar's time is midnight in New York, a few hours after midnight UTC.
    int first = session_index(floor<days>(start) - days{1});
    int last = static_cast<int>(m_sessions.size()) - 1;
    while (first <= last && bar_time(m_sessions[static_cast<std::size_t>(first)]) < start) ++first;
    while (last >= first && bar_time(m_sessions[static_cast<std::size_t>(last)]) > end) --last;
    std::vector<DailyRow> rows;
    // Covers an empty or reversed range and one wholly outside the known sessions.
    if (first > last) return rows;
    for (const EconomicBar& bar : m_prices->path(asset, first, last)) rows.push_back(present(asset, bar, adjustment, feed));
    // The replacement works on the converted row, so it already has the feed's volume. Split
    // adjustment leaves the session date's prices unchanged, since its factor is divided by
    // itself.
    if (is_forming(as_of) && !rows.empty() && rows.back().day == session_date())
        rows.back() = forming(asset, rows.back(), *as_of);
    return rows;
}

SymbolSnapshot MarketModel::snapshot(const SimAsset& asset, Feed feed, std::optional<Instant> as_of) const {
    const int last = m_prices->last_session();
    const std::vector<EconomicBar> path = m_prices->path(asset, last - 1, last);
    // The moment asked about is not part of the seed, so during the session the same offsets and
    // sizes are drawn and the last trade moves along with the clock.
    SimRandom random(hash_words({asset.key, static_cast<std::uint64_t>(last), static_cast<std::uint64_t>(feed) + 17}));
    SymbolSnapshot snapshot;
    snapshot.daily_bar = present(asset, path.back(), Adjustment::Raw, feed);
    if (path.size() > 1) snapshot.previous_daily_bar = present(asset, path.front(), Adjustment::Raw, feed);

    const Day day = session_date();
    // While the session trades, the day so far ends at the moment asked about.
    const bool trading = is_forming(as_of);
    // A moment before the open is treated as one minute into the session, matching the minimum in
    // forming(): at 9:12 the snapshot is that of 9:31, and its last full minute starts at 9:30.
    const Instant close = trading ? std::max(*as_of, session_open(day) + minutes{1}) : session_close(day);
    if (trading) snapshot.daily_bar = forming(asset, snapshot.daily_bar, *as_of);
    const Instant last_minute = floor<minutes>(close) - minutes{1};
    // Thin names print their last trade long before the bell; IEX sees fewer prints than SIP.
    Instant trade_time = close - milliseconds{500 + random.below(2500)};
    if (asset.thin) trade_time -= minutes{30 + random.below(90)};
    if (feed == Feed::Iex) trade_time -= seconds{random.below(300)};
    // Replaces the offsets above: the trade falls 5 to 49 seconds before the last minute begins,
    // so the minute bar is newer than the trade. The trade price is also set one tick above the
    // close, so the two can be told apart.
    if (asset.minute_bar_after_trade) trade_time = last_minute - seconds{5 + random.below(45)};
    trade_time += nanoseconds{random.below(1000000)};
    // The offsets for thin names can reach back two hours, which early in the session would land
    // before the open.
    if (trading) trade_time = std::max(trade_time, session_open(day));

    const double close_price = snapshot.daily_bar.close;
    const double tick = close_price >= 1.0 ? 0.01 : 0.0001;
    snapshot.latest_trade.time = trade_time;
    snapshot.latest_trade.price = asset.minute_bar_after_trade ? close_price + tick : close_price;
    snapshot.latest_trade.size = std::max<std::int64_t>(1, std::llround(asset.trade_size * random.between(0.2, 3.0)));
    snapshot.latest_trade.exchange_code = feed == Feed::Iex ? "V" : SIP_VENUES[random.below(8)];
    snapshot.latest_trade.id = random.next() % 100000000000ULL;

    MinuteRow& minute = snapshot.minute_bar;
    minute.time = asset.minute_bar_after_trade ? last_minute : floor<std::chrono::minutes>(trade_time);
    minute.close = close_price;
    minute.open = price_round(close_price * (1.0 + 0.002 * random.normal()));
    minute.high = price_round(std::max(minute.open, minute.close) + tick * random.below(4));
    // The floor of one tick keeps the low of a very cheap share above zero.
    minute.low = price_round(std::max(tick, std::min(minute.open, minute.close) - tick * random.below(4)));
    minute.volume = std::max<std::int64_t>(1, std::llround(static_cast<double>(snapshot.daily_bar.volume) * random.between(0.004, 0.03)));
    minute.trades = std::max<std::int64_t>(1, std::llround(static_cast<double>(minute.volume) / asset.trade_size));
    // The close weighs double: high 10.06, low 10.00 and close 10.05 give 40.16 / 4 = 10.04.
    minute.vwap = round_to((minute.high + minute.low + 2.0 * minute.close) / 4.0, 6);
    return snapshot;
}

// Strips the security type from the end first, then cuts at " Class ": "Acme Inc. Class A Common
// Stock" becomes "Acme Inc. Class A" and then "Acme Inc.". A name that consists of nothing but a
// suffix is kept, so that step cannot empty it.
std::string MarketModel::short_name(const SimAsset& asset) {
    std::string name = asset.name;
    for (const char* tail : {" Common Stock", " American Depositary Shares", " Warrants"}) {
        const std::string suffix = tail;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            name.erase(name.size() - suffix.size());
        }
    }
    const auto class_text = name.find(" Class ");
    if (class_text != std::string::npos) name.erase(class_text);
    return name;
}

std::vector<NewsStory> MarketModel::news(const SimAsset& asset) const {
    const int last = m_prices->last_session();
    const int first = std::max(m_prices->listing_start(asset), last - NEWS_LOOKBACK_SESSIONS);
    // Reads 21 sessions ahead of the window where they exist, so the first story already has a
    // previous close and a 20-session average volume.
    const std::vector<EconomicBar> path = m_prices->path(asset, std::max(0, first - 21), last);
    const std::vector<int> splits = m_prices->split_sessions(asset);
    const std::string name = short_name(asset);
    std::vector<NewsStory> stories;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const EconomicBar& bar = path[i];
        if (bar.session < first) continue;
        // Seeding per session keeps one session's draws independent of how many other sessions are
        // in the window.
        SimRandom random(hash_words({asset.key, static_cast<std::uint64_t>(bar.session), 0x4E3D5}));
        const bool listed = bar.session == m_prices->listing_start(asset) && asset.listing.has_value();
        const auto split = std::find(splits.begin(), splits.end(), bar.session);
        // Drawn before the listing and split checks, so the later draws stay in the same places.
        // About 30% of ordinary sessions get a story; listings and splits get one regardless.
        const bool quiet_day = !random.chance(0.3);
        if (quiet_day && !listed && split == splits.end()) continue;

        NewsStory story;
        story.symbol = asset.symbol;
        story.id = 10000000 + random.next() % 89999999;
        // Economic closes are compared, so a split does not look like a price move. The first bar
        // of the path has no predecessor and is measured from its own open.
        const double move = bar.close / (i > 0 ? path[i - 1].close : bar.open) - 1.0;
        double average_volume = 0.0;
        const std::size_t from = i >= 20 ? i - 20 : 0;
        for (std::size_t k = from; k < i; ++k) average_volume += path[k].volume / static_cast<double>(i - from);
        // With no earlier bars the loop adds nothing; using the bar's own volume makes the ratio 1
        // instead of a false surge.
        if (i == 0) average_volume = bar.volume;
        if (listed) {
            story.headline = name + " begins trading on " + asset.exchange;
        } else if (split != splits.end()) {
            // Splits alternate, starting with a forward one: positions 0 and 2 are forward, 1 and
            // 3 reverse.
            const bool forward = (split - splits.begin()) % 2 == 0;
            const std::string ratio = forward ? std::to_string(asset.split->factor) + "-for-1 stock split"
                                              : "1-for-" + std::to_string(asset.split->factor) + " reverse stock split";
            story.headline = name + " completes " + ratio;
        } else {
            story.headline = headline_for(name, move, bar.volume / std::max(1.0, average_volume), random);
        }
        if (random.chance(0.85)) story.author = "Simulator Staff";
        // Only the wider choice of four can reach the empty source, so it appears in about 0.1 *
        // 1/4 = 2.5% of stories.
        story.source = NEWS_SOURCES[random.below(random.chance(0.9) ? 3 : 4)];
        if (random.chance(0.85)) {
            story.summary = "A simulated report on " + name + " for the session of " +
                            iso_date(m_sessions[static_cast<std::size_t>(bar.session)]) + ".";
        }
        const Day day = m_sessions[static_cast<std::size_t>(bar.session)];
        // Reports on the day's move come after the close; other stories at any time of the day.
        const bool about_the_move = std::abs(move) > 0.01 && !listed && split == splits.end();
        // Stories about the move are stamped from 16:05 to 16:54, the others from 7:00 to 17:59,
        // New York time.
        story.created_at = about_the_move ? new_york_time(day, 16, 5 + random.below(50), random.below(60))
                                          : new_york_time(day, 7 + random.below(11), random.below(60), random.below(60));
        story.updated_at = random.chance(0.3) ? story.created_at + minutes{5 + random.below(120)} : story.created_at;
        story.has_url = random.chance(0.9);
        story.has_images = random.chance(0.6);
        stories.push_back(std::move(story));
    }
    // Stories updated at the same instant keep the order of their sessions, oldest first.
    std::stable_sort(stories.begin(), stories.end(),
                     [](const NewsStory& a, const NewsStory& b) { return a.updated_at > b.updated_at; });
    return stories;
}

}  // namespace corvane::market_sim
