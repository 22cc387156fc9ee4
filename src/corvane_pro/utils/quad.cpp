#include "corvane_pro/utils/quad.h"

#include <array>
#include <bit>
#include <cmath>
#include <compare>

namespace corvane {

namespace {

constexpr int SIGNIFICAND_BITS = 113;
// Extra low bits an addition keeps below the smaller operand's significand; what is shifted
// further out only marks the sum inexact, which cannot change a rounding two bits above it.
constexpr int GUARD_BITS = 8;

// An unsigned integer of 256 bits in 32-bit limbs, lowest first: wide enough for a product of
// two significands and for the dividends and radicands below.
class Wide final {
public:
    static constexpr int BITS = 256;

    Wide() = default;
    Wide(std::uint64_t high, std::uint64_t low) {
        m_limb[0] = static_cast<std::uint32_t>(low);
        m_limb[1] = static_cast<std::uint32_t>(low >> 32);
        m_limb[2] = static_cast<std::uint32_t>(high);
        m_limb[3] = static_cast<std::uint32_t>(high >> 32);
    }

    std::uint64_t word(int index) const {
        return (static_cast<std::uint64_t>(m_limb[2 * index + 1]) << 32) | m_limb[2 * index];
    }

    bool is_zero() const {
        for (std::uint32_t limb : m_limb)
            if (limb != 0) return false;
        return true;
    }

    bool bit(int index) const {
        if (index < 0 || index >= BITS) return false;
        return ((m_limb[index / 32] >> (index % 32)) & 1U) != 0;
    }

    void set_bit(int index) { m_limb[index / 32] |= 1U << (index % 32); }

    int bit_length() const {
        for (int i = LIMBS - 1; i >= 0; --i)
            if (m_limb[i] != 0) return i * 32 + std::bit_width(m_limb[i]);
        return 0;
    }

    // Whether any of the lowest `count` bits is set.
    bool any_below(int count) const {
        for (int i = 0; i < LIMBS && count > 0; ++i, count -= 32) {
            const std::uint32_t mask = count >= 32 ? ~0U : (1U << count) - 1U;
            if ((m_limb[i] & mask) != 0) return true;
        }
        return false;
    }

    Wide shifted_left(int count) const {
        Wide out;
        const int limbs = count / 32;
        const int bits = count % 32;
        for (int i = LIMBS - 1; i >= limbs; --i) {
            std::uint32_t value = m_limb[i - limbs] << bits;
            if (bits != 0 && i - limbs - 1 >= 0) value |= m_limb[i - limbs - 1] >> (32 - bits);
            out.m_limb[i] = value;
        }
        return out;
    }

    Wide shifted_right(int count) const {
        Wide out;
        if (count >= BITS) return out;
        const int limbs = count / 32;
        const int bits = count % 32;
        for (int i = 0; i + limbs < LIMBS; ++i) {
            std::uint32_t value = m_limb[i + limbs] >> bits;
            if (bits != 0 && i + limbs + 1 < LIMBS) value |= m_limb[i + limbs + 1] << (32 - bits);
            out.m_limb[i] = value;
        }
        return out;
    }

    friend Wide operator+(const Wide& a, const Wide& b) {
        Wide out;
        std::uint64_t carry = 0;
        for (int i = 0; i < LIMBS; ++i) {
            const std::uint64_t sum = static_cast<std::uint64_t>(a.m_limb[i]) + b.m_limb[i] + carry;
            out.m_limb[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        return out;
    }

    // a - b for a >= b.
    friend Wide operator-(const Wide& a, const Wide& b) {
        Wide out;
        std::uint64_t borrow = 0;
        for (int i = 0; i < LIMBS; ++i) {
            const std::uint64_t difference = static_cast<std::uint64_t>(a.m_limb[i]) - b.m_limb[i] - borrow;
            out.m_limb[i] = static_cast<std::uint32_t>(difference);
            borrow = (difference >> 32) & 1U;
        }
        return out;
    }

    // Products of numbers below 2^128.
    friend Wide operator*(const Wide& a, const Wide& b) {
        Wide out;
        for (int i = 0; i < LIMBS / 2; ++i) {
            std::uint64_t carry = 0;
            for (int j = 0; j < LIMBS / 2; ++j) {
                const std::uint64_t term =
                    static_cast<std::uint64_t>(a.m_limb[i]) * b.m_limb[j] + out.m_limb[i + j] + carry;
                out.m_limb[i + j] = static_cast<std::uint32_t>(term);
                carry = term >> 32;
            }
            out.m_limb[i + LIMBS / 2] = static_cast<std::uint32_t>(carry);
        }
        return out;
    }

    friend auto operator<=>(const Wide& a, const Wide& b) {
        for (int i = LIMBS - 1; i >= 0; --i)
            if (a.m_limb[i] != b.m_limb[i]) return a.m_limb[i] <=> b.m_limb[i];
        return std::strong_ordering::equal;
    }

private:
    static constexpr int LIMBS = BITS / 32;
    std::array<std::uint32_t, LIMBS> m_limb{};
};

// m / 2^count rounded to the nearest integer, ties to even; `inexact` says that m itself
// already stands for a value a little above it.
Wide rounded_shift(const Wide& m, int count, bool inexact) {
    if (count <= 0) return m.shifted_left(-count);
    Wide kept = m.shifted_right(count);
    const bool half = m.bit(count - 1);
    const bool rest = inexact || m.any_below(count - 1);
    if (half && (rest || kept.bit(0))) kept = kept + Wide(0, 1);
    return kept;
}

}  // namespace

// Builds quads from exact integer results; a friend of Quad.
class QuadBuilder final {
public:
    static Wide significand(const Quad& q) { return Wide(q.m_high, q.m_low); }

    static Quad zero(bool negative) {
        Quad q;
        q.m_negative = negative;
        return q;
    }

    // The quad nearest to (-1)^negative * m * 2^exponent, or a little above m when `inexact`,
    // rounded to `precision` significant bits (113 unless a narrower type is being followed).
    static Quad rounded(bool negative, const Wide& m, int exponent, bool inexact, int precision = SIGNIFICAND_BITS) {
        const int length = m.bit_length();
        if (length == 0) return zero(negative);
        int shift = length - precision;
        Wide kept = rounded_shift(m, shift, inexact);
        if (kept.bit_length() > precision) {  // rounding carried into a new bit
            kept = kept.shifted_right(1);
            ++shift;
        }
        kept = kept.shifted_left(SIGNIFICAND_BITS - precision);
        shift -= SIGNIFICAND_BITS - precision;
        Quad q;
        q.m_negative = negative;
        q.m_exponent = exponent + shift;
        q.m_high = kept.word(1);
        q.m_low = kept.word(0);
        return q;
    }

    static int exponent(const Quad& q) { return q.m_exponent; }

    // q rounded to `precision` significant bits.
    static Quad rounded_to(const Quad& q, int precision) {
        return rounded(q.m_negative, significand(q), q.m_exponent, false, precision);
    }
};

Quad::Quad(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t integer = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = field == 0 ? -1074 : field - 1075;
    *this = QuadBuilder::rounded(negative, Wide(0, integer), exponent, false);
}

Quad Quad::from_count(std::uint64_t count) { return QuadBuilder::rounded(false, Wide(0, count), 0, false); }

double Quad::to_double() const {
    if (is_zero()) return m_negative ? -0.0 : 0.0;
    // Keep 53 bits, or fewer where the result falls below the smallest normal double.
    constexpr int DOUBLE_BITS = 53;
    int drop = SIGNIFICAND_BITS - DOUBLE_BITS;
    if (m_exponent + drop < -1074) drop = -1074 - m_exponent;
    double magnitude = 0.0;
    if (drop <= SIGNIFICAND_BITS + 1) {
        const Wide kept = rounded_shift(QuadBuilder::significand(*this), drop, false);
        magnitude = std::ldexp(static_cast<double>(kept.word(0)), m_exponent + drop);
    }
    return m_negative ? -magnitude : magnitude;
}

Quad Quad::operator-() const {
    Quad q = *this;
    q.m_negative = !q.m_negative;
    return q;
}

Quad operator+(const Quad& a, const Quad& b) {
    if (a.is_zero() && b.is_zero()) return QuadBuilder::zero(a.m_negative && b.m_negative);
    if (a.is_zero()) return b;
    if (b.is_zero()) return a;
    const Wide sa = QuadBuilder::significand(a);
    const Wide sb = QuadBuilder::significand(b);
    const bool a_larger = a.m_exponent != b.m_exponent ? a.m_exponent > b.m_exponent : sa >= sb;
    const Quad& large = a_larger ? a : b;
    const Quad& small = a_larger ? b : a;
    const Wide big = (a_larger ? sa : sb).shifted_left(GUARD_BITS);
    const int distance = large.m_exponent - small.m_exponent;
    const Wide full = (a_larger ? sb : sa).shifted_left(GUARD_BITS);
    Wide little = full.shifted_right(distance);
    if (distance >= Wide::BITS ? !full.is_zero() : full.any_below(distance)) little.set_bit(0);
    const int exponent = large.m_exponent - GUARD_BITS;
    if (large.m_negative == small.m_negative)
        return QuadBuilder::rounded(large.m_negative, big + little, exponent, false);
    const Wide difference = big - little;
    if (difference.is_zero()) return QuadBuilder::zero(false);
    return QuadBuilder::rounded(large.m_negative, difference, exponent, false);
}

Quad operator-(const Quad& a, const Quad& b) { return a + -b; }

Quad operator*(const Quad& a, const Quad& b) {
    const bool negative = a.m_negative != b.m_negative;
    if (a.is_zero() || b.is_zero()) return QuadBuilder::zero(negative);
    const Wide product = QuadBuilder::significand(a) * QuadBuilder::significand(b);
    return QuadBuilder::rounded(negative, product, a.m_exponent + b.m_exponent, false);
}

Quad operator/(const Quad& a, const Quad& b) {
    const bool negative = a.m_negative != b.m_negative;
    if (a.is_zero()) return QuadBuilder::zero(negative);
    // A quotient of at least 116 bits: two below the last kept one, and the remainder beyond.
    constexpr int EXTRA = SIGNIFICAND_BITS + 3;
    const Wide dividend = QuadBuilder::significand(a).shifted_left(EXTRA);
    const Wide divisor = QuadBuilder::significand(b);
    Wide quotient;
    Wide remainder;
    for (int i = dividend.bit_length() - 1; i >= 0; --i) {
        remainder = remainder.shifted_left(1);
        if (dividend.bit(i)) remainder.set_bit(0);
        if (remainder >= divisor) {
            remainder = remainder - divisor;
            quotient.set_bit(i);
        }
    }
    return QuadBuilder::rounded(negative, quotient, a.m_exponent - b.m_exponent - EXTRA, !remainder.is_zero());
}

namespace {

// The square root of a positive a, correctly rounded to `precision` bits.
Quad rounded_root(const Quad& a, int precision) {
    Wide radicand = QuadBuilder::significand(a);
    int exponent = QuadBuilder::exponent(a);
    if (exponent % 2 != 0) {
        radicand = radicand.shifted_left(1);
        --exponent;
    }
    // A root of at least 115 bits, two below the last kept one, and the remainder beyond; the
    // shift is even so that the exponent stays even.
    constexpr int EXTRA = SIGNIFICAND_BITS + 3;
    radicand = radicand.shifted_left(EXTRA);
    exponent -= EXTRA;
    // Digit by digit, two radicand bits per root bit.
    Wide root;
    Wide place;
    place.set_bit((radicand.bit_length() - 1) & ~1);
    while (!place.is_zero()) {
        const Wide trial = root + place;
        if (radicand >= trial) {
            radicand = radicand - trial;
            root = root.shifted_right(1) + place;
        } else {
            root = root.shifted_right(1);
        }
        place = place.shifted_right(2);
    }
    return QuadBuilder::rounded(false, root, exponent / 2, !radicand.is_zero(), precision);
}

bool at_most(const Quad& a, const Quad& b) {
    const Quad difference = a - b;  // exact in sign: zero only when a == b
    return difference.is_zero() || difference.is_negative();
}

}  // namespace

// GCC's quad-precision library starts from the root in double precision (or, outside the range
// of normal doubles, in x87 extended precision with its 64-bit significand) and refines it by
// Newton steps in quad precision, which is not always correctly rounded: followed step by step
// so that every result stays as it was.
Quad sqrt(const Quad& a) {
    if (a.is_zero()) return a;
    const Quad half(0.5);
    const bool double_range = at_most(Quad(0x1p-1022), a) && at_most(a, Quad(0x1.fffffffffffffp+1023));
    Quad y = double_range ? Quad(std::sqrt(a.to_double())) : rounded_root(QuadBuilder::rounded_to(a, 64), 64);
    for (int step = 0; step < (double_range ? 2 : 1); ++step) y = y - half * (y - a / y);
    return y;
}

}  // namespace corvane
