/*
 * Chooses a JSON value's text by its stored type and counts UTF-8 characters from their bytes.
 */
#include "corvane_pro/utils/value_text.h"

#include "corvane_pro/utils/numeric.h"

namespace corvane {

std::string value_text(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::boolean:
            return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        // Kept apart from the signed case because values above the signed 64-bit maximum would
        // come out wrong through int64_t.
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return format_real(value.get<double>());
        case Json::value_t::null:
        case Json::value_t::discarded:
            return {};
        default:
            return dump_json(value, JsonFormat::one_line());
    }
}

std::size_t character_count(const std::string& text) {
    // Continuation bytes look like 10xxxxxx and are skipped, so a two-byte character such as 0xC3
    // 0xA9 counts once.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace corvane
