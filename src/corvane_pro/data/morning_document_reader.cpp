#include "corvane_pro/data/morning_document_reader.h"

#include <algorithm>
#include <set>

#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/json_lookup.h"

namespace corvane {

namespace {

const Json& need(const Json& object, const char* key, const char* owner) { return required_member(object, key, owner); }

std::string text(const Json& object, const char* key, const char* owner) {
    return need(object, key, owner).get<std::string>();
}

int whole(const Json& value, const char* key) { return static_cast<int>(integer_of(value, key)); }
int whole(const Json& object, const char* key, const char* owner) { return whole(need(object, key, owner), key); }

std::vector<std::string> texts(const Json& value) { return value.get<std::vector<std::string>>(); }

// Goes element by element so that each number passes through real_of; the fixed name in the call
// makes this helper fit the sparkline only. An empty array gives an empty vector.
std::vector<double> reals(const Json& value) {
    std::vector<double> out;
    for (const Json& item : value) out.push_back(real_of(item, "sparkline value"));
    return out;
}

// Reads an opportunity key the generated document may lack (older stored rows), or requires
// it for a stored document.
class OpportunityFields final {
public:
    OpportunityFields(const Json& item, DocumentSource source) : m_item(item), m_source(source) {}

    int integer(const char* key, int stand_in) const {
        const Json* value = find(key);
        return value == nullptr ? stand_in : whole(*value, key);
    }
    std::string label(const char* key, const char* stand_in) const {
        const Json* value = find(key);
        return value == nullptr ? stand_in : value->get<std::string>();
    }
    std::vector<std::string> list(const char* key, const char* stand_in) const {
        const Json* value = find(key);
        return value == nullptr ? std::vector<std::string>{stand_in} : texts(*value);
    }

private:
    const Json* find(const char* key) const {
        if (m_source == DocumentSource::Stored) return &need(m_item, key, "opportunity");
        return optional_member(m_item, key);
    }

    const Json& m_item;
    DocumentSource m_source;
};

// Members read straight from `item` with need, text or whole are required from both sources; those
// read through `f` depend on the source. `relative_strength` and `relative_strength_score` are
// separate keys, one of each kind, so a new field needs a deliberate choice between the two ways.
Opportunity opportunity_from(const Json& item, DocumentSource source) {
    const char* owner = "opportunity";
    const OpportunityFields f(item, source);
    Opportunity o;
    o.rank = whole(item, "rank", owner);
    o.symbol = text(item, "symbol", owner);
    o.score = whole(item, "score", owner);
    o.sparkline = reals(need(item, "sparkline", owner));
    o.reasons = texts(need(item, "reasons", owner));
    o.risk = text(item, "risk", owner);
    o.setup_quality = whole(item, "setup_quality", owner);
    o.relative_strength = whole(item, "relative_strength", owner);
    o.volume_score = whole(item, "volume_score", owner);
    o.trend_alignment = text(item, "trend_alignment", owner);
    o.entry_status = text(item, "entry_status", owner);
    o.multi_timeframe_score = f.integer("multi_timeframe_score", 0);
    o.relative_strength_score = f.integer("relative_strength_score", 0);
    o.volume_intelligence_score = f.integer("volume_intelligence_score", 0);
    o.consolidation_score = f.integer("consolidation_score", 0);
    o.sprint3_phase_one_score = f.integer("sprint3_phase_one_score", 0);
    o.multi_timeframe_confidence = f.integer("multi_timeframe_confidence", 0);
    o.relative_strength_label = f.label("relative_strength_label", "Unavailable");
    o.volume_intelligence_label = f.label("volume_intelligence_label", "Unavailable");
    o.consolidation_label = f.label("consolidation_label", "Unavailable");
    o.institutional_activity_score = f.integer("institutional_activity_score", 0);
    o.institutional_activity_confidence = f.integer("institutional_activity_confidence", 0);
    o.institutional_activity_label = f.label("institutional_activity_label", "Unavailable");
    o.distribution_risk = f.integer("distribution_risk", 0);
    o.volatility_expansion_score = f.integer("volatility_expansion_score", 0);
    o.volatility_expansion_confidence = f.integer("volatility_expansion_confidence", 0);
    o.volatility_expansion_label = f.label("volatility_expansion_label", "Unavailable");
    o.expansion_probability = f.integer("expansion_probability", 0);
    o.breakout_probability = f.integer("breakout_probability", 0);
    o.breakout_confidence = f.integer("breakout_confidence", 0);
    o.breakout_probability_label = f.label("breakout_probability_label", "Unavailable");
    o.breakout_trigger_status = f.label("breakout_trigger_status", "Unavailable");
    o.sprint3_phase_two_score = f.integer("sprint3_phase_two_score", 0);
    o.trade_readiness = f.integer("trade_readiness", 0);
    o.market_dna = f.list("market_dna", "Developing Setup");
    o.opportunity_tier = f.label("opportunity_tier", "Watch");
    o.decision_confidence = f.integer("decision_confidence", 0);
    // Unlike the other integers, an absent risk score becomes 50, not 0, which goes with the
    // "Moderate" level set next.
    o.risk_score = f.integer("risk_score", 50);
    o.risk_level = f.label("risk_level", "Moderate");
    o.traders_verdict = f.label("traders_verdict", "Decision intelligence unavailable.");
    o.decision_evidence = f.list("decision_evidence", "Decision intelligence unavailable");
    // Looked up outside `f` because even a stored item may lack it; an item without an exchange
    // gets an empty string.
    const Json* exchange = given_member(item, "exchange");
    o.exchange = exchange == nullptr ? std::string() : value_as_text(*exchange);
    return o;
}

// The record is built from exactly the item's keys: an unknown one is as wrong as a missing one.
void require_exact_keys(const Json& item, const std::set<std::string>& keys, const char* owner) {
    // Checked first because items() would also walk an array, under its indexes, and the error
    // would then name a key such as '0'.
    if (!item.is_object()) throw std::invalid_argument(std::string(owner) + " must be an object");
    // Finds surplus keys only; a missing one shows up when the caller reads it. The first unknown
    // key met ends the check.
    for (const auto& [key, value] : item.items())
        if (!keys.contains(key))
            throw std::invalid_argument(std::string(owner) + " has the unexpected key '" + key + "'");
}

SectorInsight sector_from(const Json& item) {
    // The set must name the same keys as the reads below: a key read but not listed would be
    // rejected when present and reported missing when absent. An extra "color" gives "sector
    // leader has the unexpected key 'color'".
    require_exact_keys(item, {"rank", "name", "relative_strength", "breadth_pct", "status"}, "sector leader");
    const char* owner = "sector leader";
    return {whole(item, "rank", owner), text(item, "name", owner), whole(item, "relative_strength", owner),
            whole(item, "breadth_pct", owner), text(item, "status", owner)};
}

Holding holding_from(const Json& item) {
    require_exact_keys(item, {"symbol", "price", "change_pct", "status"}, "holding");
    const char* owner = "holding";
    return {text(item, "symbol", owner), real_of(need(item, "price", owner), "price"),
            real_of(need(item, "change_pct", owner), "change_pct"), text(item, "status", owner)};
}

std::int64_t count_of(const Json& document, const char* key, std::int64_t stand_in) {
    const Json* value = optional_member(document, key);
    return value == nullptr ? stand_in : integer_of(*value, key);
}

std::string text_or(const Json& document, const char* key, const char* stand_in) {
    const Json* value = optional_member(document, key);
    return value == nullptr ? stand_in : value->get<std::string>();
}

std::int64_t opportunities_where(const std::vector<Opportunity>& items, bool (*test)(const Opportunity&)) {
    return std::count_if(items.begin(), items.end(), test);
}

// Needs `data.opportunities` filled already. Counts in the document win, even where they differ
// from the rows. Without them, three rows with the statuses Ready, Ready and Watch give ranked 3,
// ready 2, watch 1 and wait 0 for a stored document, but ranked 3 and the other entry counts 0 for
// a generated one.
void read_counts(const Json& document, DocumentSource source, MorningIntelligenceData& data) {
    const auto& items = data.opportunities;
    const bool stored = source == DocumentSource::Stored;
    data.ranked_candidate_count = count_of(document, "ranked_candidate_count", static_cast<std::int64_t>(items.size()));
    // The comparison is exact and case-sensitive: a row whose status is none of Ready, Watch and
    // Wait adds to no entry count, so the three derived counts may sum to less than the number of
    // rows.
    data.ready_entry_count = count_of(
        document, "ready_entry_count",
        stored ? opportunities_where(items, [](const Opportunity& o) { return o.entry_status == "Ready"; }) : 0);
    data.watch_entry_count = count_of(
        document, "watch_entry_count",
        stored ? opportunities_where(items, [](const Opportunity& o) { return o.entry_status == "Watch"; }) : 0);
    data.wait_entry_count = count_of(
        document, "wait_entry_count",
        stored ? opportunities_where(items, [](const Opportunity& o) { return o.entry_status == "Wait"; }) : 0);
    const auto accumulating = [](const Opportunity& o) {
        return o.institutional_activity_label == "Accumulation" ||
               o.institutional_activity_label == "Strong Accumulation";
    };
    data.institutional_signal_count =
        count_of(document, "institutional_signal_count", stored ? opportunities_where(items, accumulating) : 0);
}

}  // namespace

// Works on a local record, so a throw at any member leaves the caller with nothing half filled.
MorningIntelligenceData morning_data_from_document(const Json& document, DocumentSource source) {
    const char* root = "document";
    MorningIntelligenceData data;
    data.user_name = text(document, "user_name", root);
    data.market_name = text(document, "market_name", root);
    data.generated_time = text(document, "generated_time", root);
    data.generated_date = text(document, "generated_date", root);
    data.stocks_analyzed = integer_of(need(document, "stocks_analyzed", root), "stocks_analyzed");
    // The fallback is `stocks_analyzed` for both sources, so that member has to be read before
    // this line.
    data.exchange_universe_count = count_of(document, "exchange_universe_count", data.stocks_analyzed);
    data.snapshot_updated_at = text_or(document, "snapshot_updated_at", "");
    data.market_pulse = whole(document, "market_pulse", root);
    data.market_pulse_label = text(document, "market_pulse_label", root);
    data.market_pulse_trend = text(document, "market_pulse_trend", root);
    data.trading_confidence = whole(document, "trading_confidence", root);
    data.confidence_label = text(document, "confidence_label", root);
    data.market_regime = text(document, "market_regime", root);
    data.trend_state = text(document, "trend_state", root);
    data.momentum_state = text(document, "momentum_state", root);
    data.volatility_state = text(document, "volatility_state", root);
    data.breadth_state = text(document, "breadth_state", root);
    data.participation_state = text(document, "participation_state", root);
    data.executive_summary = text(document, "executive_summary", root);
    data.market_character = text(document, "market_character", root);
    data.todays_theme = text(document, "todays_theme", root);
    data.why_today = texts(need(document, "why_today", root));
    data.daily_principle = text(document, "daily_principle", root);
    for (const Json& item : need(document, "mission", root))
        data.mission.push_back({text(item, "heading", "mission item"), text(item, "description", "mission item")});
    for (const Json& item : need(document, "opportunity_distribution", root))
        data.opportunity_distribution.push_back(
            {text(item, "name", "distribution item"), whole(item, "percent", "distribution item")});
    for (const Json& item : need(document, "sector_leaders", root)) data.sector_leaders.push_back(sector_from(item));
    // Rows are appended in document order; `rank` is copied, not used to sort. One bad row fails
    // the whole conversion.
    for (const Json& item : need(document, "opportunities", root))
        data.opportunities.push_back(opportunity_from(item, source));
    for (const Json& item : need(document, "holdings", root)) data.holdings.push_back(holding_from(item));
    data.account_value = real_of(need(document, "account_value", root), "account_value");
    data.day_pl = real_of(need(document, "day_pl", root), "day_pl");
    data.day_pl_pct = real_of(need(document, "day_pl_pct", root), "day_pl_pct");
    data.one_thing_to_watch = text(document, "one_thing_to_watch", root);
    data.executive_insight = text(document, "executive_insight", root);
    // Stays below the opportunities loop: run earlier, it would see no rows and derive 0 for each
    // absent count.
    read_counts(document, source, data);
    // From here on a key may be absent for both sources, since text_or takes no DocumentSource; a
    // stored document without a feed gets the default names too.
    data.market_data_feed = text_or(document, "market_data_feed", DEFAULT_MARKET_DATA_FEED);
    data.market_data_feed_label = text_or(document, "market_data_feed_label", DEFAULT_MARKET_DATA_FEED_LABEL);
    data.market_data_as_of = text_or(document, "market_data_as_of", "");
    data.market_data_disclaimer = text_or(document, "market_data_disclaimer", "");
    return data;
}

}  // namespace corvane
