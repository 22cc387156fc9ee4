/*
 * Reduces the daily bars of a list of symbols to one market map and a ranked sector list, and
 * turns such maps into two headline scores. Each usable history becomes a small reading; build
 * folds the readings into counts, volume sums and sector buckets in a single pass, then converts
 * them to percentages and scores. The scoring methods look only at the finished map, so they work
 * equally on a map that build did not produce. Confidence is computed on top of pulse, and build
 * calls both component methods just to log them, once the map is complete.
 */
#include "corvane_pro/services/market_snapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "corvane_pro/services/market_time.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

Logger logger() { return get_logger("corvane_pro.market_snapshot"); }

struct SectorRule {
    std::string_view sector;
    std::array<std::string_view, 5> keywords;  // unused slots are empty
};

// Tested in this order; the first rule with a keyword anywhere in the upper-cased name wins.
constexpr std::array<SectorRule, 7> SECTOR_RULES = {{
    {"Technology", {"SOFTWARE", "SEMICONDUCTOR", "TECH", "COMPUTER", "ELECTRONIC"}},
    {"Financials", {"BANK", "FINANCIAL", "CAPITAL", "INSURANCE", ""}},
    {"Health Care", {"PHARMA", "THERAPEUT", "BIO", "MEDICAL", "HEALTH"}},
    {"Consumer Discretionary", {"RETAIL", "MOTOR", "RESTAURANT", "APPAREL", "CONSUMER"}},
    {"Energy", {"ENERGY", "OIL", "GAS", "PETROLEUM", ""}},
    {"Industrials", {"INDUSTR", "AEROSPACE", "MACHINERY", "TRANSPORT", ""}},
    {"Communication Services", {"COMMUNICATION", "MEDIA", "TELECOM", "ENTERTAINMENT", ""}},
}};

// Sixty closes give at most 59 returns; a shorter history uses every close it has.
constexpr std::size_t VOLATILITY_CLOSES = 60;
// These bounds apply to the average over all symbols in build, not to a single symbol's
// volatility.
constexpr double MIN_VOLATILITY_INDEX = 10.0;
constexpr double MAX_VOLATILITY_INDEX = 40.0;

// What one analysed symbol contributes to the market map.
struct SymbolReading {
    double latest_volume = 0.0;
    int direction = 0;  // +1 advancer, -1 decliner, 0 unchanged
    // A close exactly equal to the average counts as above it, here and in above_sma50.
    bool above_sma20 = false;
    bool above_sma50 = false;
    int trend_score = 0;
    int relative_strength = 0;
    int volume_score = 0;
    // Annualised percentage, not clamped.
    double volatility = 0.0;
};

// Scratch series reused from symbol to symbol, so a universe of thousands allocates once.
struct Scratch {
    std::vector<double> closes;
    // Holds as many entries as closes, so both can be indexed with the same n.
    std::vector<double> volumes;
    std::vector<double> returns;
};

// Takes the standard deviation of the close-to-close returns, scales it by the square root of 252
// trading days and expresses it as a percentage. A daily deviation of 0.01 becomes 0.01 * 15.87 *
// 100, about 15.9.
double realised_volatility(std::span<const double> closes, std::vector<double>& returns) {
    const std::span<const double> window = closes.last(std::min(VOLATILITY_CLOSES, closes.size()));
    returns.clear();
    // The division cannot meet a zero because read_symbol admits only closes above zero.
    for (std::size_t i = 1; i < window.size(); ++i) returns.push_back(window[i] / window[i - 1] - 1.0);
    return pstdev(returns) * std::sqrt(252.0) * 100.0;
}

// Relies on the bars running from oldest to newest: the end of the series is taken as the latest
// session. The vectors in scratch are overwritten, so the reading holds plain numbers and no view
// into them.
std::optional<SymbolReading> read_symbol(const BarSeries& bars, Scratch& scratch) {
    std::vector<double>& closes = scratch.closes;
    closes.clear();
    for (const DailyBar& bar : bars)
        if (bar.c > 0.0) closes.push_back(bar.c);  // a missing close (NaN) is not above zero
    const std::size_t n = closes.size();
    // The minimum of 30 is what makes the fixed look-backs below valid, such as closes[n - 20],
    // and it leaves at least 29 earlier volumes to average.
    if (n < MIN_SNAPSHOT_CLOSES) return std::nullopt;
    std::vector<double>& volumes = scratch.volumes;
    volumes.clear();
    for (std::size_t i = bars.size() - n; i < bars.size(); ++i) volumes.push_back(value_or_zero(bars[i].v));

    SymbolReading reading;
    const double last = closes[n - 1];
    const double previous = closes[n - 2];
    reading.latest_volume = volumes[n - 1];
    reading.direction = last > previous ? 1 : (last < previous ? -1 : 0);

    const std::span<const double> all_closes = closes;
    const double sma20 = mean(all_closes.last(std::min<std::size_t>(20, n)));
    // With 30 to 49 closes this averages all of them instead of 50.
    const double sma50 = mean(all_closes.last(std::min<std::size_t>(50, n)));
    reading.above_sma20 = last >= sma20;
    reading.above_sma50 = last >= sma50;

    // The latest volume is left out, so it is compared with the sessions before it and does not
    // dilute its own ratio.
    const std::span<const double> prior_volumes = std::span<const double>(volumes).first(n - 1);
    const double average_volume = mean(prior_volumes.last(std::min<std::size_t>(20, prior_volumes.size())));
    // When the earlier sessions had no volume the ratio is the neutral 1.0, which adds nothing to
    // the volume score.
    const double volume_ratio = average_volume > 0.0 ? reading.latest_volume / average_volume : 1.0;

    // The 20-session return looks 19 sessions back and the long return spans the whole
    // loaded window: the exchange-wide reading is deliberately not the per-symbol formula.
    const double return20 = last / closes[n - 20] - 1.0;
    const double return60 = last / closes[0] - 1.0;
    // Starts from a neutral 50. With return20 = 0.05, return60 = 0.10 and a close above both
    // averages: 50 + 11 + 8 + 10 + 10 = 89. A close equal to an average takes the -10 branch here.
    reading.trend_score =
        clamp_score(50 + return20 * 220 + return60 * 80 + (last > sma20 ? 10 : -10) + (last > sma50 ? 10 : -10));
    // The same returns, 0.05 and 0.10, give 50 + 15 + 10 = 75.
    reading.relative_strength = clamp_score(50 + return20 * 300 + return60 * 100);
    // A ratio of 1.4 with a positive 20-session return gives 45 + 14 + 10 = 69; a flat return
    // counts with the negative ones and costs 5.
    reading.volume_score = clamp_score(45 + (volume_ratio - 1) * 35 + (return20 > 0 ? 10 : -5));
    reading.volatility = realised_volatility(all_closes, scratch.returns);
    return reading;
}

// A bucket gets its first strength in the same call that creates it, so strengths is not empty
// when strongest averages it.
struct SectorBucket {
    std::string name;
    std::vector<double> strengths;
    int strong_trends = 0;  // members with a trend score of at least 60
};

class SectorTally {
public:
    // Buckets stay in order of first appearance, which strongest uses to settle ties. A linear
    // search is enough because guess_sector can return only eight different names.
    void add(const std::string& sector, int relative_strength, int trend_score) {
        auto found = std::find_if(m_buckets.begin(), m_buckets.end(),
                                  [&](const SectorBucket& bucket) { return bucket.name == sector; });
        // The iterator must be taken from insert, since growing the vector can invalidate the old
        // one.
        if (found == m_buckets.end()) found = m_buckets.insert(m_buckets.end(), SectorBucket{sector, {}, 0});
        found->strengths.push_back(relative_strength);
        if (trend_score >= 60) ++found->strong_trends;
    }

    // Strongest first, first appearance deciding among equals, at most five.
    Json strongest() const {
        struct Row {
            std::string name;
            int relative_strength;
            int breadth;
        };
        std::vector<Row> rows;
        for (const SectorBucket& bucket : m_buckets) {
            // Held as a double so the share below is not an integer division: 1 strong trend among
            // 8 members is 12.5, which rounds half to even to 12, while 3 among 8 is 37.5 and
            // gives 38.
            const double members = static_cast<double>(bucket.strengths.size());
            rows.push_back({bucket.name, static_cast<int>(round_half_even(mean(bucket.strengths))),
                            static_cast<int>(round_half_even(bucket.strong_trends / members * 100))});
        }
        // Compares the rounded strengths, so averages of 61.2 and 60.8 are both 61 and keep their
        // order of appearance.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.relative_strength > b.relative_strength; });
        Json sectors = Json::array();
        for (std::size_t i = 0; i < rows.size() && i < MAX_SNAPSHOT_SECTORS; ++i)
            sectors.push_back({{"name", rows[i].name},
                               {"relative_strength", rows[i].relative_strength},
                               {"breadth_pct", rows[i].breadth}});
        return sectors;
    }

private:
    std::vector<SectorBucket> m_buckets;
};

// The whole must not be zero. The callers guarantee this with a positive symbol count or a lower
// bound of 1.0.
int rounded_share(double part, double whole) { return static_cast<int>(round_half_even(part / whole * 100)); }

double market_number(const Json& market, const char* key) {
    if (!market.is_object()) throw MarketSnapshotError("The market map to score is not an object.");
    const auto found = market.find(key);
    if (found == market.end()) throw MarketSnapshotError(std::string("The market map has no '") + key + "' value.");
    if (!found->is_number()) throw MarketSnapshotError(std::string("The market map's '") + key + "' is not a number.");
    return found->get<double>();
}

// Adds the components after their rounding to two decimals, so the total agrees with the values a
// reader sees in the component map.
int components_total(const Json& components) {
    ExactSum total;
    for (const auto& [key, value] : components.items()) total.add(value.get<double>());
    return clamp_score(total.value());
}

// Python's rendering of a flat map, which is how the component maps read in the log.
std::string map_text(const Json& map) {
    std::vector<std::string> items;
    for (const auto& [key, value] : map.items()) {
        // The integer volatility_adjustment takes the dump_json path; the rounded components are
        // reals and go through format_real.
        const std::string number = value.is_number_float() ? format_real(value.get<double>()) : dump_json(value);
        items.push_back("'" + key + "': " + number);
    }
    return "{" + join(items, ", ") + "}";
}

}  // namespace

// Matches keywords as substrings and lets rule order decide: "Capital Energy" is Financials,
// because that rule is tested before Energy. An empty name falls through to the broad market.
std::string MarketSnapshotService::guess_sector(const std::string& asset_name) {
    // Called once per symbol of the universe: ASCII upper case without the locale.
    std::string name = asset_name;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Padding slots have to be skipped, because searching for an empty text succeeds at position 0
    // and would assign that rule's sector to every name reaching it.
    for (const SectorRule& rule : SECTOR_RULES)
        for (std::string_view keyword : rule.keywords)
            if (!keyword.empty() && name.find(keyword) != std::string::npos) return std::string(rule.sector);
    return BROAD_MARKET_SECTOR;
}

// The order of the symbols matters only for ties between sectors. A symbol listed twice is read
// and counted twice.
MarketSnapshot MarketSnapshotService::build(const std::string& market_name, const std::vector<std::string>& symbols,
                                            const BarHistory& bars, const AssetNames& asset_names,
                                            const std::optional<QDateTime>& generated_at) const {
    Scratch scratch;
    SectorTally sectors;
    ExactSum total_volume;
    ExactSum up_volume;
    std::vector<double> volume_scores;
    std::vector<double> volatilities;
    int advancers = 0;
    int decliners = 0;
    int unchanged = 0;
    int above20 = 0;
    int above50 = 0;
    for (const std::string& symbol : symbols) {
        const auto history = bars.find(symbol);
        // Symbols skipped here or below still count in exchange_universe_count, but enter no
        // percentage or average.
        if (history == bars.end()) continue;
        const auto reading = read_symbol(history->second, scratch);
        if (!reading) continue;
        total_volume.add(reading->latest_volume);
        if (reading->direction > 0) {
            ++advancers;
            // Volume of unchanged symbols goes into the total alone, so the share left over from
            // up volume is not purely decliners' volume.
            up_volume.add(reading->latest_volume);
        } else if (reading->direction < 0) {
            ++decliners;
        } else {
            ++unchanged;
        }
        if (reading->above_sma20) ++above20;
        if (reading->above_sma50) ++above50;
        volume_scores.push_back(reading->volume_score);
        volatilities.push_back(reading->volatility);
        const auto name = asset_names.find(symbol);
        // A symbol without a known name is passed as an empty text and lands in the broad market
        // sector.
        sectors.add(guess_sector(name == asset_names.end() ? std::string() : name->second), reading->relative_strength,
                    reading->trend_score);
    }
    // Every usable symbol pushes exactly one volume score, so the size is the number of symbols
    // analysed.
    const auto analysed = static_cast<int>(volume_scores.size());
    // Must come before the shares and means below, which would otherwise divide by zero.
    if (analysed == 0) throw MarketSnapshotError("No full-exchange history was usable for " + market_name + ".");

    const int above20_pct = rounded_share(above20, analysed);
    const int above50_pct = rounded_share(above50, analysed);
    const double volatility = round_to(mean(volatilities), 1);
    const std::string updated_at = format_iso_datetime(generated_at.value_or(QDateTime::currentDateTime()));

    MarketSnapshot snapshot;
    Json& market = snapshot.market;
    market["name"] = market_name;
    market["stocks_analyzed"] = analysed;
    market["exchange_universe_count"] = symbols.size();
    market["snapshot_analyzed_count"] = analysed;
    market["snapshot_updated_at"] = updated_at;
    market["intelligence_scope"] = FULL_EXCHANGE_SCOPE;
    // The three counts add up to analysed, as each reading falls into exactly one of them.
    market["breadth_pct"] = rounded_share(advancers, advancers + decliners + unchanged);
    market["above_20dma_pct"] = above20_pct;
    market["above_50dma_pct"] = above50_pct;
    market["new_highs"] = 0;
    market["new_lows"] = 0;
    // If no symbol traded, the floor of 1.0 turns 0 / 0 into a share of 0.
    market["up_volume_pct"] = rounded_share(up_volume.value(), std::max(1.0, total_volume.value()));
    market["volatility_index"] = std::clamp(volatility, MIN_VOLATILITY_INDEX, MAX_VOLATILITY_INDEX);
    // Built from the already rounded percentages: 60 and 40 give 33 + 18 = 51.
    market["index_trend_score"] = static_cast<int>(round_half_even(above20_pct * 0.55 + above50_pct * 0.45));
    market["institutional_participation_score"] = static_cast<int>(round_half_even(mean(volume_scores)));
    snapshot.sectors = sectors.strongest();

    logger().info("MarketSnapshot complete market={} universe={} analyzed={} updated={}", market_name, symbols.size(),
                  analysed, updated_at);
    // Needs the finished map: the component methods throw if one of the values they read has not
    // been set.
    logger().info("Verire Vivev components market={} {}", market_name, map_text(pulse_components(market)));
    logger().info("Rizuzer Uzavazediz components market={} {}", market_name, map_text(confidence_components(market)));
    return snapshot;
}

// The six weights add up to 1.00, so readings that are all 50 total 50 before the volatility
// adjustment; a volatility of 17 then lifts the pulse to 52.
Json MarketSnapshotService::pulse_components(const Json& market) const {
    const double volatility = market_number(market, "volatility_index");
    // Volatility from 18 to 25, both included, changes nothing.
    const int volatility_adjustment = volatility > 25 ? -7 : (volatility < 18 ? 2 : 0);
    Json components = Json::object();
    components["breadth"] = round_to(market_number(market, "breadth_pct") * 0.18, 2);
    components["above_20dma"] = round_to(market_number(market, "above_20dma_pct") * 0.16, 2);
    components["above_50dma"] = round_to(market_number(market, "above_50dma_pct") * 0.16, 2);
    components["up_volume"] = round_to(market_number(market, "up_volume_pct") * 0.16, 2);
    components["index_trend"] = round_to(market_number(market, "index_trend_score") * 0.18, 2);
    components["institutional_participation"] =
        round_to(market_number(market, "institutional_participation_score") * 0.16, 2);
    components["volatility_adjustment"] = volatility_adjustment;
    return components;
}

// These weights also add up to 1.00. Except for volatility and the moving-average shares, which
// act only through the pulse, each reading counts twice: breadth weighs 0.1 directly and 0.35 *
// 0.18 = 0.063 through the pulse. A pulse of 52 with the other readings at 50 gives 18.2 + 12.5 +
// 10 + 5 + 5 = 50.7.
Json MarketSnapshotService::confidence_components(const Json& market) const {
    Json components = Json::object();
    // Uses the rounded and clamped pulse, and therefore also requires the keys that only the pulse
    // reads.
    components["market_pulse"] = round_to(market_pulse(market) * 0.35, 2);
    components["index_trend"] = round_to(market_number(market, "index_trend_score") * 0.25, 2);
    components["institutional_participation"] =
        round_to(market_number(market, "institutional_participation_score") * 0.2, 2);
    components["breadth"] = round_to(market_number(market, "breadth_pct") * 0.1, 2);
    components["up_volume"] = round_to(market_number(market, "up_volume_pct") * 0.1, 2);
    return components;
}

int MarketSnapshotService::market_pulse(const Json& market) const { return components_total(pulse_components(market)); }

int MarketSnapshotService::trading_confidence(const Json& market) const {
    return components_total(confidence_components(market));
}

}  // namespace corvane
