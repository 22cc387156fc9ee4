// A page of daily bars as the service sends it: read straight from the text (by the fast
// plain-JSON reader or the full event reader) it must give exactly what reading the parsed
// document gives, and fail exactly when the text is not JSON.
#include <optional>

#include "corvane_pro/services/daily_bar_page.h"
#include "corvane_pro/utils/json_io.h"
#include "fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(fuzz::input_text(data, size));
    std::optional<BarPage> streamed;
    try {
        streamed = parse_bar_page(body);
    } catch (const BarPageParseError&) {
    }
    std::optional<BarPage> from_document;
    try {
        from_document = bar_page_from_json(parse_json(body));
    } catch (const JsonParseError&) {
    }
    fuzz::require(streamed.has_value() == from_document.has_value(), "read and parsed pages disagree on the text");
    if (streamed) fuzz::require(*streamed == *from_document, "the streamed page differs from the parsed one");
    return 0;
}
