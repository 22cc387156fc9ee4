// Loads an already generated morning intelligence document, validates it against the output
// schema and converts it. Writes nothing and keeps nothing. One thread at a time.
#pragma once

#include <filesystem>

#include "corvane_pro/services/morning_provider.h"

namespace corvane {

class JsonMorningIntelligenceProvider final : public MorningIntelligenceProvider {
public:
    JsonMorningIntelligenceProvider(std::filesystem::path data_path, std::filesystem::path schema_path);

    // "Data file not found: {path}", "Invalid JSON in {path}: line {line}, column {column}"
    // and validation failures as DataValidationError; other read failures pass through.
    MorningIntelligenceData load() override;

    const std::filesystem::path& data_path() const { return m_data_path; }
    const std::filesystem::path& schema_path() const { return m_schema_path; }

private:
    std::filesystem::path m_data_path;
    std::filesystem::path m_schema_path;
};

}  // namespace corvane
