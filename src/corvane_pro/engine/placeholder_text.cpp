#include "corvane_pro/engine/placeholder_text.h"

#include "corvane_pro/utils/numeric.h"

namespace corvane {

std::string rounded_text(double x) {
    // Adding 0.0 turns a rounded -0.0 into 0.0, which prints without a sign.
    return format_fixed(round_half_even(x) + 0.0, 0);
}

std::string integer_text(std::int64_t value) { return std::to_string(value); }

std::string fixed_text(double x, int decimals) { return format_fixed(x, decimals); }

std::string without_trailing_full_stops(std::string_view text) {
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace corvane
