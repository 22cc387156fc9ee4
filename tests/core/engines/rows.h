// Scanner rows shared by the engine tests: the live row of a breakout-ready, accumulating
// stock and the empty row whose every input falls back to its default.
#pragma once

#include "corvane_pro/utils/json_io.h"

namespace corvane::test {

inline Json live_row() {
    return Json::parse(R"({
        "symbol": "XYZ", "price": 22.5, "sma20": 21.6, "sma50": 20.8, "sma200": null,
        "relative_strength": 78, "volume_score": 72, "trend_score": 81, "setup_quality": 74,
        "extended": false, "breakout_ready": true, "institutional_accumulation": true,
        "price_series": [20.0, 20.4, 20.1, 20.8, 21.2, 20.9, 21.5, 21.3, 21.8, 21.6, 22.0, 21.9,
                         22.1, 22.0, 22.3, 22.2, 22.4, 22.5],
        "timeframes": {"daily": 81, "four_hour": 76, "one_hour": 70}
    })");
}

inline Json empty_row() { return Json::object(); }

inline Json with(Json row, const Json& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it) row[it.key()] = it.value();
    return row;
}

}  // namespace corvane::test
