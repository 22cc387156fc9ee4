/*
 * Turns JSON values into ASCII text and back, and moves such text to and from files. Writing runs
 * from dump_json through the recursive Writer, then through the line-ending conversion to
 * write_bytes, either directly or by way of a temporary file that is renamed over the target.
 * Reading runs from read_text_file to parse_json, where ReadingState::raise turns a failed parse
 * into a JsonParseError with offset, line, column and location. read_json_file rewraps both kinds
 * of failure as JsonFileError. File failures while writing travel through errno, so the order of
 * calls around it matters.
 */
#include "corvane_pro/utils/json_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/json_sax.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

void append_hex4(std::string& out, unsigned code) {
    static const char* digits = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
}

// Decodes one UTF-8 sequence at text[i]; invalid bytes read as U+FFFD, one byte each.
unsigned next_code_point(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    int extra = 0;
    unsigned code = 0;
    if (lead < 0x80) { ++i; return lead; }
    // The lead byte's high bits tell how many bytes follow, and its low bits start the code: 0xC3
    // means one more byte and a code of 3.
    if ((lead & 0xE0) == 0xC0) { extra = 1; code = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; code = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; code = lead & 0x07; }
    else { ++i; return 0xFFFD; }
    for (int k = 1; k <= extra; ++k) {
        // The bounds test comes first, so a sequence cut off by the end of the text is never read
        // past. On failure only the lead byte is consumed, and the next byte is decoded afresh.
        if (i + static_cast<std::size_t>(k) >= text.size() || (byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        // Each following byte adds six bits: after 0xC3, the byte 0xA9 gives (3 << 6) | 0x29 =
        // 0xE9.
        code = (code << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    // The smallest code that needs each length, indexed by extra. It rejects overlong forms: 0xC0
    // 0xAF would decode to 0x2F, which is below 0x80. Surrogate codes and values above 0x10FFFF
    // are refused as well.
    static const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) { ++i; return 0xFFFD; }
    i += static_cast<std::size_t>(extra) + 1;
    return code;
}

void append_quoted(std::string& out, const std::string& text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Advances i past the bytes it used, at least one, which is why the loop header has no
        // increment.
        const unsigned code = next_code_point(text, i);
        switch (code) {
            // Here continue moves on to the next character of the loop, skipping the general
            // output below the switch.
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            default: break;
        }
        // DEL (0x7F) lies outside this range and is escaped like the remaining control characters.
        if (code >= 0x20 && code <= 0x7E) {
            out += static_cast<char>(code);
        } else if (code < 0x10000) {
            append_hex4(out, code);
        } else {
            const unsigned v = code - 0x10000;
            append_hex4(out, 0xD800 | (v >> 10));
            append_hex4(out, 0xDC00 | (v & 0x3FF));
        }
    }
    out += '"';
}

// Appends a value tree to one string, with depth counting the containers around the current value.
// The format is held by reference and must outlive the writer.
class Writer {
public:
    explicit Writer(const JsonFormat& format) : m_format(format) {}

    void write(const Json& value, int depth) {
        switch (value.type()) {
            case Json::value_t::object: write_object(value, depth); break;
            case Json::value_t::array: write_array(value, depth); break;
            case Json::value_t::string: append_quoted(m_out, value.get_ref<const std::string&>()); break;
            case Json::value_t::boolean: m_out += value.get<bool>() ? "true" : "false"; break;
            case Json::value_t::number_integer: m_out += std::to_string(value.get<std::int64_t>()); break;
            case Json::value_t::number_unsigned: m_out += std::to_string(value.get<std::uint64_t>()); break;
            case Json::value_t::number_float: m_out += format_real(value.get<double>()); break;
            // Besides null itself, nlohmann's binary and discarded values end up here and are
            // written as null.
            default: m_out += "null"; break;
        }
    }

    // Moves the text out, so it is called once, after the last write.
    std::string take() { return std::move(m_out); }

private:
    void newline(int depth) {
        // A negative indent suppresses the line breaks; any blank between items then comes from
        // item_separator alone.
        if (m_format.indent < 0) return;
        m_out += '\n';
        m_out.append(static_cast<std::size_t>(depth * m_format.indent), ' ');
    }

    void write_object(const Json& value, int depth) {
        if (value.empty()) { m_out += "{}"; return; }
        m_out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The separator goes before each member but the first, so none trails before the
            // closing bracket.
            if (!first) m_out += m_format.item_separator;
            first = false;
            newline(depth + 1);
            append_quoted(m_out, it.key());
            m_out += m_format.key_separator;
            write(it.value(), depth + 1);
        }
        // The closing bracket lines up with the container, one level less than its members.
        newline(depth);
        m_out += '}';
    }

    void write_array(const Json& value, int depth) {
        if (value.empty()) { m_out += "[]"; return; }
        m_out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) m_out += m_format.item_separator;
            first = false;
            newline(depth + 1);
            write(item, depth + 1);
        }
        newline(depth);
        m_out += ']';
    }

    const JsonFormat& m_format;
    std::string m_out;
};

// Reads errno at the moment of the call, so callers must let nothing overwrite it between the
// failed operation and this point.
[[noreturn]] void fail_to_write(const std::filesystem::path& path, const char* what) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Writes, flushes and syncs; `mode` "wb" replaces a file, "wbx" creates a new one only.
void write_bytes(const std::filesystem::path& path, const std::string& bytes, const char* mode) {
    std::FILE* file = open_file(path, mode);
    if (file == nullptr) fail_to_write(path, "cannot open for writing");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each step runs only if the one before succeeded. The flush must precede the sync, because
    // bytes still in the stdio buffer have not reached the system yet.
    const bool flushed = written && std::fflush(file) == 0;
    const bool synced = flushed && sync_file(file);
    // fclose may change errno, so the first failure's code is kept and restored below.
    const int saved_errno = errno;
    // Closed on every path so the handle is not leaked. A failure here counts too, as closing can
    // report a late write error.
    const bool closed = std::fclose(file) == 0;
    if (!synced) errno = saved_errno;
    if (!synced || !closed) fail_to_write(path, "cannot write");
}

// A new sibling "{name}.{process}-{sequence}.tmp": no other writer, in this process or
// another, uses the same name, and a leftover of a killed process is never reused.
std::filesystem::path write_new_temporary(const std::filesystem::path& path, const std::string& bytes) {
    static std::atomic<unsigned long long> sequence{0};
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path temporary = path;
        // For data.json this gives a name such as data.json.4120-1.tmp. Being in the same folder
        // keeps the later rename within one file system.
        temporary += "." + std::to_string(current_process_id()) + "-" + std::to_string(++sequence) + ".tmp";
        try {
            write_bytes(temporary, bytes, "wbx");
            return temporary;
        } catch (const std::filesystem::filesystem_error& error) {
            std::error_code ignored;
            // A name already taken belongs to someone else, so that file is left alone and the
            // next number is tried. After other errors the file may be half written and is
            // removed.
            if (error.code() != std::errc::file_exists) {
                std::filesystem::remove(temporary, ignored);
                throw;
            }
            // Gives up after 101 taken names, rethrowing the last error rather than looping
            // forever.
            if (attempt == 100) throw;
        }
    }
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at ...: " lead.
std::string reason_of(const std::string& message) {
    std::string_view reason = message;
    if (reason.starts_with("[json.exception.")) {
        const auto end = reason.find("] ");
        if (end != std::string_view::npos) reason.remove_prefix(end + 2);
    }
    if (reason.starts_with("parse error")) {
        const auto colon = reason.find(": ");
        if (colon != std::string_view::npos) reason.remove_prefix(colon + 2);
    }
    // The parser quotes the text it stopped at ("last read: '...'"), which may be a whole
    // 10 MB field: only its start is kept.
    const auto open = reason.find('\'');
    // Searched from the end, so quotes inside the quoted text stay part of it. With no quote, a
    // single one or an empty pair, the reason is returned unchanged.
    const auto close = reason.rfind('\'');
    if (open == std::string_view::npos || close <= open + 1) return std::string(reason);
    return std::string(reason.substr(0, open + 1)) + short_echo(reason.substr(open + 1, close - open - 1)) +
           std::string(reason.substr(close));
}

// The offset of the first bracket that opens one container more than the limit.
std::size_t too_deep_offset(std::string_view text) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character, so \" does not end the string. Brackets inside strings
            // must not count towards the depth.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Counts first, then tests: with a limit of 256, the offset of the 257th open bracket
            // is returned.
            if (++depth > JSON_MAX_DEPTH) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth is unsigned, so a stray closing bracket at depth 0 is ignored instead of
            // wrapping around.
            --depth;
        }
    }
    return text.size();
}

std::string parse_error_message(std::string_view source, const TextPosition& position, const std::string& reason) {
    std::string message = "Invalid JSON";
    if (!source.empty()) message += " in " + std::string(source);
    return message + " at line " + std::to_string(position.line) + ", column " + std::to_string(position.column) +
           ": " + reason;
}

}  // namespace

std::string dump_json(const Json& value, const JsonFormat& format) {
    Writer writer(format);
    writer.write(value, 0);
    return writer.take();
}

std::string json_quote(const std::string& text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

std::string location_text(const JsonLocation& location) {
    if (location.empty()) return "<root>";
    std::vector<std::string> parts;
    for (const JsonLocationElement& element : location) {
        // Indexes and keys print alike, so a key "0" and an index 0 give the same text; this form
        // is for display, not for parsing back.
        if (const auto* index = std::get_if<std::size_t>(&element))
            parts.push_back(std::to_string(*index));
        else
            parts.push_back(std::get<std::string>(element));
    }
    return join(parts, ".");
}

TextPosition text_position(std::string_view text, std::size_t offset) {
    // An offset beyond the end is read as the end of the text.
    offset = std::min(offset, text.size());
    TextPosition position;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
            ++position.column;
        }
    }
    return position;
}

// The base class is built first, so the message is composed from source and reason before the
// members move them away.
JsonParseError::JsonParseError(std::string source, std::string reason, std::size_t offset, TextPosition position,
                               JsonLocation location)
    : std::runtime_error(parse_error_message(source, position, reason)),
      m_source(std::move(source)),
      m_reason(std::move(reason)),
      m_offset(offset),
      m_position(position),
      m_location(std::move(location)) {}

namespace json_sax_detail {

// Builds the location from the stack of open containers, outermost first, and throws on both
// paths.
void ReadingState::raise(std::string_view text, std::string_view source) const {
    JsonLocation location;
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& frame = m_frames[i];
        if (!frame.is_array) {
            // An object with no key read yet adds nothing, so the location stops at the object
            // itself.
            if (frame.has_key) location.emplace_back(frame.key);
            continue;
        }
        // An outer array's latest value is the open container; a syntax error in the
        // innermost array is in the value after those already read.
        const bool next_value = i + 1 == m_frames.size() && m_failure == Failure::Syntax;
        // In the innermost array, a syntax error after two values gives index 2, the value being
        // read. Otherwise a count of 2 gives index 1, the latest value. The zero test keeps the
        // unsigned subtraction from wrapping.
        location.emplace_back(next_value || frame.count == 0 ? frame.count : frame.count - 1);
    }
    if (m_failure == Failure::TooDeep) {
        // For excess depth the offset is found by scanning the text again for the bracket that
        // crossed the limit, not taken from m_position.
        const std::size_t offset = too_deep_offset(text);
        throw JsonParseError(std::string(source),
                             "nesting deeper than " + std::to_string(JSON_MAX_DEPTH) + " arrays and objects", offset,
                             text_position(text, offset), std::move(location));
    }
    // nlohmann counts the offending character itself (1-based).
    const std::size_t offset = m_position == 0 ? 0 : m_position - 1;
    throw JsonParseError(std::string(source), reason_of(m_message), offset, text_position(text, offset),
                         std::move(location));
}

}  // namespace json_sax_detail

Json parse_json(std::string_view text, std::string_view source) {
    Json result;
    // The builder keeps a reference to result and fills it as events arrive. It comes from
    // nlohmann's detail namespace, which is not public API, so an upgrade of the library can break
    // this line.
    nlohmann::detail::json_sax_dom_parser<Json> builder(result);
    sax_parse_json(text, builder, source);
    return result;
}

std::string read_text_file(const std::filesystem::path& path, std::uintmax_t limit) {
    try {
        return read_regular_file(path, limit);
    } catch (const FileReadError& error) {
        // Translated with its message unchanged, so callers of the JSON helpers handle one error
        // type.
        throw JsonFileError(error.what());
    }
}

Json read_json_file(const std::filesystem::path& path, std::uintmax_t limit) {
    const std::string text = read_text_file(path, limit);
    try {
        // The path becomes the source named in the message, which is why the rewrapped error needs
        // no prefix of its own.
        return parse_json(text, path.string());
    } catch (const JsonParseError& error) {
        throw JsonFileError(error.what());
    }
}

std::string with_platform_line_endings(const std::string& text) {
#ifdef _WIN32
    std::string out;
    // Leaves room for about one line break per 16 characters; a text with more just makes the
    // string grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Expects bare "\n" line ends: an existing "\r\n" would come out as "\r\r\n".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

void write_text_atomic(const std::filesystem::path& path, const std::string& text) {
    // The temporary file is complete and closed before the rename, so the target's name never
    // points to a partly written one.
    const std::filesystem::path temporary = write_new_temporary(path, with_platform_line_endings(text));
    try {
        std::filesystem::rename(temporary, path);
    } catch (...) {
        std::error_code ignored;
        // The removal's own error is dropped, so the caller sees why the rename failed.
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    // The rename changes the folder's entry, not the file's bytes, so the folder is synced
    // separately and only afterwards.
    sync_folder(path.parent_path());
}

void write_json_atomic(const std::filesystem::path& path, const Json& value, bool trailing_newline) {
    // The optional newline is added before the line-ending conversion, so it gets the platform's
    // form too.
    write_text_atomic(path, dump_json(value) + (trailing_newline ? "\n" : ""));
}

void write_text_in_place(const std::filesystem::path& path, const std::string& text) {
    // Mode "wb" empties the existing file on opening, so its old content is gone before the new
    // bytes are written.
    write_bytes(path, with_platform_line_endings(text), "wb");
}

}  // namespace corvane
