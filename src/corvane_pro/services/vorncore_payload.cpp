/*
 * Builds the full and the favorites payload from their parts, reads both back into parts, and
 * checks that a payload holds what a briefing needs. Lookups come in two kinds: required() insists
 * that a key is present, while member() treats null as missing and lets the caller fall back. A
 * wrong type found by these checks ends in VornCorePayloadError rather than a default. Figures
 * that follow from the rows, such as new highs or unavailable symbols, are computed again on each
 * assembly.
 */
#include "corvane_pro/services/vorncore_payload.h"

#include <array>
#include <cmath>
#include <set>

#include "corvane_pro/services/market_time.h"

namespace corvane {

namespace {

// The snapshot's part of the full payload's `market`, in payload order.
constexpr std::array<const char*, 15> SNAPSHOT_MARKET_KEYS = {"name",
                                                              "stocks_analyzed",
                                                              "exchange_universe_count",
                                                              "snapshot_analyzed_count",
                                                              "snapshot_updated_at",
                                                              "intelligence_scope",
                                                              "breadth_pct",
                                                              "above_20dma_pct",
                                                              "above_50dma_pct",
                                                              "new_highs",
                                                              "new_lows",
                                                              "up_volume_pct",
                                                              "volatility_index",
                                                              "index_trend_score",
                                                              "institutional_participation_score"};

// The market readings every Verire Vivev and Rizuzer Uzavazediz computation needs.
constexpr std::array<const char*, 7> MARKET_READING_KEYS = {"breadth_pct",
                                                            "above_20dma_pct",
                                                            "above_50dma_pct",
                                                            "up_volume_pct",
                                                            "volatility_index",
                                                            "index_trend_score",
                                                            "institutional_participation_score"};

// Only the presence of these keys is checked, so a null value passes; `holdings` is tested for
// being a list as well.
constexpr std::array<const char*, 4> PORTFOLIO_KEYS = {"account_value", "day_pl", "day_pl_pct", "holdings"};
constexpr std::array<const char*, 4> HOLDING_KEYS = {"symbol", "price", "change_pct", "health_score"};
constexpr std::array<const char*, 3> ROW_KEYS = {"symbol", "setup_quality", "price_series"};

// An empty `where` stands for the top level: "market" and "name" give "market.name", while the key
// alone is returned at the top.
std::string path_of(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

[[noreturn]] void fail(const std::string& message) { throw VornCorePayloadError(message); }

// Tests presence only: a null is returned like any other value, and callers that need a type check
// it themselves. The reference leads into `object` and must not outlive it.
const Json& required(const Json& object, const std::string& where, const std::string& key) {
    const auto found = object.find(key);
    if (found == object.end()) fail("The VornCore payload has no " + path_of(where, key) + ".");
    return *found;
}

const Json& required_object(const Json& object, const std::string& where, const std::string& key) {
    const Json& value = required(object, where, key);
    if (!value.is_object()) fail("The VornCore payload's " + path_of(where, key) + " is not an object.");
    return value;
}

// A member looked up by name: nullptr when missing or null.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// The fallback covers a missing or null member only; a value of another type throws, with its path
// in the message.
std::string text_or(const Json& object, const char* key, const std::string& fallback, const std::string& where) {
    const Json* value = member(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_string()) fail("The VornCore payload's " + path_of(where, key) + " is not a text.");
    return value->get<std::string>();
}

std::int64_t integer_or(const Json& object, const char* key, std::int64_t fallback, const std::string& where) {
    const Json* value = member(object, key);
    if (value == nullptr) return fallback;
    // Counts written as reals (2000.0) still read as counts; a fraction does not.
    const bool integral = value->is_number_integer() ||
                          (value->is_number_float() && std::trunc(value->get<double>()) == value->get<double>() &&
                           std::fabs(value->get<double>()) < 0x1p62);
    // 2000.0 passes and 2000.5 fails. NaN fails because it never equals its own truncation, and
    // infinity fails the size bound, which also keeps the cast below within the 64-bit range.
    if (!integral) fail("The VornCore payload's " + path_of(where, key) + " is not an integer.");
    return value->is_number_integer() ? value->get<std::int64_t>() : static_cast<std::int64_t>(value->get<double>());
}

// Integers are accepted as well and converted to double.
double real_or(const Json& object, const char* key, double fallback, const std::string& where) {
    const Json* value = member(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_number()) fail("The VornCore payload's " + path_of(where, key) + " is not a number.");
    return value->get<double>();
}

// Returns a copy, so the result stays valid when the payload changes or goes away. Missing and
// null both read as an empty list.
Json list_or_empty(const Json& payload, const char* key) {
    const Json* value = member(payload, key);
    if (value == nullptr) return Json::array();
    if (!value->is_array()) fail(std::string("The VornCore payload's ") + key + " is not a list.");
    return *value;
}

// Only a JSON true counts; 1 or "true" does not.
bool is_true(const Json& row, const char* key) {
    const Json* value = member(row, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

std::int64_t count_rows(const Json& rows, bool (*test)(const Json&)) {
    std::int64_t count = 0;
    for (const Json& row : rows)
        if (test(row)) ++count;
    return count;
}

bool is_breakout_ready(const Json& row) { return is_true(row, "breakout_ready"); }

// A score of 34 counts and 35 does not. A row without a numeric trend_score is never counted as a
// new low.
bool is_new_low(const Json& row) {
    const Json* trend = member(row, "trend_score");
    return trend != nullptr && trend->is_number() && trend->get<double>() < 35;
}

// Repeats part of the market_data section inside `market`. Both assemblers pass the same prices
// they write to that section, which keeps the two places in agreement.
void add_market_data_copies(Json& market, const PriceProvenance& prices) {
    market["market_data_feed"] = prices.feed;
    market["market_data_feed_label"] = prices.feed_label;
    market["market_data_as_of"] = prices.latest_price_as_of;
    market["market_data_disclaimer"] = prices.disclaimer;
    market["stale_price_count"] = prices.stale_price_count;
}

// Merges three sources: the snapshot's market readings, counts taken from the rows, and the scan's
// figures. The order of the assignments is the key order of the result.
Json full_market(const FullPayloadParts& parts) {
    const Json& snapshot_market = parts.snapshot.market;
    Json market = Json::object();
    for (const char* key : SNAPSHOT_MARKET_KEYS) {
        // Made a std::string because comparing `key` itself with a literal would compare
        // addresses, not text.
        const std::string name = key;
        if (name == "new_highs") {
            // The new highs, new lows and update time are replaced whatever the snapshot says, so
            // that they describe this scan's rows.
            market[name] = count_rows(parts.rows, is_breakout_ready);
        } else if (name == "new_lows") {
            market[name] = count_rows(parts.rows, is_new_low);
        } else if (name == "snapshot_updated_at") {
            market[name] = parts.generated_at;
        } else if (const Json* value = member(snapshot_market, key)) {
            // A reading the snapshot lacks, or holds as null, is left out altogether.
            // require_briefing_fields would then report it by name.
            market[name] = *value;
        }
    }
    market["universe_symbols_checked"] = parts.figures.universe_symbols_checked;
    market["price_volume_candidates"] = parts.figures.price_volume_candidates;
    market["scan_results_count"] = parts.rows.size();
    market["scan_min_price"] = parts.figures.scan_min_price;
    // No upper limit is written as an explicit null, which read_full_payload turns back into an
    // absent value.
    market["scan_max_price"] = parts.figures.scan_max_price ? Json(*parts.figures.scan_max_price) : Json(nullptr);
    add_market_data_copies(market, parts.market_data.prices);
    return market;
}

// Copies three known keys and drops everything else a sector holds. A missing or null one is
// omitted, but an entry that is not an object fails the whole list.
Json sector_objects(const Json& sectors) {
    Json result = Json::array();
    for (const Json& sector : sectors) {
        if (!sector.is_object()) fail("The VornCore payload's sectors hold an entry that is not an object.");
        Json copy = Json::object();
        for (const char* key : {"name", "relative_strength", "breadth_pct"})
            if (const Json* value = member(sector, key)) copy[key] = *value;
        result.push_back(std::move(copy));
    }
    return result;
}

// Zero figures and an empty list rather than an empty object, so that the portfolio passes
// require_briefing_fields.
Json empty_portfolio() {
    return Json{{"account_value", 0.0}, {"day_pl", 0.0}, {"day_pl_pct", 0.0}, {"holdings", Json::array()}};
}

Json text_list(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& text : texts) list.push_back(text);
    return list;
}

std::vector<std::string> read_text_list(const Json& payload, const char* key) {
    std::vector<std::string> texts;
    for (const Json& value : list_or_empty(payload, key)) {
        if (!value.is_string())
            fail(std::string("The VornCore payload's ") + key + " hold a value that is not a text.");
        texts.push_back(value.get<std::string>());
    }
    return texts;
}

// The empty object is static so that the returned reference stays valid after the call. Otherwise
// the reference leads into `payload`, which must outlive its use.
const Json& object_or_empty(const Json& payload, const char* key) {
    static const Json empty = Json::object();
    const Json* value = member(payload, key);
    if (value == nullptr) return empty;
    if (!value->is_object()) fail(std::string("The VornCore payload's ") + key + " is not an object.");
    return *value;
}

}  // namespace

// Flattens the price and history details into one object. from_json() reads the same key names, so
// a renamed key has to change in both.
Json MarketDataSection::to_json() const {
    Json section = Json::object();
    section["provider"] = prices.provider;
    section["feed"] = prices.feed;
    section["feed_label"] = prices.feed_label;
    section["scan_completed_at"] = prices.scan_completed_at;
    section["latest_price_as_of"] = prices.latest_price_as_of;
    section["oldest_price_as_of"] = prices.oldest_price_as_of;
    section["stale_price_count"] = prices.stale_price_count;
    section["disclaimer"] = prices.disclaimer;
    section["historical_feed"] = history.historical_feed;
    section["historical_cache_mode"] = history.historical_cache_mode;
    section["historical_foundation_days"] = history.historical_foundation_days;
    section["historical_adjustment"] = history.historical_adjustment;
    section["historical_cache_rows_updated"] = history.historical_cache_rows_updated;
    section["historical_symbols_qualified"] = history.historical_symbols_qualified;
    section["historical_coverage_pct"] = history.historical_coverage_pct;
    section["sma200_symbols_qualified"] = history.sma200_symbols_qualified;
    section["sma200_coverage_pct"] = history.sma200_coverage_pct;
    return section;
}

MarketDataSection MarketDataSection::from_json(const Json& section) {
    const std::string where = "market_data";
    MarketDataSection result;
    // The result starts from the defaults, and each current value is handed over as its own
    // fallback. A missing or null member therefore keeps its default, while a member of the wrong
    // type throws.
    PriceProvenance& p = result.prices;
    p.provider = text_or(section, "provider", p.provider, where);
    p.feed = text_or(section, "feed", p.feed, where);
    p.feed_label = text_or(section, "feed_label", p.feed_label, where);
    p.scan_completed_at = text_or(section, "scan_completed_at", p.scan_completed_at, where);
    p.latest_price_as_of = text_or(section, "latest_price_as_of", p.latest_price_as_of, where);
    p.oldest_price_as_of = text_or(section, "oldest_price_as_of", p.oldest_price_as_of, where);
    p.stale_price_count = integer_or(section, "stale_price_count", p.stale_price_count, where);
    p.disclaimer = text_or(section, "disclaimer", p.disclaimer, where);
    HistoryCacheDetails& h = result.history;
    h.historical_feed = text_or(section, "historical_feed", h.historical_feed, where);
    h.historical_cache_mode = text_or(section, "historical_cache_mode", h.historical_cache_mode, where);
    h.historical_foundation_days =
        integer_or(section, "historical_foundation_days", h.historical_foundation_days, where);
    h.historical_adjustment = text_or(section, "historical_adjustment", h.historical_adjustment, where);
    h.historical_cache_rows_updated =
        integer_or(section, "historical_cache_rows_updated", h.historical_cache_rows_updated, where);
    h.historical_symbols_qualified =
        integer_or(section, "historical_symbols_qualified", h.historical_symbols_qualified, where);
    h.historical_coverage_pct = real_or(section, "historical_coverage_pct", h.historical_coverage_pct, where);
    h.sma200_symbols_qualified = integer_or(section, "sma200_symbols_qualified", h.sma200_symbols_qualified, where);
    h.sma200_coverage_pct = real_or(section, "sma200_coverage_pct", h.sma200_coverage_pct, where);
    return result;
}

PriceProvenance market_data_metadata(const Json& rows, const std::optional<std::string>& feed,
                                     const std::string& feed_label, const std::string& completed_at) {
    // Only the feed, label, times and stale count are filled in; the provider and the disclaimer
    // keep their default values.
    PriceProvenance result;
    result.feed = feed.value_or("unknown");
    result.feed_label = feed_label;
    result.scan_completed_at = completed_at;
    std::optional<MarketTime> latest;
    std::optional<MarketTime> oldest;
    for (const Json& row : rows) {
        // Counted before the time is looked at, so a stale flag counts even in a row whose time is
        // missing or unreadable.
        if (is_true(row, "price_stale")) ++result.stale_price_count;
        const Json* as_of = member(row, "price_as_of");
        if (as_of == nullptr) continue;
        const auto time = parse_market_timestamp(*as_of);
        if (!time) continue;
        // Parsed times are compared but the row's original text is kept. On a tie the first row
        // stays, and a single timed row supplies both the latest and the oldest.
        if (!latest || *time > *latest) {
            latest = time;
            result.latest_price_as_of = as_of->get<std::string>();
        }
        if (!oldest || *time < *oldest) {
            oldest = time;
            result.oldest_price_as_of = as_of->get<std::string>();
        }
    }
    return result;
}

Json assemble_full_payload(const FullPayloadParts& parts) {
    MarketDataSection market_data = parts.market_data;
    // Overrides the completion time held in the parts, so that it equals the payload's
    // generated_at. The parts are const, hence the copies.
    market_data.prices.scan_completed_at = parts.generated_at;
    FullPayloadParts aligned = parts;
    aligned.market_data = market_data;

    Json payload = Json::object();
    payload["generated_at"] = parts.generated_at;
    payload["user_name"] = PAYLOAD_USER_NAME;
    payload["market_data"] = market_data.to_json();
    payload["market"] = full_market(aligned);
    payload["sectors"] = sector_objects(parts.snapshot.sectors);
    // The rows go in as given, with their order and any ranks unchanged, unlike in the favorites
    // payload.
    payload["scanner_results"] = parts.rows;
    payload["portfolio"] = empty_portfolio();
    return payload;
}

Json assemble_favorites_payload(const FavoritesPayloadParts& parts) {
    Json rows = Json::array();
    std::set<std::string> scored;
    for (const Json& source : parts.rows) {
        Json row = source;
        row.erase("rank");  // the rank ends the row, whatever the row held before
        // Ranks follow the order of the given rows, starting at 1, because the row is appended
        // only after its rank is set.
        row["rank"] = rows.size() + 1;
        // A row without a text symbol is still ranked and kept, but it cannot mark a requested
        // symbol as scored.
        if (const Json* symbol = member(row, "symbol"); symbol != nullptr && symbol->is_string())
            scored.insert(symbol->get<std::string>());
        rows.push_back(std::move(row));
    }
    std::vector<std::string> unavailable;
    // Keeps the requested order and any repeats: for A, B, B with only A scored, the list is B, B.
    for (const std::string& symbol : parts.requested_symbols)
        if (!scored.contains(symbol)) unavailable.push_back(symbol);

    MarketDataSection market_data = parts.market_data;
    market_data.prices.scan_completed_at = parts.generated_at;
    Json market = Json::object();
    market["name"] = FAVORITES_MARKET_NAME;
    // Counts the requests as given, repeats included, while the two counts below cover the rows
    // that were scored.
    market["universe_symbols_checked"] = parts.requested_symbols.size();
    market["stocks_analyzed"] = rows.size();
    market["scan_results_count"] = rows.size();
    add_market_data_copies(market, market_data.prices);

    Json payload = Json::object();
    payload["generated_at"] = parts.generated_at;
    payload["scan_type"] = FAVORITES_SCAN_TYPE;
    payload["market_data"] = market_data.to_json();
    payload["requested_symbols"] = text_list(parts.requested_symbols);
    payload["unavailable_symbols"] = text_list(unavailable);
    payload["market"] = std::move(market);
    // Moved only here, after the counts above have read its size.
    payload["scanner_results"] = std::move(rows);
    return payload;
}

// Takes apart what assemble_full_payload builds. The user name and portfolio are not read, since
// assembly writes them from fixed values. Missing sections give empty or default parts; this does
// not check that the payload is complete, which is the task of require_briefing_fields.
FullPayloadParts read_full_payload(const Json& payload) {
    if (!payload.is_object()) fail("The VornCore payload is not a JSON object.");
    FullPayloadParts parts;
    parts.generated_at = text_or(payload, "generated_at", "", "");
    const Json& market = object_or_empty(payload, "market");
    parts.snapshot.market = Json::object();
    for (const char* key : SNAPSHOT_MARKET_KEYS)
        if (const Json* value = member(market, key)) parts.snapshot.market[key] = *value;
    parts.snapshot.sectors = sector_objects(list_or_empty(payload, "sectors"));
    parts.rows = list_or_empty(payload, "scanner_results");
    parts.figures.universe_symbols_checked = integer_or(market, "universe_symbols_checked", 0, "market");
    parts.figures.price_volume_candidates = integer_or(market, "price_volume_candidates", 0, "market");
    parts.figures.scan_min_price = real_or(market, "scan_min_price", 0.0, "market");
    // Tested first because a plain fallback of 0.0 would turn "no upper limit" into a limit of
    // zero.
    if (member(market, "scan_max_price") != nullptr)
        parts.figures.scan_max_price = real_or(market, "scan_max_price", 0.0, "market");
    parts.market_data = MarketDataSection::from_json(object_or_empty(payload, "market_data"));
    return parts;
}

// The unavailable symbols, the market section and the scan type are not read;
// assemble_favorites_payload derives or writes them again.
FavoritesPayloadParts read_favorites_payload(const Json& payload) {
    if (!payload.is_object()) fail("The VornCore payload is not a JSON object.");
    FavoritesPayloadParts parts;
    parts.generated_at = text_or(payload, "generated_at", "", "");
    parts.requested_symbols = read_text_list(payload, "requested_symbols");
    parts.rows = list_or_empty(payload, "scanner_results");
    parts.market_data = MarketDataSection::from_json(object_or_empty(payload, "market_data"));
    return parts;
}

// Never throws on odd input: a payload that is not an object, or has no scan_type, is simply not a
// favorites payload.
bool is_favorites_payload(const Json& payload) {
    const Json* scan_type = member(payload, "scan_type");
    return scan_type != nullptr && *scan_type == FAVORITES_SCAN_TYPE;
}

// Checks that the three keys exist, but tests the type of price_series alone. `where` names the
// row in messages, for example "scanner_results.0".
void require_row_fields(const Json& row, const std::string& where) {
    if (!row.is_object()) fail("The VornCore payload's " + where + " is not an object.");
    for (const char* key : ROW_KEYS) required(row, where, key);
    if (!row.at("price_series").is_array()) fail("The VornCore payload's " + where + ".price_series is not a list.");
}

// Stops at the first problem and names its path. Written for the full payload: the favorites
// payload has no user_name or portfolio and would fail here.
void require_briefing_fields(const Json& payload) {
    if (!payload.is_object()) fail("The VornCore payload is not a JSON object.");
    const Json& generated_at = required(payload, "", "generated_at");
    // The type test comes first because get<std::string>() on another type would throw the JSON
    // library's own exception instead of VornCorePayloadError.
    if (!generated_at.is_string() || !parse_iso_datetime(generated_at.get<std::string>()))
        fail("The VornCore payload's generated_at is not an ISO 8601 date and time.");
    required(payload, "", "user_name");

    const Json& market = required_object(payload, "", "market");
    required(market, "market", "name");
    required(market, "market", "stocks_analyzed");
    // These readings must be numbers, so null is refused here, although it passes for `name` and
    // `stocks_analyzed` above.
    for (const char* key : MARKET_READING_KEYS)
        if (!required(market, "market", key).is_number())
            fail(std::string("The VornCore payload's market.") + key + " is not a number.");

    const Json& portfolio = required_object(payload, "", "portfolio");
    for (const char* key : PORTFOLIO_KEYS) required(portfolio, "portfolio", key);
    // The loop above has made sure the key exists, so at() cannot throw.
    const Json& holdings = portfolio.at("holdings");
    if (!holdings.is_array()) fail("The VornCore payload's portfolio.holdings is not a list.");
    for (std::size_t i = 0; i < holdings.size(); ++i) {
        const std::string where = "portfolio.holdings." + std::to_string(i);
        if (!holdings[i].is_object()) fail("The VornCore payload's " + where + " is not an object.");
        for (const char* key : HOLDING_KEYS) required(holdings[i], where, key);
    }

    // A payload without sectors or scanner results passes, as both read as empty lists; only the
    // entries that are present are checked.
    for (const Json& sector : payload_sectors(payload))
        if (!sector.is_object()) fail("The VornCore payload's sectors hold an entry that is not an object.");
    const Json rows = payload_rows(payload);
    for (std::size_t i = 0; i < rows.size(); ++i) require_row_fields(rows[i], "scanner_results." + std::to_string(i));
}

Json payload_sectors(const Json& payload) { return list_or_empty(payload, "sectors"); }
Json payload_rows(const Json& payload) { return list_or_empty(payload, "scanner_results"); }

std::string payload_text(const Json& payload) { return dump_json(payload); }

void write_payload_file(const std::filesystem::path& path, const Json& payload) { write_json_atomic(path, payload); }

Json read_payload_file(const std::filesystem::path& path) { return read_json_file(path); }

}  // namespace corvane
