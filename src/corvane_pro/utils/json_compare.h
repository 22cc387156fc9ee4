// Value comparisons with JSON's meaning rather than the parser's storage: 1 and 1.0 are the
// same number, members compare regardless of their order, and mixed integer/real values are
// compared exactly (no rounding through double). Pure functions; any thread.
#pragma once

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// Negative, zero or positive as left is below, equal to or above right. Both must be numbers.
int compare_numbers(const Json& left, const Json& right);

// A number with no fractional part, whether stored as an integer or as a real (1.0).
bool is_whole_number(const Json& value);

// JSON equality: numbers by value, objects as unordered sets of members, arrays element by
// element, booleans never equal to numbers.
bool json_equal(const Json& left, const Json& right);

}  // namespace corvane
