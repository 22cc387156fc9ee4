// A fast reader of plain JSON into the parser events of nlohmann's SAX interface, for large
// machine-written bodies such as pages of daily bars. "Plain" means strings of printable ASCII
// without escapes, numbers that fit their type and nesting of at most MAX_DEPTH containers (the
// reader recurses, so a hostile body must not reach the stack's end); on anything else (or on
// malformed text) the
// reader gives up and the caller parses the same text with the full parser, which also gives
// the error message. For plain text the events, and the values they carry, are exactly the
// full parser's. Pure; any thread.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

namespace plain_json_detail {

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline constexpr int MAX_DEPTH = 64;
inline constexpr std::size_t UNKNOWN_SIZE = static_cast<std::size_t>(-1);  // as the full parser says

template <typename Handler>
class PlainEventReader final {
public:
    PlainEventReader(std::string_view text, Handler& handler) : m_at(text.data()), m_end(text.data() + text.size()), m_handler(handler) {}

    // False when the text is not plain JSON (the handler may have seen some events by then).
    bool run() {
        skip_space();
        if (!value()) return false;
        skip_space();
        return m_at == m_end;
    }

private:
    void skip_space() {
        while (m_at != m_end && is_space(*m_at)) ++m_at;
    }

    bool value() {
        if (m_at == m_end) return false;
        switch (*m_at) {
        case '{': return nested(&PlainEventReader::object);
        case '[': return nested(&PlainEventReader::array);
        case '"': return string_value(false);
        case 't': return literal("true") && m_handler.boolean(true);
        case 'f': return literal("false") && m_handler.boolean(false);
        case 'n': return literal("null") && m_handler.null();
        default: return number();
        }
    }

    bool nested(bool (PlainEventReader::*container)()) {
        if (m_depth == MAX_DEPTH) return false;
        ++m_depth;
        const bool read = (this->*container)();
        --m_depth;
        return read;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool object() {
        ++m_at;
        return m_handler.start_object(UNKNOWN_SIZE) && items('}', [this] { return member(); }) &&
               m_handler.end_object();
    }

    bool array() {
        ++m_at;
        return m_handler.start_array(UNKNOWN_SIZE) && items(']', [this] { return value(); }) &&
               m_handler.end_array();
    }

    // A container's comma-separated items, up to and including its closing character.
    template <typename ReadItem>
    bool items(char close, ReadItem read_item) {
        skip_space();
        if (m_at != m_end && *m_at == close) {
            ++m_at;
            return true;
        }
        for (;;) {
            skip_space();
            if (!read_item()) return false;
            skip_space();
            if (m_at == m_end) return false;
            const char next = *m_at++;
            if (next == close) return true;
            if (next != ',') return false;
        }
    }

    bool member() {
        if (m_at == m_end || *m_at != '"' || !string_value(true)) return false;
        skip_space();
        if (m_at == m_end || *m_at != ':') return false;
        ++m_at;
        skip_space();
        return value();
    }

    // Printable ASCII only: escapes, control characters and other bytes go to the full parser.
    bool string_value(bool is_key) {
        const char* start = ++m_at;
        while (m_at != m_end && *m_at != '"') {
            const auto byte = static_cast<unsigned char>(*m_at);
            if (byte < 0x20 || byte >= 0x80 || byte == '\\') return false;
            ++m_at;
        }
        if (m_at == m_end) return false;
        m_text.assign(start, m_at);
        ++m_at;
        return is_key ? m_handler.key(m_text) : m_handler.string(m_text);
    }

    // JSON's number grammar; integers as signed or unsigned as the full parser types them,
    // reals correctly rounded. Values out of range are left to the full parser.
    bool number() {
        const char* start = m_at;
        if (m_at != m_end && *m_at == '-') ++m_at;
        if (m_at == m_end || !is_digit(*m_at)) return false;
        if (*m_at == '0')
            ++m_at;
        else
            while (m_at != m_end && is_digit(*m_at)) ++m_at;
        bool whole = true;
        if (m_at != m_end && *m_at == '.') {
            whole = false;
            ++m_at;
            if (m_at == m_end || !is_digit(*m_at)) return false;
            while (m_at != m_end && is_digit(*m_at)) ++m_at;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            whole = false;
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
            if (m_at == m_end || !is_digit(*m_at)) return false;
            while (m_at != m_end && is_digit(*m_at)) ++m_at;
        }
        if (whole) {
            if (*start == '-') {
                std::int64_t value = 0;
                if (std::from_chars(start, m_at, value).ec != std::errc()) return false;
                return m_handler.number_integer(value);
            }
            std::uint64_t value = 0;
            if (std::from_chars(start, m_at, value).ec != std::errc()) return false;
            return m_handler.number_unsigned(value);
        }
        double value = 0.0;
        if (std::from_chars(start, m_at, value).ec != std::errc()) return false;
        m_text.assign(start, m_at);
        return m_handler.number_float(value, m_text);
    }

    const char* m_at;
    const char* m_end;
    Handler& m_handler;
    std::string m_text;
    int m_depth = 0;
};

}  // namespace plain_json_detail

// Feeds the events of `text` to `handler` (an nlohmann SAX handler). False when the text is
// not plain JSON: the handler's state is then of no use and the text needs the full parser.
template <typename Handler>
bool read_plain_json_events(std::string_view text, Handler& handler) {
    return plain_json_detail::PlainEventReader<Handler>(text, handler).run();
}

}  // namespace corvane
