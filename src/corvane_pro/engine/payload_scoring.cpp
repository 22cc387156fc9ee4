#include "corvane_pro/engine/payload_scoring.h"

#include "corvane_pro/engine/row_reader.h"

namespace corvane {

namespace {

std::string row_name(const Json& row, std::size_t index) {
    std::string name = "row " + std::to_string(index + 1);
    if (row.is_object()) {
        const Json* symbol = RowReader(row).find("symbol");
        if (symbol != nullptr && symbol->is_string() && !symbol->get_ref<const std::string&>().empty())
            name += " (" + symbol->get<std::string>() + ")";
    }
    return name;
}

Json scored_row(const Json& row, const OpportunityIntelligenceEngine& engine, const PayloadScoringOptions& options) {
    if (!options.force) return engine.ensure_scored(row);
    Json fields = engine.analyze(row);
    Json result = row;
    for (auto& [key, value] : fields.items()) result[key] = std::move(value);
    return result;
}

Json scored_rows(const Json& rows, const OpportunityIntelligenceEngine& engine, const PayloadScoringOptions& options) {
    Json result = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            result.push_back(scored_row(rows[i], engine, options));
        } catch (const RowValueError& error) {
            throw PayloadScoringError(row_name(rows[i], i) + ": " + error.what());
        }
    }
    return result;
}

}  // namespace

Json score_payload_rows(const Json& document, const OpportunityIntelligenceEngine& engine,
                        const PayloadScoringOptions& options) {
    if (document.is_array()) return scored_rows(document, engine, options);
    if (!document.is_object())
        throw PayloadScoringError("expected a VornCore payload (a JSON object) or a JSON array of scanner rows");
    const auto rows = document.find("scanner_results");
    if (rows != document.end() && !rows->is_array())
        throw PayloadScoringError("\"scanner_results\" is not a list of scanner rows");
    // Rebuilt key by key so the rows are copied once and every key keeps its place.
    Json result = Json::object();
    for (auto it = document.begin(); it != document.end(); ++it)
        result[it.key()] = it.key() == "scanner_results" ? scored_rows(*it, engine, options) : *it;
    return result;
}

}  // namespace corvane
