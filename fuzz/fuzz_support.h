// What the fuzz targets share: the input as text, the output schema loaded once, and the way
// a target reports a broken promise (a message, then abort(), which libFuzzer records as a
// crash with its input). One fuzzing thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "corvane_pro/utils/json_schema.h"

namespace corvane::fuzz {

inline std::string_view input_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts with `what` unless `condition` holds.
void require(bool condition, const std::string& what);

const JsonSchema& morning_schema();

}  // namespace corvane::fuzz
