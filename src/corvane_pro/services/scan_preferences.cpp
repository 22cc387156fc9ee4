#include "corvane_pro/services/scan_preferences.h"

#include <algorithm>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

ScanPreferences ScanPreferences::normalized() const {
    const double minimum = std::max(0.01, min_price);
    std::optional<double> maximum;
    if (max_price) maximum = std::max(minimum, *max_price);
    return {minimum, maximum};
}

std::string ScanPreferences::range_label() const {
    const ScanPreferences range = normalized();
    const std::string low = "$" + format_fixed(range.min_price, 2, true);
    if (!range.max_price) return low + " and above";
    return low + "\u2013$" + format_fixed(*range.max_price, 2, true);
}

}  // namespace corvane
