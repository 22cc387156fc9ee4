/*
 * Turns JSON scanner rows and their figures into typed columns, cell texts and search texts, and
 * filters and sorts rows by index. A JSON value first becomes a ScreenerValue; _column gathers
 * these per field, _texts formats them, and _search_texts joins the lower-cased texts of several
 * fields. Each layer fills its cache on first use and calls the one below it, so callers need no
 * set order. matching yields row numbers and sorted reorders such a list, while the rows
 * themselves never move.
 */
#include "corvane_pro/engine/screener_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr const char* CHART_TEXT = "TradingView \u2197";

// The fields the plain-word search reads: the default display columns, the company and sector.
const std::vector<std::size_t>& search_fields() {
    static const std::vector<std::size_t> fields = [] {
        std::vector<std::size_t> built;
        // The looked-up index is used without a check, so each default display key, like the two
        // keys below, has to exist in the field list.
        for (const std::string& key : default_display_columns()) built.push_back(*screener_field_index(key));
        built.push_back(*screener_field_index("company_name"));
        built.push_back(*screener_field_index("sector"));
        return built;
    }();
    return fields;
}

// Null, lists and objects match no branch and stay Missing, the same result as an absent key.
ScreenerValue value_of(const Json& value) {
    ScreenerValue out;
    if (value.is_boolean()) {
        out.kind = ScreenerValue::Kind::Flag;
        out.number = value.get<bool>() ? 1.0 : 0.0;
    } else if (value.is_number()) {
        const double number = value.get<double>();
        // A NaN compares false with everything, which would break the strict ordering
        // std::stable_sort relies on in sorted; as Missing it gets a fixed place at the end.
        if (!std::isfinite(number)) return out;
        out.kind = ScreenerValue::Kind::Number;
        out.number = number;
    } else if (value.is_string()) {
        // An empty text counts as Missing, so it sorts last in both directions instead of ahead of
        // "a".
        if (value.get_ref<const std::string&>().empty()) return out;
        out.kind = ScreenerValue::Kind::Text;
        out.text = value.get<std::string>();
    }
    return out;
}

// The shortest text of a real that reads back as the same value, without a forced decimal
// ("12", "11.2495"), as the table shows numbers.
std::string shortest_text(double value) {
    // The shortest form of a double fits easily in 64 characters. to_chars writes no terminating
    // zero, so the length comes from result.ptr. Very large values come out with an exponent, as
    // in "1e+20".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
}

bool is_volume(std::string_view key) { return key == "volume" || key == "avg_volume_20" || key == "avg_volume_50"; }

// The order of the tests matters: the chart and time cases come before the switch because their
// value may be Missing, which would otherwise give an empty cell. `stored` is the row's own JSON,
// or nullptr for a figure, a chart or an absent key.
std::string cell_text(const ScreenerField& field, const Json* stored, const ScreenerValue& value) {
    if (field.source == ScreenerFieldSource::Chart) return CHART_TEXT;
    // Tested on the stored JSON because value_of has already turned both null and "" into Missing.
    // Null is passed on as an empty text; an absent key or a number follows the general rules
    // below.
    if (field.key == "price_as_of" && stored != nullptr && (stored->is_string() || stored->is_null()))
        return market_display_time(stored->is_string() ? stored->get_ref<const std::string&>() : "");
    switch (value.kind) {
        case ScreenerValue::Kind::Missing:
            return {};
        case ScreenerValue::Kind::Flag:
            return value.number != 0.0 ? "Yes" : "No";
        case ScreenerValue::Kind::Text:
            return value.text;
        case ScreenerValue::Kind::Number:
            break;
    }
    // Applies whatever the field's source, so a price stored as the integer 12 shows as "12.00"
    // and does not reach the integer branch below.
    if (field.key == "price") return format_fixed(round_to(value.number, 2), 2);
    if (field.source == ScreenerFieldSource::Figure) {
        if (is_volume(field.key)) return format_thousands(static_cast<std::int64_t>(round_half_even(value.number)));
        return format_fixed(round_to(value.number, 2), 2);
    }
    // Integers are printed from the JSON, since a double is exact only up to 2^53:
    // 9007199254740993 would show as 9007199254740992. is_number_integer also holds for unsigned
    // numbers, which are read as such because the upper half of their range does not fit
    // std::int64_t.
    if (stored != nullptr && stored->is_number_integer())
        return stored->is_number_unsigned() ? std::to_string(stored->get<std::uint64_t>())
                                            : std::to_string(stored->get<std::int64_t>());
    return shortest_text(value.number);
}

// Sort rank of a value's kind: numbers, then texts, then flags; missing values always last.
int kind_rank(const ScreenerValue& value) {
    switch (value.kind) {
        case ScreenerValue::Kind::Number:
            return 0;
        case ScreenerValue::Kind::Text:
            return 1;
        case ScreenerValue::Kind::Flag:
            return 2;
        case ScreenerValue::Kind::Missing:
            break;
    }
    // sorted tests for this rank by its number, 3, so a new kind placed before it means changing
    // both.
    return 3;
}

}  // namespace

std::optional<ScreenSort> parse_screen_sort(std::string_view text) {
    std::string trimmed = trim_whitespace(text);
    bool descending = false;
    // One sign at most is taken off; in "--price" the second "-" stays part of the name that is
    // looked up.
    if (!trimmed.empty() && (trimmed.front() == '-' || trimmed.front() == '+')) {
        descending = trimmed.front() == '-';
        trimmed.erase(0, 1);
    }
    const std::optional<std::size_t> field = find_screener_field(trimmed);
    if (!field) return std::nullopt;
    // Keeps the field's key instead of the typed text, because sorted looks the column up by key.
    return ScreenSort{std::string(screener_fields()[*field].key), descending};
}

std::string screen_sort_text(const ScreenSort& sort) { return (sort.descending ? "-" : "") + sort.column; }

namespace {

// Static, so the pointer rows_of hands out stays valid for a table whose owner is null or holds no
// list.
const Json& no_rows() {
    static const Json empty = Json::array();
    return empty;
}

// The list of rows: the value itself, or a payload's "scanner_results".
const Json* rows_of(const Json* value) {
    if (value == nullptr) return &no_rows();
    if (value->is_array()) return value;
    if (value->is_object()) {
        const auto found = value->find("scanner_results");
        if (found != value->end() && found->is_array()) return &*found;
    }
    return &no_rows();
}

}  // namespace

// Accepts the list itself only: a whole payload object passed here becomes an empty table, because
// the check comes before rows_of could look inside it.
ScreenerTable::ScreenerTable(Json rows, ScreenerFigureTable figures)
    : ScreenerTable(std::make_shared<const Json>(rows.is_array() ? std::move(rows) : Json::array()), std::move(figures)) {}

// Members are initialized in the order the class declares them: m_owner takes over the pointer,
// m_rows is found through m_owner because `rows` has been moved from, and m_size is read from
// m_rows. The two caches start with one empty slot per field.
ScreenerTable::ScreenerTable(std::shared_ptr<const Json> rows, ScreenerFigureTable figures)
    : m_owner(std::move(rows)), m_rows(rows_of(m_owner.get())), m_size(m_rows->size()),
      m_figure_table(std::move(figures)), m_columns(screener_fields().size()), m_texts(screener_fields().size()) {
    m_figures.reserve(m_size);
    for (const Json& row : *m_rows) {
        const ScreenerFigures* found = nullptr;
        if (row.is_object()) {
            const auto symbol = row.find("symbol");
            if (symbol != row.end() && symbol->is_string()) {
                // The pointers kept lead into m_figure_table, which therefore must not change
                // after construction. Rows with the same symbol share one entry.
                const auto entry = m_figure_table.find(symbol->get_ref<const std::string&>());
                if (entry != m_figure_table.end()) found = &entry->second;
            }
        }
        // Runs for malformed rows too, so that m_figures[row] always belongs to row `row`.
        m_figures.push_back(found);
    }
}

const Json& ScreenerTable::row(std::size_t index) const { return m_rows->at(index); }

const ScreenerFigures* ScreenerTable::figures(std::size_t index) const { return m_figures.at(index); }

// An index out of range throws std::out_of_range, for the row as for the field. The reference
// lasts as long as the table, since a filled slot is not filled again.
const ScreenerValue& ScreenerTable::value(std::size_t row, std::size_t field) const { return _column(field).at(row); }

const std::string& ScreenerTable::display_text(std::size_t row, std::size_t field) const {
    return _texts(field).at(row);
}

// An empty needle matches every row, and one with a capital A to Z matches none.
bool ScreenerTable::row_contains(std::size_t row, std::string_view lowered_needle) const {
    return _search_texts().at(row).find(lowered_needle) != std::string::npos;
}

std::vector<std::size_t> ScreenerTable::matching(const ScreenerFilter& filter) const {
    std::vector<std::size_t> kept;
    kept.reserve(m_size);
    for (const std::size_t field : filter.fields()) _column(field);  // read each column once, up front
    for (std::size_t row = 0; row < m_size; ++row)
        if (filter.matches(*this, row)) kept.push_back(row);
    return kept;
}

// An unknown column returns the indices in the order given. Every index must be below size(), as
// the comparison reads the column unchecked.
std::vector<std::size_t> ScreenerTable::sorted(std::vector<std::size_t> indices, const ScreenSort& sort) const {
    const std::optional<std::size_t> field = screener_field_index(sort.column);
    if (!field) return indices;
    const std::vector<ScreenerValue>& column = _column(*field);
    std::vector<std::string> lowered;
    if (screener_fields()[*field].kind == ScreenerFieldKind::Text) {
        lowered.reserve(m_size);
        // Lower-cased once per row instead of in each comparison. The list covers the whole table,
        // not just `indices`, because the comparison looks it up by row number.
        for (const ScreenerValue& value : column) lowered.push_back(to_lower_ascii(value.text));
    }
    const bool descending = sort.descending;
    // Descending order swaps the comparison instead of reversing the result, so ties keep their
    // incoming order. With 5, missing and 9 in rows 0, 1 and 2, descending gives 2, 0, 1 and
    // ascending gives 0, 2, 1.
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
        const ScreenerValue& left = column[a];
        const ScreenerValue& right = column[b];
        const int left_rank = kind_rank(left);
        const int right_rank = kind_rank(right);
        if (left_rank == 3 || right_rank == 3) return left_rank < right_rank;  // missing last either way
        if (left_rank != right_rank) return descending ? left_rank > right_rank : left_rank < right_rank;
        if (left.kind == ScreenerValue::Kind::Text) {
            const std::string& l = lowered.empty() ? left.text : lowered[a];
            const std::string& r = lowered.empty() ? right.text : lowered[b];
            return descending ? r < l : l < r;
        }
        // Flags end up here as well, as 0 and 1, so "No" comes before "Yes" when ascending.
        return descending ? right.number < left.number : left.number < right.number;
    });
    return indices;
}

const std::vector<ScreenerValue>& ScreenerTable::_column(std::size_t field) const {
    // m_columns keeps its length after construction, so a column reference held by a caller
    // survives the filling of other slots.
    std::optional<std::vector<ScreenerValue>>& slot = m_columns.at(field);
    if (slot) return *slot;
    const ScreenerField& info = screener_fields()[field];
    // Every value starts as Missing, and rows that are not objects, absent keys, rows without
    // figures and the chart column simply keep that.
    std::vector<ScreenerValue> values(m_size);
    for (std::size_t row = 0; row < m_size; ++row) {
        if (info.source == ScreenerFieldSource::Row) {
            const Json& stored = (*m_rows)[row];
            if (!stored.is_object()) continue;
            const auto found = stored.find(info.key);
            if (found != stored.end()) values[row] = value_of(*found);
        } else if (info.source == ScreenerFieldSource::Figure && m_figures[row] != nullptr) {
            values[row] = value_of(figure_value(*m_figures[row], info.key));
        }
    }
    // Stored only once complete: if reading a row throws, the slot stays empty and the next call
    // starts over.
    slot = std::move(values);
    return *slot;
}

const std::vector<std::string>& ScreenerTable::_texts(std::size_t field) const {
    std::optional<std::vector<std::string>>& slot = m_texts.at(field);
    if (slot) return *slot;
    const ScreenerField& info = screener_fields()[field];
    const std::vector<ScreenerValue>& values = _column(field);
    std::vector<std::string> texts(m_size);
    for (std::size_t row = 0; row < m_size; ++row) {
        // Stays nullptr for an absent key but points to a JSON null when the key is there, a
        // difference cell_text needs for the price time.
        const Json* stored = nullptr;
        const Json& entry = (*m_rows)[row];
        if (info.source == ScreenerFieldSource::Row && entry.is_object()) {
            const auto found = entry.find(info.key);
            if (found != entry.end()) stored = &*found;
        }
        texts[row] = cell_text(info, stored, values[row]);
    }
    slot = std::move(texts);
    return *slot;
}

const std::vector<std::string>& ScreenerTable::_search_texts() const {
    if (m_search) return *m_search;
    std::vector<std::string> texts(m_size);
    // Goes field by field, so each row's text grows by one cell per pass. The cells "ABC" and
    // "Energy" give "abc\nenergy\n", in which "ce" is not found.
    for (const std::size_t field : search_fields()) {
        const std::vector<std::string>& column = _texts(field);
        for (std::size_t row = 0; row < m_size; ++row) {
            texts[row] += to_lower_ascii(column[row]);
            texts[row] += '\n';  // no needle spans two cells
        }
    }
    m_search = std::move(texts);
    return *m_search;
}

}  // namespace corvane
