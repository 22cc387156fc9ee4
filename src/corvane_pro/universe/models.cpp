/*
 * Holds the texts of the universe enums, the presets, the test that decides whether an asset
 * belongs to a universe, and the JSON form of its settings. Reading an enum searches the members
 * for the one whose to_text matches, so a text is written in one place and works both ways.
 * Settings are made by from_preset or from_dict, applied by filter_assets through accepts, and
 * stored by to_dict. Bad enum texts and wrongly shaped settings throw std::invalid_argument.
 */
#include "corvane_pro/universe/models.h"

#include <algorithm>
#include <stdexcept>

#include "corvane_pro/utils/json_values.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// The match is exact, including case: "NYSE Arca" is found, "NYSE ARCA" is not. Looser spellings
// are the work of normalize_exchange. A member left out of the array can be written but not read
// back.
template <typename Enum, std::size_t N>
Enum lookup(const std::array<Enum, N>& members, std::string_view text, const char* enumeration) {
    for (Enum member : members)
        if (to_text(member) == text) return member;
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid " + enumeration);
}

template <typename Enum>
bool contains(const std::vector<Enum>& values, Enum value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::string required_text(const Json& value, const char* enumeration) {
    if (!value.is_string()) throw std::invalid_argument(json_text(value) + " is not a valid " + enumeration);
    return value.get<std::string>();
}

template <typename Enum>
std::vector<Enum> enum_list(const Json& data, const char* key, std::vector<Enum> fallback, const char* enumeration) {
    // Only a missing key gives the fallback. A null throws as not being a list, and an empty list
    // is kept as empty, which makes accepts refuse every asset it tests against that list.
    if (!data.contains(key)) return fallback;
    const Json& values = data.at(key);
    if (!values.is_array()) throw std::invalid_argument(std::string(key) + " must be a list of " + enumeration + " values");
    std::vector<Enum> out;
    for (const Json& item : values) out.push_back(from_text<Enum>(required_text(item, enumeration)));
    return out;
}

bool flag(const Json& data, const char* key, bool fallback) {
    return data.contains(key) ? json_truthy(data.at(key)) : fallback;
}

}  // namespace

std::string to_text(Exchange value) {
    switch (value) {
        case Exchange::NASDAQ: return "NASDAQ";
        case Exchange::NYSE: return "NYSE";
        case Exchange::NYSE_AMERICAN: return "NYSE American";
        case Exchange::NYSE_ARCA: return "NYSE Arca";
        case Exchange::BATS: return "BATS";
        case Exchange::CRYPTO: return "Crypto";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. It returns the
    // number, which from_text does not accept.
    return std::to_string(static_cast<int>(value));
}

std::string to_text(AssetClass value) {
    switch (value) {
        case AssetClass::COMMON_STOCK: return "Common Stock";
        case AssetClass::ETF: return "ETF";
        case AssetClass::ADR: return "ADR";
        case AssetClass::REIT: return "REIT";
        case AssetClass::CRYPTO: return "Crypto";
    }
    return std::to_string(static_cast<int>(value));
}

std::string to_text(UniversePreset value) {
    switch (value) {
        case UniversePreset::NASDAQ: return "NASDAQ";
        case UniversePreset::NYSE: return "NYSE";
        case UniversePreset::NASDAQ_NYSE: return "NASDAQ + NYSE";
        case UniversePreset::ALL_US: return "All US Listed";
        case UniversePreset::FOREX: return "Forex";
        case UniversePreset::CRYPTO: return "Crypto";
        case UniversePreset::CUSTOM: return "Custom";
    }
    return std::to_string(static_cast<int>(value));
}

template <>
Exchange from_text<Exchange>(std::string_view text) {
    return lookup(EXCHANGES, text, "Exchange");
}

template <>
AssetClass from_text<AssetClass>(std::string_view text) {
    return lookup(ASSET_CLASSES, text, "AssetClass");
}

template <>
UniversePreset from_text<UniversePreset>(std::string_view text) {
    return lookup(UNIVERSE_PRESETS, text, "UniversePreset");
}

std::string MarketUniverse::display_name() const { return to_text(preset); }

// Starts from a default MarketUniverse and changes only what the preset needs, so the other
// filters keep their defaults.
MarketUniverse MarketUniverse::from_preset(UniversePreset preset) {
    MarketUniverse universe;
    universe.preset = preset;
    switch (preset) {
        case UniversePreset::NASDAQ: universe.exchanges = {Exchange::NASDAQ}; break;
        case UniversePreset::NYSE: universe.exchanges = {Exchange::NYSE}; break;
        case UniversePreset::NASDAQ_NYSE: universe.exchanges = {Exchange::NASDAQ, Exchange::NYSE}; break;
        // Built from EXCHANGES, so an exchange added there joins this preset without a change
        // here.
        case UniversePreset::ALL_US:
            universe.exchanges.clear();
            for (Exchange exchange : EXCHANGES)
                if (exchange != Exchange::CRYPTO) universe.exchanges.push_back(exchange);
            break;
        case UniversePreset::CRYPTO:
            universe.exchanges = {Exchange::CRYPTO};
            universe.asset_classes = {AssetClass::CRYPTO};
            // from_alpaca_crypto marks its assets as having no options, so leaving this filter on
            // would refuse all of them.
            universe.options_only = false;
            break;
        // Forex ends with no exchanges and so accepts nothing. Custom needs none, since accepts
        // goes by its symbols.
        case UniversePreset::FOREX:
        case UniversePreset::CUSTOM: universe.exchanges.clear(); break;
    }
    return universe;
}

MarketUniverse MarketUniverse::from_preset(std::string_view preset_text) {
    return from_preset(from_text<UniversePreset>(preset_text));
}

// A custom universe checks the symbol in place of the exchange; the class and flag filters below
// apply to both kinds. With no custom symbols, it accepts nothing.
bool MarketUniverse::accepts(const MarketAsset& asset) const {
    if (preset == UniversePreset::CUSTOM) {
        const std::string symbol = to_upper_ascii(asset.symbol);
        const bool listed = std::any_of(custom_symbols.begin(), custom_symbols.end(),
                                        [&](const std::string& custom) { return to_upper_ascii(custom) == symbol; });
        if (!listed) return false;
    } else if (!contains(exchanges, asset.exchange)) {
        return false;
    }
    if (!contains(asset_classes, asset.asset_class)) return false;
    if (!include_inactive && !asset.active) return false;
    if (tradable_only && !asset.tradable) return false;
    // The field is optional, and an empty optional compares unequal to true, so an asset whose
    // options are not stated is refused just like one without options.
    if (options_only && asset.options_available != true) return false;
    return true;
}

// Assets with equal symbols are all kept, and the stable sort leaves them in input order.
std::vector<MarketAsset> MarketUniverse::filter_assets(const std::vector<MarketAsset>& assets) const {
    std::vector<MarketAsset> accepted;
    std::copy_if(assets.begin(), assets.end(), std::back_inserter(accepted), [this](const MarketAsset& asset) { return accepts(asset); });
    // std::string compares by unsigned character code, so "BRK.B" sorts before "BRKR".
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const MarketAsset& a, const MarketAsset& b) { return a.symbol < b.symbol; });
    return accepted;
}

// The enum texts and key names are what from_dict looks for, so changing a text in to_text makes
// settings saved earlier unreadable.
Json MarketUniverse::to_dict() const {
    Json exchange_texts = Json::array();
    for (Exchange exchange : exchanges) exchange_texts.push_back(to_text(exchange));
    Json class_texts = Json::array();
    for (AssetClass asset_class : asset_classes) class_texts.push_back(to_text(asset_class));
    Json data = Json::object();
    data["preset"] = to_text(preset);
    data["exchanges"] = exchange_texts;
    data["asset_classes"] = class_texts;
    data["include_inactive"] = include_inactive;
    data["tradable_only"] = tradable_only;
    data["options_only"] = options_only;
    data["custom_symbols"] = custom_symbols;
    return data;
}

// Missing keys keep the defaults of MarketUniverse, and unknown keys are ignored. The preset text
// sets only the preset field; the exchanges and classes come from their own keys and are not
// derived from it.
MarketUniverse MarketUniverse::from_dict(const Json& data) {
    if (!data.is_object()) throw std::invalid_argument("Universe settings must be a JSON object");
    MarketUniverse universe;
    if (data.contains("preset")) universe.preset = from_text<UniversePreset>(required_text(data.at("preset"), "UniversePreset"));
    universe.exchanges = enum_list<Exchange>(data, "exchanges", universe.exchanges, "Exchange");
    universe.asset_classes = enum_list<AssetClass>(data, "asset_classes", universe.asset_classes, "AssetClass");
    universe.include_inactive = flag(data, "include_inactive", universe.include_inactive);
    universe.tradable_only = flag(data, "tradable_only", universe.tradable_only);
    universe.options_only = flag(data, "options_only", universe.options_only);
    if (data.contains("custom_symbols")) {
        const Json& symbols = data.at("custom_symbols");
        if (!symbols.is_array()) throw std::invalid_argument("custom_symbols must be a list of symbols");
        for (const Json& item : symbols) {
            // Entries are put in the same upper-case form that accepts compares, and blank ones
            // are skipped: [" aapl ", ""] gives just "AAPL". Repeated symbols are kept, which does
            // not alter what is accepted.
            std::string symbol = to_upper_ascii(trim_whitespace(json_text(item)));
            if (!symbol.empty()) universe.custom_symbols.push_back(std::move(symbol));
        }
    }
    return universe;
}

}  // namespace corvane
