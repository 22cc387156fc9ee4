// The rows a screen works on: a payload's scanner rows with the screener figures beside them,
// read through the one field list. A field's values are read once per table, the first time
// a filter, a sort or a cell asks for them, so filtering thousands of rows on every keystroke
// costs a few vector scans. The results window and `corvane-cli screen` both use it, so they
// show the same texts and agree on every match. Not thread-safe (it caches): one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/engine/screener_fields.h"
#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// One field's value in one row.
struct ScreenerValue {
    enum class Kind { Missing, Number, Text, Flag };
    Kind kind = Kind::Missing;
    double number = 0.0;  // Number; Flag: 1 or 0
    std::string text;     // Text: as stored; Number and Flag: empty

    bool missing() const { return kind == Kind::Missing; }
    bool operator==(const ScreenerValue&) const = default;
};

// A column to sort by and its direction ("-vorn" is vorn_score, highest first).
struct ScreenSort {
    std::string column;  // field key
    bool descending = false;

    bool operator==(const ScreenSort&) const = default;
};

// "-vorn" / "+price" / "price" to a sort on the field it names; nothing for an unknown field.
std::optional<ScreenSort> parse_screen_sort(std::string_view text);
// "-vorn_score" / "price".
std::string screen_sort_text(const ScreenSort& sort);

class ScreenerFilter;

class ScreenerTable final {
public:
    // `rows` is the payload's "scanner_results" (anything but a list gives no rows); a row's
    // figures are found by its symbol, and a row without any has those fields missing.
    ScreenerTable(Json rows, ScreenerFigureTable figures);
    // The same over rows shared with their owner (a payload's "scanner_results", or the whole
    // payload, whose "scanner_results" is then used), without copying them.
    ScreenerTable(std::shared_ptr<const Json> rows, ScreenerFigureTable figures);

    std::size_t size() const { return m_size; }
    const Json& row(std::size_t index) const;
    // nullptr when the row has no figures.
    const ScreenerFigures* figures(std::size_t index) const;

    // The value of the field at `field` (an index of screener_fields()).
    const ScreenerValue& value(std::size_t row, std::size_t field) const;
    // What the cell shows: "Yes"/"No" for flags, a price to two decimals, "Price As Of" on New
    // York's clock, other numbers in their shortest form (figures to two decimals, volumes
    // whole), texts as they are, empty when missing; "TradingView ↗" in the chart column.
    const std::string& display_text(std::size_t row, std::size_t field) const;
    // The plain-word search: whether any default display column's text, lower-cased,
    // contains `lowered_needle` (already lower-cased).
    bool row_contains(std::size_t row, std::string_view lowered_needle) const;

    // The indices of the rows the filter keeps, in table order.
    std::vector<std::size_t> matching(const ScreenerFilter& filter) const;
    // `indices` ordered by the sort (numbers by value, texts case-insensitively, missing
    // values last in either direction; stable).
    std::vector<std::size_t> sorted(std::vector<std::size_t> indices, const ScreenSort& sort) const;

private:
    const std::vector<ScreenerValue>& _column(std::size_t field) const;
    const std::vector<std::string>& _texts(std::size_t field) const;
    const std::vector<std::string>& _search_texts() const;

    std::shared_ptr<const Json> m_owner;  // what keeps the rows alive
    const Json* m_rows = nullptr;         // a list
    std::size_t m_size = 0;
    ScreenerFigureTable m_figure_table;
    std::vector<const ScreenerFigures*> m_figures;  // per row
    mutable std::vector<std::optional<std::vector<ScreenerValue>>> m_columns;
    mutable std::vector<std::optional<std::vector<std::string>>> m_texts;
    mutable std::optional<std::vector<std::string>> m_search;  // per row: display texts lowered, joined by '\n'
};

}  // namespace corvane
