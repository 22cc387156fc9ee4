// How loosely typed settings and service records are read: Python-style truthiness and text
// of a JSON value. Pure; any thread.
#pragma once

#include <string>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// null, false, 0, 0.0, "", [] and {} are false; everything else is true.
bool json_truthy(const Json& value);

// A string as it stands, null as "None", booleans as "True"/"False", integers in decimal,
// reals in their shortest round-trip form ("2.0"), containers in their one-line JSON form.
std::string json_text(const Json& value);

}  // namespace corvane
