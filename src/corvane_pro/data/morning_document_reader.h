// Converts a validated morning intelligence document into MorningIntelligenceData. The two
// providers differ only in what they put in place of keys an older document lacks. Pure;
// any thread.
#pragma once

#include "corvane_pro/models/morning.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

enum class DocumentSource {
    Generated,  // just built from a VornCore payload: absent analytic keys get neutral stand-ins
    Stored,     // a saved document: every record key but `exchange` is required, counts are derived
};

// Keys the document must hold fail with MissingKeyError, values of the wrong kind with a
// JSON type error or std::invalid_argument; the schema is there to prevent both.
MorningIntelligenceData morning_data_from_document(const Json& document, DocumentSource source);

}  // namespace corvane
