// The simulated price paths. Each asset follows a seeded walk over the sessions since the
// simulator's epoch: a market factor, a sector factor and its own regime (trend, consolidation,
// breakout, drift) with mean reversion to its base price. Session k of a path never depends on
// how many sessions follow it, so a later session date extends the same history. Paths are in
// economic units (before splits). Reads are thread-safe; walk checkpoints are cached lazily.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "sim_random.h"
#include "sim_universe.h"

namespace corvane::market_sim {

struct EconomicBar {
    int session = 0;
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0;  // shares, in economic units
    double vwap = 0;
    double trades = 0;
};

// The common and sector return of every session, shared by all assets, and the market's
// volatility climate (calm, normal or stressed), which scales every asset's own swings.
class MarketFactors final {
public:
    MarketFactors(std::uint64_t seed, int session_count);
    double market(int session) const { return m_market[static_cast<std::size_t>(session)]; }
    double volatility(int session) const { return m_volatility[static_cast<std::size_t>(session)]; }
    double sector(int sector, int session) const;
    int session_count() const { return static_cast<int>(m_market.size()); }

private:
    std::vector<double> m_market;
    std::vector<double> m_volatility;
    std::vector<std::vector<double>> m_sectors;
};

class PriceModel final {
public:
    // `last_session` is the session date's index; sessions are numbered from the epoch.
    PriceModel(const SimUniverse& universe, int last_session);
    ~PriceModel();
    PriceModel(const PriceModel&) = delete;
    PriceModel& operator=(const PriceModel&) = delete;

    // Computes every asset's cached walk state on `threads` threads, so the first requests do
    // not pay for replaying years of history. Call before the model is shared.
    void prepare(unsigned threads);

    int last_session() const { return m_last_session; }
    // First session of the listing that trades on the last session.
    int listing_start(const SimAsset& asset) const;
    // The path over first..last (clipped to the listing), oldest first.
    std::vector<EconomicBar> path(const SimAsset& asset, int first, int last) const;
    // Product of the split factors of every split on or before the session (1 without splits).
    double split_factor(const SimAsset& asset, int session) const;
    // Sessions on which the asset splits, up to the last session.
    std::vector<int> split_sessions(const SimAsset& asset) const;

    struct WalkState;
    struct Checkpoints;

private:
    WalkState start_state(const SimAsset& asset, int start) const;
    WalkState state_before(const SimAsset& asset, int first) const;
    Checkpoints compute_checkpoints(const SimAsset& asset) const;

    const SimUniverse& m_universe;
    int m_last_session;
    std::vector<int> m_checkpoint_sessions;  // ascending
    MarketFactors m_factors;
    mutable std::mutex m_cache_mutex;
    mutable std::vector<std::unique_ptr<Checkpoints>> m_checkpoints;  // per asset, filled once
};

}  // namespace corvane::market_sim
