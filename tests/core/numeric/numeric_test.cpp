/*
 * Checks rounding, exact summation, statistics and number formatting against literals and against
 * independent computations of the same value. Results are compared with plain equality, without a
 * tolerance, because the last bit and the printed digits are part of what is being fixed. Random
 * inputs come from generators with constant seeds, so a run can be repeated. Where one routine
 * serves as the yardstick for another, as format_fixed does for round_to, separate tests pin it to
 * literals.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "corvane_pro/utils/numeric.h"

namespace corvane {
namespace {

struct RoundCase {
    double value;
    int digits;
    double expected;
};

// A tie is judged on the stored double, not on the decimal text in the source. Thus 0.375 is
// stored exactly, is a true tie at two digits and goes to the even 0.38, while 1e20 has no
// fraction to round and must come back unchanged.
TEST(RoundTo, RoundsHalfToEvenOnTheExactBinaryValue) {
    const std::vector<RoundCase> cases = {
        {2.675, 2, 2.67},     // the double lies just below the tie
        {0.125, 2, 0.12},     // an exact tie goes to the even digit
        {0.375, 2, 0.38},
        {1.005, 2, 1.0},      // 1.00499999999999989...
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {-2.5, 0, -2.0},
        {0.45, 1, 0.5},       // 0.450000000000000011...
        {397.520257638196, 2, 397.52},
        {1e20, 2, 1e20},
        {123.456, 10, 123.456},
    };
    for (const auto& c : cases) EXPECT_EQ(round_to(c.value, c.digits), c.expected) << c.value << " to " << c.digits;
}

// The expected value is the fixed-point text of the number read back as the nearest double. A
// shortcut such as scaling by a power of ten, rounding and dividing would add rounding errors of
// its own and drift from it on some inputs.
TEST(RoundTo, AgreesWithTheDecimalTextOfTheExactValue) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // 4503599627370495.5 is 2^52 - 0.5, the last point at which a double can still hold a half;
    // from 2^52 on, every double is whole. The smallest entries check that tiny values round to a
    // zero of the right sign.
    std::vector<double> values = {0.5, 1.5, 2.5, -2.5, 0.125, 1.0 / 3.0, 4503599627370495.5, 0x1p52, 1e-300, -1e-300,
                                  5e-324, 123.45675, 99.99995, 0.00005, -0.00005};
    for (int i = 0; i < 20000; ++i) {
        // The exponent runs from -30 to 49, so the values reach from tiny fractions to about 2^48
        // in size.
        const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 80) - 30);
        double value = (unit(random) - 0.5) * magnitude;
        // Every fourth value is moved close to a decimal tie. At i = 4, a value snapped to 1.234
        // becomes about 1.23405, which looks halfway at four digits but whose double lies slightly
        // to one side.
        if (i % 4 == 0) value = std::round(value * 1000.0) / 1000.0 + (i % 8 == 0 ? 0.0005 : 0.00005);  // near ties
        values.push_back(value);
    }
    for (double value : values) {
        for (int digits : {0, 1, 2, 4, 6, 10, 15, 16}) {
            const std::string text = format_fixed(value, digits);
            double expected = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), expected);
            const double actual = round_to(value, digits);
            ASSERT_EQ(actual, expected) << std::hexfloat << value << " to " << digits;
            // Equality treats -0.0 and 0.0 as the same, so the sign needs its own check.
            ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << std::hexfloat << value << " to " << digits;
        }
    }
}

TEST(RoundTo, KeepsTheSignOfNegativeResultsThatRoundToZero) {
    const double result = round_to(-0.001, 2);
    EXPECT_EQ(result, 0.0);
    EXPECT_TRUE(std::signbit(result));
    EXPECT_EQ(format_real(result), "-0.0");
}

// Adding 0.5 and taking the floor would fail here: 4503599627370497 + 0.5 is itself rounded to
// 4503599627370498. Values that are already whole must pass through untouched.
TEST(RoundHalfEven, TiesGoToTheEvenInteger) {
    const std::vector<std::pair<double, double>> cases = {
        {0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {-0.5, -0.0}, {-1.5, -2.0}, {72.5, 72.0}, {73.5, 74.0},
        {2.4999999999999996, 2.0}, {4503599627370497.0, 4503599627370497.0}, {1e300, 1e300},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(round_half_even(value), expected) << value;
}

// Rounding is half to even, and the default bounds are 0 and 100. 1e300 does not fit an int, so it
// has to be bounded before the conversion. NaN has no place between the bounds and is refused with
// an exception.
TEST(ClampScore, RoundsThenBounds) {
    EXPECT_EQ(clamp_score(72.5), 72);
    EXPECT_EQ(clamp_score(73.5), 74);
    EXPECT_EQ(clamp_score(-3.0), 0);
    EXPECT_EQ(clamp_score(100.5), 100);
    EXPECT_EQ(clamp_score(101.0), 100);
    EXPECT_EQ(clamp_score(37.49999999999999), 37);
    EXPECT_EQ(clamp_score(55.0, 10, 40), 40);
    EXPECT_EQ(clamp_score(1e300), 100);
    EXPECT_THROW(clamp_score(std::nan("")), std::invalid_argument);
}

TEST(Fsum, IsExactWhereNaiveAdditionIsNot) {
    const std::vector<double> cancelling = {1e100, 1.0, -1e100};
    EXPECT_EQ(fsum(cancelling), 1.0);
    const std::vector<double> tenths(10, 0.1);
    EXPECT_EQ(fsum(tenths), 1.0);
    const std::vector<double> none;
    EXPECT_EQ(fsum(none), 0.0);
    // Half-way case: a plain sum of the top partials would round the wrong way.
    const std::vector<double> halfway = {1.0, 0x1p-53, 0x1p-106};
    // 1 + 2^-53 alone is a tie and would go to the even 1.0. The extra 2^-106 lifts the exact sum
    // just above the tie, so it must round up.
    EXPECT_EQ(fsum(halfway), 1.0 + 0x1p-52);
}

// Adding one value at a time must give the same bits as the list form. Plain addition in this
// order would leave about 1.11e-16, four times the right answer.
TEST(ExactSum, AgreesWithTheListForm) {
    ExactSum sum;
    for (double x : {0.1, 0.2, 0.3, -0.6}) sum.add(x);
    EXPECT_EQ(sum.value(), fsum(std::vector<double>{0.1, 0.2, 0.3, -0.6}));
    EXPECT_EQ(sum.value(), 2.7755575615628914e-17);  // the exact value of the doubles, not 0
}

// A sum that tracks rounding errors computes infinity minus infinity along the way, which is NaN,
// so a single infinity needs care to come out as infinity. Opposite infinities have no sum and do
// give NaN.
TEST(Fsum, PropagatesSpecials) {
    EXPECT_TRUE(std::isinf(fsum(std::vector<double>{1.0, INFINITY})));
    EXPECT_TRUE(std::isnan(fsum(std::vector<double>{INFINITY, -INFINITY})));
}

// The included rows fill these members by position, so their order here must match the order in
// the include.
struct Reference {
    std::vector<double> values;
    double sum;
    double mean;
    double pstdev;
};

TEST(Statistics, MatchCorrectlyRoundedReferenceValues) {
    const std::vector<Reference> references = {
#include "reference_cases.inc"
    };
    for (std::size_t i = 0; i < references.size(); ++i) {
        const auto& r = references[i];
        EXPECT_EQ(fsum(r.values), r.sum) << "case " << i;
        EXPECT_EQ(mean(r.values), r.mean) << "case " << i;
        EXPECT_EQ(pstdev(r.values), r.pstdev) << "case " << i;
    }
}

// Empty input gives 0 instead of a division by zero. The deviation divides by n, not n - 1: for
// 0.1 to 0.4 the squares add up to 0.05, and the root of 0.05 / 4 is 0.1118, where n - 1 would
// give 0.1291.
TEST(Statistics, SmallInputs) {
    EXPECT_EQ(mean(std::vector<double>{}), 0.0);
    EXPECT_EQ(pstdev(std::vector<double>{}), 0.0);
    EXPECT_EQ(pstdev(std::vector<double>{42.0}), 0.0);
    EXPECT_EQ(mean(std::vector<double>{72, 65, 81, 58, 90, 77}), 73.83333333333333);
    EXPECT_EQ(pstdev(std::vector<double>{72, 65, 81, 58, 90, 77}), 10.446955962809879);
    EXPECT_EQ(pstdev(std::vector<double>{0.1, 0.2, 0.3, 0.4}), 0.11180339887498948);
    // Huge equal values have no spread even though their squares overflow a double.
    EXPECT_EQ(pstdev(std::vector<double>{1e200, 1e200, 1e200}), 0.0);
}

// Inputs of the kinds the program averages (prices, volumes, returns, scores) and harder
// ones: mixed magnitudes, cancellation, values that are almost all equal.
std::vector<std::vector<double>> statistics_inputs() {
    std::mt19937_64 random(20260717);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<double>> inputs;
    for (int round = 0; round < 4000; ++round) {
        const std::size_t n = 1 + random() % 260;
        // The kinds take turns by round, so each gets over 660 lists, with lengths from 1 to 260.
        const int kind = round % 6;
        std::vector<double> values;
        double walk = 5.0 + unit(random) * 300.0;
        for (std::size_t i = 0; i < n; ++i) {
            // Kind 0 is a walk with steps of up to 3 percent, and kind 4 mixes exponents from -60
            // to 59. The default kind holds 100 with every third value raised by less than 2^-40,
            // so the spread is nearly lost beside the mean.
            switch (kind) {
                case 0: walk *= 1.0 + (unit(random) - 0.5) * 0.06; values.push_back(walk); break;
                case 1: values.push_back(1e5 + unit(random) * 9e6); break;
                case 2: values.push_back((unit(random) - 0.5) * 0.1); break;
                case 3: values.push_back(std::round(unit(random) * 100.0)); break;
                case 4: values.push_back(std::ldexp(unit(random) - 0.5, static_cast<int>(random() % 120) - 60)); break;
                default: values.push_back(100.0 + (i % 3 == 0 ? std::ldexp(1.0, -40) * unit(random) : 0.0)); break;
            }
        }
        inputs.push_back(values);
    }
    inputs.push_back({1.0, 1.0 + 0x1p-52});  // the exact mean is a tie between two doubles
    // The squared deviations of this list underflow a double, and those of the next one overflow
    // it, while its exact sum is just 1.
    inputs.push_back({0x1p-1022, 0x1p-1022, 3e-320});
    inputs.push_back({1e300, -1e300, 1.0});
    inputs.push_back({5.0, 5.0, 5.0});
    return inputs;
}

// The reference forms serve as the yardstick, and the fast forms must match them to the last bit.
// No list is empty, so values[0] can be used in the message.
TEST(Statistics, FastFormsAgreeWithTheQuadPrecisionForms) {
    for (const auto& values : statistics_inputs()) {
        ASSERT_EQ(mean(values), reference_mean(values)) << values.size() << " values from " << values[0];
        ASSERT_EQ(pstdev(values), reference_pstdev(values)) << values.size() << " values from " << values[0];
    }
    EXPECT_EQ(mean(std::vector<double>{1.0, 1.0 + 0x1p-52}), 1.0);  // ties go to the even last bit
}

// The cases pin both switches of notation: 0.0001 and 9999999999999998.0 are written out, while
// 1e-05 and 1e+16 take an exponent of at least two digits. The added ".0" belongs to the
// written-out form only.
TEST(FormatReal, ShortestRoundTripWithAtLeastOneDecimal) {
    const std::vector<std::pair<double, const char*>> cases = {
        {397.520257638196, "397.520257638196"}, {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
        {1e-5, "1e-05"}, {1e-4, "0.0001"}, {5e-324, "5e-324"}, {-0.0, "-0.0"}, {0.0, "0.0"},
        {0.1, "0.1"}, {2.0, "2.0"}, {62.0, "62.0"}, {12.5, "12.5"}, {1.5e16, "1.5e+16"},
        {9999999999999998.0, "9999999999999998.0"}, {0.30000000000000004, "0.30000000000000004"},
        {123456789012345678.0, "1.2345678901234568e+17"}, {-1e-7, "-1e-07"}, {2.5e-5, "2.5e-05"},
        {1e22, "1e+22"}, {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::nan(""), "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(format_real(value), expected);
}

// Grouping has to follow rounding, since 999.995 gains a fourth digit before the point only once
// it is rounded. With zero digits there is no decimal point.
TEST(FormatFixed, RoundsLikeTheRoundingRuleAndGroupsThousands) {
    EXPECT_EQ(format_fixed(2.0, 2), "2.00");
    EXPECT_EQ(format_fixed(2.675, 2), "2.67");
    EXPECT_EQ(format_fixed(0.125, 2), "0.12");
    EXPECT_EQ(format_fixed(1234567.891, 2, true), "1,234,567.89");
    EXPECT_EQ(format_fixed(-1234.5, 1, true), "-1,234.5");
    EXPECT_EQ(format_fixed(999.995, 2, true), "1,000.00");  // 999.99500000000000454...
    EXPECT_EQ(format_fixed(1.005, 2, true), "1.00");  // 1.00499999999999989...
    EXPECT_EQ(format_fixed(12.5, 0), "12");
}

// The smallest 64-bit value has no positive counterpart, so simply negating it to get its digits
// would overflow. The sign takes no part in the grouping, hence "-1,000" without a comma after the
// minus.
TEST(FormatThousands, GroupsByThree) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {-1000, "-1,000"}, {1234567, "1,234,567"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(format_thousands(value), expected);
}

}  // namespace
}  // namespace corvane
