#include "corvane_pro/utils/json_io.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "corvane_pro/utils/numeric.h"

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
    if ((lead & 0xE0) == 0xC0) { extra = 1; code = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; code = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; code = lead & 0x07; }
    else { ++i; return 0xFFFD; }
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<std::size_t>(k) >= text.size() || (byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        code = (code << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    static const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) { ++i; return 0xFFFD; }
    i += static_cast<std::size_t>(extra) + 1;
    return code;
}

void append_quoted(std::string& out, const std::string& text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned code = next_code_point(text, i);
        switch (code) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            default: break;
        }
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
            default: m_out += "null"; break;
        }
    }

    std::string take() { return std::move(m_out); }

private:
    void newline(int depth) {
        if (m_format.indent < 0) return;
        m_out += '\n';
        m_out.append(static_cast<std::size_t>(depth * m_format.indent), ' ');
    }

    void write_object(const Json& value, int depth) {
        if (value.empty()) { m_out += "{}"; return; }
        m_out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) m_out += m_format.item_separator;
            first = false;
            newline(depth + 1);
            append_quoted(m_out, it.key());
            m_out += m_format.key_separator;
            write(it.value(), depth + 1);
        }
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

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::filesystem::filesystem_error("cannot open for writing", path,
                                                std::error_code(errno, std::generic_category()));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed)
        throw std::filesystem::filesystem_error("cannot write", path,
                                                std::error_code(errno, std::generic_category()));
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

Json parse_json(const std::string& text) { return Json::parse(text); }

std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw JsonFileError("Cannot read " + path.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw JsonFileError("Cannot read " + path.string());
    return buffer.str();
}

Json read_json_file(const std::filesystem::path& path) {
    const std::string text = read_text_file(path);
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        throw JsonFileError("Invalid JSON in " + path.string() + ": " + error.what());
    }
}

std::string with_platform_line_endings(const std::string& text) {
#ifdef _WIN32
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

void write_text_atomic(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    try {
        write_bytes(temporary, with_platform_line_endings(text));
        std::filesystem::rename(temporary, path);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

void write_json_atomic(const std::filesystem::path& path, const Json& value, bool trailing_newline) {
    write_text_atomic(path, dump_json(value) + (trailing_newline ? "\n" : ""));
}

void write_text_in_place(const std::filesystem::path& path, const std::string& text) {
    write_bytes(path, with_platform_line_endings(text));
}

}  // namespace corvane
