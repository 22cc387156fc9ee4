/*
 * Builds one JSON document from a payload holding a market, sectors, scanner rows and a portfolio.
 * `build` sorts a copy of the sectors, replaces the payload's scanner rows with scored and sorted
 * ones, and then derives labels, counts, top entries and narrative texts from those results. The
 * row replacement must come before anything reads `scanner_results`, since the narratives and the
 * opportunity list rely on every row having a score. The helpers in the unnamed namespace keep no
 * state between calls beyond two constant lookup values. A required key that is missing, or a list
 * of the wrong type, ends the build with an exception instead of a partial document.
 */
#include "corvane_pro/engine/morning_engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <unordered_set>
#include <vector>

#include "corvane_pro/engine/morning_narratives.h"
#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/services/market_snapshot.h"
#include "corvane_pro/utils/json_lookup.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

// The document lists up to SECTOR_LEADERS sectors, while only the first LEADERS of them are named
// in the narrative texts.
constexpr std::size_t SECTOR_LEADERS = 5;
constexpr std::size_t LEADERS = 2;
constexpr std::size_t TOP_OPPORTUNITIES = 3;
// The scanner's own inputs as the analytics engines assume them when a row lacks them.
constexpr int DEFAULT_SCANNER_SCORE = 50;

// The lookup runs before the conversion, so an absent reading is reported as a missing key and not
// as an unusable number.
double market_real(const Json& market, const char* key) { return real_of(required_member(market, key, "market"), key); }

// The readings Verire Vivev and Rizuzer Uzavazediz are made from; a missing one is a key error.
constexpr std::array<const char*, 7> MARKET_READINGS = {"breadth_pct",       "above_20dma_pct",
                                                        "above_50dma_pct",   "up_volume_pct",
                                                        "index_trend_score", "institutional_participation_score",
                                                        "volatility_index"};

// --- labels ---

const char* first_at_or_above(double value, std::initializer_list<std::pair<double, const char*>> bounds,
                              const char* otherwise) {
    // The first bound that is met wins, so callers must list bounds from highest to lowest. With
    // 85, 70 and 55, a value of 72 fails 85 and takes the label of 70; in ascending order it would
    // stop at 55.
    for (const auto& [bound, label] : bounds)
        if (value >= bound) return label;
    // Reached when the value is below every bound, and also for NaN, because each comparison with
    // NaN is false.
    return otherwise;
}

// --- document parts ---

const Json& list_or_empty(const Json& payload, const char* key) {
    // Static, so the returned reference stays valid after the call when the payload has no such
    // list.
    static const Json empty = Json::array();
    const Json* value = optional_member(payload, key);
    // An explicit null means the same as an absent key; any other value that is not an array is
    // rejected below.
    if (value == nullptr || value->is_null()) return empty;
    if (!value->is_array())
        throw std::invalid_argument(fmt::format("{} must be a list, not {}", key, value->type_name()));
    return *value;
}

// A sector without the member counts as 0.0, so it ranks below every sector with a positive
// strength. Sorting and the leader table both read the strength through this function and so agree
// on that default.
double sector_strength(const Json& sector) {
    const Json* value = optional_member(sector, "relative_strength");
    return value == nullptr ? 0.0 : real_of(*value, "sector relative_strength");
}

// Returns the sectors ordered by strength, highest first. It sorts pairs of strength and position,
// so each strength is read once and the JSON objects are moved only in the final pass.
Json sorted_sectors(const Json& payload) {
    // This is a copy, so the moves below leave the payload's own sector list untouched.
    Json sectors = list_or_empty(payload, "sectors");
    std::vector<std::pair<double, std::size_t>> keys;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        // Checked before the strength is read, so that a wrong element type gets its own message.
        if (!sectors[i].is_object()) throw std::invalid_argument("sector must be an object");
        keys.emplace_back(sector_strength(sectors[i]), i);
    }
    // Stable, so sectors of equal strength keep the payload's order and repeated builds give the
    // same ranking.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Json sorted = Json::array();
    // Each index occurs once in the keys, so no sector is read again after it has been moved from.
    for (const auto& [strength, index] : keys) sorted.push_back(std::move(sectors[index]));
    return sorted;
}

// Only integers are converted. Holdings and account figures go through here so that 12 and 12.0 in
// a payload give the same document value.
Json real_value(const Json& value) {
    // Whole numbers keep their real form in the document (an account value of zero is 0.0).
    if (value.is_number_integer()) return Json(value.get<double>());
    // Reals, null and text pass through unchanged; no type check is made here.
    return value;
}

// Breadth matters only for the top status. Strength 90 with breadth 60 misses "Leading" and falls
// to "Improving", and strength 69 is "Lagging" however broad the sector is.
std::string sector_status(std::int64_t strength, std::int64_t breadth) {
    if (strength >= 85 && breadth >= 65) return "Leading";
    if (strength >= 70) return "Improving";
    return "Lagging";
}

// Expects sectors already sorted by strength, because the rank is simply the position plus one.
// Fewer than five sectors give a shorter list, and none give an empty one.
Json sector_leaders(const Json& sectors) {
    Json leaders = Json::array();
    for (std::size_t i = 0; i < sectors.size() && i < SECTOR_LEADERS; ++i) {
        const Json& sector = sectors[i];
        const Json* breadth_value = optional_member(sector, "breadth_pct");
        // Truncated toward zero like the breadth; a strength beyond the 64-bit range is refused.
        const std::int64_t strength = integer_of(Json(sector_strength(sector)), "sector relative_strength");
        // A missing breadth counts as 0, which rules out "Leading" for that sector. The status is
        // chosen from the truncated numbers, so a strength of 84.9 is shown as 84 and judged as
        // 84.
        const std::int64_t breadth = breadth_value == nullptr ? 0 : integer_of(*breadth_value, "sector breadth_pct");
        Json leader = Json::object();
        leader["rank"] = i + 1;
        // The name is the one member a sector must have here; without it the build fails.
        leader["name"] = required_member(sector, "name", "sector");
        leader["relative_strength"] = strength;
        leader["breadth_pct"] = breadth;
        leader["status"] = sector_status(strength, breadth);
        leaders.push_back(std::move(leader));
    }
    return leaders;
}

// Also relies on the sorted order: the first two sectors are the strongest. An empty result makes
// the narratives switch to their fallback wording.
std::vector<std::string> leader_names(const Json& sectors) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < sectors.size() && i < LEADERS; ++i)
        names.push_back(value_as_text(required_member(sectors[i], "name", "sector")));
    return names;
}

std::string holding_status(double health) {
    return first_at_or_above(health, {{85, "High Conviction"}, {70, "Stable"}, {55, "Watch Closely"}},
                             "Momentum Weakening");
}

// Keeps the portfolio's own order. The health score is required but does not appear in the output;
// it only selects the status text.
Json holdings(const Json& portfolio) {
    const Json& items = required_member(portfolio, "holdings", "portfolio");
    if (!items.is_array()) throw std::invalid_argument("portfolio holdings must be a list");
    Json out = Json::array();
    for (const Json& holding : items) {
        Json item = Json::object();
        item["symbol"] = required_member(holding, "symbol", "holding");
        item["price"] = real_value(required_member(holding, "price", "holding"));
        item["change_pct"] = real_value(required_member(holding, "change_pct", "holding"));
        item["status"] =
            holding_status(real_of(required_member(holding, "health_score", "holding"), "holding health_score"));
        out.push_back(std::move(item));
    }
    return out;
}

// Sorts every scanner row into one of four quality buckets and reports each bucket as a whole
// percentage of the scan, not of the top opportunities.
Json opportunity_distribution(const Json& scanner) {
    std::array<std::int64_t, 4> counts = {0, 0, 0, 0};
    for (const Json& row : scanner) {
        const double quality = real_of(required_member(row, "setup_quality", "scanner row"), "setup_quality");
        // The tests run from the highest bound down, so each row lands in exactly one bucket: 90
        // goes to the first, 89.9 to the second, and anything under 60 to the last.
        counts[quality >= 90 ? 0 : quality >= 75 ? 1 : quality >= 60 ? 2 : 3] += 1;
    }
    // The minimum of one keeps an empty scan from dividing by zero.
    const double rows = static_cast<double>(std::max<std::size_t>(1, scanner.size()));
    // Rounding each share separately can miss 100. Three rows in three different buckets give 33,
    // 33, 33 and 0, which is 99, so the first bucket becomes 34.
    std::array<std::int64_t, 4> percents{};
    for (std::size_t i = 0; i < counts.size(); ++i)
        percents[i] = static_cast<std::int64_t>(round_half_even(static_cast<double>(counts[i]) / rows * 100.0));
    // The rounding surplus or shortfall goes to the first bucket, so the four sum to 100.
    percents[0] += 100 - std::accumulate(percents.begin(), percents.end(), std::int64_t{0});
    // The order of the names must match the bucket numbers used when counting.
    const std::array<const char*, 4> names = {"High Quality", "Moderate Quality", "Low Quality", "Weak Setups"};
    Json out = Json::array();
    for (std::size_t i = 0; i < names.size(); ++i) out.push_back(Json{{"name", names[i]}, {"percent", percents[i]}});
    return out;
}

// Counts the rows whose text under the key equals one of the wanted values exactly, including
// case. An absent or non-text value is not an error; that row is just not counted.
std::int64_t count_where(const Json& scanner, const char* key, std::initializer_list<const char*> values) {
    return std::count_if(scanner.begin(), scanner.end(), [&](const Json& row) {
        const Json* value = optional_member(row, key);
        if (value == nullptr || !value->is_string()) return false;
        return std::any_of(values.begin(), values.end(), [&](const char* wanted) { return *value == wanted; });
    });
}

// Every row must carry what its opportunity object copies, checked in one pass over its keys
// so that a large scan is not searched key by key.
void require_opportunity_keys(const Json& row) {
    // Built on the first call and then shared; the language makes this initialisation safe between
    // threads.
    static const std::unordered_set<std::string> required = [] {
        std::unordered_set<std::string> keys(OPPORTUNITY_COPIED_KEYS.begin(), OPPORTUNITY_COPIED_KEYS.end());
        // These two may be missing from a row, because `opportunity_object` fills them with the
        // default score. The three keys inserted next are read outside the copied list and so must
        // be added by hand.
        keys.erase("relative_strength");
        keys.erase("volume_score");
        keys.insert({"symbol", "vorn_score", "price_series"});
        return keys;
    }();
    if (!row.is_object()) throw std::invalid_argument("scanner row must be an object");
    // Keys within an object are unique, so reaching the size of the set proves that every required
    // key is present. Only presence is counted; the values are not examined.
    std::size_t found = 0;
    for (const auto& [key, value] : row.items()) found += required.count(key);
    if (found == required.size()) return;
    // Reached only when a key is missing. These slower lookups are there to raise the error that
    // names it.
    for (const char* key : OPPORTUNITY_COPIED_KEYS) required_member(row, key, "scanner row");
    for (const char* key : {"symbol", "vorn_score", "price_series"}) required_member(row, key, "scanner row");
}

// Must run after `require_opportunity_keys` has accepted the row, since it reads members without
// handling their absence. The score is passed in so that the object shows the same whole number
// the ranking used.
Json opportunity_object(const Json& row, std::size_t rank, std::int64_t score) {
    Json object = Json::object();
    object["rank"] = rank;
    object["symbol"] = row.at("symbol");
    object["score"] = score;
    const Json* exchange = given_member(row, "exchange");
    object["exchange"] = exchange == nullptr ? std::string() : value_as_text(*exchange);
    object["sparkline"] = row.at("price_series");
    for (const char* key : OPPORTUNITY_COPIED_KEYS) {
        const Json* value = optional_member(row, key);
        object[key] =
            value != nullptr ? *value : Json(DEFAULT_SCANNER_SCORE);  // only the scanner's own two may be absent
        // Written inside the loop so that the extra key follows this one in document order. It
        // repeats the ranking score and is not read from the row.
        if (std::string_view(key) == "sprint3_phase_two_score") object["vorn_score_2"] = score;
    }
    return object;
}

// Picks the top rows by whole score, then by readiness. This order can differ from the scanner's,
// which sorts on the unrounded score: rows at 91.8 with readiness 60 and 91.2 with readiness 75
// tie at 91 here, so the second goes first.
Json opportunities(const Json& scanner) {
    struct Rank {
        std::int64_t score;
        double readiness;
        std::size_t index;
    };
    std::vector<Rank> ranks;
    ranks.reserve(scanner.size());
    for (std::size_t i = 0; i < scanner.size(); ++i) {
        const Json& row = scanner[i];
        // Applied to every row, including those that cannot reach the top three, so one incomplete
        // row fails the whole build.
        require_opportunity_keys(row);
        ranks.push_back(
            {integer_of(row.at("vorn_score"), "vorn_score"), real_of(row.at("trade_readiness"), "trade_readiness"), i});
    }
    // Rows equal in both score and readiness keep the order they have in the scanner list.
    std::stable_sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
        return a.score != b.score ? a.score > b.score : a.readiness > b.readiness;
    });
    Json out = Json::array();
    for (std::size_t i = 0; i < ranks.size() && i < TOP_OPPORTUNITIES; ++i)
        out.push_back(opportunity_object(scanner[ranks[i].index], i + 1, ranks[i].score));
    return out;
}

// May return the fallback itself. Callers pass temporaries, so the result has to be copied within
// the same statement, as `build` does, and not kept as a reference.
const Json& market_or(const Json& market, const char* key, const Json& fallback) {
    const Json* value = given_member(market, key);
    return value == nullptr ? fallback : *value;
}

// Takes the first of the two counts that is present and not null. Without either, the number of
// analysed stocks stands in, and that one is required.
Json exchange_universe_count(const Json& market) {
    for (const char* key : {"exchange_universe_count", "universe_symbols_checked"}) {
        const Json* value = optional_member(market, key);
        if (value != nullptr && !value->is_null()) return *value;
    }
    return required_member(market, "stocks_analyzed", "market");
}

}  // namespace

// Turns the market's numbers into labels. Each label is chosen on its own, so the texts can point
// in different directions. The five readings fetched first are those used in more than one place
// or compared repeatedly.
MorningMarketLabels MorningMarketLabels::from_market(const Json& market, int pulse, int confidence) {
    const double breadth = market_real(market, "breadth_pct");
    const double above20 = market_real(market, "above_20dma_pct");
    const double above50 = market_real(market, "above_50dma_pct");
    const double up_volume = market_real(market, "up_volume_pct");
    const double volatility = market_real(market, "volatility_index");
    MorningMarketLabels labels;
    labels.market_pulse_label =
        first_at_or_above(pulse, {{85, "Strong"}, {70, "Constructive"}, {55, "Selective"}}, "Defensive");
    labels.confidence_label = first_at_or_above(confidence, {{85, "Very High"}, {75, "High"}, {60, "Moderate"}}, "Low");
    // The defensive test comes first and overrides the rest: volatility 30 gives "Risk-Off" even
    // with a pulse of 90. A pulse of 85 with breadth 60 misses "Risk-On" and falls through to
    // "Constructive".
    if (volatility >= 30 || pulse < 45)
        labels.market_regime = "Risk-Off";
    else if (pulse >= 80 && breadth >= 65)
        labels.market_regime = "Risk-On";
    else if (pulse >= 62)
        labels.market_regime = "Constructive";
    else
        labels.market_regime = "Transition";
    labels.trend_state = first_at_or_above(market_real(market, "index_trend_score"),
                                           {{82, "Strong Uptrend"}, {68, "Uptrend"}, {48, "Neutral"}}, "Downtrend");
    // Up-volume weighs slightly more than the 20-day share. With 60 above the average and 70
    // up-volume, 27 plus 38.5 gives 65.5, which is "Positive".
    labels.momentum_state =
        first_at_or_above(above20 * 0.45 + up_volume * 0.55, {{72, "Strong"}, {60, "Positive"}, {45, "Mixed"}}, "Weak");
    // Here a low number is the good case, so the bounds ascend and are exclusive: 16 is already
    // "Moderate" and 30 is "High", matching the "Risk-Off" bound above.
    labels.volatility_state = volatility < 16   ? "Low"
                              : volatility < 22 ? "Moderate"
                              : volatility < 30 ? "Elevated"
                                                : "High";
    // A plain mean of three shares, so one weak reading can be offset: 66, 60 and 54 average 60
    // and still count as "Healthy".
    labels.breadth_state =
        first_at_or_above((breadth + above20 + above50) / 3, {{70, "Broad"}, {60, "Healthy"}, {48, "Narrow"}}, "Weak");
    labels.participation_state = first_at_or_above(market_real(market, "institutional_participation_score"),
                                                   {{80, "Strong"}, {65, "Supportive"}, {50, "Mixed"}}, "Light");
    // Improvement needs both strong up-volume and a short-term share no lower than the 50-day one.
    // Up-volume of 70 with 50 above the 20-day and 55 above the 50-day average stays "Stable".
    if (up_volume >= 65 && above20 >= above50)
        labels.market_pulse_trend = "Improving";
    else if (up_volume < 45)
        labels.market_pulse_trend = "Deteriorating";
    else
        labels.market_pulse_trend = "Stable";
    return labels;
}

MorningIntelligenceEngine::MorningIntelligenceEngine() = default;

// Rows that already carry their stored score are taken over as they are (moved, since the
// payload's list is replaced anyway); only the others are scored, into copies. Nothing is
// moved until every row has been scored and read, so a failure leaves the payload intact.
void MorningIntelligenceEngine::_replace_with_scored_rows(Json& payload) const {
    // Stands in for an absent or null list, so the same code runs with no rows and the payload
    // ends up with an empty array.
    Json no_rows = Json::array();
    Json* given = payload.contains("scanner_results") && !payload["scanner_results"].is_null()
                      ? &payload["scanner_results"]
                      : nullptr;
    if (given != nullptr && !given->is_array())
        throw std::invalid_argument(fmt::format("scanner_results must be a list, not {}", given->type_name()));
    Json& rows = given != nullptr ? *given : no_rows;
    // One slot per row, sized up front so that references into it stay valid. An empty slot means
    // the row is still in the payload and needs no scoring.
    std::vector<std::optional<Json>> scored(rows.size());
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].is_object()) throw std::invalid_argument("scanner row must be an object");
        if (!OpportunityIntelligenceEngine::has_stored_score(rows[i]))
            scored[i] = m_opportunity_engine.ensure_scored(rows[i]);
        const Json& row = scored[i] ? *scored[i] : rows[i];
        order.emplace_back(real_of(required_member(row, "vorn_score", "scanner row"), "vorn_score"), i);
    }
    // Sorts on the unrounded score, highest first; equal scores keep their incoming order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Json sorted = Json::array();
    // Works on the underlying array so that its space can be reserved before the rows are moved
    // in.
    auto& list = sorted.get_ref<Json::array_t&>();
    list.reserve(rows.size());
    for (const auto& [score, index] : order)
        list.push_back(scored[index] ? std::move(*scored[index]) : std::move(rows[index]));
    // From here on the old list holds moved-from rows, and this assignment replaces it. Nothing
    // may read `rows` afterwards.
    payload["scanner_results"] = std::move(sorted);
}

// The steps run in a fixed order: sort the sectors, replace the rows, check the market, compute
// the readings and labels, then fill the document. Each later step uses results of the earlier
// ones.
Json MorningIntelligenceEngine::build(Json& payload) const {
    // Checked before the rows are replaced, so a payload without a market fails unchanged. A bad
    // sector list, read next, does the same.
    required_member(payload, "market", "payload");
    const Json sectors = sorted_sectors(payload);
    _replace_with_scored_rows(payload);
    // Taken only now: adding the rows may have moved the payload's members.
    const Json& market = payload.at("market");
    const Json& scanner = payload.at("scanner_results");
    const Json& portfolio = required_member(payload, "portfolio", "payload");
    // All readings are checked together before any is used, so the error for an absent one does
    // not depend on which calculation would reach it first.
    for (const char* key : MARKET_READINGS) required_member(market, key, "market");
    const MarketSnapshotService readings;
    const int pulse = readings.market_pulse(market);
    const int confidence = readings.trading_confidence(market);
    const Json& generated_at = required_member(payload, "generated_at", "payload");
    if (!generated_at.is_string()) throw std::invalid_argument("generated_at must be text");
    const GeneratedMoment generated = GeneratedMoment::from_iso(generated_at.get<std::string>());
    const MorningMarketLabels labels = MorningMarketLabels::from_market(market, pulse, confidence);
    // The sectors and rows are handed over already sorted, because the texts treat the front of
    // each list as the strongest.
    const NarrativeInputs narrative{market,
                                    leader_names(sectors),
                                    sectors,
                                    scanner,
                                    pulse,
                                    confidence,
                                    labels.market_regime,
                                    labels.breadth_state,
                                    labels.volatility_state};
    // Computed before the document is started, though it is inserted much later to keep the key
    // order.
    Json top = opportunities(scanner);

    Json document = Json::object();
    document["user_name"] = required_member(payload, "user_name", "payload");
    document["market_name"] = required_member(market, "name", "market");
    document["generated_time"] = generated.time_text;
    document["generated_date"] = generated.date_text;
    document["stocks_analyzed"] = required_member(market, "stocks_analyzed", "market");
    // Counts the whole scan, while `opportunities` holds at most three rows.
    document["ranked_candidate_count"] = scanner.size();
    // The three entry counts need not add up to the number of rows: a row with another status, or
    // none, appears in none of them.
    document["ready_entry_count"] = count_where(scanner, "entry_status", {"Ready"});
    document["watch_entry_count"] = count_where(scanner, "entry_status", {"Watch"});
    document["wait_entry_count"] = count_where(scanner, "entry_status", {"Wait"});
    document["institutional_signal_count"] =
        count_where(scanner, "institutional_activity_label", {"Accumulation", "Strong Accumulation"});
    document["exchange_universe_count"] = exchange_universe_count(market);
    // Falls back to the payload's own timestamp text, not to the formatted time and date above.
    document["snapshot_updated_at"] = market_or(market, "snapshot_updated_at", generated_at);
    document["market_data_feed"] = market_or(market, "market_data_feed", Json("unknown"));
    document["market_data_feed_label"] =
        market_or(market, "market_data_feed_label", Json("MARKET DATA FEED UNAVAILABLE"));
    document["market_data_as_of"] = market_or(market, "market_data_as_of", Json(""));
    document["market_data_disclaimer"] = market_or(market, "market_data_disclaimer", Json(""));
    document["market_pulse"] = pulse;
    document["market_pulse_label"] = labels.market_pulse_label;
    document["market_pulse_trend"] = labels.market_pulse_trend;
    document["trading_confidence"] = confidence;
    document["confidence_label"] = labels.confidence_label;
    document["market_regime"] = labels.market_regime;
    document["trend_state"] = labels.trend_state;
    document["momentum_state"] = labels.momentum_state;
    document["volatility_state"] = labels.volatility_state;
    document["breadth_state"] = labels.breadth_state;
    document["participation_state"] = labels.participation_state;
    document["executive_summary"] = MorningNarratives::executive_summary(narrative);
    document["market_character"] = MorningNarratives::market_character(narrative);
    document["todays_theme"] = MorningNarratives::todays_theme(narrative);
    document["why_today"] = MorningNarratives::why_today(narrative);
    document["daily_principle"] = MorningNarratives::daily_principle();
    Json mission = Json::array();
    for (const MissionItem& item : MorningNarratives::mission(narrative))
        mission.push_back(Json{{"heading", item.heading}, {"description", item.description}});
    document["mission"] = std::move(mission);
    document["opportunity_distribution"] = opportunity_distribution(scanner);
    document["sector_leaders"] = sector_leaders(sectors);
    document["opportunities"] = std::move(top);
    document["holdings"] = holdings(portfolio);
    // The account figures are required, but their type is not checked here; whole numbers become
    // reals and anything else is copied.
    document["account_value"] = real_value(required_member(portfolio, "account_value", "portfolio"));
    document["day_pl"] = real_value(required_member(portfolio, "day_pl", "portfolio"));
    document["day_pl_pct"] = real_value(required_member(portfolio, "day_pl_pct", "portfolio"));
    document["one_thing_to_watch"] = MorningNarratives::one_thing_to_watch(narrative);
    document["executive_insight"] = MorningNarratives::executive_insight(narrative);
    return document;
}

}  // namespace corvane
