/*
 * Turns the briefing document into its file text through dump_json.
 */
#include "corvane_pro/models/morning_document.h"

namespace corvane {

std::string morning_document_text(const Json& document) { return dump_json(document); }

}  // namespace corvane
