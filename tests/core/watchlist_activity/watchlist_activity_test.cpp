/*
 * Checks filter_watchlist_activity, which narrows the scanner rows of a payload to one activity
 * view and adds keys describing that view. Most tests start from payload(), six rows whose labels
 * differ in case and wording, so that a loose comparison would keep the wrong ones. symbols()
 * reduces a result to its row names, which lets a test compare both the choice and the order of
 * rows. The other checks cover key order, an untouched input, number formatting, a payload without
 * rows and an unknown view key.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/watchlist_activity.h"

namespace corvane {
namespace {

Json row(const char* symbol, const char* entry_status, const char* activity) {
    Json value = Json::object();
    value["symbol"] = symbol;
    value["entry_status"] = entry_status;
    value["institutional_activity_label"] = activity;
    return value;
}

// Built anew on each call, so a test can change its copy or compare against a second one. LOW and
// CAP differ from "Ready" only in case, and WAT carries a lower-case "accumulation".
Json payload() {
    Json value = Json::object();
    value["generated_at"] = "2026-01-05T09:30:12-05:00";
    value["market"] = {{"name", "NASDAQ"}};
    value["scanner_results"] = Json::array({
        row("RDY", "Ready", "Accumulation"),
        row("LOW", "ready", "Strong Accumulation"),
        row("CAP", "READY", "Distribution Risk"),
        row("WCH", "Watch", "Neutral"),
        row("WAT", "Wait", "accumulation"),
        row("STR", "Ready", "Strong Accumulation"),
    });
    value["portfolio"] = {{"account_value", 0.0}};
    return value;
}

std::vector<std::string> symbols(const Json& filtered) {
    std::vector<std::string> result;
    for (const Json& r : filtered["scanner_results"]) result.push_back(r["symbol"].get<std::string>());
    return result;
}

// The ready view keeps RDY and STR but not LOW ("ready") or CAP ("READY"). The accumulation view
// takes two labels, "Accumulation" and "Strong Accumulation", whatever the entry status, so LOW is
// kept there while WAT is not. The summary wording stays plural for a count of 1.
TEST(FilterWatchlistActivity, KeepsRowsByExactCaseSensitiveValues) {
    struct Case {
        const char* key;
        std::vector<std::string> kept;
        const char* summary;
    };
    const std::vector<Case> cases = {
        {"all", {"RDY", "LOW", "CAP", "WCH", "WAT", "STR"}, "6 ranked scan results from 6 total ranked scan results"},
        {"ready", {"RDY", "STR"}, "2 breakout-ready stocks from 6 total ranked scan results"},
        {"watch", {"WCH"}, "1 stocks awaiting confirmation from 6 total ranked scan results"},
        {"wait", {"WAT"}, "1 stocks waiting for a reset from 6 total ranked scan results"},
        {"accumulation", {"RDY", "LOW", "STR"}, "3 stocks showing accumulation from 6 total ranked scan results"},
    };
    for (const Case& c : cases) {
        const Json filtered = filter_watchlist_activity(payload(), c.key);
        EXPECT_EQ(symbols(filtered), c.kept) << c.key;
        EXPECT_EQ(filtered["activity_view_summary"], c.summary) << c.key;
    }
}

TEST(FilterWatchlistActivity, CopiesThePayloadAndAppendsTheFourViewKeys) {
    const Json filtered = filter_watchlist_activity(payload(), "watch");
    // The keys are compared in iteration order, so this also fails if the added keys land before
    // the payload's own or if the order of insertion is lost.
    std::vector<std::string> keys;
    for (auto it = filtered.begin(); it != filtered.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"generated_at", "market", "scanner_results", "portfolio", "activity_view",
                                              "activity_view_title", "activity_export_stem", "activity_view_summary"}));
    EXPECT_EQ(filtered["market"], payload()["market"]);
    EXPECT_EQ(filtered["activity_view"], "watch");
    EXPECT_EQ(filtered["activity_view_title"], "Awaiting Confirmation");
    EXPECT_EQ(filtered["activity_export_stem"], "Awaiting_Confirmation");
}

TEST(FilterWatchlistActivity, NeverChangesThePayloadItWasGiven) {
    const Json original = payload();
    Json given = original;
    // Runs the whole view table over the same object, so a change left behind by one view would
    // show in the comparison at the end.
    for (const ActivityView& view : ACTIVITY_VIEWS) filter_watchlist_activity(given, view.key);
    EXPECT_EQ(given, original);
}

TEST(FilterWatchlistActivity, CountsCarryThousandsSeparators) {
    Json big = payload();
    big["scanner_results"] = Json::array();
    // Rows 0 to 1199 are Ready and 1200 to 1499 are Watch, which puts both numbers of the summary
    // above 999.
    for (int i = 0; i < 1500; ++i) big["scanner_results"].push_back(row("X", i < 1200 ? "Ready" : "Watch", "Neutral"));
    EXPECT_EQ(filter_watchlist_activity(big, "ready")["activity_view_summary"],
              "1,200 breakout-ready stocks from 1,500 total ranked scan results");
}

TEST(FilterWatchlistActivity, APayloadWithoutRowsGivesAnEmptyView) {
    // There is no scanner_results key at all here; the result must still hold one, as an empty
    // array.
    Json bare = Json::object();
    bare["market"] = {{"name", "NYSE"}};
    const Json filtered = filter_watchlist_activity(bare, "accumulation");
    EXPECT_EQ(filtered["scanner_results"], Json::array());
    EXPECT_EQ(filtered["activity_view_summary"], "0 stocks showing accumulation from 0 total ranked scan results");
}

TEST(FilterWatchlistActivity, RejectsAKeyOutsideTheTable) {
    // "Ready" is a valid entry status but not a view key, so the lookup of keys must be
    // case-sensitive too.
    for (const char* key : {"Ready", "", "breakout"}) {
        try {
            filter_watchlist_activity(payload(), key);
            // Reached only when the call did not throw; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << key;
        } catch (const WatchlistActivityError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Unknown Watchlist Activity view: ") + key);
        }
    }
}

}  // namespace
}  // namespace corvane
