#include "corvane_pro/utils/lenient_number.h"

#include <cmath>
#include <charconv>

#include "corvane_pro/utils/text.h"

namespace corvane {

double lenient_number(const Json& value) {
    double result = 0.0;
    if (value.is_number()) {
        result = value.get<double>();
    } else if (value.is_boolean()) {
        result = value.get<bool>() ? 1.0 : 0.0;
    } else if (value.is_string()) {
        std::string text = trim_whitespace(value.get_ref<const std::string&>());
        if (!text.empty() && text[0] == '+') text.erase(0, 1);
        if (text.empty()) return 0.0;
        // from_chars reads the C form whatever the process locale is.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        if (error != std::errc() || end != text.data() + text.size()) return 0.0;
    }
    // A NaN or infinity would poison every average it enters; read it as unusable.
    return std::isfinite(result) ? result : 0.0;
}

}  // namespace corvane
