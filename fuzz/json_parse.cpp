// The JSON parse entry on any text: it never crashes, refuses exactly what the library refuses
// (and nesting past the limit), builds the library's own value otherwise, and the value
// survives a round trip through the writer. The fast plain-JSON reader, when it accepts a
// text, gives exactly the events of the full reader.
#include <optional>
#include <variant>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/json_sax.h"
#include "corvane_pro/utils/plain_json_events.h"
#include "fuzz_support.h"

namespace {

using namespace corvane;

// Every event as one comparable record.
struct Recorder {
    std::vector<std::string> events;
    bool add(std::string event) {
        events.push_back(std::move(event));
        return true;
    }
    bool null() { return add("null"); }
    bool boolean(bool value) { return add(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) { return add("i" + std::to_string(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add("u" + std::to_string(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add("f" + dump_json(Json(value))); }
    bool string(Json::string_t& value) { return add("s" + value); }
    bool binary(Json::binary_t&) { return add("binary"); }
    bool start_object(std::size_t) { return add("{"); }
    bool key(Json::string_t& value) { return add("k" + value); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::input_text(data, size);

    std::optional<Json> value;
    bool too_deep = false;
    try {
        value = parse_json(text, "input");
    } catch (const JsonParseError& error) {
        too_deep = error.reason().starts_with("nesting deeper than");
        fuzz::require(error.offset() <= text.size(), "error offset beyond the text");
    }

    std::optional<Json> reference;
    try {
        reference = Json::parse(text);
    } catch (const Json::exception&) {
    }
    if (!too_deep) {
        fuzz::require(value.has_value() == reference.has_value(), "accepted differently from the library");
        if (value) fuzz::require(*value == *reference, "a value other than the library's");
    }

    if (value) {
        const std::string written = dump_json(*value);
        fuzz::require(parse_json(written) == *value, "the writer's text reads back as another value");
        fuzz::require(dump_json(*value, JsonFormat::compact()).find('\n') == std::string::npos, "compact form on lines");
    }

    Recorder plain;
    if (read_plain_json_events(text, plain)) {
        Recorder full;
        fuzz::require(sax_parse_json(text, full), "plain text the full reader refuses");
        fuzz::require(plain.events == full.events, "plain events differ from the full reader's");
    }
    return 0;
}
