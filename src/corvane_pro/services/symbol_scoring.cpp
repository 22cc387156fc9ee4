/*
 * Turns a symbol's daily bars and optional live snapshot into scores and then into a JSON row. The
 * bars become four series of equal length, the chosen live price is written over their last
 * entries, and the averages, returns and scores are computed from the result, so that order
 * matters. SymbolScorer holds what a whole scan shares, and score passes its figures unrounded to
 * to_row, which rounds them. Too few positive closes end the work early with no result.
 */
#include "corvane_pro/services/symbol_scoring.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "corvane_pro/utils/lenient_number.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

struct PriceSource {
    const char* section;
    const char* price_key;
};

// Priority order: the trade, then the minute bar, then the daily bar.
constexpr std::array<PriceSource, 3> PRICE_SOURCES = {{{"latestTrade", "p"}, {"minuteBar", "c"}, {"dailyBar", "c"}}};

const Json* object_member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object()) return nullptr;
    return &*found;
}

std::string text_member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

std::chrono::minutes allowed_age(const std::optional<std::string>& feed) {
    return feed && *feed == DELAYED_SIP_FEED ? DELAYED_STALE_PRICE_AGE : STALE_PRICE_AGE;
}

bool is_stale_at(std::string_view timestamp, MarketTime now, std::chrono::minutes age) {
    const auto stamped = parse_market_time_text(timestamp);
    // An unreadable stamp is not stale, and the limit is exclusive: with a limit of 10 minutes, a
    // price exactly 10 minutes old still passes.
    return stamped && now - *stamped > age;
}

// The series the scores read, aligned as the history is: closes are the positive ones, the
// other series are the last N values of all bars (N the close count).
struct Series {
    std::vector<double> closes;
    std::vector<double> volumes;
    std::vector<double> highs;
    std::vector<double> lows;
};

Series read_series(const BarSeries& bars) {
    Series series;
    series.closes.reserve(bars.size());
    for (const DailyBar& bar : bars)
        if (bar.c > 0.0) series.closes.push_back(bar.c);  // a missing close (NaN) is not above zero
    const std::size_t n = series.closes.size();
    // Skips as many bars at the front as there are unusable closes, so all four series have length
    // n. With five bars of which one has no close, n is 4 and first is 1: volumes, highs and lows
    // come from the last four bars.
    const std::size_t first = bars.size() - n;
    series.volumes.reserve(n);
    series.highs.reserve(n);
    series.lows.reserve(n);
    for (std::size_t i = first; i < bars.size(); ++i) {
        series.volumes.push_back(value_or_zero(bars[i].v));
        series.highs.push_back(value_or_zero(bars[i].h));
        series.lows.push_back(value_or_zero(bars[i].l));
    }
    return series;
}

// The live price replaces the last cached close and widens the last bar's range.
void apply_live_price(Series& series, double price) {
    // Needs non-empty series; score calls this only after its minimum-length check.
    series.closes.back() = price;
    series.highs.back() = std::max(series.highs.back(), price);
    // A low of exactly 0.0 counts as absent. Keeping it would stretch the 20-bar range in score
    // down to zero and sink setup_quality.
    series.lows.back() = series.lows.back() == 0.0 ? price : std::min(price, series.lows.back());
}

// Like lowest, this dereferences the found element, so the span must not be empty; score passes 20
// values.
double highest(std::span<const double> values) { return *std::max_element(values.begin(), values.end()); }
double lowest(std::span<const double> values) { return *std::min_element(values.begin(), values.end()); }

double last_over(std::span<const double> closes, std::size_t places_from_end) {
    // The last close itself is place 1, so 10 places reaches nine sessions back: with 30 closes it
    // compares closes[29] with closes[20]. period_return counts differently, going back the full
    // number of sessions.
    return closes.back() / closes[closes.size() - places_from_end] - 1.0;
}

struct LivePrice {
    SnapshotPrice price;
    std::optional<MarketTime> time;  // the chosen source's parsed time, if it has one
};

LivePrice choose_live_price(const Json* snapshot) {
    LivePrice best;
    if (snapshot == nullptr || !snapshot->is_object()) return best;
    for (const PriceSource& source : PRICE_SOURCES) {
        const Json* section = object_member(*snapshot, source.section);
        if (section == nullptr) continue;
        const auto price_value = section->find(source.price_key);
        const double price = price_value == section->end() ? 0.0 : lenient_number(*price_value);
        // Written as a negation so that NaN is skipped along with zero and negative prices.
        if (!(price > 0.0)) continue;
        std::string as_of = text_member(*section, "t");
        // Parsed before as_of is moved into best below. The result is kept so that score can judge
        // the age without parsing the text again.
        const auto time = parse_market_time_text(as_of);
        // Strictly later only: a tie stays with the earlier (higher-priority) source, and an
        // untimed source never displaces anything already chosen.
        const bool first_usable = !(best.price.price > 0.0);
        // A timed source displaces an untimed one whatever its priority. For example, a trade
        // without a time gives way to a minute bar stamped 10:00, which a daily bar then replaces
        // only if stamped after 10:00.
        if (first_usable || (time && (!best.time || *time > *best.time))) best = {{price, std::move(as_of)}, time};
    }
    return best;
}

}  // namespace

SnapshotPrice snapshot_price(const Json* snapshot) { return choose_live_price(snapshot).price; }

bool price_is_stale(std::string_view timestamp, MarketTime now, const std::optional<std::string>& feed) {
    const std::optional<MarketTime> stamped = parse_market_time_text(timestamp);
    if (!stamped) return false;
    // A trade dated ahead of the clock is a faulty answer, not a fresh price.
    if (*stamped > now + FUTURE_TRADE_ALLOWANCE) return true;
    // Comes after the check for future stamps, so those are flagged even when the market is
    // closed, while an old price is not.
    if (!in_regular_market_hours(now)) return false;
    return is_stale_at(timestamp, now, allowed_age(feed));
}

double sma(std::span<const double> values, std::size_t period) {
    if (values.empty()) return 0.0;
    // A short history is averaged whole: with 30 closes, a 50-period average is the mean of those
    // 30.
    const std::size_t count = std::min(period, values.size());
    return mean(values.last(count));
}

double period_return(std::span<const double> values, double current, std::size_t sessions) {
    if (values.empty() || !(current > 0.0)) return 0.0;
    // With 30 values and 20 sessions the anchor is values[9], 20 places before the last. With 60
    // sessions there are too few values, so the first one serves and the return spans only 29
    // sessions.
    const double anchor = values.size() > sessions ? values[values.size() - sessions - 1] : values.front();
    if (!(anchor > 0.0)) return 0.0;
    return current / anchor - 1.0;
}

// Rows are built by the thousand: the keys are known to be distinct, so they are appended
// straight to the ordered object instead of being looked up one by one.
class RowBuilder {
public:
    explicit RowBuilder(std::size_t keys) : m_row(Json::object()) { m_row.get_ref<Json::object_t&>().reserve(keys); }
    template <typename Value>
    void add(const char* key, Value&& value) {
        m_row.get_ref<Json::object_t&>().emplace_back(key, Json(std::forward<Value>(value)));
    }
    // Moves the row out, so call it once, after the last add.
    Json take() { return std::move(m_row); }

private:
    Json m_row;
};

Json SymbolScore::to_row() const {
    RowBuilder row(25);
    row.add("symbol", symbol);
    row.add("price", round_to(price, 2));
    row.add("data_feed", data_feed);
    row.add("data_feed_label", data_feed_label);
    row.add("price_as_of", price_as_of);
    row.add("price_stale", price_stale);
    row.add("price_status", price_stale ? STALE_PRICE_STATUS : REPORTED_PRICE_STATUS);
    row.add("history_sessions", history_sessions);
    row.add("sma20", round_to(sma20, 4));
    row.add("sma50", round_to(sma50, 4));
    // The key is written even without a value, as null, so rows keep the same set of keys.
    row.add("sma200", sma200 ? Json(round_to(*sma200, 4)) : Json(nullptr));
    row.add("sma200_available", sma200.has_value());
    row.add("sma200_trend_adjustment", sma200_trend_adjustment);
    // Once sma200 exists the adjustment is 8 or -8, so a price exactly on the average reads "Below
    // SMA200".
    row.add("long_term_trend",
            !sma200 ? "SMA200 unavailable" : (sma200_trend_adjustment > 0 ? "Above SMA200" : "Below SMA200"));
    row.add("return_20_session_pct", round_to(return20 * 100.0, 4));
    row.add("return_60_session_pct", round_to(return60 * 100.0, 4));
    row.add("relative_strength", relative_strength);
    row.add("volume_score", volume_score);
    row.add("trend_score", trend_score);
    row.add("setup_quality", setup_quality);
    row.add("extended", extended);
    row.add("breakout_ready", breakout_ready);
    row.add("institutional_accumulation", institutional_accumulation);
    Json series = Json::array();
    series.get_ref<Json::array_t&>().reserve(price_series.size());
    for (double close : price_series) series.push_back(round_to(close, 4));
    row.add("price_series", std::move(series));
    RowBuilder frames(3);
    frames.add("daily", timeframes.daily);
    frames.add("four_hour", timeframes.four_hour);
    frames.add("one_hour", timeframes.one_hour);
    row.add("timeframes", frames.take());
    return row.take();
}

SymbolScorer::SymbolScorer(std::optional<std::string> feed, std::string feed_label, MarketTime now)
    : m_feed(std::move(feed)),
      m_feed_label(std::move(feed_label)),
      m_now(now),
      m_regular_hours(in_regular_market_hours(now)),
      m_allowed_age(allowed_age(m_feed)) {}

bool SymbolScorer::price_is_stale(std::string_view timestamp) const {
    return m_regular_hours && is_stale_at(timestamp, m_now, m_allowed_age);
}

std::optional<SymbolScore> SymbolScorer::score(const std::string& symbol, const BarSeries& bars,
                                               const Json* snapshot) const {
    Series series = read_series(bars);
    // A reference, not a copy: the live price written into series below is seen by every later use
    // of closes.
    const std::vector<double>& closes = series.closes;
    const std::size_t n = closes.size();
    // The fixed look-backs below depend on this minimum: the prior high starts at n - 21, and
    // price_series takes 18 closes. Lowering it below 21 would make that subtraction wrap around.
    if (n < MIN_SCORING_CLOSES) return std::nullopt;

    const LivePrice chosen = choose_live_price(snapshot);
    const SnapshotPrice& live = chosen.price;
    const bool has_live_price = live.price > 0.0;
    const double current = has_live_price ? live.price : closes.back();
    if (has_live_price) apply_live_price(series, live.price);

    SymbolScore result;
    result.symbol = symbol;
    result.price = current;
    result.data_feed = m_feed.value_or(UNKNOWN_FEED);
    result.data_feed_label = m_feed_label;
    result.price_as_of = live.as_of;
    result.price_stale = m_regular_hours && chosen.time && m_now - *chosen.time > m_allowed_age;
    result.history_sessions = n;
    result.sma20 = sma(closes, 20);
    result.sma50 = sma(closes, 50);
    // The length is checked here because sma would otherwise pass off the mean of a shorter
    // history as a 200-session average.
    if (n >= 200) result.sma200 = sma(closes, 200);
    result.return20 = period_return(closes, current, 20);
    result.return60 = period_return(closes, current, 60);

    const std::span<const double> volumes = series.volumes;
    // Leaves out the last bar so that its volume is not compared with itself. With n = 30 the
    // average covers entries 9 to 28. A zero average gives the neutral ratio 1.0.
    const double average_volume = sma(volumes.first(n - 1), 20);
    const double volume_ratio = average_volume > 0.0 ? volumes.back() / average_volume : 1.0;

    const std::span<const double> highs = series.highs;
    // The 20 highs before the last bar, entries 9 to 28 when n = 30. The last is excluded because
    // the live price may just have raised it; range20 below does include it.
    const double prior_high = highest(highs.subspan(n - 21, 20));
    const double range20 = highest(highs.last(20)) - lowest(std::span<const double>(series.lows).last(20));
    const double range_share = range20 / current;
    const double distance20 = std::fabs(current - result.sma20) / current;
    const double distance50 = std::fabs(current - result.sma50) / current;

    if (result.sma200) result.sma200_trend_adjustment = current > *result.sma200 ? 8 : -8;
    const double r20 = result.return20;
    const double r60 = result.return60;
    // For r20 = 0.05, r60 = 0.10 and a price above all three averages: 50 + 11 + 8 + 10 + 10 + 8 =
    // 97 before clamping.
    result.trend_score = clamp_score(50 + r20 * 220 + r60 * 80 + (current > result.sma20 ? 10 : -10) +
                                     (current > result.sma50 ? 10 : -10) + result.sma200_trend_adjustment);
    result.relative_strength = clamp_score(50 + r20 * 300 + r60 * 100);
    // A volume ratio of 1.2 with a positive r20 gives 45 + 7 + 10 = 62. A return of exactly zero
    // takes the -5 branch.
    result.volume_score = clamp_score(45 + (volume_ratio - 1) * 35 + (r20 > 0 ? 10 : -5));
    // Rewards a tight range close to the averages: a range of 10% of the price, 2% from sma20 and
    // 5% from sma50, gives 100 - 18 - 3.6 - 3.5 = 74.9 before clamping.
    result.setup_quality = clamp_score(100 - range_share * 180 - distance20 * 180 - distance50 * 70);

    // Being within 3% below the prior high is enough: against a high of 100, a price of 98
    // qualifies if volume is at least 0.8 of average.
    result.breakout_ready = current >= prior_high * 0.97 && volume_ratio >= 0.8;
    result.extended = current > result.sma20 * 1.12;
    result.institutional_accumulation = volume_ratio >= 1.05 && closes[n - 1] >= closes[n - 2];

    result.timeframes.daily = result.trend_score;
    // Both shorter readings are derived from daily closes, not intraday bars. A 4% rise over the
    // last 10 closes gives 50 + 14 = 64 here; a 2% rise over the last 5 gives 60 below.
    result.timeframes.four_hour = clamp_score(50 + last_over(closes, 10) * 350);
    result.timeframes.one_hour = clamp_score(50 + last_over(closes, 5) * 500);

    result.price_series.assign(closes.end() - static_cast<std::ptrdiff_t>(PRICE_SERIES_LENGTH), closes.end());
    return result;
}

std::optional<Json> SymbolScorer::score_symbol(const std::string& symbol, const BarSeries& bars,
                                               const Json* snapshot) const {
    auto result = score(symbol, bars, snapshot);
    if (!result) return std::nullopt;
    return result->to_row();
}

std::optional<Json> score_symbol(const std::string& symbol, const BarSeries& bars, const Json* snapshot,
                                 const std::optional<std::string>& feed, const std::string& feed_label,
                                 MarketTime now) {
    return SymbolScorer(feed, feed_label, now).score_symbol(symbol, bars, snapshot);
}

}  // namespace corvane
