/*
 * Turns an .xlsx file into plain structs that tests can compare. read_workbook() unzips the file
 * and first reads the shared strings and the cell styles, because sheet cells refer to both by
 * index. It then walks the sheet list in workbook.xml and parses each sheet with those two tables.
 * The XML is read forward in a single pass, so the parsers remember where they are in flags or in
 * the last cell reference.
 */
#include "workbook_xml.h"

#include <stdexcept>

#include <QXmlStreamReader>

#include "support/zip_reader.h"

namespace corvane::test {

namespace {

// A missing attribute gives an empty string, which callers treat as not set. Where the result goes
// straight to a number conversion the attribute must exist, since std::stoul, std::stoi and
// std::stod throw on empty text.
std::string attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QString::fromLatin1(name)).toString().toStdString();
}

bool is_start(const QXmlStreamReader& xml, const char* name) {
    return xml.isStartElement() && xml.name() == QString::fromLatin1(name);
}

std::vector<std::string> shared_strings(const std::string& text) {
    std::vector<std::string> strings;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    while (!xml.atEnd()) {
        xml.readNext();
        // Cells refer to strings by position, so an entry is added even for an item without text;
        // skipping it would shift every later index. Formatted text is split over several t
        // elements, which are joined below.
        if (is_start(xml, "si")) strings.emplace_back();
        if (is_start(xml, "t")) strings.back() += xml.readElementText().toStdString();
    }
    return strings;
}

// Relies on fonts standing before cellXfs in the stylesheet, so font_bold is complete when a
// fontId is looked up. The position of an xf in cellXfs is the index that a cell's s attribute
// uses.
std::vector<CellStyle> cell_styles(const std::string& text) {
    std::vector<bool> font_bold;
    std::vector<CellStyle> styles;
    bool in_fonts = false;
    // The stylesheet also has xf elements in cellStyleXfs; counting those would shift the style
    // indexes.
    bool in_cell_xfs = false;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QStringLiteral("fonts")) in_fonts = false;
        if (xml.isEndElement() && xml.name() == QStringLiteral("cellXfs")) in_cell_xfs = false;
        if (is_start(xml, "fonts")) in_fonts = true;
        if (is_start(xml, "cellXfs")) in_cell_xfs = true;
        if (in_fonts && is_start(xml, "font")) font_bold.push_back(false);
        if (in_fonts && is_start(xml, "b")) font_bold.back() = true;
        if (in_cell_xfs && is_start(xml, "xf")) {
            CellStyle style;
            const std::size_t font = std::stoul(attribute(xml, "fontId"));
            style.bold = font < font_bold.size() && font_bold[font];
            styles.push_back(style);
        }
        if (in_cell_xfs && is_start(xml, "alignment")) {
            // alignment is a child of xf, so the style pushed last is the one it belongs to.
            styles.back().wrap = attribute(xml, "wrapText") == "1";
            styles.back().vertical = attribute(xml, "vertical");
        }
    }
    return styles;
}

SheetXml parse_sheet(const std::string& text, const std::vector<std::string>& strings,
                     const std::vector<CellStyle>& styles) {
    SheetXml sheet;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    std::string reference;
    while (!xml.atEnd()) {
        xml.readNext();
        if (is_start(xml, "row")) ++sheet.row_count;
        if (is_start(xml, "pane"))
            for (const auto& item : xml.attributes())
                sheet.pane[item.name().toString().toStdString()] = item.value().toString().toStdString();
        if (is_start(xml, "autoFilter")) sheet.auto_filter = attribute(xml, "ref");
        if (is_start(xml, "col")) {
            const int first = std::stoi(attribute(xml, "min"));
            const int last = std::stoi(attribute(xml, "max"));
            // One col element can cover a range: min 2 and max 4 give columns 2, 3 and 4 the same
            // width.
            for (int c = first; c <= last; ++c) sheet.column_widths[c] = std::stod(attribute(xml, "width"));
        }
        if (is_start(xml, "c")) {
            reference = attribute(xml, "r");
            // Creates the entry even if no value follows, so a blank but formatted cell still
            // counts as present.
            SheetCell& cell = sheet.cells[reference];
            cell.type = attribute(xml, "t");
            const std::string style = attribute(xml, "s");
            if (!style.empty()) cell.style = styles.at(std::stoul(style));
        }
        if (is_start(xml, "v") || is_start(xml, "t")) {
            SheetCell& cell = sheet.cells[reference];
            const std::string value = xml.readElementText().toStdString();
            // For type "s" the text is an index into the shared strings; otherwise it is the value
            // itself.
            cell.value = cell.type == "s" ? strings.at(std::stoul(value)) : value;
        }
    }
    // Malformed XML also ends the loop, so without this check a cut-off sheet would pass as a
    // short one.
    if (xml.hasError()) throw std::runtime_error("bad sheet XML: " + xml.errorString().toStdString());
    return sheet;
}

}  // namespace

std::vector<SheetXml> read_workbook(const std::filesystem::path& path) {
    const std::vector<ZipEntry> entries = read_zip(path);
    std::vector<std::string> strings;
    for (const ZipEntry& entry : entries)
        if (entry.name == "xl/sharedStrings.xml") strings = shared_strings(entry.data);
    const std::vector<CellStyle> styles = cell_styles(zip_entry(entries, "xl/styles.xml"));

    std::vector<SheetXml> sheets;
    QXmlStreamReader xml(QByteArray::fromStdString(zip_entry(entries, "xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!is_start(xml, "sheet")) continue;
        // The part name comes from the position in the list, so the first sheet is read from
        // sheet1.xml. This needs a workbook whose parts are numbered in listing order.
        const std::string part = "xl/worksheets/sheet" + std::to_string(sheets.size() + 1) + ".xml";
        SheetXml sheet = parse_sheet(zip_entry(entries, part), strings, styles);
        // The name is stored in workbook.xml, not in the sheet part, and must be read before the
        // next readNext() moves off this element.
        sheet.name = attribute(xml, "name");
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace corvane::test
