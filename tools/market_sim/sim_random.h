// Deterministic random numbers for the simulator: a keyed hash for choices that must not depend
// on the order they are made in, and a small sequential generator whose whole state is one word,
// so a walk can be paused and resumed exactly. Value types; one generator per thread.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace corvane::market_sim {

std::uint64_t mix64(std::uint64_t value);
std::uint64_t hash_words(std::initializer_list<std::uint64_t> words);
// A value in [0, 1) from a hash.
double unit_from_hash(std::uint64_t hash);

class SimRandom final {
public:
    explicit SimRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next();
    double uniform();                        // [0, 1)
    double between(double low, double high);  // [low, high)
    double log_between(double low, double high);  // log-uniform in [low, high)
    int below(int count);                    // 0 .. count - 1
    bool chance(double probability);
    double normal();                         // standard normal (Box-Muller, no cached pair)

    bool operator==(const SimRandom&) const = default;

private:
    std::uint64_t m_state;
};

}  // namespace corvane::market_sim
