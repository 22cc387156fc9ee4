/*
 * Turns a scan payload (JSON) into a CSV file with a text file of scan facts beside it, and into
 * an Excel workbook with a results sheet and an information sheet. Payload rows are wrapped in an
 * ExportSheet whose cell callback points into the payload, so both writers pull the same values
 * one by one without copying rows. The automatic exports build a file stem from one ExportMoment,
 * create a dated folder, write the CSV pair if asked and then the workbook. Failures travel as
 * exceptions: file-system errors from the CSV side, ScanExportError from the workbook side.
 */
#include "corvane_pro/services/scan_export.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <QDateTime>
#include <fmt/format.h>
#include <xlsxwriter.h>

#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"
#include "corvane_pro/utils/value_text.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Returns a pointer into `object`, valid only while that JSON lives unchanged. A key holding JSON
// null yields a non-null pointer, which is how callers tell "present but null" from "absent".
const Json* member(const Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Falls back to a shared static empty object, so the returned reference never dangles on a missing
// or wrongly typed section and lookups in it simply find nothing.
const Json& object_member(const Json& object, const char* key) {
    static const Json empty = Json::object();
    const Json* found = member(object, key);
    return found != nullptr && found->is_object() ? *found : empty;
}

// The first present key wins; only absence moves on to the next source.
Json first_present(std::initializer_list<const Json*> candidates, Json fallback) {
    for (const Json* candidate : candidates)
        if (candidate != nullptr) return *candidate;
    return fallback;
}

std::vector<std::string> column_keys() {
    std::vector<std::string> keys;
    for (const ExportColumn& column : COLUMNS) keys.emplace_back(column.key);
    return keys;
}

void create_parent(const fs::path& path) {
    // A bare file name has an empty parent path, which create_directories would reject, so it is
    // left alone.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
}

// errno is read here, at the throw, so a call in between that sets errno changes the reason
// reported.
[[noreturn]] void throw_io_error(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// A write-only file with its own buffer; every error surfaces when it is closed.
class OutputFile final {
public:
    explicit OutputFile(fs::path path) : m_path(std::move(path)), m_file(open_file(m_path, "wb")) {
        if (m_file == nullptr) throw_io_error("cannot open for writing", m_path);
        // Twice CHUNK leaves room for a buffer just under the limit plus one more record of up to
        // CHUNK bytes without reallocating.
        m_buffer.reserve(CHUNK * 2);
    }
    // Reached with an open file only when an exception skipped close(); errors are dropped here
    // because a destructor must not throw.
    ~OutputFile() {
        if (m_file != nullptr) std::fclose(m_file);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Not to be called after close(), which leaves m_file null. A failed write is not reported
    // here; it is remembered in m_failed and the caller keeps going until close().
    void append(std::string_view text) {
        m_buffer.append(text);
        if (m_buffer.size() >= CHUNK) flush();
    }

    // Must be called on the success path, since nothing else reports a failed write. Both fflush
    // and fclose are checked because a full disk may show up only when the C library's own buffer
    // is written out.
    void close() {
        flush();
        const bool flushed = std::fflush(m_file) == 0;
        const bool closed = std::fclose(m_file) == 0;
        // fclose releases the stream even when it fails, so the pointer is cleared before the
        // throw below; otherwise the destructor would close it twice.
        m_file = nullptr;
        if (!m_failed && flushed && closed) return;
        throw_io_error("cannot write", m_path);
    }

private:
    static constexpr std::size_t CHUNK = 1 << 16;

    void flush() {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_failed = true;
        // Cleared even after a failed write, so the buffer cannot grow without bound while the
        // caller goes on appending.
        m_buffer.clear();
    }

    // Declared before m_file on purpose: members are initialised in declaration order, and opening
    // the file reads m_path.
    fs::path m_path;
    std::FILE* m_file;
    std::string m_buffer;
    bool m_failed = false;
};

// Quotes only when the field holds a comma, a quote or a line break, and doubles inner quotes: Say
// "hi", now becomes "Say ""hi"", now". Anything else is appended unchanged.
void append_csv_field(std::string& record, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        record += field;
        return;
    }
    record += '"';
    record += replace_all(field, "\"", "\"\"");
    record += '"';
}

// Relies on scan_information returning at least one fact, because facts.back() on an empty list is
// undefined. The last fact, the disclaimer, is set apart by a blank line.
std::string information_text(const Json& payload) {
    const std::vector<ScanInformationFact> facts = scan_information(payload);
    std::string text = "Corvane Pro Scan Information\n" + std::string(30, '=') + "\n\n";
    for (std::size_t i = 0; i + 1 < facts.size(); ++i)
        text += facts[i].label + ": " + export_cell_text(facts[i].value) + "\n";
    text += "\n" + facts.back().label + ": " + export_cell_text(facts.back().value) + "\n";
    return text;
}

// Length that decides a column's width: a value of 0, false or empty counts as nothing.
std::size_t shown_length(const Json& value, const std::string& text) {
    if (value.is_null() || (value.is_boolean() && !value.get<bool>())) return 0;
    if (value.is_number() && value.get<double>() == 0.0) return 0;
    if ((value.is_array() || value.is_object()) && value.empty()) return 0;
    return character_count(text);
}

// Cuts UTF-8 text after `limit` code points without splitting one. Bytes of the form 10xxxxxx
// continue a character and are not counted: with limit 2, "aéb" (4 bytes) is cut at byte 3, where
// the third character starts, giving "aé".
std::string first_characters(const std::string& text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit) return text.substr(0, i);
    }
    return text;
}

// A non-empty string title wins, cut to the 31 characters Excel allows for a sheet name. A title
// of another type counts as absent and the choice falls to the scan type.
std::string results_sheet_name(const Json& payload) {
    const Json* title = member(payload, "activity_view_title");
    if (title != nullptr && title->is_string() && !title->get_ref<const std::string&>().empty())
        return first_characters(title->get<std::string>(), 31);
    const Json* scan_type = member(payload, "scan_type");
    if (scan_type != nullptr && scan_type->is_string() &&
        scan_type->get_ref<const std::string&>() == "portfolio_favorites")
        return "Corvane List";
    return "Full Scan Results";
}

// Treats every code but LXW_NO_ERROR as fatal, including those where the library merely skips a
// cell, such as a string longer than Excel's cell limit. A workbook is thus saved complete or not
// at all.
void check(lxw_error error, const fs::path& path) {
    if (error != LXW_NO_ERROR)
        throw ScanExportError(
            fmt::format("The Excel workbook {} could not be written: {}", path.string(), lxw_strerror(error)));
}

// Owns the workbook until it is handed to workbook_close, which frees it in every case.
class Workbook final {
public:
    // workbook_new only builds the book in memory; the file at `path` is written by save(), so an
    // unwritable path is reported there.
    explicit Workbook(const fs::path& path) : m_path(path), m_book(workbook_new(utf8_path(path).c_str())) {
        if (m_book == nullptr)
            throw ScanExportError(fmt::format("The Excel workbook {} could not be created.", path.string()));
    }
    ~Workbook() {
        if (m_book != nullptr) lxw_workbook_free(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* add_sheet(const std::string& name) {
        // Validated first because workbook_add_worksheet only returns null on a bad name, while
        // this code says why: too long, a forbidden character, or a name already used in the book.
        check(workbook_validate_sheet_name(m_book, name.c_str()), m_path);
        lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.c_str());
        if (sheet == nullptr)
            throw ScanExportError(fmt::format("The Excel workbook {} could not be created.", m_path.string()));
        return sheet;
    }
    // The format belongs to the workbook and is freed with it, so callers never release it.
    lxw_format* add_format() { return workbook_add_format(m_book); }

    void save() {
        lxw_workbook* book = m_book;
        // Given up before the close: check may throw, and the destructor would then free a book
        // that workbook_close has already freed.
        m_book = nullptr;
        check(workbook_close(book), m_path);
    }

private:
    fs::path m_path;
    lxw_workbook* m_book;
};

// Writes one typed cell and returns the text it shows.
std::string write_cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Json& value, lxw_format* format,
                       const fs::path& path) {
    std::string text = export_cell_text(value);
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            break;
        case Json::value_t::boolean:
            check(worksheet_write_boolean(sheet, row, col, value.get<bool>(), format), path);
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Excel stores numbers as doubles, so an integer beyond 2^53 can lose its last digits
            // here.
            check(worksheet_write_number(sheet, row, col, value.get<double>(), format), path);
            break;
        default:
            // Arrays and objects land here too and are written as their text. Empty text is
            // skipped because the library answers an empty string without a format with an error
            // code, which check would turn into a failed export.
            if (!text.empty()) check(worksheet_write_string(sheet, row, col, text.c_str(), format), path);
            break;
    }
    return text;
}

// Row 0 holds the bold headers and table row r goes to sheet row r + 1. `longest` collects the
// widest text per column along the way, so widths can be set only after the last row.
void write_results_sheet(Workbook& book, const ExportSheet& table, const std::string& sheet_name,
                         const fs::path& path) {
    lxw_worksheet* sheet = book.add_sheet(sheet_name);
    lxw_format* bold = book.add_format();
    format_set_bold(bold);

    const std::size_t columns = table.headers.size();
    std::vector<std::size_t> longest(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.headers[c].c_str(), bold), path);
        longest[c] = character_count(table.headers[c]);
    }
    lxw_row_t last_row = 0;
    for (std::size_t r = 0; r < table.row_count; ++r) {
        ++last_row;
        for (std::size_t c = 0; c < columns; ++c) {
            const Json* value = table.cell(r, c);
            // A missing value leaves the cell unwritten and does not affect the column's width.
            if (value == nullptr) continue;
            const std::string text = write_cell(sheet, last_row, static_cast<lxw_col_t>(c), *value, nullptr, path);
            longest[c] = std::max(longest[c], shown_length(*value, text));
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // The guard keeps columns - 1 from wrapping round at zero. With three rows the filter spans
    // sheet rows 0 to 3; with none it covers just the header.
    if (columns > 0)
        check(worksheet_autofilter(sheet, 0, 0, last_row, static_cast<lxw_col_t>(columns - 1)), path);
    for (std::size_t c = 0; c < columns; ++c) {
        // Two characters of padding, capped at 30: a longest text of 6 gives width 8, one of 40
        // gives 30.
        const double width = static_cast<double>(std::min<std::size_t>(longest[c] + 2, 30));
        check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr), path);
    }
}

// The payload's rows under the export columns.
ExportSheet payload_sheet(const Json& payload) {
    static const std::vector<std::string> keys = column_keys();
    ExportSheet table;
    for (const ExportColumn& column : COLUMNS) table.headers.emplace_back(column.header);
    const Json* rows = member(payload, "scanner_results");
    // The cell callback stays unset here, which is fine only because row_count is 0 and the
    // writers never call it.
    if (rows == nullptr || !rows->is_array()) return table;
    table.row_count = rows->size();
    // Captures a pointer to the payload's array, so the payload must outlive the returned sheet.
    // `keys` is static and needs no capture. A row that is not an object yields nullptr for each
    // column and comes out as an empty row.
    table.cell = [rows](std::size_t row, std::size_t column) { return member((*rows)[row], keys[column]); };
    return table;
}

void write_information_sheet(Workbook& book, const Json& payload, const fs::path& path) {
    lxw_worksheet* sheet = book.add_sheet("Scan Information");
    lxw_format* bold = book.add_format();
    format_set_bold(bold);
    lxw_format* wrapped = book.add_format();
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);

    check(worksheet_write_string(sheet, 0, 0, "Corvane Pro Scan Information", bold), path);
    const std::vector<ScanInformationFact> facts = scan_information(payload);
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const auto row = static_cast<lxw_row_t>(i + 1);
        check(worksheet_write_string(sheet, row, 0, facts[i].label.c_str(), nullptr), path);
        const bool disclaimer = i + 1 == facts.size();
        const std::string text = write_cell(sheet, row, 1, facts[i].value, disclaimer ? wrapped : nullptr, path);
        // write_cell writes nothing for a null or empty disclaimer; the blank cell keeps the wrap
        // and top alignment in place.
        if (disclaimer && text.empty()) check(worksheet_write_blank(sheet, row, 1, wrapped), path);
    }
    check(worksheet_set_column(sheet, 0, 0, 28, nullptr), path);
    check(worksheet_set_column(sheet, 1, 1, 110, nullptr), path);
}

// The messages are string literals that are not copied; done_message carries one {} placeholder
// for the folder.
struct ExportTree {
    const char* folder_name;
    const char* failure_message;
    const char* done_message;
};

// An export at 09:30:12 on 2026-01-05 lands in {folder_name}/2026-01-05/093012, so two exports of
// the same kind within one second share a folder. The CSV pair is written first and stays on disk
// if the workbook then fails; that failure is logged and rethrown, while a CSV failure passes
// through unlogged and no workbook is attempted.
fs::path export_into(const ExportTree& tree, const std::string& stem, const Json& payload, bool include_csv,
                     const ExportMoment& moment) {
    const fs::path folder = user_data_dir() / tree.folder_name / moment.date_folder() / moment.time_digits();
    fs::create_directories(folder);
    if (include_csv) write_csv(payload, folder / (stem + ".csv"));
    const Logger logger = get_logger("corvane_pro.scan_export");
    try {
        write_xlsx(payload, folder / (stem + ".xlsx"));
    } catch (const std::exception& error) {
        logger.exception(tree.failure_message, error);
        throw;
    }
    // fmt::runtime is needed because the format string is chosen at run time and cannot be checked
    // at compile time.
    logger.info(fmt::runtime(tree.done_message), folder.string());
    return folder;
}

}  // namespace

// The order matters: both the text file and the information sheet treat the last entry as the
// disclaimer. A key that is present with null keeps its null, so {"provider": null} shows an empty
// provider, not "Alpaca".
std::vector<ScanInformationFact> scan_information(const Json& payload) {
    const Json& data = object_member(payload, "market_data");
    const Json& market = object_member(payload, "market");
    return {
        {"Market Data Provider", first_present({member(data, "provider")}, "Alpaca")},
        {"Market Data Feed",
         first_present({member(data, "feed_label"), member(market, "market_data_feed_label")}, "Unavailable")},
        {"Scan Completed", first_present({member(data, "scan_completed_at"), member(payload, "generated_at")}, "")},
        {"Latest Price Timestamp",
         first_present({member(data, "latest_price_as_of"), member(market, "market_data_as_of")}, "")},
        {"Oldest Price Timestamp", first_present({member(data, "oldest_price_as_of")}, "")},
        {"Prices Marked Stale",
         first_present({member(data, "stale_price_count"), member(market, "stale_price_count")}, 0)},
        {"Important", first_present({member(data, "disclaimer"), member(market, "market_data_disclaimer")}, "")},
    };
}

std::string export_cell_text(const Json& value) { return value_text(value); }

fs::path scan_information_path(const fs::path& csv_path) {
    return csv_path.parent_path() / (csv_path.stem().string() + "_Scan_Information.txt");
}

fs::path write_sheet_csv(const ExportSheet& table, const fs::path& path) {
    create_parent(path);
    OutputFile file(path);
    // The byte order mark lets Excel recognise the file as UTF-8. It goes ahead of the first
    // header in the same record and must appear only once.
    std::string record = "\xEF\xBB\xBF";
    for (std::size_t c = 0; c < table.headers.size(); ++c) {
        if (c > 0) record += ',';
        append_csv_field(record, table.headers[c]);
    }
    record += "\r\n";
    file.append(record);
    for (std::size_t r = 0; r < table.row_count; ++r) {
        record.clear();
        for (std::size_t c = 0; c < table.headers.size(); ++c) {
            if (c > 0) record += ',';
            const Json* value = table.cell(r, c);
            // The comma is already written, so a missing value still holds its column and each
            // record has the same number of fields.
            if (value != nullptr) append_csv_field(record, export_cell_text(*value));
        }
        record += "\r\n";
        file.append(record);
    }
    file.close();
    return path;
}

fs::path write_sheet_xlsx(const ExportSheet& table, const std::string& sheet_name, const Json& payload,
                          const fs::path& path) {
    create_parent(path);
    // If either sheet throws, the book is freed without being saved and nothing is written to
    // `path`.
    Workbook book(path);
    write_results_sheet(book, table, first_characters(sheet_name, 31), path);
    write_information_sheet(book, payload, path);
    book.save();
    return path;
}

fs::path write_csv(const Json& payload, const fs::path& path) {
    write_sheet_csv(payload_sheet(payload), path);
    write_text_atomic(scan_information_path(path), information_text(payload));
    return path;
}

fs::path write_xlsx(const Json& payload, const fs::path& path) {
    return write_sheet_xlsx(payload_sheet(payload), results_sheet_name(payload), payload, path);
}

ExportMoment ExportMoment::now() {
    // Read once and then split, so the date and the time cannot come from different sides of
    // midnight.
    const QDateTime local = QDateTime::currentDateTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

// Zero padding keeps the names at a fixed width, so sorting by name is sorting by time: 9:05:07
// gives "090507".
std::string ExportMoment::date_folder() const { return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day); }
std::string ExportMoment::time_digits() const { return fmt::format("{:02d}{:02d}{:02d}", hour, minute, second); }
std::string ExportMoment::date_digits() const { return fmt::format("{:04d}{:02d}{:02d}", year, month, day); }

std::string export_market_name(const Json& payload) {
    const Json* name = member(object_member(payload, "market"), "name");
    std::string text = name != nullptr && name->is_string() ? name->get<std::string>() : std::string();
    if (text.empty()) text = "Market";
    // The name comes from a payload file; no separator may turn the stem into a path.
    return replace_all(replace_all(std::move(text), "/", "-"), "\\", "-");
}

fs::path export_scan_results(const Json& payload, bool include_csv) {
    return export_scan_results(payload, include_csv, ExportMoment::now());
}

// Spaces in the market name become underscores: "US Stocks" gives
// CorvanePro_US_Stocks_20260105_093012. The same moment names both the folder and the files, so
// they always agree.
fs::path export_scan_results(const Json& payload, bool include_csv, const ExportMoment& moment) {
    const std::string stem = "CorvanePro_" + replace_all(export_market_name(payload), " ", "_") + "_" +
                             moment.date_digits() + "_" + moment.time_digits();
    return export_into({"Scan Exports", "Excel export failed", "Scan exports written to {}"}, stem, payload,
                       include_csv, moment);
}

fs::path export_favorites_scan_results(const Json& payload, bool include_csv) {
    return export_favorites_scan_results(payload, include_csv, ExportMoment::now());
}

fs::path export_favorites_scan_results(const Json& payload, bool include_csv, const ExportMoment& moment) {
    const std::string stem = "CorvanePro_Corvane_List_" + moment.date_digits() + "_" + moment.time_digits();
    return export_into(
        {"Corvane List Exports", "Corvane List Excel export failed", "Corvane List exports written to {}"}, stem,
        payload, include_csv, moment);
}

}  // namespace corvane
