// The live scan's price range as a value record, and its store "scan_preferences.json" in the
// settings folder. The record is a plain value (any thread); the store is used by the main
// window on the GUI thread.
#pragma once

#include <filesystem>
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

inline constexpr const char* SCAN_PREFERENCES_FILE = "scan_preferences.json";

class ScanPreferencesStore final {
public:
    explicit ScanPreferencesStore(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The stored range, normalised; the defaults when the file is missing, unreadable, not an
    // object or holds a value that is not a number. Never fails.
    ScanPreferences load() const;
    // Normalises, writes through "{name}.tmp" and returns the normalised record. A write
    // failure is thrown.
    ScanPreferences save(const ScanPreferences& preferences) const;

private:
    std::filesystem::path m_path;
};

}  // namespace corvane
