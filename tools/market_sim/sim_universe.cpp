/*
 * Builds the whole asset listing in the SimUniverse constructor and afterwards only looks symbols
 * up. Each asset has its own generator, seeded from the market seed and its index, so its draws
 * don't shift when another asset takes more or fewer. The constructor first draws an ordinary
 * asset, then lets index patterns turn some into recent listings, splitting stocks or refused
 * tickers, and picks the ticker last, once kind and name are settled. Within an asset the order of
 * draws is part of the result: adding or moving one changes the values drawn after it.
 */
#include "sim_universe.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include "sim_random.h"

namespace corvane::market_sim {

namespace {

// Recurring roles are spread by index so every slice of the universe holds some of each.
constexpr int RECENT_LISTING_STRIDE = 16, RECENT_LISTING_OFFSET = 7;
constexpr int LISTING_PERIOD = 260;  // about a year of sessions
constexpr int LISTING_AGE_STEP = 27;  // consecutive recent listings differ in age by this much
constexpr int SPLIT_STRIDE = 37, SPLIT_OFFSET = 11;
constexpr int SPLIT_PERIOD = 150;  // shorter than a 320-day window, so one always falls inside
constexpr int THIN_STRIDE = 23, THIN_OFFSET = 5;
constexpr int LATE_MINUTE_BAR_STRIDE = 11, LATE_MINUTE_BAR_OFFSET = 3;
constexpr int INACTIVE_STRIDE = 41, INACTIVE_OFFSET = 17;
constexpr int UNTRADABLE_STRIDE = 43, UNTRADABLE_OFFSET = 20;

constexpr std::array<const char*, SECTOR_COUNT> SECTOR_TITLES = {
    "Technology", "Financials", "Health Care", "Consumer Discretionary", "Energy", "Industrials",
    "Communication Services", "Broad Market"};

// Indexed by the same sector number as SECTOR_TITLES, so both tables must keep one order. name_for
// draws from a row by its size, so no row may be empty.
const std::array<std::vector<const char*>, SECTOR_COUNT> SECTOR_WORDS = {{
    {"Software", "Semiconductor", "Technologies", "Computer Systems", "Electronics"},
    {"Bank", "Financial", "Capital", "Insurance", "Bank & Trust"},
    {"Pharmaceuticals", "Therapeutics", "Biosciences", "Medical", "Health"},
    {"Retail", "Motors", "Restaurants", "Apparel", "Consumer Brands"},
    {"Energy", "Oil & Gas", "Gas Partners", "Petroleum"},
    {"Industries", "Aerospace", "Machinery", "Transport"},
    {"Communications", "Media", "Telecom", "Entertainment"},
    {"Holdings", "Enterprises", "Partners", "Worldwide", "Materials", "Utilities", "Brands"},
}};

// Fragments a brand must not contain: the sector words above and the words that make a name
// read as a fund, a depositary receipt, a coin or a trust.
constexpr const char* FORBIDDEN_FRAGMENTS[] = {
    "SOFTWARE", "SEMICONDUCTOR", "TECH", "COMPUTER", "ELECTRONIC", "BANK", "FINANCIAL", "CAPITAL",
    "INSURANCE", "PHARMA", "THERAPEUT", "BIO", "MEDICAL", "HEALTH", "RETAIL", "MOTOR", "RESTAURANT",
    "APPAREL", "CONSUMER", "ENERGY", "OIL", "GAS", "PETROLEUM", "INDUSTR", "AEROSPACE", "MACHINERY",
    "TRANSPORT", "COMMUNICATION", "MEDIA", "TELECOM", "ENTERTAINMENT", "ETF", "FUND", "ADR",
    "DEPOSITARY", "CRYPTO", "COIN", "REIT", "REAL ESTATE"};

constexpr const char* ONSETS[] = {"B", "C", "D", "F", "G", "H", "J", "K", "L", "M", "N", "P", "R", "S",
                                  "T", "V", "W", "Z", "Br", "Cr", "Dr", "Gr", "Pr", "Tr", "St", "Qu",
                                  "Sh", "Th", "Cl", "Fl", "Pl", "Sl", "Kr", "Vr"};
constexpr const char* VOWELS[] = {"a", "e", "i", "o", "u", "y", "ae", "io", "ea", "au"};
// Repeats act as weights: three of the 22 entries are empty, so a drawn coda adds nothing about
// 14% of the time.
constexpr const char* CODAS[] = {"", "", "", "n", "r", "x", "s", "l", "m", "nt", "rk", "st",
                                 "ve", "ra", "on", "ix", "en", "or", "ex", "us", "al", "ia"};
constexpr const char* COMPANY_SUFFIXES[] = {"Inc.", "Corp.", "Holdings Inc.", "Group Inc.", "Ltd.", "Co."};

template <typename T, std::size_t N>
const T& pick(const T (&table)[N], SimRandom& random) {
    return table[static_cast<std::size_t>(random.below(static_cast<int>(N)))];
}

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The fragments are in capitals, so the brand is upper-cased first. A match anywhere counts:
// 'Biora' is refused because of 'BIO'.
bool has_forbidden_fragment(const std::string& brand) {
    const std::string text = upper(brand);
    return std::any_of(std::begin(FORBIDDEN_FRAGMENTS), std::end(FORBIDDEN_FRAGMENTS),
                       [&](const char* fragment) { return text.find(fragment) != std::string::npos; });
}

std::string brand_name(SimRandom& random) {
    for (;;) {
        std::string brand;
        const int syllables = random.chance(0.7) ? 2 : 3;
        for (int i = 0; i < syllables; ++i) {
            brand += pick(ONSETS, random);
            brand += pick(VOWELS, random);
            if (i == syllables - 1 || random.chance(0.4)) brand += pick(CODAS, random);
        }
        // Onsets carry a capital, so 'Br', 'a', 'St', 'o', 'n' join to 'BraSton' and become
        // 'Braston' here. Starting at 1 leaves the first letter alone.
        for (std::size_t i = 1; i < brand.size(); ++i) {
            if (brand[i] >= 'A' && brand[i] <= 'Z') brand[i] = static_cast<char>(brand[i] - 'A' + 'a');
        }
        if (brand.size() >= 4 && !has_forbidden_fragment(brand)) return brand;
    }
}

std::string letters(SimRandom& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('A' + random.below(26));
    return text;
}

int ticker_length(SimRandom& random) {
    const double roll = random.uniform();
    if (roll < 0.01) return 1;
    if (roll < 0.05) return 2;
    if (roll < 0.40) return 3;
    if (roll < 0.95) return 4;
    return 5;
}

// A class share's ticker has to agree with its name, so the name must be drawn first: 'Class B' in
// the name gives a ticker such as 'XYZ.B'. Letters are drawn afresh on each call, which lets the
// constructor call again after a collision.
std::string ticker_for(SecurityKind kind, const std::string& name, SimRandom& random) {
    switch (kind) {
        case SecurityKind::ClassShare: {
            const auto class_text = name.find(" Class ");
            return letters(random, 3) + "." + (class_text == std::string::npos ? 'A' : name[class_text + 7]);
        }
        case SecurityKind::Warrant: return letters(random, 4) + ".WS";
        default: return letters(random, ticker_length(random));
    }
}

SecurityKind kind_for(SimRandom& random) {
    const double roll = random.uniform();
    if (roll < 0.83) return SecurityKind::CommonStock;
    if (roll < 0.84) return SecurityKind::ClassShare;
    if (roll < 0.91) return SecurityKind::Etf;
    if (roll < 0.95) return SecurityKind::Adr;
    if (roll < 0.98) return SecurityKind::Reit;
    return SecurityKind::Warrant;
}

int sector_for(SimRandom& random) {
    constexpr double SHARES[SECTOR_COUNT] = {0.18, 0.14, 0.16, 0.10, 0.07, 0.10, 0.07, 0.18};
    double roll = random.uniform();
    // Subtracting each share in turn does the work of a cumulative table: a roll of 0.25 is not
    // below 0.18, becomes 0.07, and is below 0.14, so it lands on sector 1. The shares sum to 1,
    // so the return after the loop only catches a remainder left by rounding.
    for (int sector = 0; sector < SECTOR_COUNT; ++sector) {
        if (roll < SHARES[sector]) return sector;
        roll -= SHARES[sector];
    }
    return NO_SECTOR;
}

std::string exchange_for(SecurityKind kind, SimRandom& random) {
    const double roll = random.uniform();
    // The asset list writes NYSE Arca both ways.
    if (kind == SecurityKind::Etf)
        return roll < 0.45 ? "NYSEARCA" : roll < 0.6 ? "ARCA" : roll < 0.8 ? "BATS" : "NASDAQ";
    if (roll < 0.48) return "NASDAQ";
    if (roll < 0.81) return "NYSE";
    if (roll < 0.88) return "AMEX";
    if (roll < 0.92) return "NYSEARCA";
    if (roll < 0.94) return "ARCA";
    if (roll < 0.98) return "BATS";
    return "OTC";
}

std::string name_for(SecurityKind kind, int sector, const std::string& brand, SimRandom& random) {
    // The sector indexes the table without the clamp that sector_title has, so it must already be
    // a valid row. The word is drawn before the kind is looked at, and uses up a draw even when
    // the name leaves it out.
    const auto& words = SECTOR_WORDS[static_cast<std::size_t>(sector)];
    const std::string word = words[static_cast<std::size_t>(random.below(static_cast<int>(words.size())))];
    switch (kind) {
        case SecurityKind::Etf:
            return random.chance(0.5) ? brand + " " + word + " Sector ETF" : brand + " Total Market Index Fund";
        case SecurityKind::Adr: return brand + " " + word + " Ltd. American Depositary Shares";
        case SecurityKind::Reit:
            return random.chance(0.5) ? brand + " Realty REIT Inc." : brand + " Properties Real Estate Investment Trust";
        case SecurityKind::Warrant: return brand + " " + word + " Corp. Warrants";
        case SecurityKind::ClassShare: return brand + " " + word + " Inc. Class " + "AB"[random.below(2)] + " Common Stock";
        case SecurityKind::CommonStock: break;
    }
    std::string name = brand + " " + word + " " + pick(COMPANY_SUFFIXES, random);
    if (random.chance(0.5)) name += " Common Stock";
    return name;
}

// Lays the bits out as a version 4 UUID: the literal 4 is the version digit, and 0x8000 with 14
// bits of `low` makes the fourth group begin with 8, 9, a or b. The text has 36 characters, so the
// buffer holds it and its terminator.
std::string uuid_text(std::uint64_t high, std::uint64_t low) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08llx-%04llx-4%03llx-%04llx-%012llx",
                  static_cast<unsigned long long>(high >> 32), static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(high & 0xFFF),
                  static_cast<unsigned long long>(0x8000 | ((low >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return buffer;
}

void set_price_parameters(SimAsset& asset, SimRandom& random) {
    const double roll = random.uniform();
    const bool penny = roll < 0.08;
    // One roll splits the assets into 8% penny prices, 72% in the middle band and 20% above it.
    // Log-uniform draws give equal ratios equal weight, so half of the band from 2.5 to 55 lies
    // below about 11.7, not 28.75.
    asset.base_price = penny ? random.log_between(0.4, 2.0) : roll < 0.80 ? random.log_between(2.5, 55.0)
                                                                           : random.log_between(55.0, 700.0);
    asset.daily_volatility = random.log_between(0.007, 0.03) * (penny ? 1.5 : 1.0);
    asset.market_beta = random.between(0.5, 1.6);
    asset.sector_beta = random.between(0.4, 1.2);
    asset.base_volume = random.log_between(40e3, 25e6) * (penny ? 3.0 : 1.0);
    asset.iex_share = random.between(0.015, 0.05);
    asset.trade_size = random.between(60.0, 250.0);
}

// Roles the scans depend on belong to plain, tradable common stock.
void make_plain_common_stock(SimAsset& asset, SimRandom& random, const std::string& brand) {
    // Overrides the flags set from the index as well as the kind: asset 263 is on the inactive
    // pattern (263 % 41 = 17) and is a recent listing (263 % 16 = 7), and comes out active. The
    // name is redrawn because the old one may speak of an ETF or warrants. A second call on the
    // same asset is allowed, and the last name stands.
    asset.kind = SecurityKind::CommonStock;
    asset.active = true;
    asset.tradable = true;
    if (asset.sector == NO_SECTOR && random.chance(0.5)) asset.sector = sector_for(random);
    asset.name = name_for(asset.kind, asset.sector, brand, random);
    if (asset.exchange == "OTC" || asset.exchange == "ARCA" || asset.exchange == "NYSEARCA") asset.exchange = "NASDAQ";
}

std::vector<int> rejected_indices(int asset_count, int rejected_count) {
    std::vector<int> indices;
    for (int k = 0; k < rejected_count && k < asset_count; ++k) {
        // Takes the middle of each of rejected_count equal slices: 2000 assets with 2 refused give
        // 2000 / 4 = 500 and 6000 / 4 = 1500. A count of zero never enters the loop, so the
        // division is not reached.
        int index = static_cast<int>((static_cast<long long>(2 * k + 1) * asset_count) / (2LL * rejected_count));
        // Keep the refused tickers apart from the listings and splits, which tests look up on their own.
        while (index < asset_count - 1 && (index % RECENT_LISTING_STRIDE == RECENT_LISTING_OFFSET ||
                                           index % SPLIT_STRIDE == SPLIT_OFFSET)) {
            // With 46 assets and one refusal the middle is 23, a recent listing since 23 % 16 = 7,
            // so the refusal moves on to 24.
            ++index;
        }
        indices.push_back(index);
    }
    return indices;
}

bool well_formed_ticker(const std::string& ticker) {
    if (ticker.empty() || ticker.size() > 6) return false;
    return std::all_of(ticker.begin(), ticker.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'; });
}

}  // namespace

const char* sector_title(int sector) {
    return SECTOR_TITLES[static_cast<std::size_t>(std::clamp(sector, 0, SECTOR_COUNT - 1))];
}

// A few, whatever the size: each one costs a scan about thirty extra requests (its snapshot and
// bar batches are halved down to it), so a count that grew with the market would make every
// large scan wait in the request pacing, which the real service's plain listings never cause.
int default_rejected_count(int asset_count) {
    if (asset_count < 40) return 0;
    return asset_count < 400 ? 1 : 2;
}

SimUniverse::SimUniverse(std::uint64_t seed, int asset_count, int rejected_count)
    : SimUniverse(ListingSettings{seed, asset_count, rejected_count}) {}

SimUniverse::SimUniverse(const ListingSettings& settings) : m_seed(settings.seed) {
    const std::uint64_t seed = settings.seed;
    const int asset_count = settings.asset_count;
    const int rejected_count = settings.rejected_count;
    m_assets.reserve(static_cast<std::size_t>(std::max(asset_count, 0)));
    std::unordered_set<std::string> taken;
    // Given tickers are reserved before any asset is built, so a generated ticker can't take one
    // that belongs to a later index.
    for (const std::string& ticker : settings.tickers) {
        if (!well_formed_ticker(ticker)) throw std::invalid_argument("'" + ticker + "' is not a ticker of 1 to 6 letters, digits, '.' or '-'");
        if (!taken.insert(ticker).second) throw std::invalid_argument("the ticker " + ticker + " is given twice");
    }
    const std::vector<int> refused = rejected_indices(asset_count, rejected_count);
    // One offset per seed shifts all recent listings together. The constant second word keeps this
    // hash apart from the others made from the same seed.
    const int listing_offset = static_cast<int>(hash_words({seed, 0x11571}) % LISTING_PERIOD);
    for (int index = 0; index < asset_count; ++index) {
        SimRandom random(hash_words({seed, 0xA55E7, static_cast<std::uint64_t>(index)}));
        SimAsset asset;
        asset.index = index;
        asset.key = hash_words({seed, 0x9A7B, static_cast<std::uint64_t>(index)});
        asset.id = uuid_text(random.next(), random.next());
        asset.kind = kind_for(random);
        asset.sector = sector_for(random);
        asset.exchange = exchange_for(asset.kind, random);
        const std::string brand = brand_name(random);
        asset.name = name_for(asset.kind, asset.sector, brand, random);
        asset.active = index % INACTIVE_STRIDE != INACTIVE_OFFSET;
        asset.tradable = index % UNTRADABLE_STRIDE != UNTRADABLE_OFFSET;
        // There are three outcomes: 45% true, 45% false, and a last tenth that leaves
        // options_enabled as SimAsset initialises it.
        const double options_roll = random.uniform();
        if (options_roll < 0.45) asset.options_enabled = true;
        else if (options_roll < 0.9) asset.options_enabled = false;
        set_price_parameters(asset, random);
        asset.thin = index % THIN_STRIDE == THIN_OFFSET;
        asset.minute_bar_after_trade = index % LATE_MINUTE_BAR_STRIDE == LATE_MINUTE_BAR_OFFSET;
        const bool named = static_cast<std::size_t>(index) < settings.tickers.size();
        if (settings.plain || named) make_plain_common_stock(asset, random, brand);
        if (settings.plain) asset.exchange = "NASDAQ";

        // The branches exclude each other and the first match wins: asset 455 fits both the
        // listing and the split pattern (455 % 16 = 7, 455 % 37 = 11) and becomes a recent
        // listing.
        if (index % RECENT_LISTING_STRIDE == RECENT_LISTING_OFFSET) {
            const int rank = index / RECENT_LISTING_STRIDE;
            // With an offset of 250, rank 0 gets 250 and rank 1 gets 277 % 260 = 17. Since 27 and
            // 260 share no factor, 260 ranks in a row all get different values.
            asset.listing = ListingCycle{(listing_offset + rank * LISTING_AGE_STEP) % LISTING_PERIOD, LISTING_PERIOD};
            if (static_cast<std::size_t>(rank) < settings.recent_listing_bars.size()) {
                asset.listing->pinned_bars = std::max(1, settings.recent_listing_bars[static_cast<std::size_t>(rank)]);
            }
            make_plain_common_stock(asset, random, brand);
        } else if (index % SPLIT_STRIDE == SPLIT_OFFSET) {
            // The first value runs from 1 to 149, so it is never 0 or the full period; the last is
            // 2, 3 or 4.
            asset.split = SplitCycle{1 + random.below(SPLIT_PERIOD - 1), SPLIT_PERIOD, 2 + random.below(3)};
            make_plain_common_stock(asset, random, brand);
        } else if (std::find(refused.begin(), refused.end(), index) != refused.end()) {
            asset.rejected = true;
            make_plain_common_stock(asset, random, brand);
            asset.exchange = "NASDAQ";
        }

        // A given ticker is already in `taken`, so it has to skip the collision loop below, which
        // would otherwise replace it.
        std::string symbol = named ? settings.tickers[static_cast<std::size_t>(index)] : ticker_for(asset.kind, asset.name, random);
        while (!named && taken.count(symbol) != 0) symbol = ticker_for(asset.kind, asset.name, random);
        taken.insert(symbol);
        asset.symbol = symbol;
        // Assets are appended in index order, so the stored index is also the position in
        // m_assets, which find relies on.
        m_by_symbol.emplace(symbol, index);
        m_assets.push_back(std::move(asset));
    }
}

// The match is exact, case included, so callers upper-case first. The pointer refers into m_assets
// and must not outlive the universe; null means the symbol is not listed.
const SimAsset* SimUniverse::find(std::string_view symbol) const {
    const auto found = m_by_symbol.find(std::string(symbol));
    return found == m_by_symbol.end() ? nullptr : &m_assets[static_cast<std::size_t>(found->second)];
}

}  // namespace corvane::market_sim
