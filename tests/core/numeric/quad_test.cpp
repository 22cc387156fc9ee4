// The portable quad precision type rounds each operation exactly as a binary128 type does; where
// GCC's own binary128 type and quad library are at hand, it is compared with them bit for bit.
#include "corvane_pro/utils/quad.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#if defined(CORVANE_COMPARE_WITH_QUADMATH)
#include <quadmath.h>
#endif

namespace corvane {
namespace {

// hi + mid + lo: a quad in the range of normal doubles, as three doubles.
std::array<double, 3> parts(const Quad& q) {
    const double hi = q.to_double();
    const Quad rest = q - Quad(hi);
    const double mid = rest.to_double();
    return {hi, mid, (rest - Quad(mid)).to_double()};
}

TEST(Quad, RoundsEachOperationToNearestWithTiesToEven) {
    const Quad one(1.0);
    EXPECT_EQ(parts(one + Quad(0x1p-113)), (std::array<double, 3>{1.0, 0.0, 0.0}));  // a tie, to even
    EXPECT_EQ(parts(one + Quad(0x1p-113) + Quad(0x1p-112)), (std::array<double, 3>{1.0, 0x1p-112, 0.0}));
    EXPECT_EQ(parts(one + Quad(0x1.8p-112)), (std::array<double, 3>{1.0, 0x1p-111, 0.0}));  // tie, odd to even
    EXPECT_EQ(parts(one - Quad(0x1p-114)), (std::array<double, 3>{1.0, 0.0, 0.0}));         // below a power of two
    EXPECT_EQ(parts(one - Quad(0x1.8p-114)), (std::array<double, 3>{1.0, -0x1p-113, 0.0}));
    EXPECT_EQ(parts(Quad(1e300) + Quad(1e-300)), (std::array<double, 3>{1e300, 0.0, 0.0}));
    EXPECT_EQ(parts(one / Quad(3.0)), (std::array<double, 3>{0x1.5555555555555p-2, 0x1.5555555555555p-56, 0x1.5p-110}));
    EXPECT_EQ(parts(Quad(0x1.fffffffffffffp+0) * Quad(0x1.fffffffffffffp+0)),
              (std::array<double, 3>{0x1.ffffffffffffep+1, 0x1p-104, 0.0}));  // exact
}

TEST(Quad, ConvertsToTheNearestDoubleIncludingSubnormals) {
    const std::vector<std::pair<Quad, double>> cases = {
        {Quad(1.0) + Quad(0x1p-53), 1.0},                             // a tie, to even
        {Quad(1.0) + Quad(0x1p-53) + Quad(0x1p-110), 1.0 + 0x1p-52},  // just above the tie
        {Quad(1.0 + 0x1p-52) + Quad(0x1p-53), 1.0 + 0x1p-51},         // a tie, odd to even
        {Quad(0x1p-1074) * Quad(0.5), 0.0},                           // half the smallest: even
        {Quad(0x1p-1074) * Quad(0.75), 0x1p-1074},
        {Quad(0x1p-1074) * Quad(1.5), 0x1p-1073},  // a tie, odd to even
        {Quad(0x1p-1074) * Quad(0x1p-2), 0.0},
        {Quad(0x1.fffffffffffffp+1023) * Quad(2.0), INFINITY},
        {-(Quad(1.0) / Quad(3.0)), -0x1.5555555555555p-2},
        {Quad::from_count(18446744073709551615ULL), 0x1p64},
    };
    for (const auto& [quad, expected] : cases) EXPECT_EQ(quad.to_double(), expected) << std::hexfloat << expected;
}

TEST(Quad, ZerosKeepTheSignsOfRoundToNearest) {
    EXPECT_TRUE(std::signbit((Quad(-0.0) + Quad(-0.0)).to_double()));
    EXPECT_FALSE(std::signbit((Quad(-0.0) + Quad(0.0)).to_double()));
    EXPECT_FALSE(std::signbit((Quad(-2.5) + Quad(2.5)).to_double()));
    EXPECT_TRUE(std::signbit((Quad(-2.5) * Quad(0.0)).to_double()));
    EXPECT_TRUE(std::signbit((Quad(-0.0) / Quad(3.0)).to_double()));
    EXPECT_TRUE(std::signbit(sqrt(Quad(-0.0)).to_double()));
    EXPECT_TRUE(Quad().is_zero());
}

// GCC's library refines a double (or x87 extended) root by Newton steps, which misses the
// correctly rounded quad by one unit here; the results must stay exactly as they were.
TEST(Quad, SquareRootsFollowGccsQuadLibrary) {
    EXPECT_EQ(parts(sqrt(Quad(2.0))),
              (std::array<double, 3>{0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54, 0x1.6p-108}));
    EXPECT_EQ(parts(sqrt(Quad(0x1p-99))),
              (std::array<double, 3>{0x1.6a09e667f3bcdp-50, -0x1.bdd3413b26456p-104, 0x1.6p-158}));
    const Quad large = Quad(3.0) * Quad(0x1p1000) * Quad(0x1p500);  // beyond the doubles
    EXPECT_EQ(parts(sqrt(large) * Quad(0x1p-750)),
              (std::array<double, 3>{0x1.bb67ae8584caap+0, 0x1.cec95d0b5c1e3p-54, -0x1p-109}));
    EXPECT_EQ(parts(sqrt(Quad(6.25))), (std::array<double, 3>{2.5, 0.0, 0.0}));
}

#if defined(CORVANE_COMPARE_WITH_QUADMATH)

// The quad with the same value as x, built by exact operations only: its 113 bits in three
// integer parts of 53, 53 and 7 bits, then scaled.
Quad exact(__float128 x) {
    if (x == 0) return signbitq(x) ? Quad(-0.0) : Quad(0.0);
    int exponent = 0;
    const __float128 top = frexpq(x, &exponent) * static_cast<__float128>(0x1p53);  // |frexpq| is in [0.5, 1)
    const double high = static_cast<double>(truncq(top));
    const __float128 middle_part = (top - high) * static_cast<__float128>(0x1p53);
    const double middle = static_cast<double>(truncq(middle_part));
    const double low = static_cast<double>((middle_part - middle) * static_cast<__float128>(0x1p7));
    Quad q = (Quad(high) * Quad(0x1p53) + Quad(middle)) * Quad(0x1p7) + Quad(low);
    exponent -= 113;
    for (; exponent > 900; exponent -= 900) q = q * Quad(0x1p900);
    for (; exponent < -900; exponent += 900) q = q * Quad(0x1p-900);
    return q * Quad(std::ldexp(1.0, exponent));
}

bool identical(const Quad& a, const Quad& b) {
    const Quad difference = a - b;
    return difference.is_zero() && a.is_negative() == b.is_negative();
}

TEST(Quad, AgreesBitForBitWithGccsBinary128) {
    std::mt19937_64 random(113);
    const auto some_double = [&]() {
        const int range = random() % 4 == 0 ? 1000 : 80;
        const int exponent = static_cast<int>(random() % (2 * range)) - range;
        const double value = std::ldexp(static_cast<double>(random() >> 11), exponent - 53);
        return random() % 2 == 0 ? value : -value;
    };
    const auto some_quad = [&]() {
        __float128 x = some_double();
        for (int terms = static_cast<int>(random() % 3); terms > 0; --terms)
            x += std::ldexp(some_double(), -static_cast<int>(random() % 70));
        return x;
    };
    for (int i = 0; i < 200000; ++i) {
        const __float128 a = some_quad();
        const __float128 b = some_quad();
        const Quad qa = exact(a);
        const Quad qb = exact(b);
        ASSERT_TRUE(identical(qa + qb, exact(a + b))) << i;
        ASSERT_TRUE(identical(qa - qb, exact(a - b))) << i;
        ASSERT_TRUE(identical(qa * qb, exact(a * b))) << i;
        if (b != 0) {
            ASSERT_TRUE(identical(qa / qb, exact(a / b))) << i;
        }
        ASSERT_TRUE(identical(sqrt(qa * qa), exact(sqrtq(a * a)))) << i;
        ASSERT_TRUE(identical(sqrt(qa.is_negative() ? -qa : qa), exact(sqrtq(fabsq(a))))) << i;
        ASSERT_EQ(qa.to_double(), static_cast<double>(a)) << i;
    }
}

#endif

}  // namespace
}  // namespace corvane
