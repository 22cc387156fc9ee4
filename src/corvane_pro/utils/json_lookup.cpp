/*
 * Looks members up in parsed JSON objects and hands back references or pointers into the caller's
 * document, so a result lasts only while that document does.
 */
#include "corvane_pro/utils/json_lookup.h"

#include <fmt/format.h>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

MissingKeyError::MissingKeyError(std::string_view key, std::string_view owner)
    : std::out_of_range(fmt::format("Missing required key '{}' in {}", key, owner)), m_key(key) {}

const Json& required_member(const Json& object, std::string_view key, std::string_view owner) {
    if (!object.is_object())
        throw std::invalid_argument(fmt::format("{} must be an object, not {}", owner, object.type_name()));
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
    // The order matters: the pointer is tested before it is used, and is_string() guards get_ref,
    // which throws on another type. Zero, false and empty containers still count as given.
    if (value == nullptr || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty()))
        return nullptr;
    return value;
}

std::string value_as_text(const Json& value) {
    // Strings leave before the JSON dump, which would add quotes and escapes.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) return format_real(value.get<double>());
    return dump_json(value, JsonFormat::one_line());
}

}  // namespace corvane
