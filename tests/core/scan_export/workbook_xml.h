// Reads back the parts of an XLSX workbook that the export tests check, straight from the
// XML stored in the ZIP: sheet names, cells with their types, panes, filters, column widths
// and the font and alignment of each cell style. Test thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::test {

struct CellStyle {
    bool bold = false;
    bool wrap = false;
    std::string vertical;  // "top", "" for the default
};

struct SheetCell {
    std::string type;   // the XML "t" attribute: "s", "b", "inlineStr", "" for numbers
    std::string value;  // shared strings resolved
    CellStyle style;
};

struct SheetXml {
    std::string name;
    std::map<std::string, SheetCell> cells;   // by reference, "A1"
    std::map<std::string, std::string> pane;  // attributes of <pane>
    std::string auto_filter;                  // ref of <autoFilter>, "" when none
    std::map<int, double> column_widths;      // 1-based column -> stored width
    int row_count = 0;                        // <row> elements
};

// The sheets of the workbook, in order.
std::vector<SheetXml> read_workbook(const std::filesystem::path& path);

}  // namespace corvane::test
