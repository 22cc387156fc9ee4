// Lenient reading of numbers in scan data: whatever the service sent, a real comes out.
// Pure; any thread.
#pragma once

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The value as a real: numbers as themselves, true as 1.0, numeric text by its value;
// null, empty text, false, collections and anything unreadable or not finite give 0.0.
double lenient_number(const Json& value);

}  // namespace corvane
