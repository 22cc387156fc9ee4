/*
 * Writes the chosen rows and columns of a screener table to CSV or XLSX. Both writers first
 * compute every cell through view_cell_value into one flat vector, then wrap it in a sheet whose
 * callback returns pointers into that vector. The cells must therefore outlive the sheet, and both
 * writers keep them in a local until the file is written.
 */
#include "corvane_pro/services/view_export.h"

#include "corvane_pro/services/chart_links.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The view's cells, worked out once so the writers can hand out pointers to them.
struct ViewCells {
    std::vector<Json> values;  // row-major
    ExportSheet sheet;
};

// Leaves sheet.cell unset: a pointer to values taken here could dangle once the result is
// returned. sheet_over sets it when the cells are in their final place.
ViewCells view_cells(const ScreenerTable& table, const ViewSelection& view) {
    ViewCells cells;
    const std::size_t width = view.columns.size();
    cells.values.reserve(view.rows.size() * width);
    for (const std::size_t row : view.rows)
        for (const std::size_t field : view.columns) cells.values.push_back(view_cell_value(table, row, field));
    for (const std::size_t field : view.columns) cells.sheet.headers.emplace_back(screener_fields().at(field).label);
    cells.sheet.row_count = view.rows.size();
    return cells;
}

ExportSheet sheet_over(const ViewCells& cells) {
    ExportSheet sheet = cells.sheet;
    const std::size_t width = sheet.headers.size();
    const std::vector<Json>* values = &cells.values;
    sheet.cell = [values, width](std::size_t row, std::size_t column) -> const Json* {
        // With three columns, row 2 and column 1 give index 2 * 3 + 1 = 7. Both indices refer to
        // the view, not to the table.
        const Json& value = (*values)[row * width + column];
        return value.is_null() ? nullptr : &value;
    };
    return sheet;
}

// A sheet name the workbook accepts, from any title (a saved screen's name, say): the
// characters a sheet name may not hold become "-", apostrophes at either end go, and an empty
// result is "Screen".
std::string usable_sheet_name(const std::string& title) {
    std::string name;
    // Working byte by byte is fine for UTF-8, as the replaced characters are ASCII and never occur
    // inside a multi-byte character. "'Q1/Q2'" ends up as "Q1-Q2".
    for (const char c : title) name += std::string_view("[]:*?/\\").find(c) == std::string_view::npos ? c : '-';
    while (!name.empty() && name.front() == '\'') name.erase(0, 1);
    while (!name.empty() && name.back() == '\'') name.pop_back();
    name = trim_whitespace(name);
    return name.empty() ? std::string("Screen") : name;
}

}  // namespace

Json view_cell_value(const ScreenerTable& table, std::size_t row, std::size_t field) {
    const ScreenerField& info = screener_fields().at(field);
    switch (info.source) {
        case ScreenerFieldSource::Chart: {
            const ScreenerValue& symbol = table.value(row, *screener_field_index("symbol"));
            const std::string trimmed = trim_whitespace(symbol.text);
            // Without a textual, non-blank symbol there is no page to link to, so the cell is
            // null. A blank exchange does not stop the link.
            if (symbol.kind != ScreenerValue::Kind::Text || trimmed.empty()) return nullptr;
            const std::string exchange = trim_whitespace(table.value(row, *screener_field_index("exchange")).text);
            return chart_page_url(trimmed, exchange).toString().toStdString();
        }
        case ScreenerFieldSource::Figure: {
            const ScreenerFigures* figures = table.figures(row);
            if (figures == nullptr) return nullptr;
            Json value = figure_value(*figures, info.key);
            // An empty text counts as missing, so it becomes null and sheet_over hands out a null
            // pointer for it.
            return value.is_string() && value.get_ref<const std::string&>().empty() ? Json(nullptr) : value;
        }
        case ScreenerFieldSource::Row:
            break;
    }
    const Json& stored = table.row(row);
    if (!stored.is_object()) return nullptr;
    const auto found = stored.find(info.key);
    // A cell holds a single value, so lists and objects are treated like a missing key.
    if (found == stored.end() || found->is_array() || found->is_object()) return nullptr;
    return *found;
}

fs::path write_view_csv(const ScreenerTable& table, const ViewSelection& view, const fs::path& path) {
    const ViewCells cells = view_cells(table, view);
    return write_sheet_csv(sheet_over(cells), path);
}

fs::path write_view_xlsx(const ScreenerTable& table, const ViewSelection& view, const Json& payload,
                         const std::string& sheet_name, const fs::path& path) {
    // Must stay a named local: the sheet passed below points into it while the workbook is
    // written.
    const ViewCells cells = view_cells(table, view);
    return write_sheet_xlsx(sheet_over(cells), usable_sheet_name(sheet_name), payload, path);
}

}  // namespace corvane
