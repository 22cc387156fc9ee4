/*
 * Compares JSON numbers by mathematical value and JSON trees by content. json_equal sends number
 * pairs to compare_numbers and recurses through objects_equal and arrays_equal for containers.
 * compare_numbers picks a helper by the two storage types, so that signed, unsigned and real
 * values meet without a lossy conversion.
 */
#include "corvane_pro/utils/json_compare.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace corvane {

namespace {

// Both powers of two are exact as doubles. The largest 64-bit integers are not: they would round
// up to these values, so the range tests compare against the powers with >=.
constexpr double TWO_POW_63 = 9223372036854775808.0;
constexpr double TWO_POW_64 = 18446744073709551616.0;

template <typename T>
int sign_of(T left, T right) {
    return left < right ? -1 : (right < left ? 1 : 0);
}

// An integer against a real, exactly: the real is split into its whole part (compared as an
// integer when it fits) and its fraction.
int compare_signed_real(std::int64_t left, double right) {
    // NaN ranks below every integer; it must be caught here because the range tests below are all
    // false for it.
    if (std::isnan(right)) return 1;
    // Casting a real outside the integer's range is undefined, so such values are decided first.
    // Exactly -2^63 fits, hence the strict test on the next line.
    if (right >= TWO_POW_63) return -1;
    if (right < -TWO_POW_63) return 1;
    const double whole = std::trunc(right);
    const auto whole_int = static_cast<std::int64_t>(whole);
    if (left != whole_int) return sign_of(left, whole_int);
    // The whole parts match, so the fraction decides: 2 against 2.5 leaves 0.5 and gives -1, while
    // -2 against -2.5 leaves -0.5 and gives 1.
    return sign_of(0.0, right - whole);
}

int compare_unsigned_real(std::uint64_t left, double right) {
    if (std::isnan(right)) return 1;
    // Negative zero is not below 0.0, so it goes on and equals the integer 0.
    if (right < 0.0) return 1;
    if (right >= TWO_POW_64) return -1;
    const double whole = std::trunc(right);
    const auto whole_int = static_cast<std::uint64_t>(whole);
    if (left != whole_int) return sign_of(left, whole_int);
    return sign_of(0.0, right - whole);
}

int compare_signed_unsigned(std::int64_t left, std::uint64_t right) {
    // Decided before the cast, which would turn -1 into 2^64 - 1.
    if (left < 0) return -1;
    return sign_of(static_cast<std::uint64_t>(left), right);
}

bool objects_equal(const Json& left, const Json& right) {
    if (left.size() != right.size()) return false;
    for (const auto& [key, value] : left.items()) {
        // With equal sizes and unique keys, finding each left member in right is enough; no second
        // pass from right to left is needed.
        const auto other = right.find(key);
        if (other == right.end() || !json_equal(value, *other)) return false;
    }
    return true;
}

bool arrays_equal(const Json& left, const Json& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (!json_equal(left[i], right[i])) return false;
    return true;
}

}  // namespace

int compare_numbers(const Json& left, const Json& right) {
    using Type = Json::value_t;
    if (!left.is_number() || !right.is_number()) throw std::invalid_argument("compare_numbers needs two numbers");
    const Type a = left.type();
    const Type b = right.type();
    if (a == Type::number_float && b == Type::number_float) return sign_of(left.get<double>(), right.get<double>());
    // Swaps the sides and negates the answer. The integer is then on the left, so this recursion
    // goes one level only.
    if (a == Type::number_float) return -compare_numbers(right, left);
    if (a == Type::number_integer) {
        const auto value = left.get<std::int64_t>();
        if (b == Type::number_integer) return sign_of(value, right.get<std::int64_t>());
        if (b == Type::number_unsigned) return compare_signed_unsigned(value, right.get<std::uint64_t>());
        return compare_signed_real(value, right.get<double>());
    }
    const auto value = left.get<std::uint64_t>();
    if (b == Type::number_unsigned) return sign_of(value, right.get<std::uint64_t>());
    if (b == Type::number_integer) return -compare_signed_unsigned(right.get<std::int64_t>(), value);
    return compare_unsigned_real(value, right.get<double>());
}

bool is_whole_number(const Json& value) {
    // nlohmann answers true here for unsigned storage too.
    if (value.is_number_integer()) return true;
    if (!value.is_number_float()) return false;
    const double real = value.get<double>();
    // Infinity equals its own truncation, so it has to be excluded separately.
    return std::isfinite(real) && std::trunc(real) == real;
}

bool json_equal(const Json& left, const Json& right) {
    // Numbers come before the type test, because 1 and 1.0 have different storage types and would
    // be called unequal there.
    if (left.is_number() && right.is_number()) return compare_numbers(left, right) == 0;
    if (left.type() != right.type()) return false;
    if (left.is_object()) return objects_equal(left, right);
    if (left.is_array()) return arrays_equal(left, right);
    return left == right;
}

}  // namespace corvane
