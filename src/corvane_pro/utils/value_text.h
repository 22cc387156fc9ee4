// The text form of a JSON value wherever a stored value is shown or compared as text:
// texts as they are, whole numbers in decimal, reals in their shortest round-trip form with at
// least one decimal ("12.0"), true/false as "True"/"False", null as empty text.
// Pure; any thread.
#pragma once

#include <string>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

std::string value_text(const Json& value);

// Number of Unicode characters (code points) of a UTF-8 text.
std::size_t character_count(const std::string& text);

}  // namespace corvane
