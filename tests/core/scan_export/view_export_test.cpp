/*
 * Exports a chosen view of a screener table to CSV and XLSX and reads the files back. The table
 * joins scan rows with screener figures by symbol, and a ViewSelection picks rows and columns by
 * index and sets their order. Both writers take the same selection, but CSV turns values into text
 * while the workbook keeps numbers and booleans typed. The workbook also gets a sheet name made
 * from the title and a second sheet about the scan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "corvane_pro/services/view_export.h"
#include "support/temp_dir.h"
#include "workbook_xml.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Turns a column's key into the index a ViewSelection needs. The key must be a known one, as the
// optional result is dereferenced directly.
std::size_t field(std::string_view key) { return *screener_field_index(key); }

Json view_payload() {
    Json payload = Json::object();
    payload["generated_at"] = "2026-01-05T09:30:12-05:00";
    payload["market_data"] = {{"provider", "Alpaca"}, {"feed_label", "REAL-TIME SIP"}};
    // Json::array keeps the outer braces a list whatever the rows look like. The rows differ on
    // purpose: AAA is full, BBB has just a price, and CCC has a false and an empty text.
    payload["scanner_results"] = Json::array(
        {{{"symbol", "AAA"}, {"price", 12.35}, {"exchange", "NYSE Arca"}, {"breakout_ready", true},
          {"institutional_activity_label", "Strong Accumulation, Confirmed"}, {"reasons", {"a", "b"}}},
         {{"symbol", "BBB"}, {"price", 1.0}},
         {{"symbol", "CCC"}, {"price", 12.0}, {"breakout_ready", false}, {"institutional_activity_label", ""}}});
    return payload;
}

// BBB has no figures at all and CCC has no company name, which gives empty cells to check.
ScreenerFigureTable view_figures() {
    ScreenerFigures aaa;
    aaa.company_name = "Acme \"Software\"";
    aaa.relative_volume = 2.5;
    ScreenerFigures ccc;
    ccc.relative_volume = 0.75;
    return {{"AAA", aaa}, {"CCC", ccc}};
}

// What the window shows: CCC above AAA (BBB filtered out), in the user's column order.
ViewSelection shown_view() {
    // Row numbers refer to scanner_results, so 2 is CCC and 0 is AAA.
    return {{2, 0},
            {field("relative_volume"), field("symbol"), field("breakout_ready"), field("price"),
             field("institutional_activity_label"), field("company_name"), field("chart")}};
}

TEST(ViewExport, CsvHoldsTheShownRowsAndColumnsInTheirOrder) {
    test::TempDir dir;
    const ScreenerTable table(view_payload()["scanner_results"], view_figures());
    const fs::path path = dir / "view" / "screen.csv";
    EXPECT_EQ(write_view_csv(table, shown_view(), path), path);
    // The file starts with the UTF-8 byte order mark and ends its lines with CRLF. A text with a
    // comma is quoted, and quotes inside a text are doubled. The chart link is built from the row:
    // AAA's NYSE Arca becomes the prefix AMEX, while CCC has no exchange and gets the bare symbol.
    EXPECT_EQ(test::read_file(path),
              "\xEF\xBB\xBF"
              "Rel Volume,Symbol,Breakout Ready,Price,Institutional Activity,Company,Chart\r\n"
              "0.75,CCC,False,12.0,,,https://www.tradingview.com/chart/?symbol=CCC\r\n"
              "2.5,AAA,True,12.35,\"Strong Accumulation, Confirmed\",\"Acme \"\"Software\"\"\","
              "https://www.tradingview.com/chart/?symbol=AMEX:AAA\r\n");
    EXPECT_FALSE(fs::exists(dir / "view" / "screen_Scan_Information.txt"));

    // A view without rows still writes its header, and the earlier file is replaced.
    EXPECT_EQ(write_view_csv(table, {{}, {field("symbol")}}, path), path);
    EXPECT_EQ(test::read_file(path), "\xEF\xBB\xBFSymbol\r\n");
}

TEST(ViewExport, WorkbookHasTypedCellsAFrozenFilteredHeaderAndTheScanInformation) {
    test::TempDir dir;
    const Json payload = view_payload();
    const ScreenerTable table(payload["scanner_results"], view_figures());
    const fs::path path = dir / "screen.xlsx";
    EXPECT_EQ(write_view_xlsx(table, shown_view(), payload, "Unusual volume", path), path);

    const std::vector<test::SheetXml> sheets = test::read_workbook(path);
    ASSERT_EQ(sheets.size(), 2u);
    const test::SheetXml& sheet = sheets[0];
    EXPECT_EQ(sheet.name, "Unusual volume");
    EXPECT_EQ(sheets[1].name, "Scan Information");
    // The rows that scroll start at A2, so the header in row 1 stays in view.
    EXPECT_EQ(sheet.pane.at("topLeftCell"), "A2");
    EXPECT_EQ(sheet.pane.at("state"), "frozen");
    // Seven columns, A to G, and the header plus two rows.
    EXPECT_EQ(sheet.auto_filter, "A1:G3");
    EXPECT_EQ(sheet.row_count, 3);
    struct Expected {
        const char* ref;
        const char* type;
        const char* value;
    };
    // An empty type is a number, "b" a boolean stored as 0 or 1, and "s" a shared string. The
    // price 12.0 is stored as 12 here, whereas the CSV writes 12.0.
    const std::vector<Expected> cells = {
        {"A1", "s", "Rel Volume"}, {"G1", "s", "Chart"}, {"A2", "", "0.75"},   {"B2", "s", "CCC"},
        {"C2", "b", "0"},          {"D2", "", "12"},     {"A3", "", "2.5"},    {"C3", "b", "1"},
        {"D3", "", "12.35"},       {"F3", "s", "Acme \"Software\""},
    };
    for (const Expected& cell : cells) {
        ASSERT_TRUE(sheet.cells.contains(cell.ref)) << cell.ref;
        EXPECT_EQ(sheet.cells.at(cell.ref).type, cell.type) << cell.ref;
        EXPECT_EQ(sheet.cells.at(cell.ref).value, cell.value) << cell.ref;
    }
    EXPECT_TRUE(sheet.cells.at("A1").style.bold);
    EXPECT_FALSE(sheet.cells.contains("E2"));  // an empty text is an empty cell
    EXPECT_FALSE(sheet.cells.contains("F2"));  // no company name
    // Widths as the scan exports fit them (the file stores them with the font's padding).
    EXPECT_EQ(std::floor(sheet.column_widths.at(5)), 30);  // "Strong Accumulation, Confirmed" + 2, at most 30
    EXPECT_EQ(std::floor(sheet.column_widths.at(2)), 8);   // "Symbol" + 2
}

TEST(ViewExport, AnyTitleGivesASheetNameTheWorkbookAccepts) {
    test::TempDir dir;
    const Json payload = view_payload();
    const ScreenerTable table(payload["scanner_results"], {});
    // Slashes, colons, brackets, question marks and asterisks become dashes, while "<" stays.
    // Quotes at the ends are removed, an empty title becomes "Screen", and the long one is cut to
    // 31 characters, Excel's limit for a sheet name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Price < 5 / rvol: [hot]?", "Price < 5 - rvol- -hot--"},
        {"'quoted'", "quoted"},
        {"", "Screen"},
        {"***", "---"},
        {"A saved screen with a rather long name", "A saved screen with a rather lo"},
    };
    for (const auto& [title, sheet] : cases) {
        const fs::path path = dir / "view.xlsx";
        ASSERT_NO_THROW(write_view_xlsx(table, {{0}, {field("symbol")}}, payload, title, path)) << title;
        EXPECT_EQ(test::read_workbook(path).at(0).name, sheet) << title;
    }
}

TEST(ViewExport, ListsAndObjectsAreNotCellValues) {
    const ScreenerTable table(view_payload()["scanner_results"], {});
    EXPECT_TRUE(view_cell_value(table, 0, field("symbol")) == "AAA");
    // Row 1 is BBB, which lacks the field: that gives null, not false, so unknown and "no" stay
    // apart.
    EXPECT_TRUE(view_cell_value(table, 1, field("breakout_ready")).is_null());
    EXPECT_TRUE(view_cell_value(table, 0, field("company_name")).is_null());  // no figures
    EXPECT_TRUE(view_cell_value(table, 0, field("sma200")).is_null());
}

}  // namespace
}  // namespace corvane
