#include "corvane_pro/utils/numeric.h"

#include <quadmath.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace corvane {

double round_half_even(double x) {
    // nearbyint rounds in the current mode, which is round-to-nearest-even by default and
    // is never changed by this program.
    return std::nearbyint(x);
}

double round_to(double x, int digits) {
    if (!std::isfinite(x)) return x;
    if (digits < 0) throw std::invalid_argument("round_to needs a non-negative digit count");
    if (digits > 330) return x;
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
// the smallest up loses nothing that a 113-bit significand can hold.
__float128 quad_sum(std::span<const double> values) {
    ExactSum sum;
    for (double v : values) sum.add(v);
    __float128 total = 0;
    for (double p : sum.partials()) total += p;
    return total;
}

bool all_finite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

double mean(std::span<const double> values) {
    if (values.empty()) return 0.0;
    if (!all_finite(values)) return fsum(values) / static_cast<double>(values.size());
    return static_cast<double>(quad_sum(values) / static_cast<__float128>(values.size()));
}

double pstdev(std::span<const double> values) {
    if (values.empty()) return 0.0;
    if (!all_finite(values)) return std::nan("");
    const __float128 n = static_cast<__float128>(values.size());
    const __float128 centre = quad_sum(values) / n;
    __float128 squares = 0;
    __float128 deviations = 0;
    for (double v : values) {
        const __float128 d = static_cast<__float128>(v) - centre;
        squares += d * d;
        deviations += d;
    }
    // The second term removes what rounding the centre left behind.
    const __float128 variance = (squares - deviations * deviations / n) / n;
    if (variance <= 0) return 0.0;
    return static_cast<double>(sqrtq(variance));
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
