// The simulated listing universe: every asset's ticker, name, exchange code, status and the
// hidden parameters of its price path. A pure function of the seed and the asset count; the
// first N assets of a larger universe are the universe of N. Immutable after construction;
// any thread may read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane::market_sim {

enum class SecurityKind { CommonStock, ClassShare, Etf, Adr, Reit, Warrant };

// Sectors the names are written for; each name carries one of the sector's words.
inline constexpr int SECTOR_COUNT = 8;  // the seven below and "no sector word"
inline constexpr int NO_SECTOR = 7;
const char* sector_title(int sector);  // "Technology", ..., "Broad Market"

// A listing that is replaced by a fresh one every `period` sessions, so that on any session
// date some listings are only days or weeks old. The current listing of session s started at
// the latest session `phase` + k * `period` at or before s.
struct ListingCycle {
    int phase = 0;
    int period = 0;
    int pinned_bars = 0;  // above 0: the listing has exactly this many sessions on the session date
    bool operator==(const ListingCycle&) const = default;
};

// Splits on sessions `phase` + k * `period` (k >= 0): even k split forward by `factor`, odd k
// reverse it, so the unadjusted price stays in its range however long the history runs.
struct SplitCycle {
    int phase = 1;
    int period = 0;
    int factor = 2;
    bool operator==(const SplitCycle&) const = default;
};

struct SimAsset {
    int index = 0;
    std::string id;        // the asset's UUID text
    std::string symbol;
    std::string name;
    std::string exchange;  // exchange code as the trading API writes it ("NASDAQ", "AMEX", "NYSEARCA", ...)
    SecurityKind kind = SecurityKind::CommonStock;
    bool active = true;
    bool tradable = true;
    std::optional<bool> options_enabled;  // listed options; absent: the record does not say
    int sector = NO_SECTOR;
    bool rejected = false;                  // the data API refuses every request naming it
    bool thin = false;                      // its last trade of the day comes well before the close
    bool minute_bar_after_trade = false;    // its last minute bar is newer than its last trade
    std::optional<ListingCycle> listing;
    std::optional<SplitCycle> split;

    // Price path parameters.
    double base_price = 10.0;
    double daily_volatility = 0.02;
    double market_beta = 1.0;
    double sector_beta = 1.0;
    double base_volume = 1e6;
    double iex_share = 0.03;  // share of the volume traded on IEX
    double trade_size = 120.0;
    std::uint64_t key = 0;    // seeds the asset's own random streams
};

// How many tickers are refused by the data API when the caller does not say.
int default_rejected_count(int asset_count);

struct ListingSettings {
    std::uint64_t seed = 1;
    int asset_count = 2000;
    int rejected_count = 0;
    bool plain = false;                    // every asset an active, tradable NASDAQ common stock
    std::vector<std::string> tickers;      // tickers of the first assets, in order
    std::vector<int> recent_listing_bars;  // sessions of the first recent listings on the session date
};

class SimUniverse final {
public:
    // Throws std::invalid_argument for a given ticker that is malformed or repeated.
    explicit SimUniverse(const ListingSettings& settings);
    SimUniverse(std::uint64_t seed, int asset_count, int rejected_count);

    const std::vector<SimAsset>& assets() const { return m_assets; }
    const SimAsset* find(std::string_view symbol) const;  // exact, upper-case symbol
    std::uint64_t seed() const { return m_seed; }

private:
    std::uint64_t m_seed;
    std::vector<SimAsset> m_assets;
    std::unordered_map<std::string, int> m_by_symbol;
};

}  // namespace corvane::market_sim
