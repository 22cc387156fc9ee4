// Quad precision (IEEE binary128: a 113-bit significand) in portable integer arithmetic, each
// operation rounded to nearest with ties to even exactly as a binary128 type rounds it. The exact
// statistics fall back to it where double-double arithmetic cannot decide the last bit.
// Finite values only, and no exponent limits: the sums, squares and quotients of doubles that it
// serves stay far inside binary128's range. A plain value; safe on any thread.
#pragma once

#include <cstdint>

namespace corvane {

class Quad final {
public:
    Quad() = default;                             // +0
    explicit Quad(double value);                  // exact; value must be finite
    static Quad from_count(std::uint64_t count);  // exact

    // The nearest double, ties to even (subnormal results included).
    double to_double() const;

    bool is_zero() const { return m_high == 0 && m_low == 0; }
    bool is_negative() const { return m_negative; }

    Quad operator-() const;
    friend Quad operator+(const Quad& a, const Quad& b);
    friend Quad operator-(const Quad& a, const Quad& b);
    friend Quad operator*(const Quad& a, const Quad& b);
    friend Quad operator/(const Quad& a, const Quad& b);  // b must not be zero
    friend Quad sqrt(const Quad& a);                      // a must not be negative

    Quad& operator+=(const Quad& other) { return *this = *this + other; }

private:
    // value = (-1)^negative * significand * 2^exponent, where the significand (high:low) is 0
    // or has exactly 113 bits.
    bool m_negative = false;
    std::int32_t m_exponent = 0;
    std::uint64_t m_high = 0;  // the top 49 bits
    std::uint64_t m_low = 0;

    friend class QuadBuilder;
};

}  // namespace corvane
