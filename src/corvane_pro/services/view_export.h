// Export of what a results view shows: the given rows of a screener table, the given columns,
// in the given order, as CSV (UTF-8 with BOM, minimal quoting, CR LF) or as an XLSX workbook
// (bold frozen header, auto-filter, typed cells, fitted widths, and the "Scan Information"
// sheet), following the whole-scan writers' conventions. Values are written as the payload
// and the figures hold them (numbers as numbers), not as the table's display texts.
// Any one thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// What to write: the rows (table indices, in view order) and the columns (field indices of
// screener_fields(), in view order). The chart column is written as the chart page's address.
struct ViewSelection {
    std::vector<std::size_t> rows;
    std::vector<std::size_t> columns;

    bool operator==(const ViewSelection&) const = default;
};

// The cell value written for a field of a row: the stored value (null when missing, or a
// list or object); for the chart column, the row's chart page address.
Json view_cell_value(const ScreenerTable& table, std::size_t row, std::size_t field);

// Writes the CSV file (no information file: the view is a copy of what the window shows);
// returns its path. Throws std::filesystem::filesystem_error.
std::filesystem::path write_view_csv(const ScreenerTable& table, const ViewSelection& view,
                                     const std::filesystem::path& path);
// Writes the workbook, its first sheet named `sheet_name` (cut to 31 characters, with the
// characters a sheet name may not hold, []:*?/\, as "-"; "Screen" when nothing is left), the
// second the payload's scan information; returns its path. Throws ScanExportError or the file
// error.
std::filesystem::path write_view_xlsx(const ScreenerTable& table, const ViewSelection& view, const Json& payload,
                                      const std::string& sheet_name, const std::filesystem::path& path);

}  // namespace corvane
