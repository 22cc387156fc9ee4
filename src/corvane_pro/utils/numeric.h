// The numeric conventions every score, text and file relies on: half-to-even rounding on the
// exact double, correctly rounded sums, means and deviations, and the texts of numbers.
// Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// Nearest integer of x, ties to the even integer, decided on the exact binary value.
double round_half_even(double x);

// x rounded to `digits` decimals, ties to even on the exact binary value: round_to(2.675, 2)
// is 2.67 because the double 2.675 lies below the tie. Like Python's round(x, digits).
double round_to(double x, int digits);

// Rounds half to even, then bounds to low..high (scores, confidences, probabilities).
int clamp_score(double value, int low = 0, int high = 100);

// Correctly rounded sum (Shewchuk's exact partials, like Python's math.fsum).
double fsum(std::span<const double> values);

// Accumulates a compensated sum term by term where the terms are not in one list.
class ExactSum final {
public:
    void add(double value);
    double value() const;
    // Non-overlapping parts whose exact sum is the total, smallest magnitude first.
    const std::vector<double>& partials() const { return m_partials; }
    bool has_special() const { return m_has_special; }

private:
    std::vector<double> m_partials;
    double m_special = 0.0;  // +-inf / nan seen so far
    bool m_has_special = false;
};

// Arithmetic mean as accurately as double precision allows; 0.0 for no values.
double mean(std::span<const double> values);

// Population standard deviation as accurately as double precision allows; 0.0 for fewer
// than one value.
double pstdev(std::span<const double> values);

// The same two in quad precision throughout (utils/quad.h): slower, and what the fast forms
// above fall back to where double-double arithmetic cannot decide the last bit. Kept callable so
// the fast forms can be checked against them.
double reference_mean(std::span<const double> values);
double reference_pstdev(std::span<const double> values);

// Shortest text that reads back as the same double, with at least one decimal (2.0, 0.1,
// 1e-05, 1e+16), as Python's repr; "NaN", "Infinity", "-Infinity" for the specials.
std::string format_real(double x);

// x with exactly `decimals` decimals, ties to even on the exact value, optionally with comma
// thousands separators ("1,234.50").
std::string format_fixed(double x, int decimals, bool thousands = false);

// Whole number with comma thousands separators ("12,345", "-1,000").
std::string format_thousands(std::int64_t value);

}  // namespace corvane
