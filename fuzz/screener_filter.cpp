// The screener's filter language on any text, as typed into the results window's filter
// field: parsing never throws, an error always has a message and a place inside the text, and
// a good filter's normalised text parses to the same filter again. Matching never fails on
// rows of any shape.
#include <exception>

#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/engine/screener_table.h"
#include "fuzz_support.h"

using namespace corvane;

namespace {

const ScreenerTable& rows() {
    static const ScreenerTable table = [] {
        Json list = Json::array();
        list.push_back({{"symbol", "AAA"}, {"vorn_score", 85}, {"opportunity_tier", "A+"}, {"breakout_ready", true},
                        {"price", 12.5}, {"exchange", "NYSE Arca"}});
        list.push_back({{"symbol", 7}, {"vorn_score", "high"}, {"opportunity_tier", nullptr}, {"price", {1, 2}}});
        list.push_back(Json::array());
        ScreenerFigures figures;
        figures.sector = "Technology";
        figures.relative_volume = 2.0;
        return ScreenerTable(list, {{"AAA", figures}});
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::input_text(data, size);
    ScreenerFilterParse parsed;
    try {
        parsed = parse_screener_filter(text);
    } catch (const std::exception& error) {
        fuzz::require(false, std::string("parse threw: ") + error.what());
    }
    if (!parsed.ok()) {
        fuzz::require(parsed.position <= text.size(), "error position outside the text");
        fuzz::require(parsed.filter.empty(), "a failed parse keeps a filter");
        return 0;
    }
    const std::string normalised = parsed.filter.text();
    const ScreenerFilterParse again = parse_screener_filter(normalised);
    fuzz::require(again.ok(), "normalised text does not parse: " + normalised + " (" + again.error + ")");
    fuzz::require(again.filter.text() == normalised, "normalised text changes: " + normalised);
    const std::vector<std::size_t> first = rows().matching(parsed.filter);
    fuzz::require(rows().matching(again.filter) == first, "normalised filter keeps other rows: " + normalised);
    return 0;
}
