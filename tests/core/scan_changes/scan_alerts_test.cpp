/*
 * Feeds hand-built scan changes to scan_alerts and compares the titles and bodies that come back.
 * The context tells a market scan from a list scan and names the listed symbols, and the settings
 * switch kinds of alert off. A last test takes those switches through their file, where missing or
 * damaged content falls back to alerts being on.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/scan_alerts.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using K = ScanChangeKind;

// The score is fixed at 80, up from 70, and the default tiers are A after B, so a test spells out
// just the kind, symbol and tiers it depends on.
ScanChange change(K kind, const std::string& symbol, const std::string& tier = "A", const std::string& before = "B") {
    return {kind, symbol, 80, 70, tier, before};
}

TEST(ScanAlerts, EachKindOnceWithTheSymbolsItConcerns) {
    const std::vector<ScanChange> changes{
        change(K::ENTERED_READY, "LIST1"),
        change(K::ENTERED_READY, "MKT1"),
        change(K::ENTERED_READY, "MKT2"),
        change(K::ENTERED_TOP_TIER, "LIST2", "A+", "B"),
        change(K::TIER_UPGRADE, "LIST1", "Elite", "A+"),
        change(K::ENTERED_TOP_TIER, "LIST3", "A", "B"),  // A is not high enough
        change(K::TIER_UPGRADE, "MKT3", "Elite", "A+"),  // not on the list
    };
    const AlertContext context{"NASDAQ", false, {"LIST1", "LIST2", "LIST3"}};
    // LIST1 is named in the list alert and left out of the market count, which leaves MKT1 and
    // MKT2. The second alert joins two kinds of change in their input order, so LIST2 comes before
    // LIST1.
    const std::vector<ScanAlert> expected{
        {"Corvane List: LIST1 now Ready", "1 symbol of your Corvane List became Ready in the NASDAQ scan."},
        {"Corvane List: LIST2, LIST1 reached A+ or Elite", "2 symbols of your Corvane List reached a top tier in the NASDAQ scan."},
        {"NASDAQ: 2 new Ready setups", "MKT1, MKT2"},
    };
    EXPECT_EQ(scan_alerts(changes, context, AlertSettings{}), expected);
}

TEST(ScanAlerts, SwitchedOffKindsAndListScansRaiseNoMarketAlert) {
    const std::vector<ScanChange> changes{change(K::ENTERED_READY, "LIST1"), change(K::ENTERED_READY, "OTHER")};
    const AlertContext list_scan{"Corvane List", true, {"LIST1"}};
    // OTHER is not on the list, and in a list scan it raises no market alert, so LIST1's alert
    // stands alone.
    ASSERT_EQ(scan_alerts(changes, list_scan, AlertSettings{}).size(), 1U);
    EXPECT_TRUE(scan_alerts(changes, list_scan, AlertSettings{false, true, true}).empty());
    const AlertContext market{"NYSE", false, {}};
    EXPECT_TRUE(scan_alerts(changes, market, AlertSettings{true, true, false}).empty());
    // Leaving Ready and a higher score raise nothing, even for a listed symbol with every switch
    // on.
    EXPECT_TRUE(scan_alerts({change(K::LEFT_READY, "LIST1"), change(K::SCORE_UP, "LIST1")}, list_scan, AlertSettings{}).empty());
}

TEST(ScanAlerts, LongListsNameFiveSymbolsAndCountTheRest) {
    std::vector<ScanChange> changes;
    for (const char* symbol : {"A", "B", "C", "D", "E", "F", "G"}) changes.push_back(change(K::ENTERED_READY, symbol));
    const std::vector<ScanAlert> alerts = scan_alerts(changes, {"NYSE", false, {}}, AlertSettings{});
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].title, "NYSE: 7 new Ready setups");
    // Seven symbols give five names and 7 - 5 = 2 more, while the title keeps the full count.
    EXPECT_EQ(alerts[0].body, "A, B, C, D, E and 2 more");
}

TEST(AlertSettingsStore, SavedSwitchesReadBackAndDamagedFilesKeepEveryAlertOn) {
    test::TempDir dir;
    const AlertSettingsStore store(dir / "settings" / ALERT_SETTINGS_FILE);
    // Neither the file nor its folder exists yet: load gives the defaults, and the save below has
    // to create the folder.
    EXPECT_EQ(store.load(), AlertSettings{});
    store.save({false, true, false});
    EXPECT_EQ(store.load(), (AlertSettings{false, true, false}));
    EXPECT_EQ(test::read_file(dir / "settings" / ALERT_SETTINGS_FILE),
              "{\n  \"corvane_list_ready\": false,\n  \"corvane_list_top_tier\": true,\n  \"market_new_ready\": false\n}");
    // The trailing comma makes the whole text invalid JSON, so even the readable false for the
    // market switch is dropped.
    test::write_file(dir / "settings" / ALERT_SETTINGS_FILE, "{\"corvane_list_ready\": \"no\", \"market_new_ready\": false,}");
    EXPECT_EQ(store.load(), AlertSettings{});
    EXPECT_FALSE(std::filesystem::exists(dir / "settings" / ALERT_SETTINGS_FILE)) << "a damaged file is set aside";
    // Valid JSON is judged switch by switch: "no" is not a boolean and the top tier key is
    // missing, so both stay on, while the market's false is kept.
    test::write_file(dir / "settings" / ALERT_SETTINGS_FILE, "{\"corvane_list_ready\": \"no\", \"market_new_ready\": false}");
    EXPECT_EQ(store.load(), (AlertSettings{true, true, false}));
}

}  // namespace
}  // namespace corvane
