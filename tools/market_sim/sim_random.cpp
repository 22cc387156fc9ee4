/*
 * Produces the simulator's random values by mixing 64-bit words. hash_words depends only on its
 * words and their order, while SimRandom advances its state by a fixed step in next, from which
 * its other draws are made. The number and order of draws therefore decide every later value.
 */
#include "sim_random.h"

#include <cmath>
#include <numbers>

namespace corvane::market_sim {

std::uint64_t mix64(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

std::uint64_t hash_words(std::initializer_list<std::uint64_t> words) {
    std::uint64_t hash = 0x6A09E667F3BCC909ULL;
    for (const std::uint64_t word : words) hash = mix64(hash ^ mix64(word));
    return hash;
}

// The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and rounding can't
// produce 1.
double unit_from_hash(std::uint64_t hash) { return static_cast<double>(hash >> 11) * 0x1.0p-53; }

std::uint64_t SimRandom::next() {
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SimRandom::uniform() { return unit_from_hash(next()); }

double SimRandom::between(double low, double high) { return low + (high - low) * uniform(); }

double SimRandom::log_between(double low, double high) {
    return std::exp(between(std::log(low), std::log(high)));
}

int SimRandom::below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }

bool SimRandom::chance(double probability) { return uniform() < probability; }

double SimRandom::normal() {
    const double u1 = 1.0 - uniform();  // (0, 1]
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace corvane::market_sim
