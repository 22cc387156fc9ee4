/*
 * Pins how one price is chosen from the trade, minute bar and daily bar of a snapshot. Sources
 * without a positive price drop out first, then the latest readable time wins, and on a tie the
 * order is trade, minute bar, daily bar. The price and the time text come from the same source,
 * and the text is returned as received even where it could not be read as a time.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/symbol_scoring.h"

namespace corvane {
namespace {

// The description is printed when a case fails, since all cases run through one loop.
struct PriceCase {
    const char* what;
    Json snapshot;
    SnapshotPrice expected;
};

// A null time leaves out the "t" key altogether, which is a different input from a "t" that cannot
// be read. The price is a Json value so that cases can pass text as well as numbers.
Json section(const char* key, Json price, const char* t) {
    Json object = {{key, std::move(price)}};
    if (t != nullptr) object["t"] = t;
    return object;
}

// Trades carry their price under "p" and bars their close under "c".
Json trade(Json price, const char* t) { return section("p", std::move(price), t); }
Json bar(Json close, const char* t) { return section("c", std::move(close), t); }

// Ties are decided on the moment, not the text: 10:59 at -04:00 is 14:59Z. Digits past the
// microsecond are ignored, so .123456999 equals .123456 and the trade wins.
TEST(SnapshotPrice, LatestTimeWinsWithPriorityOnTiesAndUntimedSourcesLast) {
    const char* early = "2026-07-14T14:58:00Z";
    const char* late = "2026-07-14T14:59:00Z";
    const std::vector<PriceCase> cases = {
        {"a trade older than the minute bar gives the minute bar",
         {{"latestTrade", trade(10.0, early)}, {"minuteBar", bar(10.5, late)}, {"dailyBar", bar(9.0, early)}},
         {10.5, late}},
        {"a trade and a minute bar at the same time give the trade",
         {{"latestTrade", trade(10.0, late)}, {"minuteBar", bar(10.5, late)}},
         {10.0, late}},
        {"the same moment written with another offset is a tie",
         {{"latestTrade", trade(10.0, "2026-07-14T10:59:00-04:00")}, {"minuteBar", bar(10.5, late)}},
         {10.0, "2026-07-14T10:59:00-04:00"}},
        {"times equal to the microsecond are a tie whatever digits follow",
         {{"latestTrade", trade(10.0, "2026-07-14T14:59:00.123456Z")},
          {"minuteBar", bar(10.5, "2026-07-14T14:59:00.123456999Z")}},
         {10.0, "2026-07-14T14:59:00.123456Z"}},
        {"the daily bar wins when it is the latest",
         {{"latestTrade", trade(10.0, early)}, {"dailyBar", bar(9.0, late)}},
         {9.0, late}},
        {"an untimed trade ranks below a timed daily bar",
         {{"latestTrade", trade(10.0, nullptr)}, {"dailyBar", bar(9.0, early)}},
         {9.0, early}},
        {"an unreadable time counts as untimed",
         {{"latestTrade", trade(10.0, "soon")}, {"minuteBar", bar(10.5, early)}},
         {10.5, early}},
        {"among untimed sources priority decides and the text is kept as received",
         {{"minuteBar", bar(10.5, "soon")}, {"dailyBar", bar(9.0, nullptr)}},
         {10.5, "soon"}},
        {"a source without a positive price is skipped, however late",
         {{"latestTrade", trade(0.0, late)}, {"minuteBar", bar(-1.0, late)}, {"dailyBar", bar(9.0, early)}},
         {9.0, early}},
        {"prices are read leniently", {{"latestTrade", trade("12.5", late)}}, {12.5, late}},
        {"the time text is kept exactly, blanks included",
         {{"latestTrade", trade(10.0, " 2026-07-14T14:59:00Z ")}},
         {10.0, " 2026-07-14T14:59:00Z "}},
        {"a daily bar with close 0 is no price", {{"dailyBar", bar(0.0, late)}}, {0.0, ""}},
        {"sections that are not objects are missing", {{"latestTrade", 10.0}, {"minuteBar", nullptr}}, {0.0, ""}},
        {"an empty snapshot has no price", Json::object(), {0.0, ""}},
        {"a snapshot that is not an object has no price", Json(nullptr), {0.0, ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(snapshot_price(&c.snapshot), c.expected) << c.what;
    // A null pointer is accepted too and gives the default value.
    EXPECT_EQ(snapshot_price(nullptr), SnapshotPrice{}) << "no snapshot";
}

}  // namespace
}  // namespace corvane
