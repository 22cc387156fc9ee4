// A VornCore payload as `corvane-cli score` and `corvane-cli brief` read it: parsed by the
// entry, every row scored, the morning document built, validated, written as text and read
// back into the screens' record. Any refusal is a readable error; nothing may crash.
#include <exception>

#include "corvane_pro/data/morning_document_reader.h"
#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/engine/payload_scoring.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/json_io.h"
#include "fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json payload;
    try {
        payload = parse_json(fuzz::input_text(data, size), "payload");
    } catch (const JsonParseError&) {
        return 0;
    }

    const OpportunityIntelligenceEngine engine;
    for (const bool force : {false, true}) {
        try {
            const Json scored = score_payload_rows(payload, engine, {force});
            (void)dump_json(scored);
        } catch (const std::exception&) {
        }
    }

    if (!payload.is_object()) return 0;
    try {
        const Json document = MorningIntelligenceEngine().build(payload);
        const bool valid = fuzz::morning_schema().validate(document).empty();
        (void)morning_document_text(document);
        if (valid) (void)morning_data_from_document(document, DocumentSource::Generated);
    } catch (const std::exception&) {
    }
    return 0;
}
