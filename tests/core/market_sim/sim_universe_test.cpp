/*
 * Builds simulated listings from a seed, a size and a number of refused tickers, and checks the
 * properties that other code relies on. Two local helpers repeat the app's keyword rules for
 * company names, so the tests can tell whether a generated name would be filed where the generator
 * meant it to go. The remaining tests look at variety, at stability when the size changes, at
 * where refused tickers fall, and at the plain and given-ticker modes. The larger checks use 2000
 * assets so that their lower bounds on counts hold with room to spare.
 */
#include "sim_universe.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace corvane::market_sim {
namespace {

std::string upper(std::string text) {
    // The cast to unsigned char is needed because std::toupper has undefined behaviour for a
    // negative char value.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The name keywords by which the app files a company under a sector, in the app's order.
std::string sector_of_name(const std::string& name) {
    // Order matters, because the first sector with a matching keyword wins: a name with both TECH
    // and BIO in it is Technology. If the app's rules change, this table has to change with them.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> rules = {
        {"Technology", {"SOFTWARE", "SEMICONDUCTOR", "TECH", "COMPUTER", "ELECTRONIC"}},
        {"Financials", {"BANK", "FINANCIAL", "CAPITAL", "INSURANCE"}},
        {"Health Care", {"PHARMA", "THERAPEUT", "BIO", "MEDICAL", "HEALTH"}},
        {"Consumer Discretionary", {"RETAIL", "MOTOR", "RESTAURANT", "APPAREL", "CONSUMER"}},
        {"Energy", {"ENERGY", "OIL", "GAS", "PETROLEUM"}},
        {"Industrials", {"INDUSTR", "AEROSPACE", "MACHINERY", "TRANSPORT"}},
        {"Communication Services", {"COMMUNICATION", "MEDIA", "TELECOM", "ENTERTAINMENT"}},
    };
    const std::string text = upper(name);
    for (const auto& [sector, keywords] : rules) {
        for (const std::string& keyword : keywords) {
            if (text.find(keyword) != std::string::npos) return sector;
        }
    }
    // Reached when no keyword occurs in the name, so a generated Broad Market company must avoid
    // them all.
    return "Broad Market";
}

// The fragments by which the app classes a listing as a fund, a receipt, a coin or a trust.
bool reads_as_other_class(const std::string& name) {
    const std::string text = upper(name);
    // These are plain substring tests, so COIN inside a longer word would also count.
    for (const char* fragment : {"ETF", "FUND", "ADR", "DEPOSITARY", "CRYPTO", "COIN", "REIT", "REAL ESTATE INVESTMENT TRUST"}) {
        if (text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

TEST(SimUniverse, NamesPlaceCompaniesInTheSectorTheyWereWrittenFor) {
    // The arguments are the seed, the number of assets and the number of refused tickers.
    const SimUniverse universe(3, 2000, 5);
    std::map<std::string, int> sectors;
    for (const SimAsset& asset : universe.assets()) {
        // Class shares and warrants are counted as stock here because their names still have to
        // lead to the company's sector.
        const bool stock = asset.kind == SecurityKind::CommonStock || asset.kind == SecurityKind::ClassShare ||
                           asset.kind == SecurityKind::Warrant;
        // Checks both directions: a stock must not contain any of the fragments, and a fund,
        // receipt or trust must contain at least one.
        EXPECT_EQ(reads_as_other_class(asset.name), !stock) << asset.name;
        if (!stock) continue;
        EXPECT_EQ(sector_of_name(asset.name), sector_title(asset.sector)) << asset.name;
        ++sectors[sector_of_name(asset.name)];
    }
    // Seven sectors from the keyword table plus Broad Market make eight.
    EXPECT_EQ(sectors.size(), 8u);
    for (const auto& [sector, count] : sectors) EXPECT_GT(count, 50) << sector;
}

TEST(SimUniverse, ListsVariedExchangesClassesAndStatuses) {
    const SimUniverse universe(3, 2000, 5);
    std::map<std::string, int> exchanges;
    std::map<SecurityKind, int> kinds;
    std::set<std::string> symbols;
    int inactive = 0, untradable = 0, plain = 0;
    for (const SimAsset& asset : universe.assets()) {
        ++exchanges[asset.exchange];
        ++kinds[asset.kind];
        // insert() reports false in second when the symbol is already in the set, so a duplicate
        // ticker fails here by name.
        EXPECT_TRUE(symbols.insert(asset.symbol).second) << asset.symbol;
        inactive += asset.active ? 0 : 1;
        untradable += asset.tradable ? 0 : 1;
        plain += asset.symbol.size() <= 6 ? 1 : 0;
    }
    // operator[] creates a zero entry for an exchange that never occurred, so a missing one fails
    // the comparison instead of throwing.
    for (const char* code : {"NASDAQ", "NYSE", "AMEX", "NYSEARCA", "ARCA", "BATS", "OTC"})
        EXPECT_GT(exchanges[code], 10) << code;
    EXPECT_GT(exchanges["NASDAQ"], exchanges["NYSE"]);
    for (const SecurityKind kind : {SecurityKind::CommonStock, SecurityKind::ClassShare, SecurityKind::Etf, SecurityKind::Adr,
                                    SecurityKind::Reit, SecurityKind::Warrant}) {
        EXPECT_GT(kinds[kind], 5);
    }
    EXPECT_GT(inactive, 10);
    EXPECT_GT(untradable, 10);
    EXPECT_LT(plain, 2000);  // warrants carry seven-character tickers
}

TEST(SimUniverse, SmallerUniverseIsThePrefixOfALargerOne) {
    // Same seed and no refused tickers in either, so size is the only difference. Growing the
    // listing must leave the first 300 assets as they were, or tests would see other tickers when
    // only the size changes.
    const SimUniverse small(11, 300, 0), large(11, 3000, 0);
    for (std::size_t i = 0; i < small.assets().size(); ++i) {
        EXPECT_EQ(small.assets()[i].symbol, large.assets()[i].symbol);
        EXPECT_EQ(small.assets()[i].name, large.assets()[i].name);
        EXPECT_EQ(small.assets()[i].key, large.assets()[i].key);
    }
}

TEST(SimUniverse, RefusedTickersArePlainNasdaqStocksSpreadOverTheList) {
    // The default grows slowly with the size: 20 assets give none, 160 and 399 both give one, and
    // 8000 give two.
    EXPECT_EQ(default_rejected_count(20), 0);
    EXPECT_EQ(default_rejected_count(160), 1);
    EXPECT_EQ(default_rejected_count(399), 1);
    EXPECT_EQ(default_rejected_count(8000), 2);
    const SimUniverse universe(3, 2000, 5);
    std::vector<int> refused;
    for (const SimAsset& asset : universe.assets()) {
        if (!asset.rejected) continue;
        refused.push_back(asset.index);
        EXPECT_EQ(asset.exchange, "NASDAQ");
        EXPECT_EQ(asset.kind, SecurityKind::CommonStock);
        // A refused ticker has to look ordinary in the listing. If it were inactive or untradable,
        // a client would drop it before ever asking for it.
        EXPECT_TRUE(asset.active && asset.tradable);
        EXPECT_FALSE(asset.listing || asset.split);
        EXPECT_FALSE(reads_as_other_class(asset.name));
        // Compares addresses, so find() must return the element held in the listing and not an
        // equal copy.
        EXPECT_EQ(universe.find(asset.symbol), &asset);
    }
    ASSERT_EQ(refused.size(), 5u);
    // Five refusals among 2000 assets average one in 400, and neighbours must lie more than 300
    // apart. A cluster would put several into the same request.
    for (std::size_t i = 1; i < refused.size(); ++i) EXPECT_GT(refused[i] - refused[i - 1], 300);
}

TEST(SimUniverse, PlainListingHoldsOnlyActiveTradableNasdaqCommonStocks) {
    ListingSettings settings{3, 160, 1};
    // Set apart from the braces, which give seed 3, 160 assets and one refused ticker.
    settings.plain = true;
    const SimUniverse universe(settings);
    for (const SimAsset& asset : universe.assets()) {
        EXPECT_EQ(asset.exchange, "NASDAQ") << asset.symbol;
        EXPECT_EQ(asset.kind, SecurityKind::CommonStock) << asset.symbol;
        EXPECT_TRUE(asset.active && asset.tradable) << asset.symbol;
        EXPECT_LE(asset.symbol.size(), 6u);
        EXPECT_FALSE(reads_as_other_class(asset.name)) << asset.name;
    }
}

TEST(SimUniverse, GivenTickersNameTheFirstAssets) {
    ListingSettings settings{3, 500, 2};
    // BRK.B has a dot, which is allowed, while the slash in BRK/B below is not.
    settings.tickers = {"AAPL", "MSFT", "BRK.B"};
    const SimUniverse universe(settings);
    for (std::size_t i = 0; i < settings.tickers.size(); ++i) {
        const SimAsset& asset = universe.assets()[i];
        EXPECT_EQ(asset.symbol, settings.tickers[i]);
        EXPECT_EQ(universe.find(settings.tickers[i]), &asset);
        EXPECT_TRUE(asset.active && asset.tradable && asset.kind == SecurityKind::CommonStock);
    }
    // The generated tickers that follow must not repeat a given one, so uniqueness is checked over
    // the whole listing of 500.
    std::set<std::string> symbols;
    for (const SimAsset& asset : universe.assets()) EXPECT_TRUE(symbols.insert(asset.symbol).second) << asset.symbol;
    // The four bad lists hold a forbidden character, a duplicate, a ticker of seven characters and
    // an empty ticker. Each replaces the tickers in the same settings, so nothing else can cause
    // the exception.
    for (const std::vector<std::string>& tickers : std::vector<std::vector<std::string>>{{"BRK/B"}, {"AAPL", "AAPL"}, {"ABCDEFG"}, {""}}) {
        settings.tickers = tickers;
        EXPECT_THROW(SimUniverse{settings}, std::invalid_argument);
    }
}

}  // namespace
}  // namespace corvane::market_sim
