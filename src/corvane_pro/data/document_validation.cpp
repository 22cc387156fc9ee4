/*
 * Stands between raw text and a usable document in two independent steps. Parsing checks the
 * encoding first, then hands a syntax error back as a value, so the caller can point at its
 * position. Validation reports through an exception instead, folding the schema errors into one
 * message. Neither step keeps state between calls, and the schema is read again each time.
 */
#include "corvane_pro/data/document_validation.h"

#include <fmt/format.h>

#include <algorithm>

#include "corvane_pro/data/data_validation_error.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_utf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // Four lead bytes narrow this range: after E0 or F0 a lower second byte would be overlong,
        // after ED a higher one would be a surrogate, and after F4 a higher one would pass
        // U+10FFFF.
        unsigned int low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Must precede the loop, which indexes up to i + length - 1: a text ending in E2 82 needs
        // three bytes and fails here.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? (byte < low || byte > high) : !is_continuation(byte)) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string validation_failure_message(std::string_view header, std::vector<SchemaValidationError> errors,
                                       std::size_t max_lines) {
    // Sorting before the cut keeps the first errors by location; with 12 errors and a limit of 10,
    // the last two are dropped without a note.
    sort_by_location(errors);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < errors.size() && i < max_lines; ++i)
        lines.push_back(location_text(errors[i].location) + ": " + errors[i].message);
    return std::string(header) + join(lines, "\n");
}

void validate_document(const Json& document, const std::filesystem::path& schema_path, std::string_view header,
                       std::size_t max_lines) {
    const JsonSchema schema(read_json_file(schema_path, TEXT_FILE_LIMIT));
    std::vector<SchemaValidationError> errors = schema.validate(document);
    if (!errors.empty()) throw DataValidationError(validation_failure_message(header, std::move(errors), max_lines));
}

ParsedJson parse_json_text(const std::string& text, std::string_view source) {
    // Outside the try block, so bad encoding leaves as an exception, not as a JsonTextError.
    if (!is_utf8(text)) throw std::runtime_error("The text is not valid UTF-8");
    try {
        return {parse_json(text, source), std::nullopt};
    } catch (const JsonParseError& error) {
        return {std::nullopt, JsonTextError{error.position(), error.reason(), error.what()}};
    }
}

}  // namespace corvane
