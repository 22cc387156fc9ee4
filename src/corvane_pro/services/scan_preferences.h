// The live scan's price range as a value record. Its settings-file store joins this file.
// Plain value; any thread.
#pragma once

#include <optional>
#include <string>

namespace corvane {

struct ScanPreferences {
    double min_price = 2.0;
    std::optional<double> max_price = 50.0;  // absent: no upper limit

    // Minimum at least 0.01, maximum (when present) at least the new minimum.
    ScanPreferences normalized() const;
    // "$2.00–$50.00" (en dash, no blanks) or "$2.00 and above", comma thousands.
    std::string range_label() const;

    bool operator==(const ScanPreferences&) const = default;
};

}  // namespace corvane
