// The spreadsheet pair written after every scan and by the results window's copy buttons: a
// CSV file with its scan information text, and an XLSX workbook with a results sheet and a
// "Scan Information" sheet. Rows stream once, in payload order.
// GUI thread in the application; the functions share no state, so any single thread will do.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct ExportColumn {
    std::string_view key;     // scanner row key
    std::string_view header;  // header label
};

inline constexpr std::array<ExportColumn, 16> COLUMNS{{
    {"symbol", "Symbol"},
    {"price", "Price"},
    {"exchange", "Exchange"},
    {"vorn_score", "Vorn Score"},
    {"relative_strength", "Relative Strength"},
    {"volume_score", "Volume Score"},
    {"trend_score", "Trend Score"},
    {"setup_quality", "Setup Quality"},
    {"breakout_ready", "Breakout Ready"},
    {"extended", "Extended"},
    {"institutional_accumulation", "Institutional Accumulation"},
    {"entry_status", "Entry Status"},
    {"institutional_activity_label", "Institutional Activity"},
    {"data_feed_label", "Market Data Feed"},
    {"price_as_of", "Price As Of"},
    {"price_status", "Price Status"},
}};

// A workbook that could not be built or saved; the message says why.
class ScanExportError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line of the scan information: its label and the value as the payload holds it.
struct ScanInformationFact {
    std::string label;
    Json value;
};

// The seven facts, in display order, from "market_data" with the fallbacks elsewhere in the
// payload (only an absent key falls back).
std::vector<ScanInformationFact> scan_information(const Json& payload);

// The text of a cell: texts as they are, numbers in decimal ("12.0", "12.35"), "True"/"False",
// and empty text for a missing or null value.
std::string export_cell_text(const Json& value);

// "{csv stem}_Scan_Information.txt" next to the CSV file.
std::filesystem::path scan_information_path(const std::filesystem::path& csv_path);

// Writes the CSV (UTF-8 with BOM, minimal quoting, CR LF) and its information text; returns
// the CSV path. File-system errors are thrown as std::filesystem::filesystem_error.
std::filesystem::path write_csv(const Json& payload, const std::filesystem::path& path);

// Writes the workbook, replacing an existing file; returns its path. Throws ScanExportError
// or std::filesystem::filesystem_error.
std::filesystem::path write_xlsx(const Json& payload, const std::filesystem::path& path);

// A sheet the writers stream: its header labels, its row count and the value of each cell
// (nullptr for an empty one), read once per cell in row order.
struct ExportSheet {
    std::vector<std::string> headers;
    std::size_t row_count = 0;
    std::function<const Json*(std::size_t row, std::size_t column)> cell;
};

// Any sheet, written as the scan exports are: the CSV alone (no information text), and the
// workbook with the sheet under `sheet_name` (at most 31 characters) and the payload's
// "Scan Information" sheet. Same errors as write_csv and write_xlsx.
std::filesystem::path write_sheet_csv(const ExportSheet& sheet, const std::filesystem::path& path);
std::filesystem::path write_sheet_xlsx(const ExportSheet& sheet, const std::string& sheet_name, const Json& payload,
                                       const std::filesystem::path& path);

// The local date and time an automatic export is named by, taken once per export.
struct ExportMoment {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static ExportMoment now();
    std::string date_folder() const;  // "2026-01-05"
    std::string time_digits() const;  // "093012"
    std::string date_digits() const;  // "20260105"

    bool operator==(const ExportMoment&) const = default;
};

// The market name of the file stem: "market" -> "name" ("Market" when absent or empty) with
// path separators replaced by "-".
std::string export_market_name(const Json& payload);

// Automatic exports of a full scan or an activity view into "Scan Exports/{date}/{time}" of
// the per-user folder; returns that folder.
std::filesystem::path export_scan_results(const Json& payload, bool include_csv = true);
std::filesystem::path export_scan_results(const Json& payload, bool include_csv, const ExportMoment& moment);

// The same for a Corvane List scan, under "Corvane List Exports".
std::filesystem::path export_favorites_scan_results(const Json& payload, bool include_csv = true);
std::filesystem::path export_favorites_scan_results(const Json& payload, bool include_csv, const ExportMoment& moment);

}  // namespace corvane
