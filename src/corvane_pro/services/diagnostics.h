// The support package: a ZIP, written where the user chose, with a short summary of the
// release and platform and the program's log files, every credential value and
// credential-looking setting masked. Nothing else goes in, and nothing is sent anywhere.
// GUI thread; the functions share no state.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The ZIP could not be assembled; file-system errors are passed on as they are.
class DiagnosticPackageError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* DIAGNOSTIC_SUMMARY_ENTRY = "diagnostic_summary.json";
inline constexpr const char* REDACTED = "[REDACTED]";

// The destination with ".zip" in place of its last extension unless it already ends in
// ".zip" in any letter case.
std::filesystem::path diagnostic_output_path(const std::filesystem::path& destination);

// Masks the given values (those of at least 4 characters, longest first), then every
// credential-looking name/separator/value triple, keeping the name and separator.
std::string sanitize_diagnostic_text(const std::string& text, const std::vector<std::string>& values_to_redact);

// The summary object; the acceptance appears without its device identifier.
Json diagnostic_summary(const LegalAcceptanceStore& acceptance_store, SystemTime now);

// Writes the package through "{name}.zip.tmp" and returns the path written. On any failure
// neither a partial ZIP nor the temporary file is left and the error is passed on.
// `logs_folder` defaults to the per-user logs folder.
std::filesystem::path create_diagnostic_package(const std::filesystem::path& destination,
                                                const std::vector<std::string>& values_to_redact = {},
                                                const LegalAcceptanceStore& acceptance_store = LegalAcceptanceStore(),
                                                const std::filesystem::path& logs_folder = {});

}  // namespace corvane
