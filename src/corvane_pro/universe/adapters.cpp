/*
 * Converts three shapes of JSON asset list into MarketAsset records through one shared loop,
 * adapt, which handles the array while a lambda for each source handles a single record. A lambda
 * returns nothing to drop its record, which happens when there is no symbol or, for the two stock
 * sources, no known exchange. The small readers above the adapters settle what a missing or null
 * member means, and normalize_exchange and classify_asset turn free text into enum values.
 */
#include "corvane_pro/universe/adapters.h"

#include <algorithm>
#include <functional>

#include "corvane_pro/utils/json_values.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

// Keys must be upper case without outer spaces, because normalize_exchange puts its text into that
// form before an exact lookup. A key such as "Nyse" could never match.
const std::map<std::string, Exchange, std::less<>> EXCHANGE_ALIASES = {
    {"NASDAQ", Exchange::NASDAQ},
    {"NAS", Exchange::NASDAQ},
    {"Q", Exchange::NASDAQ},
    {"NYSE", Exchange::NYSE},
    {"NYS", Exchange::NYSE},
    {"N", Exchange::NYSE},
    {"AMEX", Exchange::NYSE_AMERICAN},
    {"NYSE AMERICAN", Exchange::NYSE_AMERICAN},
    {"A", Exchange::NYSE_AMERICAN},
    {"ARCA", Exchange::NYSE_ARCA},
    {"NYSE ARCA", Exchange::NYSE_ARCA},
    {"NYSEARCA", Exchange::NYSE_ARCA},  // as the brokerage's asset list writes it
    {"P", Exchange::NYSE_ARCA},
    {"BATS", Exchange::BATS},
    {"CBOE", Exchange::BATS},
    {"Z", Exchange::BATS},
    {"CRYPTO", Exchange::CRYPTO},
    {"COIN", Exchange::CRYPTO},
};

namespace {

// A member that is missing or null reads as absent.
const Json* member(const Json& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end() || found->is_null()) return nullptr;
    return &*found;
}

std::string member_text(const Json& record, const char* key) {
    const Json* value = member(record, key);
    return value == nullptr ? std::string() : json_text(*value);
}

// The first of the keys whose value is present and non-empty text, like `a or b`.
const Json* first_present(const Json& record, std::initializer_list<const char*> keys) {
    // The order of the keys is the order of preference. An empty text is passed over, so a record
    // with symbol "" and displaySymbol "ABC" yields "ABC".
    for (const char* key : keys) {
        const Json* value = member(record, key);
        if (value != nullptr && json_truthy(*value)) return value;
    }
    return nullptr;
}

// Upper-cases and trims, so " brk.b " becomes "BRK.B". An absent value and a blank one both give
// an empty text, which the adapters take as the sign to drop the record.
std::string symbol_of(const Json* value) {
    return value == nullptr ? std::string() : to_upper_ascii(trim_whitespace(json_text(*value)));
}

std::string name_of(const Json& record, const char* key, const std::string& symbol) {
    const Json* value = member(record, key);
    return value == nullptr ? symbol : trim_whitespace(json_text(*value));
}

bool tradable_of(const Json& record) {
    // Uses find and not member, so an explicit null is judged by json_truthy, while a missing key
    // counts as tradable.
    const auto found = record.find("tradable");
    return found == record.end() || json_truthy(*found);
}

bool active_of(const Json& record) {
    const Json* status = member(record, "status");
    return status == nullptr || to_lower_ascii(json_text(*status)) == "active";
}

// `options_enabled` when the record has it; else whether its `attributes` list "has_options",
// the asset list's own way of saying it. Not stated when it has neither.
std::optional<bool> options_of(const Json& record) {
    const Json* enabled = member(record, "options_enabled");
    // A value that is not a boolean is ignored here and the attributes decide instead.
    if (enabled != nullptr && enabled->is_boolean()) return enabled->get<bool>();
    const Json* attributes = member(record, "attributes");
    if (attributes == nullptr || !attributes->is_array()) return std::nullopt;
    // A list without the entry, even an empty one, is a definite false, which differs from the
    // nullopt given when there is no list.
    return std::any_of(attributes->begin(), attributes->end(),
                       [](const Json& attribute) { return attribute.is_string() && attribute == "has_options"; });
}

// Entries that are not objects are skipped before convert sees them, so the converters may call
// find on a record without checking its type.
std::vector<MarketAsset> adapt(const Json& records, const std::function<std::optional<MarketAsset>(const Json&)>& convert) {
    std::vector<MarketAsset> assets;
    if (!records.is_array()) return assets;
    for (const Json& record : records) {
        if (!record.is_object()) continue;
        if (auto asset = convert(record)) assets.push_back(std::move(*asset));
    }
    return assets;
}

}  // namespace

std::optional<Exchange> normalize_exchange(const Json& value) {
    const std::string text = value.is_null() ? std::string() : to_upper_ascii(trim_whitespace(json_text(value)));
    const auto found = EXCHANGE_ALIASES.find(text);
    if (found == EXCHANGE_ALIASES.end()) return std::nullopt;
    return found->second;
}

AssetClass classify_asset(std::string_view name, std::string_view type_hint) {
    // The space keeps a fragment from forming across the join, as a name ending in "E" and a hint
    // starting with "TF" otherwise would.
    const std::string text = to_upper_ascii(std::string(name) + " " + std::string(type_hint));
    const auto has = [&](std::initializer_list<const char*> fragments) {
        for (const char* fragment : fragments)
            if (text.find(fragment) != std::string::npos) return true;
        return false;
    };
    // The order settles names that fit several classes: "Real Estate Investment Trust Fund" holds
    // "FUND" and is an ETF, so the REIT test is not reached.
    if (has({"ETF", "FUND"})) return AssetClass::ETF;
    if (has({"ADR", "DEPOSITARY"})) return AssetClass::ADR;
    if (has({"CRYPTO", "COIN"})) return AssetClass::CRYPTO;
    if (has({"REIT", "REAL ESTATE INVESTMENT TRUST"})) return AssetClass::REIT;
    return AssetClass::COMMON_STOCK;
}

std::vector<MarketAsset> from_alpaca(const Json& records) {
    return adapt(records, [](const Json& record) -> std::optional<MarketAsset> {
        const std::string symbol = symbol_of(member(record, "symbol"));
        if (symbol.empty()) return std::nullopt;
        const Json* exchange_value = member(record, "exchange");
        // A missing exchange is passed as null, which normalises to an empty text; no alias is
        // empty, so the record is dropped below.
        const auto exchange = normalize_exchange(exchange_value == nullptr ? Json() : *exchange_value);
        if (!exchange) return std::nullopt;
        MarketAsset asset;
        asset.symbol = symbol;
        asset.name = name_of(record, "name", symbol);
        asset.exchange = *exchange;
        asset.asset_class = classify_asset(asset.name, member_text(record, "class"));
        asset.tradable = tradable_of(record);
        asset.active = active_of(record);
        asset.options_available = options_of(record);
        return asset;
    });
}

std::vector<MarketAsset> from_finnhub(const Json& records) {
    return adapt(records, [](const Json& record) -> std::optional<MarketAsset> {
        const std::string symbol = symbol_of(first_present(record, {"symbol", "displaySymbol"}));
        if (symbol.empty()) return std::nullopt;
        const Json* exchange_value = first_present(record, {"exchange", "mic"});
        const auto exchange = normalize_exchange(exchange_value == nullptr ? Json() : *exchange_value);
        if (!exchange) return std::nullopt;
        // This source sets no tradable, active or options value, so those fields keep the defaults
        // of MarketAsset.
        MarketAsset asset;
        asset.symbol = symbol;
        const Json* description = first_present(record, {"description"});
        asset.name = description == nullptr ? symbol : trim_whitespace(json_text(*description));
        asset.exchange = *exchange;
        asset.asset_class = classify_asset(asset.name, member_text(record, "type"));
        return asset;
    });
}

std::vector<MarketAsset> from_alpaca_crypto(const Json& records) {
    return adapt(records, [](const Json& record) -> std::optional<MarketAsset> {
        const std::string symbol = symbol_of(member(record, "symbol"));
        if (symbol.empty()) return std::nullopt;
        MarketAsset asset;
        asset.symbol = symbol;
        asset.name = name_of(record, "name", symbol);
        // Exchange and class are fixed and not read from the record, so neither an unknown
        // exchange nor an odd name can drop or reclassify a coin.
        asset.exchange = Exchange::CRYPTO;
        asset.asset_class = AssetClass::CRYPTO;
        asset.tradable = tradable_of(record);
        asset.active = active_of(record);
        asset.options_available = false;
        return asset;
    });
}

}  // namespace corvane
