// Which securities a scan covers: the three string enumerations (looked up by their exact
// display text), the asset record the adapters produce and the universe record that filters
// them and round-trips through the settings file. Plain values; any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

enum class Exchange { NASDAQ, NYSE, NYSE_AMERICAN, NYSE_ARCA, BATS, CRYPTO };
enum class AssetClass { COMMON_STOCK, ETF, ADR, REIT, CRYPTO };
enum class UniversePreset { NASDAQ, NYSE, NASDAQ_NYSE, ALL_US, FOREX, CRYPTO, CUSTOM };

// Declaration order: the order in which members are listed and iterated.
inline constexpr std::array<Exchange, 6> EXCHANGES = {Exchange::NASDAQ,    Exchange::NYSE, Exchange::NYSE_AMERICAN,
                                                      Exchange::NYSE_ARCA, Exchange::BATS, Exchange::CRYPTO};
inline constexpr std::array<AssetClass, 5> ASSET_CLASSES = {AssetClass::COMMON_STOCK, AssetClass::ETF, AssetClass::ADR,
                                                            AssetClass::REIT, AssetClass::CRYPTO};
inline constexpr std::array<UniversePreset, 7> UNIVERSE_PRESETS = {
    UniversePreset::NASDAQ, UniversePreset::NYSE,   UniversePreset::NASDAQ_NYSE, UniversePreset::ALL_US,
    UniversePreset::FOREX,  UniversePreset::CRYPTO, UniversePreset::CUSTOM};

// The member's value text ("NYSE American", "NASDAQ + NYSE"); the number of a value outside
// the enumeration.
std::string to_text(Exchange value);
std::string to_text(AssetClass value);
std::string to_text(UniversePreset value);

// The member whose value text is exactly `text` (case-sensitive); std::invalid_argument
// "'{text}' is not a valid {Enumeration}" otherwise.
template <typename Enum>
Enum from_text(std::string_view text);
template <>
Exchange from_text<Exchange>(std::string_view text);
template <>
AssetClass from_text<AssetClass>(std::string_view text);
template <>
UniversePreset from_text<UniversePreset>(std::string_view text);

struct MarketAsset {
    std::string symbol;  // upper case
    std::string name;
    Exchange exchange = Exchange::NASDAQ;
    AssetClass asset_class = AssetClass::COMMON_STOCK;
    bool tradable = true;
    bool active = true;
    std::optional<bool> options_available;  // absent: not stated by the provider

    bool operator==(const MarketAsset&) const = default;
};

struct MarketUniverse {
    UniversePreset preset = UniversePreset::NASDAQ;
    std::vector<Exchange> exchanges = {Exchange::NASDAQ};
    std::vector<AssetClass> asset_classes = {AssetClass::COMMON_STOCK};
    bool include_inactive = false;
    bool tradable_only = true;
    bool options_only = false;
    std::vector<std::string> custom_symbols;

    // The preset's value text: the market name used in messages, payloads and file names.
    std::string display_name() const;

    static MarketUniverse from_preset(UniversePreset preset);
    static MarketUniverse from_preset(std::string_view preset_text);  // invalid text: std::invalid_argument

    // The accepted assets, sorted by symbol in character-code order; equal symbols keep their
    // input order.
    std::vector<MarketAsset> filter_assets(const std::vector<MarketAsset>& assets) const;

    // The settings-file form. from_dict takes missing keys from the defaults and raises
    // std::invalid_argument for a non-object or an invalid preset, exchange or class text.
    Json to_dict() const;
    static MarketUniverse from_dict(const Json& data);

    bool accepts(const MarketAsset& asset) const;

    bool operator==(const MarketUniverse&) const = default;
};

}  // namespace corvane
