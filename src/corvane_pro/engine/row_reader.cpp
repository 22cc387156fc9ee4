/*
 * Reads JSON values as numbers, flags and text in two layers. The convert functions return nothing
 * for a value they cannot read, and their callers decide what that means: safe_real passes it on,
 * while real_of, integer_of and the RowReader methods throw a RowValueError naming the key. In the
 * numeric readers a fallback stands in for a missing key only, so a null there is an error. Nested
 * readers extend the prefix, so an error names the whole path to the value.
 */
#include "corvane_pro/engine/row_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// A short view of the value for error messages; long lists would drown the key.
std::string shown(const Json& value) {
    std::string text = dump_json(value, JsonFormat::one_line());
    constexpr std::size_t limit = 60;
    // A cut text keeps 57 bytes and gains three dots, which makes exactly 60.
    if (text.size() > limit) text = text.substr(0, limit - 3) + "...";
    return text;
}

[[noreturn]] void fail(std::string_view key, std::string_view wanted, const Json& value) {
    throw RowValueError(std::string(key),
                        "cannot read \"" + std::string(key) + "\" as " + std::string(wanted) + ": " + shown(value));
}

// Python-like float(text): surrounding white space and a leading '+' are allowed.
std::optional<double> parse_real_text(const std::string& raw) {
    std::string text = trim_whitespace(raw);
    // from_chars does not accept a leading '+', so one is removed first.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    if (text.empty() || text[0] == '+') return std::nullopt;
    double result = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    // The whole text must be used up: "12abc" stops at the 'a' and is rejected, and so is a number
    // too large for a double.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return result;
}

// Accepts digits with a sign only. The text "12.0" stops at the point and is rejected, although
// the JSON number 12.0 is read as 12 by convert_integer.
std::optional<std::int64_t> parse_integer_text(const std::string& raw) {
    std::string text = trim_whitespace(raw);
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    if (text.empty() || text[0] == '+') return std::nullopt;
    std::int64_t result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return result;
}

// Null, lists and objects fall through every branch and come back as no value.
std::optional<double> convert_real(const Json& value) {
    std::optional<double> result;
    if (value.is_number()) {
        result = value.get<double>();
    } else if (value.is_boolean()) {
        result = value.get<bool>() ? 1.0 : 0.0;
    } else if (value.is_string()) {
        result = parse_real_text(value.get_ref<const std::string&>());
    }
    // A NaN or infinity would only fail later, inside a rounding, without naming its key.
    if (result && !std::isfinite(*result)) return std::nullopt;
    return result;
}

std::optional<std::int64_t> convert_integer(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(raw);
    }
    if (value.is_number_float()) {
        // Truncation is toward zero: 2.9 becomes 2 and -2.9 becomes -2. The range is checked
        // before the cast, because casting a double that does not fit is undefined.
        const double truncated = std::trunc(value.get<double>());
        // 2^63 is the first double outside the 64-bit range.
        if (!std::isfinite(truncated) || std::fabs(truncated) >= 9223372036854775808.0) return std::nullopt;
        return static_cast<std::int64_t>(truncated);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return parse_integer_text(value.get_ref<const std::string&>());
    return std::nullopt;
}

const Json& empty_object() {
    static const Json empty = Json::object();
    return empty;
}

}  // namespace

RowValueError::RowValueError(std::string key, const std::string& message)
    : std::invalid_argument(message), m_key(std::move(key)) {}

// Drops any fraction, so callers round first. A value outside the 64-bit range, or a NaN, fails
// the comparison and stays a double.
Json whole_number(double value) {
    if (std::fabs(value) < 9223372036854775808.0) return static_cast<std::int64_t>(value);
    return value;
}

double real_of(const Json& value, std::string_view key) {
    const std::optional<double> result = convert_real(value);
    if (!result) fail(key, "a number", value);
    return *result;
}

std::int64_t integer_of(const Json& value, std::string_view key) {
    const std::optional<std::int64_t> result = convert_integer(value);
    if (!result) fail(key, "a whole number", value);
    return *result;
}

// Follows Python's truth rules: zero, null and empty values are false, and everything else is
// true. The strings "false" and "0" are therefore true, because only their length counts.
bool flag_of(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float:
            return value.get<double>() != 0.0;
        case Json::value_t::string:
            return !value.get_ref<const std::string&>().empty();
        case Json::value_t::array:
        case Json::value_t::object:
        case Json::value_t::binary:
            return !value.empty();
        default:
            return false;
    }
}

// The variant that does not throw: missing, null and unreadable values all give the same empty
// result, so the caller cannot tell them apart.
std::optional<double> safe_real(const Json* value) {
    if (value == nullptr || value->is_null()) return std::nullopt;
    return convert_real(*value);
}

// Only the address of the row is kept, so the row must outlive the reader.
RowReader::RowReader(const Json& row, std::string prefix) : m_row(&row), m_prefix(std::move(prefix)) {
    if (!row.is_object()) {
        // A prefix ends in a full stop, which is cut off for the message: "a.b." is reported as
        // "a.b".
        const std::string name = m_prefix.empty() ? "row" : m_prefix.substr(0, m_prefix.size() - 1);
        throw RowValueError(name, "cannot read \"" + name + "\" as a mapping: " + shown(row));
    }
}

const Json* RowReader::find(std::string_view key) const {
    // Rows are small insertion-ordered maps; a straight scan avoids building a key string.
    // The first character rules out most keys of the right length without a call to memcmp.
    for (const auto& [name, value] : m_row->get_ref<const Json::object_t&>()) {
        // The empty-key test comes before front(), which is undefined on an empty string. If a key
        // occurs twice, the first member wins.
        if (name.size() == key.size() && (key.empty() || name.front() == key.front()) && name == key)
            return &value;
    }
    return nullptr;
}

bool RowReader::present(std::string_view key) const { return find(key) != nullptr; }

std::string RowReader::name_of(std::string_view key) const { return m_prefix + std::string(key); }

double RowReader::real(std::string_view key, double fallback) const { return real_found(find(key), key, fallback); }

// Takes the result of an earlier find, so a caller that already has the pointer avoids a second
// scan. No return follows fail because it always throws.
double RowReader::real_found(const Json* value, std::string_view key, double fallback) const {
    if (value == nullptr) return fallback;
    if (const auto result = convert_real(*value)) return *result;
    fail(name_of(key), "a number", *value);
}

std::int64_t RowReader::integer(std::string_view key, std::int64_t fallback) const {
    return integer_found(find(key), key, fallback);
}

std::int64_t RowReader::integer_found(const Json* value, std::string_view key, std::int64_t fallback) const {
    if (value == nullptr) return fallback;
    if (const auto result = convert_integer(*value)) return *result;
    fail(name_of(key), "a whole number", *value);
}

bool RowReader::flag(std::string_view key, bool fallback) const {
    const Json* value = find(key);
    return value == nullptr ? fallback : flag_of(*value);
}

// The first key present decides. If it holds null or unreadable text the call throws, and later
// keys are not tried.
double RowReader::real_first(std::initializer_list<std::string_view> keys, double fallback) const {
    for (std::string_view key : keys) {
        const Json* value = find(key);
        if (value == nullptr) continue;
        if (const auto result = convert_real(*value)) return *result;
        fail(name_of(key), "a number", *value);
    }
    return fallback;
}

RowReader RowReader::mapping(std::string_view key) const {
    const Json* value = find(key);
    // Missing and false values, such as null or an empty list, read as an empty mapping, so every
    // lookup in it gives its fallback. A non-empty value that is not an object reaches the
    // constructor and throws there.
    if (value == nullptr || !flag_of(*value)) return RowReader(empty_object(), name_of(key) + ".");
    return RowReader(*value, name_of(key) + ".");
}

// A missing key gives an empty list, but a null is an error. One bad item fails the whole list and
// is named by its zero-based position, as in "key[3]".
std::vector<double> RowReader::reals(std::string_view key) const {
    std::vector<double> result;
    const Json* value = find(key);
    if (value == nullptr) return result;
    if (!value->is_array()) fail(name_of(key), "a list of numbers", *value);
    result.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        const std::optional<double> item = convert_real((*value)[i]);
        if (!item) fail(name_of(key) + "[" + std::to_string(i) + "]", "a number", (*value)[i]);
        result.push_back(*item);
    }
    return result;
}

// Unlike the numeric readers, this one uses the fallback for null as well. Booleans take Python's
// spelling, and integers, lists and objects are written as one-line JSON.
std::string RowReader::text(std::string_view key, std::string_view fallback) const {
    const Json* value = find(key);
    if (value == nullptr || value->is_null()) return std::string(fallback);
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "True" : "False";
    if (value->is_number_float()) return format_real(value->get<double>());
    return dump_json(*value, JsonFormat::one_line());
}

}  // namespace corvane
