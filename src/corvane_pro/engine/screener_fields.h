// The one list of the results table's fields: every scalar scanner-row field and every
// screener figure, each with its key, column label, short aliases for the filter language,
// header tooltip and kind; plus the results window's default display columns. Constant data
// and pure look-ups; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// How a field's values compare: numbers by value, texts case-insensitively, flags as yes/no.
enum class ScreenerFieldKind { Number, Text, Flag };

// Where a field's value comes from.
enum class ScreenerFieldSource {
    Row,     // the payload's scanner row, under `key`
    Figure,  // the screener figures kept beside the payload, under `key`
    Chart,   // the chart link column: no value of its own
};

struct ScreenerField {
    std::string_view key;      // row key or figure key; "chart" for the chart column
    std::string_view label;    // column header
    std::string_view aliases;  // short names for the filter language, blank-separated
    std::string_view tooltip;  // column header tooltip: what the value is
    ScreenerFieldKind kind = ScreenerFieldKind::Text;
    ScreenerFieldSource source = ScreenerFieldSource::Row;
};

inline constexpr std::string_view CHART_FIELD_KEY = "chart";

// Every field, in the column chooser's order: the default display columns first (in their
// order), then the screener figures, then the other scalar row fields.
const std::vector<ScreenerField>& screener_fields();

// The index in screener_fields() of a field named by key, label or alias, case-insensitively
// (blanks, "_" and "-" are not significant in labels: "vorn score", "vorn_score").
std::optional<std::size_t> find_screener_field(std::string_view name);
// The index of the field with exactly this key.
std::optional<std::size_t> screener_field_index(std::string_view key);

// The results window's display columns (the 16 export columns with the chart column after
// the third), as field keys; "Reset Columns" restores these.
const std::vector<std::string>& default_display_columns();

// The closest key or alias to a misspelt name (within two edits), for "did you mean".
std::optional<std::string> nearest_field_name(std::string_view name);

}  // namespace corvane
