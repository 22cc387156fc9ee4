// The line under a running scan's progress: symbols done of the total, learnt from the scan's
// own texts, and a time left that never promises less than the request budget allows.
#include <gtest/gtest.h>

#include "corvane_pro/services/scan_estimate.h"

namespace corvane {
namespace {

TEST(ScanEstimate, TheRequestPlanBindsOnlyPastOneMinutesBudget) {
    struct Case {
        ScanRequestPlan plan;
        std::size_t requests;
        double least_seconds;
    };
    const std::vector<Case> cases = {
        {{0, true}, 0, 0.0},
        {{2000, true}, 27 + 54, 0.0},        // snapshots of 75, two pages a first-download batch
        {{2000, false}, 27 + 10, 0.0},       // catch-up batches of 200
        {{11000, true}, 147 + 294, 120.0},   // 441 requests: two more windows after the first 180
        {{11000, false}, 147 + 55, 60.0},
        {{11000, true, 400}, 441, 60.0},     // a higher announced limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plan.requests(), c.requests) << c.plan.symbols;
        EXPECT_DOUBLE_EQ(c.plan.least_seconds(), c.least_seconds) << c.plan.symbols;
    }
}

TEST(ScanEstimate, TimeLeftReadsAsAPersonWouldSayIt) {
    EXPECT_EQ(time_left_text(std::nullopt), "");
    EXPECT_EQ(time_left_text(0.0), "less than a minute left");
    EXPECT_EQ(time_left_text(59.0), "less than a minute left");
    EXPECT_EQ(time_left_text(60.0), "about 1 min left");
    EXPECT_EQ(time_left_text(61.0), "about 2 min left");
}

TEST(ScanEstimate, FollowsAFullScansReports) {
    ScanEstimate estimate(true);
    struct Step {
        int percent;
        std::string text;
        double elapsed;
        std::string line;
    };
    const std::vector<Step> steps = {
        {3, "Loading the selected market universe\u2026", 0.2, "Estimating time left\u2026"},
        {8, "Checking live snapshots for 2,000 symbols\u2026", 1.0, "0 of 2,000 symbols \u2022 estimating time left\u2026"},
        // 20% after 30 s: 120 s in all, 90 s to go.
        {20, "Loaded snapshots 10/27\u2026", 30.0, "741 of 2,000 symbols \u2022 about 2 min left"},
        {42, "First scan: preparing the 320-day historical market database for 1,500 symbols\u2026", 63.0,
         "0 of 1,500 symbols \u2022 about 2 min left"},
        {62, "First scan: preparing the 320-day historical market database 10/20 \u2022 90s elapsed\u2026", 90.0,
         "750 of 1,500 symbols \u2022 less than a minute left"},
        {84, "Calculating full-exchange market intelligence\u2026", 120.0, "1,500 of 1,500 symbols \u2022 less than a minute left"},
        {100, "Live scan complete\u2026", 130.0, "1,500 of 1,500 symbols \u2022 less than a minute left"},
    };
    for (const Step& step : steps) {
        estimate.update(step.percent, step.text, step.elapsed);
        EXPECT_EQ(estimate.line(), step.line) << step.percent;
    }
}

TEST(ScanEstimate, TheBudgetIsAFloorUnderAFastStart) {
    ScanEstimate estimate(true);
    estimate.update(8, "Checking live snapshots for 11,000 symbols\u2026", 1.0);
    // Before any pace is known the plan alone speaks: 120 s at least, 1 s gone.
    ASSERT_TRUE(estimate.seconds_left());
    EXPECT_DOUBLE_EQ(*estimate.seconds_left(), 119.0);
    // A quick first tenth would promise 18 s more; the budget still needs 120 s in all.
    estimate.update(10, "Loaded snapshots 5/147\u2026", 2.0);
    EXPECT_DOUBLE_EQ(*estimate.seconds_left(), 118.0);
}

TEST(ScanEstimate, OneSymbolIsSingular) {
    ScanEstimate estimate;
    estimate.update(8, "Checking snapshots for 1 saved symbol\u2026", 0.5);
    EXPECT_EQ(estimate.line(), "0 of 1 symbol \u2022 estimating time left\u2026");
}

}  // namespace
}  // namespace corvane
