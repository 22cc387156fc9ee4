#include "corvane_pro/engine/payload_scoring.h"

#include <utility>

#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/parallel_for.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr std::size_t PARALLEL_MIN_ROWS = 512;

std::string row_name(const Json& row, std::size_t index) {
    std::string name = "row " + std::to_string(index + 1);
    if (row.is_object()) {
        const Json* symbol = RowReader(row).find("symbol");
        if (symbol != nullptr && symbol->is_string() && !symbol->get_ref<const std::string&>().empty())
            name += " (" + short_echo(symbol->get_ref<const std::string&>()) + ")";
    }
    return name;
}

// A row that fails is left as it was, so its error can still name it.
Json scored_row(Json&& row, const OpportunityIntelligenceEngine& engine, const PayloadScoringOptions& options) {
    if (!options.force) return engine.ensure_scored(std::move(row));
    return with_fields(row, engine.analyze(row));
}

// The key that keeps a row from being scored, for an error the engines could not pin on one
// (a computation that overflowed): keys are taken away one by one, and the one whose removal
// lets the rest score is named. Empty when even that does not help.
std::string failing_key(const Json& row, const OpportunityIntelligenceEngine& engine,
                        const PayloadScoringOptions& options) {
    if (!row.is_object()) return {};
    Json rest = row;
    for (const auto& [key, value] : row.items()) {
        rest.erase(key);
        try {
            (void)scored_row(Json(rest), engine, options);
            return key;
        } catch (const std::exception&) {
        }
    }
    return {};
}

PayloadScoringError row_error(const Json& row, std::size_t index, const std::exception& error,
                              const OpportunityIntelligenceEngine& engine, const PayloadScoringOptions& options) {
    const std::string key = failing_key(row, engine, options);
    const std::string place = key.empty() ? "" : "the value of " + json_quote(key) + " cannot be scored: ";
    return PayloadScoringError(row_name(row, index) + ": " + place + error.what());
}

// Rows are shared out among the cores; the error reported is that of the first bad row.
void score_rows_in_place(Json& rows, const OpportunityIntelligenceEngine& engine,
                         const PayloadScoringOptions& options) {
    Json::array_t& list = rows.get_ref<Json::array_t&>();
    parallel_for(list.size(), PARALLEL_MIN_ROWS, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            try {
                list[i] = scored_row(std::move(list[i]), engine, options);
            } catch (const RowValueError& error) {
                throw PayloadScoringError(row_name(list[i], i) + ": " + error.what());
            } catch (const std::exception& error) {
                throw row_error(list[i], i, error, engine, options);
            }
        }
    });
}

}  // namespace

Json score_payload_rows(Json document, const OpportunityIntelligenceEngine& engine,
                        const PayloadScoringOptions& options) {
    Json* rows = &document;
    if (document.is_object()) {
        const auto found = document.find("scanner_results");
        if (found == document.end()) return document;
        rows = &*found;
        if (!rows->is_array()) throw PayloadScoringError("\"scanner_results\" is not a list of scanner rows");
    } else if (!document.is_array()) {
        throw PayloadScoringError("expected a VornCore payload (a JSON object) or a JSON array of scanner rows");
    }
    score_rows_in_place(*rows, engine, options);
    return document;
}

}  // namespace corvane
