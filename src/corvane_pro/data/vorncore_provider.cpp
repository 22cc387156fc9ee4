/*
 * Turns a scan payload into a saved document and the record the caller gets. load() only reads and
 * parses the input file, then goes the same way as a payload handed in directly: load_raw() runs
 * the engine, validates, saves and converts, in that order. An exception at one step skips the
 * steps after it, so the record is returned only once its document is on disk.
 */
#include "corvane_pro/data/vorncore_provider.h"

#include <system_error>

#include "corvane_pro/data/data_validation_error.h"
#include "corvane_pro/data/document_validation.h"
#include "corvane_pro/data/morning_document_reader.h"
#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

const Logger& logger() {
    static const Logger log = get_logger("corvane_pro.vorncore_provider");
    return log;
}

Json read_payload(const fs::path& path) {
    std::error_code error;
    // With the error_code overload exists() does not throw, so a path the system cannot query is
    // also reported as not found.
    if (!fs::exists(path, error)) throw std::runtime_error("File not found: " + path.string());
    ParsedJson parsed = parse_json_text(read_text_file(path), path.string());
    if (parsed.error) throw std::runtime_error(parsed.error->message);
    return std::move(*parsed.value);
}

}  // namespace

VornCoreMorningProvider::VornCoreMorningProvider(fs::path input_path, fs::path output_schema_path,
                                                 fs::path generated_path)
    : m_input_path(std::move(input_path)),
      m_output_schema_path(std::move(output_schema_path)),
      m_generated_path(std::move(generated_path)) {}

MorningIntelligenceData VornCoreMorningProvider::load() {
    logger().info("Loading VornCore input from {}", m_input_path.string());
    std::shared_ptr<Json> payload;
    // The try covers reading only. load_raw() stays outside it, so an engine error is not labelled
    // as unreadable input.
    try {
        payload = std::make_shared<Json>(read_payload(m_input_path));
    } catch (const std::exception& error) {
        throw DataValidationError(std::string("Unable to read VornCore input: ") + error.what());
    }
    return load_raw(payload);
}

MorningIntelligenceData VornCoreMorningProvider::load_raw(const std::shared_ptr<Json>& raw) {
    if (raw == nullptr) throw std::invalid_argument("load_raw needs a payload");
    const Json document = MorningIntelligenceEngine().build(*raw);
    // Set after build(), so a throwing engine leaves the previous payload here, but before
    // validation and saving: if one of those fails, this is already the new payload while the
    // generated file is still the old one.
    m_latest_raw = raw;
    validate_document(document, m_output_schema_path, GENERATED_VALIDATION_HEADER, GENERATED_ERROR_LINES);
    _save(document);
    return morning_data_from_document(document, DocumentSource::Generated);
}

void VornCoreMorningProvider::_save(const Json& document) const {
    try {
        // A bare file name has an empty parent path, and then there is no directory to create.
        if (m_generated_path.has_parent_path()) fs::create_directories(m_generated_path.parent_path());
        // Through a temporary file of its own, like every other document: an app refresh and a
        // command-line brief at the same moment must not interleave into one damaged file.
        write_text_atomic(m_generated_path, morning_document_text(document));
    } catch (const std::exception& error) {
        // The log keeps the original exception; the caller sees one error type for directory and
        // write failures alike.
        logger().exception("Unable to write generated Market Intelligence", error);
        throw DataValidationError(std::string("Unable to save generated Market Intelligence: ") + error.what());
    }
    logger().info("Generated Market Intelligence written to {}", m_generated_path.string());
}

}  // namespace corvane
