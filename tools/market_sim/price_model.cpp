/*
 * Produces daily price bars as a random walk in the log price, moved by market and sector series
 * that assets share and by a regime of the asset's own. A call to path gets the walk's state from
 * state_before, which resumes at the nearest cached checkpoint, and then advance turns that state
 * into one bar per session. The random generator travels inside the state, so a session's bar is
 * the same wherever the replay began. Checkpoints are filled ahead by prepare, or on first use
 * under the cache mutex.
 */
#include "price_model.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace corvane::market_sim {

namespace {

enum class Regime { Drift, Uptrend, Downtrend, Consolidation, Breakout };

constexpr double MEAN_REVERSION = 0.006;       // daily pull of the log price toward its base
constexpr double CONSOLIDATION_PULL = 0.15;    // daily pull toward the level a range started at
constexpr double MAX_DAILY_MOVE = 0.3;         // bound of one session's log return
constexpr double SHOCK_CHANCE = 0.004;         // earnings-style gaps
// Sessions before the last one at which each walk's state is cached: requests replay at most
// a few hundred sessions for a history window, a few dozen for snapshots and catch-ups.
constexpr int CHECKPOINT_LOOKBACKS[] = {330, 120, 30};

int duration(SimRandom& random, int low, int high) { return low + random.below(high - low + 1); }

// The thresholds are cumulative: from Consolidation, 45% go to Breakout, 20% to Downtrend, 15% to
// Uptrend and 20% to Drift. No regime follows itself, and Breakout is reached only from
// Consolidation.
Regime next_regime(Regime current, SimRandom& random) {
    const double roll = random.uniform();
    switch (current) {
        case Regime::Consolidation:
            return roll < 0.45 ? Regime::Breakout : roll < 0.65 ? Regime::Downtrend : roll < 0.80 ? Regime::Uptrend : Regime::Drift;
        case Regime::Breakout: return roll < 0.45 ? Regime::Uptrend : roll < 0.80 ? Regime::Consolidation : Regime::Drift;
        case Regime::Uptrend: return roll < 0.45 ? Regime::Consolidation : roll < 0.70 ? Regime::Drift : Regime::Downtrend;
        case Regime::Downtrend: return roll < 0.45 ? Regime::Consolidation : roll < 0.80 ? Regime::Drift : Regime::Uptrend;
        case Regime::Drift: return roll < 0.35 ? Regime::Consolidation : roll < 0.65 ? Regime::Uptrend : Regime::Downtrend;
    }
    return Regime::Drift;
}

struct RegimeShape {
    double volatility;  // multiple of the asset's daily volatility
    double volume;      // multiple of its base volume
};

RegimeShape shape_of(Regime regime) {
    switch (regime) {
        case Regime::Uptrend: return {0.9, 1.1};
        case Regime::Downtrend: return {1.1, 1.15};
        case Regime::Consolidation: return {0.45, 0.7};
        case Regime::Breakout: return {1.2, 2.8};
        case Regime::Drift: break;
    }
    return {1.0, 1.0};
}

// A factor series whose mean switches between a rising, a falling and a flat phase; its
// noise follows the volatility climate.
std::vector<double> regime_series(SimRandom& random, const std::vector<double>& climate, double drift, double noise, int low,
                                  int high) {
    std::vector<double> values(climate.size());
    double mean = 0.0;
    int remaining = 0;
    for (std::size_t session = 0; session < climate.size(); ++session) {
        if (remaining == 0) {
            const double roll = random.uniform();
            // Falling phases are steeper but rarer: 0.45 - 0.30 * 1.3 leaves an average of about
            // 0.06 times the drift, so the series leans slightly upward.
            mean = roll < 0.45 ? drift : roll < 0.75 ? -1.3 * drift : 0.0;
            remaining = duration(random, low, high);
        }
        --remaining;
        values[session] = mean + noise * climate[session] * random.normal();
    }
    return values;
}

std::vector<double> volatility_climate(SimRandom& random, int count) {
    std::vector<double> values(static_cast<std::size_t>(count));
    double level = 1.0;
    int remaining = 0;
    for (int session = 0; session < count; ++session) {
        if (remaining == 0) {
            const double roll = random.uniform();
            level = roll < 0.35 ? 0.6 : roll < 0.8 ? 1.0 : 1.6;
            remaining = duration(random, 40, 150);
        }
        --remaining;
        values[static_cast<std::size_t>(session)] = level;
    }
    return values;
}

}  // namespace

// Holds everything that changes from one session to the next, generator included, so a copy
// resumes exactly where the original stood. Anything new that advance carries between sessions
// belongs here, or a replay from a checkpoint would differ from a full one.
struct PriceModel::WalkState {
    SimRandom random{0};
    int session = 0;      // the next session to produce
    double log_value = 0;
    double close = 0;     // previous close
    Regime regime = Regime::Drift;
    int remaining = 0;
    double drift = 0;
    double level = 0;     // log price a consolidation is centred on
    int age = 0;          // sessions since the listing started
};

struct PriceModel::Checkpoints {
    std::vector<WalkState> states;  // at the checkpoint sessions from the listing start on
};

MarketFactors::MarketFactors(std::uint64_t seed, int session_count) {
    // Each series has a stream of its own, made from the seed and a distinct tag, so changing the
    // draws of one leaves the random numbers of the others as they were.
    SimRandom climate(hash_words({seed, 0xC11A}));
    m_volatility = volatility_climate(climate, session_count);
    SimRandom market(hash_words({seed, 0x3A4B}));
    m_market = regime_series(market, m_volatility, 0.0007, 0.008, 30, 120);
    // Sector noise ignores the volatility climate: a constant 1 takes its place.
    const std::vector<double> steady(static_cast<std::size_t>(session_count), 1.0);
    for (int sector = 0; sector < SECTOR_COUNT; ++sector) {
        SimRandom random(hash_words({seed, 0x5EC7, static_cast<std::uint64_t>(sector)}));
        m_sectors.push_back(regime_series(random, steady, 0.0006, 0.006, 20, 90));
    }
}

double MarketFactors::sector(int sector, int session) const {
    return m_sectors[static_cast<std::size_t>(sector)][static_cast<std::size_t>(session)];
}

PriceModel::PriceModel(const SimUniverse& universe, int last_session)
    : m_universe(universe),
      m_last_session(last_session),
      m_factors(universe.seed(), last_session + 1),
      m_checkpoints(universe.assets().size()) {
    // The lookbacks run from largest to smallest, so the sessions come out ascending, which
    // compute_checkpoints and state_before rely on. With a last session of 100, only the lookback
    // of 30 fits and gives session 70.
    for (const int lookback : CHECKPOINT_LOOKBACKS) {
        if (last_session - lookback > 0) m_checkpoint_sessions.push_back(last_session - lookback);
    }
}

PriceModel::~PriceModel() = default;

int PriceModel::listing_start(const SimAsset& asset) const {
    // The last session counts as a bar: 20 pinned bars ending at session 500 start at 481.
    if (asset.listing && asset.listing->pinned_bars > 0) return std::max(0, m_last_session - asset.listing->pinned_bars + 1);
    if (!asset.listing || m_last_session < asset.listing->phase) return 0;
    // Whole periods since the phase give the newest listing: with phase 100, period 300 and last
    // session 850, two cycles have passed and the listing starts at 700.
    const int cycles = (m_last_session - asset.listing->phase) / asset.listing->period;
    return asset.listing->phase + cycles * asset.listing->period;
}

double PriceModel::split_factor(const SimAsset& asset, int session) const {
    if (!asset.split || session < asset.split->phase) return 1.0;
    // Splits alternate between applying the factor and undoing it. With phase 50, period 100 and
    // factor 4, sessions 50 to 149 give 4, 150 to 249 give 1, and 250 gives 4 again.
    const int splits = (session - asset.split->phase) / asset.split->period + 1;
    return splits % 2 == 1 ? static_cast<double>(asset.split->factor) : 1.0;
}

std::vector<int> PriceModel::split_sessions(const SimAsset& asset) const {
    std::vector<int> sessions;
    if (!asset.split) return sessions;
    // The period must be positive, or the loop would not end.
    for (int session = asset.split->phase; session <= m_last_session; session += asset.split->period) {
        sessions.push_back(session);
    }
    return sessions;
}

PriceModel::WalkState PriceModel::start_state(const SimAsset& asset, int start) const {
    WalkState state;
    // A new listing of a recycled ticker is a different company: its own stream and price.
    state.random = SimRandom(hash_words({asset.key, static_cast<std::uint64_t>(start)}));
    state.session = start;
    // A walk from session 0 opens at the base price itself and skips this draw; a later listing of
    // a 100 base opens between 70 and 130.
    const double opening = asset.base_price * (start == 0 ? 1.0 : state.random.between(0.7, 1.3));
    state.log_value = std::log(opening);
    state.close = opening;
    state.regime = state.random.chance(0.5) ? Regime::Drift : Regime::Uptrend;
    state.remaining = duration(state.random, 5, 30);
    state.level = state.log_value;
    return state;
}

namespace {

EconomicBar advance(PriceModel::WalkState& state, const SimAsset& asset, const MarketFactors& factors);

}  // namespace

// One forward walk serves all checkpoints, with a copy taken at each. Those before the listing
// start are skipped, so a recent listing may have none.
PriceModel::Checkpoints PriceModel::compute_checkpoints(const SimAsset& asset) const {
    Checkpoints checkpoints;
    const int start = listing_start(asset);
    WalkState walk = start_state(asset, start);
    for (const int session : m_checkpoint_sessions) {
        if (session < start) continue;
        while (walk.session < session) advance(walk, asset, m_factors);
        checkpoints.states.push_back(walk);
    }
    return checkpoints;
}

// Worker t of n takes assets t, t + n, t + 2n and so on, so no two write the same slot. The slots
// are written without the cache mutex, so this must finish before other threads ask for paths.
// Slots are filled by position but read by asset.index, so the two must agree.
void PriceModel::prepare(unsigned threads) {
    const std::vector<SimAsset>& assets = m_universe.assets();
    const auto work = [&](std::size_t begin, std::size_t step) {
        for (std::size_t i = begin; i < assets.size(); i += step) {
            m_checkpoints[i] = std::make_unique<Checkpoints>(compute_checkpoints(assets[i]));
        }
    };
    const std::size_t count = std::clamp<std::size_t>(threads, 1, 32);
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < count; ++t) workers.emplace_back(work, t, count);
    // The calling thread does the first share itself; a thread count of 0 is raised to 1 and
    // starts no workers.
    work(0, count);
    for (std::thread& worker : workers) worker.join();
}

PriceModel::WalkState PriceModel::state_before(const SimAsset& asset, int first) const {
    WalkState state = start_state(asset, listing_start(asset));
    {
        std::lock_guard lock(m_cache_mutex);
        auto& cached = m_checkpoints[static_cast<std::size_t>(asset.index)];
        // The mutex stays held during the computation, so a slot is filled once;
        // compute_checkpoints must therefore never lock it.
        if (!cached) cached = std::make_unique<Checkpoints>(compute_checkpoints(asset));
        for (const WalkState& checkpoint : cached->states) {
            // The states ascend, so the last match is the nearest. For session 900 of 1000,
            // checkpoints 670 and 880 qualify, 880 wins, and 20 sessions are replayed. Equality
            // counts because a state's session is the next to produce.
            if (checkpoint.session <= first) state = checkpoint;
        }
    }
    while (state.session < first) advance(state, asset, m_factors);
    return state;
}

std::vector<EconomicBar> PriceModel::path(const SimAsset& asset, int first, int last) const {
    std::vector<EconomicBar> bars;
    const int start = listing_start(asset);
    // The range is trimmed to the sessions that exist for this listing; one that lies wholly
    // outside gives no bars.
    first = std::max(first, start);
    last = std::min(last, m_last_session);
    if (first > last) return bars;
    WalkState state = state_before(asset, first);
    bars.reserve(static_cast<std::size_t>(last - first + 1));
    while (state.session <= last) bars.push_back(advance(state, asset, m_factors));
    return bars;
}

namespace {

void enter_regime(PriceModel::WalkState& state, SimRandom& random) {
    state.regime = next_regime(state.regime, random);
    switch (state.regime) {
        case Regime::Uptrend: state.drift = random.between(0.002, 0.006), state.remaining = duration(random, 20, 70); break;
        case Regime::Downtrend: state.drift = -random.between(0.002, 0.006), state.remaining = duration(random, 15, 50); break;
        case Regime::Consolidation: state.drift = 0.0, state.remaining = duration(random, 10, 35); break;
        case Regime::Breakout: state.drift = random.between(0.012, 0.03), state.remaining = duration(random, 3, 7); break;
        case Regime::Drift: state.drift = 0.0, state.remaining = duration(random, 10, 40); break;
    }
    state.level = state.log_value;
}

// Draws come from the state's generator in a fixed order, so adding, removing or moving one
// changes the bars that follow.
EconomicBar advance(PriceModel::WalkState& state, const SimAsset& asset, const MarketFactors& factors) {
    SimRandom& random = state.random;
    if (state.remaining <= 0) enter_regime(state, random);
    --state.remaining;
    const RegimeShape shape = shape_of(state.regime);
    const double sigma = asset.daily_volatility * shape.volatility * factors.volatility(state.session);
    const double market = asset.market_beta * factors.market(state.session);
    // The pull is gentle: at twice the base price it is 0.006 * -0.693, about -0.4% a session.
    double move = state.drift + MEAN_REVERSION * (std::log(asset.base_price) - state.log_value) + market +
                  asset.sector_beta * factors.sector(asset.sector, state.session) + sigma * random.normal();
    if (state.regime == Regime::Consolidation) move += CONSOLIDATION_PULL * (state.level - state.log_value);
    double gap = 0.3 * asset.daily_volatility * random.normal();
    const bool shock = random.chance(SHOCK_CHANCE);
    if (shock) {
        // The same jump goes into both the gap and the move, so a shock shows at the open and is
        // still there at the close.
        const double jump = 4.0 * asset.daily_volatility * random.normal();
        move += jump;
        gap += jump;
    }
    // A log return of 0.3 allows about +35% or -26% from the previous close.
    move = std::clamp(move, -MAX_DAILY_MOVE, MAX_DAILY_MOVE);
    gap = std::clamp(gap, -MAX_DAILY_MOVE, MAX_DAILY_MOVE);

    EconomicBar bar;
    bar.session = state.session;
    // Gap and move both start from the previous close: from 100, a gap of 0.01 and a move of 0.03
    // open at 101.01 and close at 103.05.
    bar.open = state.close * std::exp(gap);
    bar.close = state.close * std::exp(move);
    // The factor is at least 1 here and at most 1 for the low, which keeps open and close within
    // the bar's range.
    bar.high = std::max(bar.open, bar.close) * std::exp(0.5 * asset.daily_volatility * std::abs(random.normal()));
    bar.low = std::min(bar.open, bar.close) * std::exp(-0.5 * asset.daily_volatility * std::abs(random.normal()));
    // Measures the move beyond the market's share in daily volatilities, which must not be zero.
    // The cap of 4 means it can at most double the volume.
    const double surprise = std::min(4.0, std::abs(move - market) / asset.daily_volatility);
    // The factor falls from 3.0 at age 0 to 1.4 at age 4, then stays at 1.
    const double debut = state.age < 5 ? 3.0 - 0.4 * state.age : 1.0;  // heavy trading after a listing
    bar.volume = asset.base_volume * shape.volume * debut * std::exp(0.3 * random.normal()) * (1.0 + 0.25 * surprise) *
                 (shock ? 2.5 : 1.0);
    bar.vwap = (bar.high + bar.low + 2.0 * bar.close) / 4.0;
    bar.trades = bar.volume / asset.trade_size;

    // The state moves on only after the bar is built, since the open and close need the previous
    // close. Both price fields take the same move, so log_value stays the log of close.
    state.log_value += move;
    state.close = bar.close;
    ++state.session;
    ++state.age;
    return bar;
}

}  // namespace

}  // namespace corvane::market_sim
