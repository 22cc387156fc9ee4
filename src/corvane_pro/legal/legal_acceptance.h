// The local proof that the user accepted the current private-beta terms:
// "legal_acceptance.json" in the per-user settings folder. Start-up asks `is_current` before
// anything else. GUI thread only (every call reads or replaces the file).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/utc_time.h"

namespace corvane {

struct LegalAcceptance {
    std::string legal_version;
    std::string accepted_at_utc;  // "2026-01-05T14:30:12+00:00"
    std::string release_id;
    std::string application_version;
    std::string device_id;

    Json to_json() const;  // the five keys, in this order
    bool operator==(const LegalAcceptance&) const = default;
};

class LegalAcceptanceStore final {
public:
    static constexpr const char* FILE_NAME = "legal_acceptance.json";

    // Default: the file in the per-user settings folder.
    explicit LegalAcceptanceStore(std::optional<std::filesystem::path> path = std::nullopt,
                                  UtcClock clock = system_utc_clock());

    const std::filesystem::path& path() const { return m_path; }

    // The stored record, or nothing when the file is missing, damaged or lacks a key. Values
    // that are not texts are read as their text forms.
    std::optional<LegalAcceptance> load() const;

    // True only when a record loads and names exactly the current LEGAL_VERSION.
    bool is_current() const;

    // Stores and returns an acceptance of the current release (replacing any earlier one);
    // the file system's error is passed on when the file cannot be written.
    LegalAcceptance record(const std::string& device_id) const;

private:
    std::filesystem::path m_path;
    UtcClock m_clock;
};

}  // namespace corvane
