/*
 * Writes scan payloads as CSV, information text and Excel workbooks, then reads the files back and
 * checks their content. Text files are compared byte for byte, while workbooks go through
 * read_workbook(), which turns their XML into sheets and cells. Two payload builders feed the
 * tests: one with rows covering the kinds of cell, one without rows but with market facts. The
 * first tests call the writers directly with a path. The AutomaticExport tests go through the
 * export functions, which choose folder and file names from a fixed moment, and also check what
 * reaches the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/utils/logging_config.h"
#include "support/temp_dir.h"
#include "workbook_xml.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark, by which Excel recognises the encoding of a CSV file. It is expected
// once, ahead of the header.
const std::string BOM = "\xEF\xBB\xBF";
const std::string HEADER =
    "Symbol,Price,Exchange,Vorn Score,Relative Strength,Volume Score,Trend Score,Setup Quality,Breakout Ready,"
    "Extended,Institutional Accumulation,Entry Status,Institutional Activity,Market Data Feed,Price As Of,"
    "Price Status\r\n";

// Two rows that exercise every kind of cell: texts needing quotes, reals, whole numbers,
// booleans, an empty text, a null and missing keys.
Json two_row_payload() {
    // The keys are set in a different order from the columns, so a writer that followed the
    // payload's order instead of the column list would fail.
    Json first = Json::object();
    first["symbol"] = "AAPL";
    first["price"] = 12.35;
    first["data_feed_label"] = "REAL-TIME SIP";
    first["price_as_of"] = "2026-01-05T14:30:12Z";
    first["price_stale"] = true;
    first["price_status"] = "STALE \xE2\x80\x94 VERIFY";
    first["relative_strength"] = 91;
    first["volume_score"] = 70;
    first["trend_score"] = 80;
    first["setup_quality"] = 75;
    first["extended"] = false;
    first["breakout_ready"] = true;
    first["institutional_accumulation"] = true;
    // No column shows this key, so it must leave no trace in either format.
    first["price_series"] = Json::array({1.0, 2.0});
    first["exchange"] = "\u00D1and\u00FA B\u00F6rse Frankfurt";  // 21 characters, 24 bytes
    first["vorn_score"] = 88;
    first["entry_status"] = "Ready";
    first["institutional_activity_label"] = "Strong Accumulation, Confirmed";

    Json second = Json::object();
    second["symbol"] = "BRK.B";
    // A real number without a fraction: the CSV shows 12.0, while the workbook cell holds 12.
    second["price"] = 12.0;
    second["exchange"] = "";
    // Zero is a value and has to be written, unlike the null on the next line, which gives an
    // empty field.
    second["vorn_score"] = 0;
    second["volume_score"] = nullptr;
    second["breakout_ready"] = false;
    second["entry_status"] = "Wait";
    second["institutional_activity_label"] = "He said \"hold\"";
    second["price_status"] = "line\nbreak";

    Json payload = Json::object();
    payload["generated_at"] = "2026-01-05T09:30:12-05:00";
    payload["scanner_results"] = Json::array({first, second});
    return payload;
}

// There is no market_data object here, so the facts have to come from the market object and
// generated_at. No key supplies an oldest price time, which leaves that fact empty.
Json information_payload() {
    Json market = Json::object();
    market["name"] = "NASDAQ";
    market["market_data_feed_label"] = "LIMITED IEX FEED";
    market["market_data_as_of"] = "2026-01-05T14:29:59Z";
    market["stale_price_count"] = 3;
    market["market_data_disclaimer"] = "Verify prices.";
    Json payload = Json::object();
    payload["generated_at"] = "2026-01-05T09:30:12-05:00";
    payload["market"] = market;
    payload["scanner_results"] = Json::array();
    return payload;
}

TEST(WriteCsv, WritesUtf8WithBomMinimalQuotingAndCrLfRecords) {
    test::TempDir dir;
    // The folder "nested" does not exist yet; write_csv() has to create it.
    const fs::path path = dir / "nested" / "out.csv";
    EXPECT_EQ(write_csv(two_row_payload(), path), path);
    // Quotes appear just where a field holds a comma, a quote or a line break, and inner quotes
    // are doubled. The line break inside the last field stays a bare \n, while records end in
    // \r\n. Null, missing and empty values all become empty fields, but false is written as False.
    EXPECT_EQ(test::read_file(path),
              BOM + HEADER +
                  "AAPL,12.35,\u00D1and\u00FA B\u00F6rse Frankfurt,88,91,70,80,75,True,False,True,Ready,"
                  "\"Strong Accumulation, Confirmed\",REAL-TIME SIP,2026-01-05T14:30:12Z,STALE \xE2\x80\x94 VERIFY\r\n"
                  "BRK.B,12.0,,0,,,,,False,,,Wait,\"He said \"\"hold\"\"\",,,\"line\nbreak\"\r\n");
}

TEST(WriteCsv, PayloadWithoutRowsGivesTheHeaderAndTheInformationText) {
    test::TempDir dir;
    // The second dot checks that just the last extension is cut off: scan.v2.csv gives
    // scan.v2_Scan_Information.txt.
    write_csv(information_payload(), dir / "scan.v2.csv");
    EXPECT_EQ(test::read_file(dir / "scan.v2.csv"), BOM + HEADER);
    EXPECT_EQ(test::read_file(dir / "scan.v2_Scan_Information.txt"),
              "Corvane Pro Scan Information\n"
              "==============================\n"
              "\n"
              "Market Data Provider: Alpaca\n"
              "Market Data Feed: LIMITED IEX FEED\n"
              "Scan Completed: 2026-01-05T09:30:12-05:00\n"
              "Latest Price Timestamp: 2026-01-05T14:29:59Z\n"
              "Oldest Price Timestamp: \n"
              "Prices Marked Stale: 3\n"
              "\n"
              "Important: Verify prices.\n");
}

TEST(ScanInformation, OnlyAnAbsentKeyFallsBack) {
    struct Case {
        const char* name;
        Json payload;
        std::vector<Json> expected;
    };
    Json data = Json::object();
    data["provider"] = "Alpaca";
    data["feed"] = "sip";
    // Present but empty, so it must win over both the "sip" in feed and the market's LIMITED IEX
    // FEED.
    data["feed_label"] = "";
    data["scan_completed_at"] = "2026-01-05T09:30:12-05:00";
    data["latest_price_as_of"] = "";
    data["oldest_price_as_of"] = "2026-01-05T14:00:00Z";
    // Zero must win over the market's count of 3; a test for truth instead of presence would let
    // the 3 through.
    data["stale_price_count"] = 0;
    data["disclaimer"] = "From market data.";
    Json present = information_payload();
    present["market_data"] = data;

    // Each expected list follows the order of the labels below. The stale count is a JSON number
    // even when nothing is known, while the other defaults are texts.
    const std::vector<Case> cases = {
        {"nothing at all", Json::object(), {"Alpaca", "Unavailable", "", "", "", 0, ""}},
        {"market fallbacks",
         information_payload(),
         {"Alpaca", "LIMITED IEX FEED", "2026-01-05T09:30:12-05:00", "2026-01-05T14:29:59Z", "", 3, "Verify prices."}},
        {"present empty and zero values win",
         present,
         {"Alpaca", "", "2026-01-05T09:30:12-05:00", "", "2026-01-05T14:00:00Z", 0, "From market data."}},
    };
    const std::vector<std::string> labels = {
        "Market Data Provider",   "Market Data Feed",    "Scan Completed", "Latest Price Timestamp",
        "Oldest Price Timestamp", "Prices Marked Stale", "Important"};
    for (const Case& c : cases) {
        const std::vector<ScanInformationFact> facts = scan_information(c.payload);
        // Stops the test on a wrong count, because the loop uses the same index for labels and
        // expected.
        ASSERT_EQ(facts.size(), 7u) << c.name;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            EXPECT_EQ(facts[i].label, labels[i]) << c.name;
            EXPECT_EQ(facts[i].value, c.expected[i]) << c.name << " / " << labels[i];
        }
    }
}

TEST(WriteXlsx, ResultsSheetHasTypedCellsFrozenHeaderFilterAndWidths) {
    test::TempDir dir;
    const fs::path path = dir / "out.xlsx";
    EXPECT_EQ(write_xlsx(two_row_payload(), path), path);
    const std::vector<test::SheetXml> sheets = test::read_workbook(path);
    ASSERT_EQ(sheets.size(), 2u);
    const test::SheetXml& sheet = sheets[0];
    EXPECT_EQ(sheet.name, "Full Scan Results");
    EXPECT_EQ(sheets[1].name, "Scan Information");

    EXPECT_EQ(sheet.pane.at("topLeftCell"), "A2");
    EXPECT_EQ(sheet.pane.at("ySplit"), "1");
    EXPECT_EQ(sheet.pane.at("state"), "frozen");
    // No xSplit means that the header row is frozen but no column is.
    EXPECT_EQ(sheet.pane.count("xSplit"), 0u);
    // Sixteen columns, A to P, and three rows: the header and two results.
    EXPECT_EQ(sheet.auto_filter, "A1:P3");

    // The type is the cell's t attribute: "s" for a shared string, "b" for a boolean stored as 1
    // or 0, and empty for a number.
    struct Expected {
        const char* ref;
        const char* type;
        const char* value;
    };
    const std::vector<Expected> cells = {
        {"A1", "s", "Symbol"},
        {"P1", "s", "Price Status"},
        {"A2", "s", "AAPL"},
        {"B2", "", "12.35"},
        {"D2", "", "88"},
        {"I2", "b", "1"},
        {"J2", "b", "0"},
        {"B3", "", "12"},
        {"D3", "", "0"},
        {"L3", "s", "Wait"},
        {"P3", "s", "line\nbreak"},
    };
    for (const Expected& e : cells) {
        // Ends the test with the cell's name, where at() on a missing cell would throw
        // std::out_of_range.
        ASSERT_TRUE(sheet.cells.count(e.ref)) << e.ref;
        EXPECT_EQ(sheet.cells.at(e.ref).type, e.type) << e.ref;
        EXPECT_EQ(sheet.cells.at(e.ref).value, e.value) << e.ref;
    }
    for (const char* header : {"A1", "H1", "P1"}) EXPECT_TRUE(sheet.cells.at(header).style.bold) << header;
    EXPECT_FALSE(sheet.cells.at("A2").style.bold);
    // Empty text, missing keys and null leave no cell.
    for (const char* empty : {"C3", "E3", "F3", "G3", "N3"}) EXPECT_EQ(sheet.cells.count(empty), 0u) << empty;

    // Longest shown value (0, false and empty count as nothing) + 2, at most 30; lengths are
    // characters, not bytes.
    const std::vector<int> widths = {8, 7, 23, 12, 19, 14, 13, 15, 16, 10, 28, 14, 30, 18, 22, 16};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // column_widths is keyed by the sheet's own column numbers, which start at 1.
        const double stored = sheet.column_widths.at(static_cast<int>(c) + 1);
        // The stored width carries Excel's sub-character cell padding on top of the width.
        EXPECT_EQ(std::floor(stored), widths[c]) << "column " << c + 1 << " stored " << stored;
    }
}

TEST(WriteXlsx, PayloadWithoutRowsHasOnlyTheFilteredHeaderRow) {
    test::TempDir dir;
    write_xlsx(information_payload(), dir / "empty.xlsx");
    const test::SheetXml sheet = test::read_workbook(dir / "empty.xlsx").at(0);
    EXPECT_EQ(sheet.row_count, 1);
    EXPECT_EQ(sheet.auto_filter, "A1:P1");
    EXPECT_EQ(sheet.pane.at("topLeftCell"), "A2");
    // One cell for each column and nothing else, so the empty payload adds no placeholder row.
    EXPECT_EQ(sheet.cells.size(), COLUMNS.size());
}

TEST(WriteXlsx, FirstSheetIsNamedAfterThePayload) {
    struct Case {
        Json extra;
        const char* expected;
    };
    // Excel allows at most 31 characters in a sheet name, so the long title is cut after "thi". A
    // view title wins over the scan type, and with neither the general name is used.
    const std::vector<Case> cases = {
        {{{"activity_view_title", "Breakout-Ready Stocks"}}, "Breakout-Ready Stocks"},
        {{{"activity_view_title", "A title that is longer than thirty-one characters"}},
         "A title that is longer than thi"},
        {{{"scan_type", "portfolio_favorites"}}, "Corvane List"},
        {{{"activity_view_title", "Wait for Reset"}, {"scan_type", "portfolio_favorites"}}, "Wait for Reset"},
        {Json::object(), "Full Scan Results"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        Json payload = information_payload();
        // Copies the case's keys over the base payload. The cases share one file name, so each
        // write also has to replace the workbook before it.
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it) payload[it.key()] = it.value();
        write_xlsx(payload, dir / "named.xlsx");
        EXPECT_EQ(test::read_workbook(dir / "named.xlsx").at(0).name, c.expected);
    }
}

TEST(WriteXlsx, InformationSheetHoldsTheSevenFacts) {
    test::TempDir dir;
    write_xlsx(information_payload(), dir / "info.xlsx");
    const test::SheetXml sheet = test::read_workbook(dir / "info.xlsx").at(1);
    EXPECT_EQ(sheet.cells.at("A1").value, "Corvane Pro Scan Information");
    EXPECT_TRUE(sheet.cells.at("A1").style.bold);
    EXPECT_EQ(sheet.cells.count("B1"), 0u);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Market Data Provider", "Alpaca"},
        {"Market Data Feed", "LIMITED IEX FEED"},
        {"Scan Completed", "2026-01-05T09:30:12-05:00"},
        {"Latest Price Timestamp", "2026-01-05T14:29:59Z"},
        {"Oldest Price Timestamp", ""},
        {"Prices Marked Stale", "3"},
        {"Important", "Verify prices."},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 1 holds the title, so fact 0 stands in row 2 and the last one, fact 6, in row 8.
        const std::string row = std::to_string(i + 2);
        EXPECT_EQ(sheet.cells.at("A" + row).value, rows[i].first);
        // An empty fact keeps its label in column A but has no cell in column B, as with the
        // oldest timestamp in row 6.
        if (rows[i].second.empty())
            EXPECT_EQ(sheet.cells.count("B" + row), 0u);
        else
            EXPECT_EQ(sheet.cells.at("B" + row).value, rows[i].second);
    }
    EXPECT_EQ(sheet.cells.at("B7").type, "");  // the stale count stays a number
    EXPECT_TRUE(sheet.cells.at("B8").style.wrap);
    EXPECT_EQ(sheet.cells.at("B8").style.vertical, "top");
    EXPECT_FALSE(sheet.cells.at("B7").style.wrap);
    EXPECT_EQ(std::floor(sheet.column_widths.at(1)), 28);
    EXPECT_EQ(std::floor(sheet.column_widths.at(2)), 110);
}

// Points XDG_DATA_HOME at a temporary folder, so exports that choose their own place land under
// user_folder(). The moment is passed in instead of read from the clock: 2026-01-05 09:30:12 gives
// the folders 2026-01-05 and 093012 and the suffix 20260105_093012. m_dir has to stay ahead of
// m_xdg, which is built from it.
class AutomaticExport : public ::testing::Test {
protected:
    test::TempDir m_dir;
    test::ScopedEnv m_xdg{"XDG_DATA_HOME", m_dir.path().string()};
    const ExportMoment m_moment{2026, 1, 5, 9, 30, 12};

    fs::path user_folder() const { return m_dir / "Corvane Pro"; }
};

TEST_F(AutomaticExport, NamesTheFolderAndStemByMarketDateAndTime) {
    struct Case {
        Json market;
        const char* stem;
    };
    // In file names a space becomes an underscore and a slash a hyphen, while a plus sign stays.
    // An empty name and a missing one both fall back to Market.
    const std::vector<Case> cases = {
        {{{"name", "NASDAQ + NYSE"}}, "CorvanePro_NASDAQ_+_NYSE_20260105_093012"},
        {{{"name", "NYSE/ARCA Listed"}}, "CorvanePro_NYSE-ARCA_Listed_20260105_093012"},
        {{{"name", ""}}, "CorvanePro_Market_20260105_093012"},
        {Json::object(), "CorvanePro_Market_20260105_093012"},
    };
    for (const Case& c : cases) {
        Json payload = two_row_payload();
        payload["market"] = c.market;
        const fs::path folder = export_scan_results(payload, true, m_moment);
        // The market name affects the file stem but not the folder, so the cases all write to the
        // same place.
        EXPECT_EQ(folder, user_folder() / "Scan Exports" / "2026-01-05" / "093012");
        for (const std::string suffix : {".csv", "_Scan_Information.txt", ".xlsx"})
            EXPECT_TRUE(fs::is_regular_file(folder / (c.stem + suffix))) << c.stem << suffix;
    }
}

TEST_F(AutomaticExport, TwoExportsInOneSecondShareTheFolderAndTheLaterReplaces) {
    Json payload = information_payload();
    const fs::path first = export_scan_results(payload, true, m_moment);
    // The second export has rows where the first had none, so the content shows which of the two
    // survived.
    payload["scanner_results"] = two_row_payload()["scanner_results"];
    const fs::path second = export_scan_results(payload, true, m_moment);
    EXPECT_EQ(first, second);
    const std::string stem = "CorvanePro_NASDAQ_20260105_093012";
    // Three entries mean that the second export replaced the files under their own names and left
    // no extra copies or temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator(first), fs::directory_iterator()), 3);
    EXPECT_NE(test::read_file(first / (stem + ".csv")).find("BRK.B"), std::string::npos);
    EXPECT_EQ(test::read_workbook(first / (stem + ".xlsx")).at(0).auto_filter, "A1:P3");
}

TEST_F(AutomaticExport, WithoutTheCsvCopyOnlyTheWorkbookIsWritten) {
    const fs::path folder = export_scan_results(information_payload(), false, m_moment);
    // Turning the CSV copy off also drops the information text, so the workbook stands alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(folder / "CorvanePro_NASDAQ_20260105_093012.xlsx"));
}

TEST_F(AutomaticExport, CorvaneListScansUseTheirOwnTreeAndStem) {
    Json payload = information_payload();
    payload["scan_type"] = "portfolio_favorites";
    const fs::path folder = export_favorites_scan_results(payload, true, m_moment);
    EXPECT_EQ(folder, user_folder() / "Corvane List Exports" / "2026-01-05" / "093012");
    // The payload's market is still NASDAQ, but this export puts Corvane_List in the stem instead.
    for (const std::string suffix : {".csv", "_Scan_Information.txt", ".xlsx"})
        EXPECT_TRUE(fs::exists(folder / ("CorvanePro_Corvane_List_20260105_093012" + suffix))) << suffix;
    EXPECT_EQ(test::read_workbook(folder / "CorvanePro_Corvane_List_20260105_093012.xlsx").at(0).name, "Corvane List");
    EXPECT_FALSE(fs::exists(user_folder() / "Scan Exports"));
}

TEST_F(AutomaticExport, AFailingWorkbookIsLoggedAndPassedOnWhileTheCsvStays) {
    // Both export functions run through the same failure; they differ in folder tree, file stem
    // and log message.
    struct Case {
        bool favorites;
        const char* folder;
        const char* stem;
        const char* message;
    };
    // Each message starts at the level and logger name, so the plain "Excel export failed" cannot
    // be matched by the Corvane List line, where other words follow the separator.
    const std::vector<Case> cases = {
        {false, "Scan Exports", "CorvanePro_NASDAQ_20260105_093012",
         "| ERROR | corvane_pro.scan_export | Excel export failed\n"},
        {true, "Corvane List Exports", "CorvanePro_Corvane_List_20260105_093012",
         "| ERROR | corvane_pro.scan_export | Corvane List Excel export failed\n"},
    };
    const fs::path log = configure_logging();
    for (const Case& c : cases) {
        const fs::path folder = user_folder() / c.folder / "2026-01-05" / "093012";
        // A folder in the workbook's place, as when the file cannot be replaced.
        fs::create_directories(folder / (std::string(c.stem) + ".xlsx") / "occupied");
        const auto run = [&] {
            if (c.favorites)
                export_favorites_scan_results(information_payload(), true, m_moment);
            else
                export_scan_results(information_payload(), true, m_moment);
        };
        // Logging the failure must not swallow it: the caller still receives the exception.
        EXPECT_THROW(run(), ScanExportError) << c.folder;
        // The two text files have to be complete although the workbook failed, so a user keeps the
        // results.
        EXPECT_TRUE(fs::is_regular_file(folder / (std::string(c.stem) + ".csv")));
        EXPECT_TRUE(fs::is_regular_file(folder / (std::string(c.stem) + "_Scan_Information.txt")));
        // Logging is still running here, so error lines must reach the file without waiting for
        // shutdown_logging().
        const std::string text = test::read_file(log);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_NE(text.find("Traceback: ScanExportError: "), std::string::npos);
    }
    const std::string text = test::read_file(log);
    // This fragment is common to both success messages, so one search rules out either of them
    // after the failures.
    EXPECT_EQ(text.find("exports written to"), std::string::npos);
    shutdown_logging();
}

TEST_F(AutomaticExport, SuccessIsLoggedWithTheFolder) {
    const fs::path log = configure_logging();
    const fs::path full = export_scan_results(information_payload(), true, m_moment);
    // The payload has no scan_type, so the Corvane List wording in the log follows from the
    // function called, not from the data.
    const fs::path list = export_favorites_scan_results(information_payload(), true, m_moment);
    shutdown_logging();
    const std::string text = test::read_file(log);
    // The newline at the end pins the folder as the last thing on the line; a longer path would
    // not match.
    EXPECT_NE(text.find("| INFO | corvane_pro.scan_export | Scan exports written to " + full.string() + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("| INFO | corvane_pro.scan_export | Corvane List exports written to " + list.string() + "\n"),
              std::string::npos);
}

}  // namespace
}  // namespace corvane
