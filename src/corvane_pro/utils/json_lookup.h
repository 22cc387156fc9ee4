// Reading members of parsed JSON documents the way the morning engine and the providers need
// it: a missing required key fails naming the key. Conversions of values are those of the
// engines' row reader (engine/row_reader.h). Pure functions; any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// A required key is absent. The message names the key and where it was looked for.
class MissingKeyError final : public std::out_of_range {
public:
    MissingKeyError(std::string_view key, std::string_view owner);
    const std::string& key() const { return m_key; }

private:
    std::string m_key;
};

// The member `key` of `object` (which must be an object, else std::invalid_argument).
const Json& required_member(const Json& object, std::string_view key, std::string_view owner);

// The member, or nullptr when it is absent (or `object` is not an object).
const Json* optional_member(const Json& object, std::string_view key);

// The member unless it is absent, null or empty text.
const Json* given_member(const Json& object, std::string_view key);

// A value written into a sentence as the payload holds it: text as itself, an integer in
// plain digits, a real in its shortest round-trip form with at least one decimal (62.0).
std::string value_as_text(const Json& value);

}  // namespace corvane
