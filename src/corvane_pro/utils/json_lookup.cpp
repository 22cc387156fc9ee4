#include "corvane_pro/utils/json_lookup.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

MissingKeyError::MissingKeyError(std::string_view key, std::string_view owner)
    : std::out_of_range(fmt::format("Missing required key '{}' in {}", key, owner)), m_key(key) {}

const Json& required_member(const Json& object, std::string_view key, std::string_view owner) {
    if (!object.is_object()) throw std::invalid_argument(fmt::format("{} must be an object, not {}", owner, object.type_name()));
    const auto found = object.find(key);
    if (found == object.end()) throw MissingKeyError(key, owner);
    return *found;
}

const Json* optional_member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json* given_member(const Json& object, std::string_view key) {
    const Json* value = optional_member(object, key);
    if (value == nullptr || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty()))
        return nullptr;
    return value;
}

double real_of(const Json& value, std::string_view what) {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    throw std::invalid_argument(fmt::format("{} must be a number, not {}", what, value.type_name()));
}

std::int64_t integer_of(const Json& value, std::string_view what) {
    if (value.is_number_unsigned()) {
        const auto whole = value.get<std::uint64_t>();
        if (whole > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw std::invalid_argument(fmt::format("{} is too large", what));
        return static_cast<std::int64_t>(whole);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    const double real = real_of(value, what);
    const double whole = std::trunc(real);
    if (!std::isfinite(whole) || std::fabs(whole) >= 9.2e18) throw std::invalid_argument(fmt::format("{} is not a usable number", what));
    return static_cast<std::int64_t>(whole);
}

bool flag_of(const Json* value) {
    if (value == nullptr || value->is_null()) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0.0;
    if (value->is_string()) return !value->get_ref<const std::string&>().empty();
    return !value->empty();  // arrays and objects
}

std::string payload_text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) return format_real(value.get<double>());
    return dump_json(value, JsonFormat::one_line());
}

}  // namespace corvane
