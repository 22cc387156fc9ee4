// Scoring every row of a VornCore payload (or of a plain list of scanner rows) at once, for
// tools that re-score saved documents. All rows are scored before anything is returned, so a
// bad row leaves no half-scored document behind. Stateless; any thread.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// A document that is neither a payload nor a list of rows, or a row that cannot be scored.
// The message names the row (numbered from 1, with its symbol when it has one) and the key
// (for a value the engines cannot compute with, the key whose removal lets the row score).
class PayloadScoringError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct PayloadScoringOptions {
    bool force = false;  // re-score rows that already carry a stored score
};

// The document with every row passed through ensure_scored (or always analysed with force).
// A payload's rows are its `scanner_results`; a payload without them is returned unchanged.
// Pass the document with std::move when it is not needed afterwards: its rows are then
// scored without being copied.
Json score_payload_rows(Json document, const OpportunityIntelligenceEngine& engine,
                        const PayloadScoringOptions& options = {});

}  // namespace corvane
