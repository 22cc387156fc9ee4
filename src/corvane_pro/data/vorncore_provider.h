// The provider the main window uses: runs the morning engine on a VornCore payload (read
// from `input_path` or handed over after a scan), validates the document against the output
// schema, saves it (a new file renamed over the old) and returns the record. GUI thread
// only; not shared with workers.
#pragma once

#include <filesystem>
#include <memory>

#include "corvane_pro/services/morning_provider.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

class VornCoreMorningProvider final : public MorningIntelligenceProvider {
public:
    // Stores the paths; touches no file.
    VornCoreMorningProvider(std::filesystem::path input_path, std::filesystem::path output_schema_path,
                            std::filesystem::path generated_path);

    // Reads `input_path` ("Unable to read VornCore input: {error}" on any read or parse
    // failure) and hands the payload to load_raw.
    MorningIntelligenceData load() override;

    // Builds, validates, saves and converts. The engine rewrites `raw`'s `scanner_results` in
    // place, and `raw` itself (not a copy) becomes latest_raw once the engine succeeded.
    // Engine errors and errors reading the schema pass through unchanged.
    MorningIntelligenceData load_raw(const std::shared_ptr<Json>& raw);

    const std::filesystem::path& input_path() const { return m_input_path; }
    void set_input_path(std::filesystem::path path) { m_input_path = std::move(path); }
    const std::filesystem::path& output_schema_path() const { return m_output_schema_path; }
    const std::filesystem::path& generated_path() const { return m_generated_path; }

    // The last payload that got past the engine, its rows scored and sorted; null before.
    const std::shared_ptr<Json>& latest_raw() const { return m_latest_raw; }

private:
    void _save(const Json& document) const;

    std::filesystem::path m_input_path;
    std::filesystem::path m_output_schema_path;
    std::filesystem::path m_generated_path;
    std::shared_ptr<Json> m_latest_raw;
};

}  // namespace corvane
