/*
 * Writes, reads and checks the JSON record of an accepted set of terms. record builds it from the
 * release constants, the clock and the caller's device identifier; load turns the file back into
 * the same structure, and is_current compares its terms version. Nothing is cached, so each check
 * reads the file again.
 */
#include "corvane_pro/legal/legal_acceptance.h"

#include "corvane_pro/release.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/user_files.h"
#include "corvane_pro/utils/value_text.h"

namespace corvane {

namespace fs = std::filesystem;

// load asks for these same five keys, so renaming one makes existing records unreadable.
Json LegalAcceptance::to_json() const {
    Json value = Json::object();
    value["legal_version"] = legal_version;
    value["accepted_at_utc"] = accepted_at_utc;
    value["release_id"] = release_id;
    value["application_version"] = application_version;
    value["device_id"] = device_id;
    return value;
}

LegalAcceptanceStore::LegalAcceptanceStore(std::optional<fs::path> path, UtcClock clock)
    : m_path(path ? std::move(*path) : settings_dir() / FILE_NAME), m_clock(std::move(clock)) {}

std::optional<LegalAcceptance> LegalAcceptanceStore::load() const {
    // A damaged record is no record: the acceptance dialog asks again and writes a fresh one.
    static const UserFileKind kind{"your record of accepting the terms", "The terms are shown again for acceptance."};
    std::optional<LegalAcceptance> acceptance;
    read_user_json(m_path, kind, [&acceptance](const Json& stored) {
        if (!stored.is_object()) throw std::invalid_argument("The file does not hold an acceptance record.");
        // `at` throws for an absent key before the assignment happens, so a partly readable record
        // leaves `acceptance` empty.
        acceptance = LegalAcceptance{value_text(stored.at("legal_version")), value_text(stored.at("accepted_at_utc")),
                                     value_text(stored.at("release_id")), value_text(stored.at("application_version")),
                                     value_text(stored.at("device_id"))};
    });
    return acceptance;
}

bool LegalAcceptanceStore::is_current() const {
    const std::optional<LegalAcceptance> stored = load();
    // Only the terms version counts: a new release with unchanged terms does not ask again, while
    // any other version text does.
    return stored && stored->legal_version == LEGAL_VERSION;
}

LegalAcceptance LegalAcceptanceStore::record(const std::string& device_id) const {
    LegalAcceptance acceptance{LEGAL_VERSION, iso_utc_seconds(m_clock()), RELEASE_ID, APPLICATION_VERSION, device_id};
    // The folder may not exist yet on a first run; a bare file name has no parent to create.
    if (m_path.has_parent_path()) fs::create_directories(m_path.parent_path());
    write_json_atomic(m_path, acceptance.to_json());
    return acceptance;
}

}  // namespace corvane
