// Checking a morning intelligence document against the output schema, and reading JSON text
// with the position of a parse error. Shared by the providers; any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/json_schema.h"

namespace corvane {

inline constexpr std::size_t GENERATED_ERROR_LINES = 10;
inline constexpr std::size_t STORED_ERROR_LINES = 8;
inline constexpr const char* GENERATED_VALIDATION_HEADER = "Generated Market Intelligence failed validation:\n";
inline constexpr const char* STORED_VALIDATION_HEADER = "Market Intelligence data failed validation:\n";

// The header, then at most `max_lines` lines "{location}: {message}" of the errors ordered
// by location, joined by "\n".
std::string validation_failure_message(std::string_view header, std::vector<SchemaValidationError> errors,
                                       std::size_t max_lines);

// Reads and parses the schema (its read, parse or load errors pass through unchanged), then
// throws DataValidationError with validation_failure_message when the document has errors.
void validate_document(const Json& document, const std::filesystem::path& schema_path, std::string_view header,
                       std::size_t max_lines);

// A JSON text that could not be parsed: where (1-based line and column in characters), and a
// readable reason.
struct JsonTextError {
    TextPosition position;
    std::string reason;
    std::string message;  // the whole sentence, naming the source
};

// The parsed text, or the error; std::runtime_error when the text is not UTF-8.
struct ParsedJson {
    std::optional<Json> value;
    std::optional<JsonTextError> error;
};
ParsedJson parse_json_text(const std::string& text, std::string_view source = {});

}  // namespace corvane
