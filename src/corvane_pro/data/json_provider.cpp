/*
 * Loads a stored document in a fixed order: the file must exist, parse and pass the schema before
 * it is converted. Both paths are read again on each load, so a changed file takes effect with the
 * next call.
 */
#include "corvane_pro/data/json_provider.h"

#include <system_error>

#include "corvane_pro/data/data_validation_error.h"
#include "corvane_pro/data/document_validation.h"
#include "corvane_pro/data/morning_document_reader.h"

namespace corvane {

namespace fs = std::filesystem;

JsonMorningIntelligenceProvider::JsonMorningIntelligenceProvider(fs::path data_path, fs::path schema_path)
    : m_data_path(std::move(data_path)), m_schema_path(std::move(schema_path)) {}

MorningIntelligenceData JsonMorningIntelligenceProvider::load() {
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined is
    // reported as not found too.
    if (!fs::exists(m_data_path, error)) throw DataValidationError("Data file not found: " + m_data_path.string());
    const ParsedJson parsed = parse_json_text(read_text_file(m_data_path), m_data_path.string());
    if (parsed.error)
        throw DataValidationError("Invalid JSON in " + m_data_path.string() + ": line " +
                                  std::to_string(parsed.error->position.line) + ", column " +
                                  std::to_string(parsed.error->position.column));
    validate_document(*parsed.value, m_schema_path, STORED_VALIDATION_HEADER, STORED_ERROR_LINES);
    return morning_data_from_document(*parsed.value, DocumentSource::Stored);
}

}  // namespace corvane
