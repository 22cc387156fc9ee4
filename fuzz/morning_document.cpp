// A stored morning intelligence document as the JSON document provider reads it: parsed with
// the position of an error, checked against the output schema, and converted into the
// screens' record. Any refusal is a readable error; nothing may crash.
#include <exception>

#include "corvane_pro/data/document_validation.h"
#include "corvane_pro/data/morning_document_reader.h"
#include "fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::input_text(data, size));
    ParsedJson parsed;
    try {
        parsed = parse_json_text(text, "document");
    } catch (const std::exception&) {
        return 0;  // not UTF-8
    }
    if (parsed.error) {
        fuzz::require(parsed.error->position.line >= 1 && parsed.error->position.column >= 1, "no error position");
        return 0;
    }
    const std::vector<SchemaValidationError> errors = fuzz::morning_schema().validate(*parsed.value);
    (void)validation_failure_message(STORED_VALIDATION_HEADER, errors, STORED_ERROR_LINES);
    for (const DocumentSource source : {DocumentSource::Stored, DocumentSource::Generated}) {
        try {
            (void)morning_data_from_document(*parsed.value, source);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
