#include "corvane_pro/utils/numeric.h"

#include "corvane_pro/utils/quad.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace corvane {

double round_half_even(double x) {
    // nearbyint rounds in the current mode, which is round-to-nearest-even by default and
    // is never changed by this program.
    return std::nearbyint(x);
}

namespace {

constexpr std::array<double, 16> POWERS_OF_TEN = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// round_to without text for the common case: x * 10^digits (exact as product plus its fma
// error) stays below 2^52, so the integer nearest the exact scaled value can be decided in
// double arithmetic, and dividing that integer by the exact power of ten is the correctly
// rounded decimal.
std::optional<double> round_to_by_scaling(double x, int digits) {
    if (digits >= static_cast<int>(POWERS_OF_TEN.size())) return std::nullopt;
    const double scale = POWERS_OF_TEN[static_cast<std::size_t>(digits)];
    const double y = x * scale;
    if (!(std::fabs(y) < 0x1p52)) return std::nullopt;
    const double error = std::fma(x, scale, -y);  // exact: x * scale == y + error
    double integer = std::nearbyint(y);
    const double fraction = y - integer;  // exact, at most 0.5 in size
    // y sits exactly half-way: the product's error decides which side the exact value is on.
    if (fraction == 0.5 && error > 0.0) integer += 1.0;
    if (fraction == -0.5 && error < 0.0) integer -= 1.0;
    if (integer == 0.0) return std::copysign(0.0, x);
    return integer / scale;
}

}  // namespace

double round_to(double x, int digits) {
    if (!std::isfinite(x)) return x;
    if (digits < 0) throw std::invalid_argument("round_to needs a non-negative digit count");
    if (digits > 330) return x;
    if (const auto scaled = round_to_by_scaling(x, digits)) return *scaled;
    // to_chars with a precision is exact: it rounds the true binary value, ties to even.
    std::array<char, 700> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                   std::chars_format::fixed, digits);
    if (ec != std::errc()) return x;
    double result = 0.0;
    std::from_chars(buffer.data(), end, result);
    return result;
}

int clamp_score(double value, int low, int high) {
    if (std::isnan(value)) throw std::invalid_argument("cannot round a value that is not a number");
    const double rounded = round_half_even(value);
    if (rounded < low) return low;
    if (rounded > high) return high;
    return static_cast<int>(rounded);
}

void ExactSum::add(double x) {
    if (!std::isfinite(x)) {
        m_special = m_has_special ? m_special + x : x;
        m_has_special = true;
        return;
    }
    // Sums of a handful of terms rarely need more than four partials: one allocation instead
    // of the vector's growth steps.
    if (m_partials.capacity() == 0) m_partials.reserve(4);
    std::size_t i = 0;
    for (double y : m_partials) {
        if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
        const double hi = x + y;
        const double lo = y - (hi - x);
        if (lo != 0.0) m_partials[i++] = lo;
        x = hi;
    }
    m_partials.resize(i);
    m_partials.push_back(x);
}

double ExactSum::value() const {
    if (m_has_special) return m_special;
    std::size_t n = m_partials.size();
    if (n == 0) return 0.0;
    double hi = m_partials[--n];
    double lo = 0.0;
    while (n > 0) {
        const double x = hi;
        const double y = m_partials[--n];
        hi = x + y;
        const double yr = hi - x;
        lo = y - yr;
        if (lo != 0.0) break;
    }
    // Correct for half-way cases that a plain addition of the top partials would round wrongly.
    if (n > 0 && ((lo < 0.0 && m_partials[n - 1] < 0.0) || (lo > 0.0 && m_partials[n - 1] > 0.0))) {
        const double y = lo * 2.0;
        const double x = hi + y;
        const double yr = x - hi;
        if (y == yr) hi = x;
    }
    return hi;
}

double fsum(std::span<const double> values) {
    ExactSum sum;
    for (double v : values) sum.add(v);
    return sum.value();
}

namespace {

// The exact sum as a quad-precision value: the partials do not overlap, so adding them from
// the smallest up loses nothing that a 113-bit significand can hold. A sum that overflows on the
// way leaves infinite partials, and then the total is not a number.
std::optional<Quad> quad_sum(std::span<const double> values) {
    ExactSum sum;
    for (double v : values) sum.add(v);
    Quad total;
    for (double p : sum.partials()) {
        if (!std::isfinite(p)) return std::nullopt;
        total += Quad(p);
    }
    return total;
}

bool all_finite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Fast forms of the mean and the deviation: double-double arithmetic with a proven bound on
// its error. When the bound cannot decide the rounding (a value within it of the midpoint
// between two doubles), or the magnitudes are outside the range the bounds assume, they give
// nothing and the quad-precision forms below decide.
namespace fast {

constexpr double U = 0x1p-53;  // unit roundoff
// Squares of deviations of values in this range stay clear of overflow and of subnormals.
constexpr double SMALLEST = 0x1p-300;
constexpr double LARGEST = 0x1p300;

struct TwoTerms {
    double hi = 0.0;
    double lo = 0.0;
};

TwoTerms two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

double gamma(std::size_t n) {
    const double nu = static_cast<double>(n) * U;
    return nu / (1.0 - nu);
}

// The double nearest to hi + lo for a value known to lie within `error` of hi + lo, when
// that is certain.
std::optional<double> certain_nearest(double hi, double lo, double error) {
    const auto [s, e] = two_sum(hi, lo);
    if (!std::isfinite(s) || !std::isfinite(error)) return std::nullopt;
    const double up = std::nextafter(s, INFINITY) - s;
    const double down = s - std::nextafter(s, -INFINITY);
    const double half_gap = std::min(up, down) / 2.0;
    if ((std::fabs(e) + error) * (1.0 + 8 * U) < half_gap) return s;
    return std::nullopt;
}

bool in_safe_range(std::span<const double> values) {
    for (double v : values) {
        const double a = std::fabs(v);
        if (!(a <= LARGEST) || (a != 0.0 && a < SMALLEST)) return false;
    }
    return true;
}

// Sum2 of Ogita, Rump and Oishi in four interleaved lanes (so the additions do not wait on
// each other), then once more over the lanes. A lane of m values is within gamma(m)^2 * sum|x|
// of its exact sum; joining four lanes adds at most gamma(8) * (gamma(3) + gamma(m)) *
// (1 + gamma(m)) * sum|x|.
struct BoundedSum {
    TwoTerms value;
    double error = 0.0;
};

BoundedSum bounded_sum(std::span<const double> values) {
    constexpr std::size_t LANES = 4;
    std::array<double, LANES> p{};
    std::array<double, LANES> sigma{};
    std::array<double, LANES> magnitude{};
    const std::size_t n = values.size();
    std::size_t i = 0;
    for (; i + LANES <= n; i += LANES) {
        for (std::size_t lane = 0; lane < LANES; ++lane) {
            const double x = values[i + lane];
            const auto [s, q] = two_sum(p[lane], x);
            p[lane] = s;
            sigma[lane] += q;
            magnitude[lane] += std::fabs(x);
        }
    }
    for (; i < n; ++i) {
        const auto [s, q] = two_sum(p[0], values[i]);
        p[0] = s;
        sigma[0] += q;
        magnitude[0] += std::fabs(values[i]);
    }
    double total = 0.0;
    double total_sigma = 0.0;
    double total_magnitude = 0.0;
    for (std::size_t lane = 0; lane < LANES; ++lane) {
        const auto [s, q] = two_sum(total, p[lane]);
        total = s;
        total_sigma += q + sigma[lane];
        total_magnitude += magnitude[lane];
    }
    const double gm = gamma(n / LANES + LANES);
    const double bound = gm * gm + gamma(2 * LANES) * (gamma(LANES - 1) + gm) * (1.0 + gm);
    return {{total, total_sigma}, 2.0 * bound * total_magnitude * (1.0 + gamma(n + 1))};
}

// a / n as a double-double with its error, for a = hi + lo known within `error`.
BoundedSum divided(const BoundedSum& a, double n) {
    const double q = a.value.hi / n;
    const double remainder = std::fma(-q, n, a.value.hi);  // exact
    const double q_lo = (remainder + a.value.lo) / n;
    return {{q, q_lo}, (a.error / n + 4.0 * U * std::fabs(q_lo)) * (1.0 + 4 * U)};
}

std::optional<double> mean(std::span<const double> values) {
    if (!in_safe_range(values)) return std::nullopt;
    const BoundedSum m = divided(bounded_sum(values), static_cast<double>(values.size()));
    return certain_nearest(m.value.hi, m.value.lo, m.error);
}

std::optional<double> pstdev(std::span<const double> values) {
    if (!in_safe_range(values)) return std::nullopt;
    const std::size_t count = values.size();
    const double n = static_cast<double>(count);
    const double centre = bounded_sum(values).value.hi / n;  // near the mean; deviations correct it
    // Squares and deviations from the centre: each deviation is exactly dh + dl.
    double squares_hi = 0.0;
    double squares_sigma = 0.0;
    double deviations_hi = 0.0;
    double deviations_sigma = 0.0;
    double deviation_magnitude = 0.0;
    for (double x : values) {
        const auto [dh, dl] = two_sum(x, -centre);
        const double p = dh * dh;
        const double p_error = std::fma(dh, dh, -p);
        const auto [s, q] = two_sum(squares_hi, p);
        squares_hi = s;
        squares_sigma += q + p_error + dl * (2.0 * dh + dl);
        const auto [ds, dq] = two_sum(deviations_hi, dh);
        deviations_hi = ds;
        deviations_sigma += dq + dl;
        deviation_magnitude += std::fabs(dh) + std::fabs(dl);
    }
    const auto [ss_hi, ss_lo] = two_sum(squares_hi, squares_sigma);
    if (ss_hi == 0.0) return 0.0;  // every value equals the centre exactly
    const double g = gamma(3 * count + 3);  // three additions into each sigma per value
    const double ss_error = (g * (3.0 * U + g) + 4.0 * U * U) * ss_hi * 2.0;

    const double d = deviations_hi + deviations_sigma;
    const double d_error = (g * g * deviation_magnitude + U * std::fabs(d)) * 2.0;
    const double correction = d * d / n;  // the centre's offset from the mean, squared, times n
    const double correction_error = (correction * 4.0 * U + 2.0 * (std::fabs(d) + d_error) * d_error / n) * 2.0;
    // Nearly equal values leave a spread of the order of the centre's own rounding; the quad
    // form settles those.
    if (correction > ss_hi * 0x1p-20) return std::nullopt;

    const auto [v_hi, v_lo] = two_sum(ss_hi, ss_lo - correction);
    const BoundedSum variance =
        divided({{v_hi, v_lo}, (ss_error + correction_error + U * std::fabs(ss_lo - correction)) * 1.01}, n);
    if (!(variance.value.hi > 0.0)) return std::nullopt;
    const double root = std::sqrt(variance.value.hi);
    const double residual = std::fma(-root, root, variance.value.hi);  // exact
    const double root_lo = (residual + variance.value.lo) / (2.0 * root);
    // sqrt(v + e) is within e / (2 sqrt(v)) (plus second-order terms) of sqrt(v).
    const double relative = (variance.error + std::fabs(root_lo) * root * 4.0 * U) / variance.value.hi;
    const double error = root * relative + 4.0 * U * std::fabs(root_lo) + root * 4.0 * U * U;
    return certain_nearest(root, root_lo, error * 2.0);
}

}  // namespace fast

}  // namespace

// The fast forms refuse values that are not finite, so only the fallback needs to look for them.
double mean(std::span<const double> values) {
    if (values.empty()) return 0.0;
    if (const auto fast_result = fast::mean(values)) return *fast_result;
    return reference_mean(values);
}

double pstdev(std::span<const double> values) {
    if (values.empty()) return 0.0;
    if (const auto fast_result = fast::pstdev(values)) return *fast_result;
    return reference_pstdev(values);
}

double reference_mean(std::span<const double> values) {
    if (values.empty()) return 0.0;
    if (!all_finite(values)) return fsum(values) / static_cast<double>(values.size());
    const auto sum = quad_sum(values);
    if (!sum) return std::nan("");
    return (*sum / Quad::from_count(values.size())).to_double();
}

double reference_pstdev(std::span<const double> values) {
    if (values.empty()) return 0.0;
    if (!all_finite(values)) return std::nan("");
    const auto sum = quad_sum(values);
    if (!sum) return std::nan("");
    const Quad n = Quad::from_count(values.size());
    const Quad centre = *sum / n;
    Quad squares;
    Quad deviations;
    for (double v : values) {
        const Quad d = Quad(v) - centre;
        squares += d * d;
        deviations += d;
    }
    // The second term removes what rounding the centre left behind.
    const Quad variance = (squares - deviations * deviations / n) / n;
    if (variance.is_zero() || variance.is_negative()) return 0.0;
    return sqrt(variance).to_double();
}

std::string format_real(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::scientific);
    (void)ec;
    const std::string scientific(buffer.data(), end);
    const auto e_pos = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e_pos + 1);
    if (exponent < -4 || exponent >= 16) return scientific;

    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e_pos; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    std::string text = negative ? "-" : "";
    if (exponent >= 0) {
        const auto int_len = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= int_len) {
            text += digits + std::string(int_len - digits.size(), '0') + ".0";
        } else {
            text += digits.substr(0, int_len) + "." + digits.substr(int_len);
        }
    } else {
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return text;
}

namespace {

std::string group_thousands(const std::string& integer_digits) {
    std::string grouped;
    const std::size_t n = integer_digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped += ',';
        grouped += integer_digits[i];
    }
    return grouped;
}

}  // namespace

std::string format_fixed(double x, int decimals, bool thousands) {
    if (!std::isfinite(x)) return std::isnan(x) ? "nan" : (x > 0 ? "inf" : "-inf");
    std::array<char, 700> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                   std::chars_format::fixed, std::max(decimals, 0));
    (void)ec;
    std::string text(buffer.data(), end);
    if (!thousands) return text;
    const bool negative = !text.empty() && text[0] == '-';
    const std::string body = negative ? text.substr(1) : text;
    const auto point = body.find('.');
    const std::string integer = body.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : body.substr(point);
    return (negative ? "-" : "") + group_thousands(integer) + fraction;
}

std::string format_thousands(std::int64_t value) {
    const bool negative = value < 0;
    // Work on the unsigned magnitude so the most negative value has a text too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return (negative ? "-" : "") + group_thousands(std::to_string(magnitude));
}

}  // namespace corvane
