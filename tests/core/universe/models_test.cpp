/*
 * Checks how listed assets get from raw provider records into a filtered universe. The adapters
 * turn JSON records into MarketAsset values, using the exchange aliases and the asset class rule
 * on the way; a MarketUniverse then decides which of those assets pass and in what order. Other
 * tests cover the enumeration texts and the dictionary form, through which a universe must survive
 * a round trip. Two adapter tests feed their output into filter_assets, so a change to a default
 * in one half can break the other.
 */
#include <gtest/gtest.h>

#include "corvane_pro/universe/adapters.h"
#include "corvane_pro/universe/models.h"

namespace corvane {
namespace {

// Sets only symbol, name and exchange. The remaining fields keep the defaults of MarketAsset, and
// the filter tests rely on these: common stock, active, tradable, and options not stated.
MarketAsset asset(std::string symbol, Exchange exchange, std::string name = "Example Inc") {
    MarketAsset out;
    out.symbol = std::move(symbol);
    out.name = std::move(name);
    out.exchange = exchange;
    return out;
}

// Keeps order and duplicates, so comparing its result checks the order of the assets as well as
// which ones are there.
std::vector<std::string> symbols(const std::vector<MarketAsset>& assets) {
    std::vector<std::string> out;
    for (const auto& a : assets) out.push_back(a.symbol);
    return out;
}

// The round trip runs over the listed constants, so a value added to one of these lists is covered
// at once, while the literal texts below guard against a changed spelling that would still
// round-trip. These texts also appear in saved settings.
TEST(Enumerations, EveryValueTextRoundTripsAndLookupIsCaseSensitive) {
    for (Exchange e : EXCHANGES) EXPECT_EQ(from_text<Exchange>(to_text(e)), e);
    for (AssetClass c : ASSET_CLASSES) EXPECT_EQ(from_text<AssetClass>(to_text(c)), c);
    for (UniversePreset p : UNIVERSE_PRESETS) EXPECT_EQ(from_text<UniversePreset>(to_text(p)), p);
    EXPECT_EQ(to_text(Exchange::NYSE_AMERICAN), "NYSE American");
    EXPECT_EQ(to_text(AssetClass::COMMON_STOCK), "Common Stock");
    EXPECT_EQ(to_text(UniversePreset::NASDAQ_NYSE), "NASDAQ + NYSE");
    EXPECT_EQ(to_text(UniversePreset::ALL_US), "All US Listed");

    // Lookup by text is exact: neither letter case nor the blanks around the plus sign may differ.
    // Tolerant reading of exchange names belongs to normalize_exchange, not here.
    EXPECT_THROW(from_text<UniversePreset>("Nasdaq"), std::invalid_argument);
    EXPECT_THROW(from_text<UniversePreset>("NASDAQ+NYSE"), std::invalid_argument);
    EXPECT_THROW(from_text<UniversePreset>(""), std::invalid_argument);
    EXPECT_THROW(from_text<Exchange>("NYSE AMERICAN"), std::invalid_argument);
    EXPECT_THROW(from_text<AssetClass>("common stock"), std::invalid_argument);
    // EXPECT_THROW cannot look at the message, hence the try block. FAIL ends the test if nothing
    // is thrown.
    try {
        from_text<UniversePreset>("Unknown");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "'Unknown' is not a valid UniversePreset");
    }
}

// A preset decides the exchanges and, for CRYPTO alone, the asset class; the flags stay at their
// defaults. FOREX and CUSTOM both have no exchanges but behave differently in the filter, as later
// tests show.
TEST(MarketUniverse, PresetsSetExchangesAndKeepOtherDefaults) {
    using E = Exchange;
    const std::vector<std::pair<UniversePreset, std::vector<Exchange>>> cases = {
        {UniversePreset::NASDAQ, {E::NASDAQ}},
        {UniversePreset::NYSE, {E::NYSE}},
        {UniversePreset::NASDAQ_NYSE, {E::NASDAQ, E::NYSE}},
        {UniversePreset::ALL_US, {E::NASDAQ, E::NYSE, E::NYSE_AMERICAN, E::NYSE_ARCA, E::BATS}},
        {UniversePreset::FOREX, {}},
        {UniversePreset::CRYPTO, {E::CRYPTO}},
        {UniversePreset::CUSTOM, {}},
    };
    for (const auto& [preset, exchanges] : cases) {
        const MarketUniverse universe = MarketUniverse::from_preset(preset);
        SCOPED_TRACE(to_text(preset));
        EXPECT_EQ(universe.preset, preset);
        EXPECT_EQ(universe.exchanges, exchanges);
        EXPECT_EQ(universe.asset_classes,
                  preset == UniversePreset::CRYPTO ? std::vector<AssetClass>{AssetClass::CRYPTO}
                                                   : std::vector<AssetClass>{AssetClass::COMMON_STOCK});
        EXPECT_FALSE(universe.include_inactive);
        EXPECT_TRUE(universe.tradable_only);
        EXPECT_FALSE(universe.options_only);
        EXPECT_TRUE(universe.custom_symbols.empty());
        EXPECT_EQ(universe.display_name(), to_text(preset));
        // from_preset also takes the preset's text and must give an equal universe, so the two
        // overloads cannot drift apart.
        EXPECT_EQ(MarketUniverse::from_preset(to_text(preset)), universe);
    }
    // A default-constructed universe equals the NASDAQ preset. Other tests use MarketUniverse{} on
    // that assumption.
    EXPECT_EQ(MarketUniverse::from_preset(UniversePreset::NASDAQ), MarketUniverse{});
    EXPECT_THROW(MarketUniverse::from_preset("nyse"), std::invalid_argument);
}

// Order follows plain character codes, not a locale: "AB" comes before "Ab" because B is 66 and b
// is 98, and "BRK.B" before "BRKR" because the dot is 46 and R is 82. ARCX drops out since NYSE
// Arca is not in this preset.
TEST(MarketUniverse, FilterSortsByCharacterCodeAndKeepsDuplicatesInInputOrder) {
    const MarketUniverse universe = MarketUniverse::from_preset(UniversePreset::NASDAQ_NYSE);
    const std::vector<MarketAsset> input = {
        asset("BRKR", Exchange::NASDAQ), asset("MSFT", Exchange::NASDAQ, "first"), asset("BRK.B", Exchange::NYSE),
        asset("ARCX", Exchange::NYSE_ARCA), asset("MSFT", Exchange::NYSE, "second"), asset("Ab", Exchange::NYSE),
        asset("AB", Exchange::NYSE),
    };
    const auto accepted = universe.filter_assets(input);
    EXPECT_EQ(symbols(accepted), (std::vector<std::string>{"AB", "Ab", "BRK.B", "BRKR", "MSFT", "MSFT"}));
    // The two MSFT assets have equal sort keys, so only their names show that the sort is stable.
    // An unstable sort could swap them.
    EXPECT_EQ(accepted[4].name, "first");
    EXPECT_EQ(accepted[5].name, "second");
}

// Each row starts from an asset that passes and changes one thing, so a failure points to a single
// test in the filter.
TEST(MarketUniverse, FilterTestsClassActivityTradabilityAndOptions) {
    struct Case {
        const char* what;
        MarketAsset asset;
        bool include_inactive, tradable_only, options_only, accepted;
    };
    // Builds a fresh asset for each call and hands it to the change by reference, so rows do not
    // affect one another.
    auto with = [](auto change) {
        MarketAsset a = asset("AAA", Exchange::NASDAQ);
        change(a);
        return a;
    };
    const std::vector<Case> cases = {
        {"plain stock", asset("AAA", Exchange::NASDAQ), false, true, false, true},
        {"other exchange", asset("AAA", Exchange::NYSE), false, true, false, false},
        {"ETF class", with([](MarketAsset& a) { a.asset_class = AssetClass::ETF; }), false, true, false, false},
        {"inactive", with([](MarketAsset& a) { a.active = false; }), false, true, false, false},
        {"inactive allowed", with([](MarketAsset& a) { a.active = false; }), true, true, false, true},
        {"not tradable", with([](MarketAsset& a) { a.tradable = false; }), false, true, false, false},
        {"not tradable, any", with([](MarketAsset& a) { a.tradable = false; }), false, false, false, true},
        {"options not stated", asset("AAA", Exchange::NASDAQ), false, true, true, false},
        {"options false", with([](MarketAsset& a) { a.options_available = false; }), false, true, true, false},
        {"options true", with([](MarketAsset& a) { a.options_available = true; }), false, true, true, true},
    };
    for (const auto& c : cases) {
        MarketUniverse universe;
        universe.include_inactive = c.include_inactive;
        universe.tradable_only = c.tradable_only;
        universe.options_only = c.options_only;
        // One asset goes in, so the size of the result is either 1 or 0 and stands for accepted or
        // rejected.
        EXPECT_EQ(universe.filter_assets({c.asset}).size(), c.accepted ? 1U : 0U) << c.what;
    }
}

// For CUSTOM the symbol list takes the place of the exchange test. Case is ignored on both sides:
// the entry "aapl" matches the asset "AAPL" and the asset "aapl". Class and activity still count,
// so an inactive stock and an ETF with the wanted symbol are both refused.
TEST(MarketUniverse, CustomPresetMatchesSymbolsOnAnyExchangeButKeepsTheOtherTests) {
    MarketUniverse custom = MarketUniverse::from_preset(UniversePreset::CUSTOM);
    custom.custom_symbols = {"aapl"};
    MarketAsset inactive = asset("AAPL", Exchange::NYSE);
    inactive.active = false;
    MarketAsset fund = asset("AAPL", Exchange::NYSE);
    fund.asset_class = AssetClass::ETF;
    EXPECT_EQ(custom.filter_assets({asset("AAPL", Exchange::NYSE_ARCA), asset("MSFT", Exchange::NASDAQ)}).size(), 1U);
    EXPECT_EQ(custom.filter_assets({asset("aapl", Exchange::BATS)}).size(), 1U);
    EXPECT_TRUE(custom.filter_assets({inactive, fund}).empty());
}

// An empty exchange list outside CUSTOM means that nothing matches, not that everything does. One
// asset for each known exchange is offered to show it.
TEST(MarketUniverse, ForexHasNoExchangesAndAcceptsNothing) {
    const MarketUniverse forex = MarketUniverse::from_preset(UniversePreset::FOREX);
    std::vector<MarketAsset> everything;
    for (Exchange e : EXCHANGES) everything.push_back(asset("X" + to_text(e), e));
    EXPECT_TRUE(forex.filter_assets(everything).empty());
}

// The comparison is on the dumped text, so the order of the keys matters as well as their values.
// The settings file is written with the same keys in the same order.
TEST(MarketUniverse, ToDictWritesTheKeysInOrder) {
    EXPECT_EQ(dump_json(MarketUniverse::from_preset(UniversePreset::ALL_US).to_dict(), JsonFormat::one_line()),
              "{\"preset\": \"All US Listed\", \"exchanges\": [\"NASDAQ\", \"NYSE\", \"NYSE American\", \"NYSE Arca\", "
              "\"BATS\"], \"asset_classes\": [\"Common Stock\"], \"include_inactive\": false, \"tradable_only\": true, "
              "\"options_only\": false, \"custom_symbols\": []}");
    for (UniversePreset preset : UNIVERSE_PRESETS) {
        MarketUniverse universe = MarketUniverse::from_preset(preset);
        // These symbols are already trimmed and in upper case. from_dict brings symbols into that
        // form, so "aapl" would come back as "AAPL" and the universes would differ.
        universe.custom_symbols = {"AAPL", "BRK.B"};
        universe.include_inactive = true;
        EXPECT_EQ(MarketUniverse::from_dict(universe.to_dict()), universe) << to_text(preset);
    }
}

// A missing key takes the default of a plain universe, whatever the preset says. So {"preset":
// "Forex"} gets NASDAQ as its exchange, whereas from_preset(FOREX) has none.
TEST(MarketUniverse, FromDictUsesDefaultsForMissingKeysAndTakesListsAsTheyStand) {
    EXPECT_EQ(MarketUniverse::from_dict(Json::object()), MarketUniverse::from_preset(UniversePreset::NASDAQ));

    const MarketUniverse forex = MarketUniverse::from_dict(Json::parse(R"({"preset": "Forex"})"));
    EXPECT_EQ(forex.preset, UniversePreset::FOREX);
    EXPECT_EQ(forex.exchanges, std::vector<Exchange>{Exchange::NASDAQ});

    // Flags are read by truthiness: 1 and "yes" are true, 0 is false. Custom symbols are trimmed
    // and put in upper case, blank ones are dropped, and the number 7 becomes the text "7".
    const MarketUniverse loose = MarketUniverse::from_dict(Json::parse(
        R"({"exchanges": ["NYSE Arca", "BATS"], "asset_classes": ["ETF", "REIT"], "include_inactive": 1,
            "tradable_only": 0, "options_only": "yes", "custom_symbols": [" aapl ", "", "   ", "brk.b", 7]})"));
    EXPECT_EQ(loose.exchanges, (std::vector<Exchange>{Exchange::NYSE_ARCA, Exchange::BATS}));
    EXPECT_EQ(loose.asset_classes, (std::vector<AssetClass>{AssetClass::ETF, AssetClass::REIT}));
    EXPECT_TRUE(loose.include_inactive);
    EXPECT_FALSE(loose.tradable_only);
    EXPECT_TRUE(loose.options_only);
    EXPECT_EQ(loose.custom_symbols, (std::vector<std::string>{"AAPL", "BRK.B", "7"}));
}

// A key with a wrong value is refused even though a missing key is fine: a null preset throws. A
// wrong shape, such as a string for the exchange list or an array at the top, throws the same
// std::invalid_argument, so callers have one type to catch.
TEST(MarketUniverse, FromDictRefusesInvalidTexts) {
    for (const char* text : {R"({"preset": "Nasdaq"})", R"({"preset": null})", R"({"exchanges": ["XNAS"]})",
                             R"({"exchanges": "NASDAQ"})", R"({"asset_classes": ["Stock"]})", R"([])", R"("NASDAQ")"}) {
        EXPECT_THROW(MarketUniverse::from_dict(Json::parse(text)), std::invalid_argument) << text;
    }
}

// Outer blanks and letter case are forgiven, but inner blanks are not collapsed, so "NYSE
// AMERICAN" with two blanks finds nothing. Unknown codes and values that are not text give no
// exchange rather than an exception, which lets the adapters skip such a record.
TEST(ExchangeAliases, NormaliseTrimmedUpperCaseText) {
    const std::vector<std::pair<Json, std::optional<Exchange>>> cases = {
        {" nyse american ", Exchange::NYSE_AMERICAN},
        {"XNAS", std::nullopt},
        {"q", Exchange::NASDAQ},
        {"NAS", Exchange::NASDAQ},
        {"N", Exchange::NYSE},
        {"nys", Exchange::NYSE},
        {"amex", Exchange::NYSE_AMERICAN},
        {"A", Exchange::NYSE_AMERICAN},
        {"Arca", Exchange::NYSE_ARCA},
        {"nyse arca", Exchange::NYSE_ARCA},
        {"P", Exchange::NYSE_ARCA},
        {"NYSEARCA", Exchange::NYSE_ARCA},
        {"cboe", Exchange::BATS},
        {"Z", Exchange::BATS},
        {"coin", Exchange::CRYPTO},
        {"CRYPTO", Exchange::CRYPTO},
        {"", std::nullopt},
        {nullptr, std::nullopt},
        {5, std::nullopt},
        {"NYSE  AMERICAN", std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(normalize_exchange(value), expected) << value.dump();
}

// Fragments match inside words, in the name or in the hint: "Fundamental" contains "fund" and
// becomes an ETF, "Loadrunner" contains "adr" and becomes an ADR. Order matters when several
// match: "Bitcoin Crypto Fund" is an ETF and "Crypto ADR Holdings" an ADR, so both of those are
// tried before crypto. These surprising results are pinned on purpose by the table; reordering the
// rule changes them.
TEST(AssetClassRule, FirstMatchingFragmentAnywhereDecides) {
    const std::vector<std::tuple<const char*, const char*, AssetClass>> cases = {
        {"Apple Inc. Common Stock", "us_equity", AssetClass::COMMON_STOCK},
        {"Coinbase Global, Inc.", "us_equity", AssetClass::CRYPTO},
        {"Fundamental Holdings Corp", "", AssetClass::ETF},
        {"SPDR S&P 500 ETF Trust", "", AssetClass::ETF},
        {"Taiwan Semiconductor Manufacturing", "ADR", AssetClass::ADR},
        {"BP p.l.c. American Depositary Shares", "", AssetClass::ADR},
        {"Realty Income Corporation", "", AssetClass::COMMON_STOCK},
        {"Prologis Real Estate Investment Trust", "", AssetClass::REIT},
        {"Welltower Inc.", "reit", AssetClass::REIT},
        {"Bitcoin Crypto Fund", "", AssetClass::ETF},
        {"Crypto ADR Holdings", "", AssetClass::ADR},
        {"Loadrunner Corp", "", AssetClass::ADR},
    };
    for (const auto& [name, hint, expected] : cases) EXPECT_EQ(classify_asset(name, hint), expected) << name;
}

// A record needs a symbol that is not blank and an exchange that can be recognised; otherwise it
// is left out without disturbing its neighbours. A missing or null name falls back to the symbol.
// Without status or tradable fields, as for IBM, the asset counts as active and tradable.
TEST(AlpacaAdapter, ConvertsRecordsInInputOrderAndDropsUnplaceableOnes) {
    const Json records = Json::parse(R"([
        {"symbol": " msft ", "name": " Microsoft Corporation ", "exchange": "NASDAQ", "class": "us_equity",
         "tradable": true, "status": "active", "options_enabled": true},
        {"symbol": "AAPL", "exchange": "nasdaq", "status": "INACTIVE", "tradable": false, "options_enabled": false},
        {"symbol": "IBM", "name": null, "exchange": " nyse ", "options_enabled": null},
        {"symbol": "   ", "exchange": "NASDAQ"},
        {"symbol": null, "exchange": "NASDAQ"},
        {"name": "No Symbol", "exchange": "NASDAQ"},
        {"symbol": "NOEX"},
        {"symbol": "XN", "exchange": "XNAS"},
        "not an object",
        {"symbol": "COIN", "name": "Coinbase Global, Inc.", "exchange": "NASDAQ", "class": "us_equity"}
    ])");
    const auto assets = from_alpaca(records);
    // ASSERT rather than EXPECT, because the lines below index into the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(symbols(assets), (std::vector<std::string>{"MSFT", "AAPL", "IBM", "COIN"}));
    EXPECT_EQ(assets[0], (MarketAsset{"MSFT", "Microsoft Corporation", Exchange::NASDAQ, AssetClass::COMMON_STOCK, true, true, true}));
    EXPECT_EQ(assets[1], (MarketAsset{"AAPL", "AAPL", Exchange::NASDAQ, AssetClass::COMMON_STOCK, false, false, false}));
    EXPECT_EQ(assets[2], (MarketAsset{"IBM", "IBM", Exchange::NYSE, AssetClass::COMMON_STOCK, true, true, std::nullopt}));
    EXPECT_EQ(assets[3].asset_class, AssetClass::CRYPTO);
    // Only MSFT passes the default universe: AAPL is inactive and not tradable, IBM is on NYSE,
    // and COIN was classed as crypto because of its name.
    EXPECT_EQ(symbols(MarketUniverse{}.filter_assets(assets)), std::vector<std::string>{"MSFT"});
    EXPECT_TRUE(from_alpaca(Json::object()).empty());
}

// The asset list as the brokerage sends it: NYSE Arca written NYSEARCA, listed options as the
// attribute "has_options" and no options field.
TEST(AlpacaAdapter, ReadsTheRealAssetRecord) {
    const Json records = Json::parse(R"([
        {"symbol": "ARCX", "name": "Arca Listed Inc.", "exchange": "NYSEARCA", "class": "us_equity", "status": "active",
         "tradable": true, "attributes": ["ptp_no_exception", "has_options"]},
        {"symbol": "PLNX", "name": "Plain Listing Corp", "exchange": "NASDAQ", "attributes": []},
        {"symbol": "IPOX", "name": "New Listing Corp", "exchange": "NYSE", "attributes": ["ipo"]},
        {"symbol": "NULA", "name": "Null Attributes Corp", "exchange": "NYSE", "attributes": null},
        {"symbol": "BOTH", "name": "Both Fields Corp", "exchange": "NYSE", "options_enabled": false,
         "attributes": ["has_options"]}
    ])");
    const auto assets = from_alpaca(records);
    ASSERT_EQ(symbols(assets), (std::vector<std::string>{"ARCX", "PLNX", "IPOX", "NULA", "BOTH"}));
    EXPECT_EQ(assets[0].exchange, Exchange::NYSE_ARCA);
    // An attribute list without "has_options", even an empty one, means no options, while null
    // attributes leave the answer unknown. In the last record options_enabled is false although
    // the attribute is present, so the explicit field wins.
    const std::vector<std::optional<bool>> options = {true, false, false, std::nullopt, false};
    for (std::size_t i = 0; i < assets.size(); ++i)
        EXPECT_EQ(assets[i].options_available, options[i]) << assets[i].symbol;

    MarketUniverse with_options = MarketUniverse::from_preset(UniversePreset::ALL_US);
    with_options.options_only = true;
    // options_only needs a definite yes, so NULA, whose options are unknown, is left out along
    // with those that have none.
    EXPECT_EQ(symbols(with_options.filter_assets(assets)), std::vector<std::string>{"ARCX"});
}

// An empty string counts as missing: the first record takes its symbol from displaySymbol, and SPY
// takes its exchange from mic. A mic goes through the same aliases, so "ARCA" is placed but "XNAS"
// is not and its record is dropped. Nothing here states options, so they stay unknown.
TEST(FinnhubAdapter, FallsBackToDisplaySymbolDescriptionAndMic) {
    const Json records = Json::parse(R"([
        {"symbol": "", "displaySymbol": "brk.b", "description": "Berkshire Hathaway Class B", "exchange": "NYSE", "type": "Common Stock"},
        {"symbol": "SPY", "exchange": "", "mic": "ARCA", "type": "ETP"},
        {"symbol": "MIC", "mic": "XNAS"},
        {"symbol": "QQQ", "description": "Invesco QQQ Trust", "exchange": "NASDAQ", "type": "ETF"}
    ])");
    const auto assets = from_finnhub(records);
    ASSERT_EQ(symbols(assets), (std::vector<std::string>{"BRK.B", "SPY", "QQQ"}));
    EXPECT_EQ(assets[0], (MarketAsset{"BRK.B", "Berkshire Hathaway Class B", Exchange::NYSE, AssetClass::COMMON_STOCK, true, true, std::nullopt}));
    EXPECT_EQ(assets[1].name, "SPY");
    EXPECT_EQ(assets[1].exchange, Exchange::NYSE_ARCA);
    EXPECT_EQ(assets[2].asset_class, AssetClass::ETF);
}

// The exchange and class are set without looking at the record, and options are a definite false
// rather than unknown. The slash in the pair stays part of the symbol. The inactive pair is still
// converted; it is the filter that removes it.
TEST(CryptoAdapter, KeepsPairSymbolsAndMarksEveryAssetCrypto) {
    const auto assets = from_alpaca_crypto(Json::parse(R"([
        {"symbol": " btc/usd ", "name": "Bitcoin", "status": "active", "tradable": true},
        {"symbol": "ETH/USD", "status": "inactive"},
        {"symbol": ""}
    ])"));
    ASSERT_EQ(assets.size(), 2U);
    EXPECT_EQ(assets[0], (MarketAsset{"BTC/USD", "Bitcoin", Exchange::CRYPTO, AssetClass::CRYPTO, true, true, false}));
    EXPECT_EQ(assets[1].name, "ETH/USD");
    EXPECT_FALSE(assets[1].active);
    EXPECT_EQ(symbols(MarketUniverse::from_preset(UniversePreset::CRYPTO).filter_assets(assets)), std::vector<std::string>{"BTC/USD"});
}

}  // namespace
}  // namespace corvane
