// The parse entry as a stream of parser events, for readers that turn a large text straight
// into records without building the document. The events are nlohmann's SAX interface; the
// limits and the errors are those of parse_json (json_io.h). Pure; any thread.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

namespace json_sax_detail {

// Where the reader is: one frame per open container, and how it failed.
class ReadingState final {
public:
    enum class Failure { None, TooDeep, Syntax };

    // A value starts inside the innermost container.
    void value_starts() {
        if (!m_frames.empty() && m_frames.back().is_array) ++m_frames.back().count;
    }
    // False (and the reading fails) when it would be one container too many.
    bool container_opens(bool is_array) {
        if (m_frames.size() == JSON_MAX_DEPTH) {
            m_failure = Failure::TooDeep;
            return false;
        }
        m_frames.push_back({is_array, 0, false, {}});
        return true;
    }
    void container_closes() { m_frames.pop_back(); }
    void key(const std::string& key) {
        m_frames.back().key = key;
        m_frames.back().has_key = true;
    }
    void syntax_error(std::size_t position, const std::exception& error) {
        m_failure = Failure::Syntax;
        m_position = position;
        m_message = error.what();
    }

    Failure failure() const { return m_failure; }
    // Throws the JsonParseError of the failure (the caller gave up reading).
    [[noreturn]] void raise(std::string_view text, std::string_view source) const;

private:
    struct Frame {
        bool is_array;
        std::size_t count;  // values started in an array
        bool has_key;       // an object's first key has been read
        std::string key;    // the current member's key in an object
    };

    std::vector<Frame> m_frames;
    Failure m_failure = Failure::None;
    std::size_t m_position = 0;
    std::string m_message;
};

// Forwards every event to the handler, keeping the reading state on the way.
template <typename Handler>
class LimitedEvents final {
public:
    LimitedEvents(Handler& handler, ReadingState& state) : m_handler(handler), m_state(state) {}

    bool null() {
        m_state.value_starts();
        return m_handler.null();
    }
    bool boolean(bool value) {
        m_state.value_starts();
        return m_handler.boolean(value);
    }
    bool number_integer(Json::number_integer_t value) {
        m_state.value_starts();
        return m_handler.number_integer(value);
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        m_state.value_starts();
        return m_handler.number_unsigned(value);
    }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        m_state.value_starts();
        return m_handler.number_float(value, text);
    }
    bool string(Json::string_t& value) {
        m_state.value_starts();
        return m_handler.string(value);
    }
    bool binary(Json::binary_t& value) {
        m_state.value_starts();
        return m_handler.binary(value);
    }
    bool start_object(std::size_t size) {
        m_state.value_starts();
        return m_state.container_opens(false) && m_handler.start_object(size);
    }
    bool key(Json::string_t& key) {
        m_state.key(key);
        return m_handler.key(key);
    }
    bool end_object() {
        m_state.container_closes();
        return m_handler.end_object();
    }
    bool start_array(std::size_t size) {
        m_state.value_starts();
        return m_state.container_opens(true) && m_handler.start_array(size);
    }
    bool end_array() {
        m_state.container_closes();
        return m_handler.end_array();
    }
    bool parse_error(std::size_t position, const std::string& /*token*/, const nlohmann::detail::exception& error) {
        m_state.syntax_error(position, error);
        return false;
    }

private:
    Handler& m_handler;
    ReadingState& m_state;
};

}  // namespace json_sax_detail

// Feeds the events of `text` to `handler` (an nlohmann SAX handler whose parse_error is never
// called). False when the handler stopped the reading; throws JsonParseError when the text is
// not JSON or nests deeper than JSON_MAX_DEPTH.
template <typename Handler>
bool sax_parse_json(std::string_view text, Handler& handler, std::string_view source = {}) {
    json_sax_detail::ReadingState state;
    json_sax_detail::LimitedEvents<Handler> events(handler, state);
    if (Json::sax_parse(text.data(), text.data() + text.size(), &events)) return true;
    if (state.failure() == json_sax_detail::ReadingState::Failure::None) return false;
    state.raise(text, source);
}

}  // namespace corvane
