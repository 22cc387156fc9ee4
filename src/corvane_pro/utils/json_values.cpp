/*
 * Reduces a JSON value of whatever type to a bool or a text by switching on its stored type, with
 * no state and no failure for an unexpected type.
 */
#include "corvane_pro/utils/json_values.h"

#include "corvane_pro/utils/numeric.h"

namespace corvane {

bool json_truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return false;
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float: return value.get<double>() != 0.0;
        // Only the length counts, so "0" and "false" are true.
        case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
        case Json::value_t::array:
        case Json::value_t::object: return !value.empty();
        default: return true;
    }
}

std::string json_text(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "None";
        case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        // Kept apart from the signed case because values above the int64 maximum would not fit
        // there.
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: return format_real(value.get<double>());
        // Given without quotes or escapes; strings inside a container keep theirs, because the
        // container is dumped as JSON.
        case Json::value_t::string: return value.get<std::string>();
        default: return dump_json(value, JsonFormat::one_line());
    }
}

}  // namespace corvane
