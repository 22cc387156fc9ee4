// The one JSON writer, the one JSON parse entry and the file helpers every store uses.
// Documents are insertion-ordered values written exactly as the program's files expect
// (2-space indentation, ASCII-only text with \u escapes, shortest round-trip reals). Every
// JSON text the program reads (files, service answers, documents) is parsed by parse_json
// or, as a stream of events, by sax_parse_json (json_sax.h): both refuse nesting deeper than
// JSON_MAX_DEPTH before it is built. Replaced files go through a sibling "{name}.*.tmp"
// unique to the writer. Pure functions and file operations; safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "corvane_pro/utils/file_io.h"

namespace corvane {

using Json = nlohmann::ordered_json;

struct JsonFormat {
    int indent = 2;                   // < 0: everything on one line
    std::string item_separator = ",";  // between items
    std::string key_separator = ": ";  // between a key and its value

    static JsonFormat pretty() { return {}; }
    // One line with ", " and ": " (the default one-line form).
    static JsonFormat one_line() { return {-1, ", ", ": "}; }
    // One line with no blanks at all.
    static JsonFormat compact() { return {-1, ",", ":"}; }
};

// The text of a value. Lines end with "\n"; file writers turn them into the platform's ending.
std::string dump_json(const Json& value, const JsonFormat& format = JsonFormat::pretty());

// The JSON text of one string, quotes included, with every non-ASCII character escaped.
std::string json_quote(const std::string& text);

// Raised when a JSON file cannot be read or parsed; the message names the file.
class JsonFileError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One step from a value to a member (key) or an element (index).
using JsonLocationElement = std::variant<std::size_t, std::string>;
// The keys and array indexes from the document's root; empty for the root itself.
using JsonLocation = std::vector<JsonLocationElement>;

// "opportunities.0.score"; "<root>" for the root.
std::string location_text(const JsonLocation& location);

// The program's own documents nest fewer than 10 levels. Deeper text is refused: a parsed
// value is copied and compared recursively, so a hostile depth would overflow the stack.
inline constexpr std::size_t JSON_MAX_DEPTH = 256;

// 1-based line and column (in characters) of a byte offset in a text.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;

    bool operator==(const TextPosition&) const = default;
};
TextPosition text_position(std::string_view text, std::size_t offset);

// Text that is not JSON, or nests too deeply. The message is "Invalid JSON in {source} at
// line {line}, column {column}: {reason}" ("Invalid JSON at ..." without a source); the
// location is the value being read when the text went wrong (for a number out of range, the
// number's own place).
class JsonParseError final : public std::runtime_error {
public:
    JsonParseError(std::string source, std::string reason, std::size_t offset, TextPosition position,
                   JsonLocation location);

    const std::string& source() const { return m_source; }
    const std::string& reason() const { return m_reason; }
    std::size_t offset() const { return m_offset; }  // bytes before the offending character
    const TextPosition& position() const { return m_position; }
    const JsonLocation& location() const { return m_location; }

private:
    std::string m_source;
    std::string m_reason;
    std::size_t m_offset;
    TextPosition m_position;
    JsonLocation m_location;
};

// The value of a JSON text; `source` (a file, an address, a document's name) is named in the
// error. Throws JsonParseError.
Json parse_json(std::string_view text, std::string_view source = {});

// Reads and parses a regular file of at most `limit` bytes (read_regular_file); both failures
// are JsonFileError naming the file.
Json read_json_file(const std::filesystem::path& path, std::uintmax_t limit = DOCUMENT_FILE_LIMIT);

// Writes `text` (with "\n" line ends) to a sibling "{name}.{unique}.tmp", flushes it to the
// disk, and replaces `path` with it in one step, so concurrent writers of one file never
// share a temporary file and a power cut leaves the old or the new file, never an empty one.
// On failure the target is untouched, no temporary file is left, and the error is thrown as
// std::filesystem::filesystem_error or std::runtime_error.
void write_text_atomic(const std::filesystem::path& path, const std::string& text);
void write_json_atomic(const std::filesystem::path& path, const Json& value, bool trailing_newline = false);

// Writes in place, flushed to the disk (for a file no reader may see replaced by another).
void write_text_in_place(const std::filesystem::path& path, const std::string& text);

// Throws JsonFileError naming the file and what is wrong with it (read_regular_file).
std::string read_text_file(const std::filesystem::path& path, std::uintmax_t limit = DOCUMENT_FILE_LIMIT);

// The platform's line ending applied to a text with "\n" line ends.
std::string with_platform_line_endings(const std::string& text);

}  // namespace corvane
