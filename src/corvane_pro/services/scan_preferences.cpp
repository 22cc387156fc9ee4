#include "corvane_pro/services/scan_preferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"
#include "corvane_pro/utils/user_files.h"

namespace corvane {

namespace {

// A JSON number, or numeric text such as "12.5". Booleans, other texts and non-finite
// values are not prices.
double price_value(const Json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        if (std::isfinite(number)) return number;
        throw std::invalid_argument("A price in the file is not a finite number.");
    }
    if (value.is_string()) {
        // from_chars, unlike strtod, ignores the process locale (Qt sets it from the desktop).
        const std::string text = trim_whitespace(value.get<std::string>());
        double number = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (!text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(number)) return number;
    }
    throw std::invalid_argument("A price in the file is not a number.");
}

}  // namespace

ScanPreferences ScanPreferences::normalized() const {
    // With the constant as first argument, a NaN minimum compares false and becomes 0.01 as well.
    const double minimum = std::max(0.01, min_price);
    std::optional<double> maximum;
    // Compared with the raised minimum, so {20, 10} becomes {20, 20} and {0, 0} becomes {0.01,
    // 0.01}.
    if (max_price) maximum = std::max(minimum, *max_price);
    return {minimum, maximum};
}

std::string ScanPreferences::range_label() const {
    const ScanPreferences range = normalized();
    const std::string low = "$" + format_fixed(range.min_price, 2, true);
    if (!range.max_price) return low + " and above";
    return low + "\u2013$" + format_fixed(*range.max_price, 2, true);
}

ScanPreferencesStore::ScanPreferencesStore(std::filesystem::path path) : m_path(std::move(path)) {}

ScanPreferences ScanPreferencesStore::load() const {
    const ScanPreferences defaults;
    // A damaged file must not narrow or widen a scan silently: the user learns that the
    // default range is in force before the next scan runs with it.
    static const UserFileKind kind{
        "your scan price range", "Scans use the default price range " + defaults.range_label() +
                                     " until you choose one again (Settings, Scan Price Range\u2026)."};
    ScanPreferences stored = defaults;
    const bool read = read_user_json(m_path, kind, [&stored](const Json& data) {
        if (!data.is_object()) throw std::invalid_argument("The file does not hold a price range.");
        if (data.contains("min_price")) stored.min_price = price_value(data.at("min_price"));
        if (data.contains("max_price")) {
            const Json& maximum = data.at("max_price");
            stored.max_price = maximum.is_null() ? std::nullopt : std::optional<double>(price_value(maximum));
        }
    });
    return read ? stored.normalized() : defaults;
}

ScanPreferences ScanPreferencesStore::save(const ScanPreferences& preferences) const {
    const ScanPreferences normalized = preferences.normalized();
    Json data = Json::object();
    data["min_price"] = normalized.min_price;
    data["max_price"] = normalized.max_price ? Json(*normalized.max_price) : Json(nullptr);
    // A bare file name has no parent folder to create.
    if (m_path.has_parent_path()) std::filesystem::create_directories(m_path.parent_path());
    write_json_atomic(m_path, data);
    return normalized;
}

}  // namespace corvane
