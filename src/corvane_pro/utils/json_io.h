// The one JSON writer and the file helpers every store uses. Documents are insertion-ordered
// values written exactly as the program's files expect (2-space indentation, ASCII-only text
// with \u escapes, shortest round-trip reals). Replaced files go through "{name}.tmp".
// Pure functions and file operations; safe on any thread for distinct files.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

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

Json parse_json(const std::string& text);  // throws nlohmann::json::parse_error
Json read_json_file(const std::filesystem::path& path);  // throws JsonFileError

// Writes `text` (with "\n" line ends) to a sibling "{name}.tmp" and replaces `path` with it in
// one step. On failure the target is untouched, no temporary file is left, and the error is
// thrown as std::filesystem::filesystem_error or std::runtime_error.
void write_text_atomic(const std::filesystem::path& path, const std::string& text);
void write_json_atomic(const std::filesystem::path& path, const Json& value, bool trailing_newline = false);

// Writes in place (for the one document the program rewrites without a temporary file).
void write_text_in_place(const std::filesystem::path& path, const std::string& text);

std::string read_text_file(const std::filesystem::path& path);  // throws JsonFileError

// The platform's line ending applied to a text with "\n" line ends.
std::string with_platform_line_endings(const std::string& text);

}  // namespace corvane
