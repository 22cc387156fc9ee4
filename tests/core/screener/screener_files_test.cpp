/*
 * Covers the two small files kept by the screener: the figures stored beside a scan payload and
 * the user's saved screens. Figures are written together with their payload and handed back only
 * when the scan time and format version fit. Saved screens start from built-in presets, and each
 * change goes through a store that writes the whole list. Damaged files are tested for both: the
 * sidecar then counts as having no figures, while a screens file is moved aside and reported.
 */
#include <gtest/gtest.h>

#include <regex>

#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/services/saved_screens.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/json_io.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The second row has no price, and generated_at is the value that later ties a sidecar to this
// payload.
Json two_row_payload() {
    Json payload = Json::object();
    payload["generated_at"] = "2026-01-05T09:30:12-05:00";
    payload["scanner_results"] = Json::array({{{"symbol", "AAA"}, {"price", 10.0}}, {{"symbol", "BBB"}}});
    return payload;
}

// Most figures are left unset, so the round trip also has to preserve absence.
ScreenerFigureTable two_figures() {
    ScreenerFigures aaa;
    aaa.company_name = "Acme Software";
    aaa.sector = "Technology";
    aaa.relative_volume = 2.5;
    aaa.change_pct = -1.25;
    ScreenerFigures bbb;
    bbb.volume = 1000;
    return {{"AAA", aaa}, {"BBB", bbb}};
}

TEST(ScreenerSidecar, FiguresAreSavedBesideThePayloadWhichStaysByteForByteAsItWas) {
    test::TempDir dir;
    const fs::path payload_path = dir / "vorncore.live.json";
    const Json payload = two_row_payload();
    write_payload_with_figures(payload_path, payload, two_figures());

    EXPECT_EQ(screener_sidecar_path(payload_path), dir / "vorncore.live.screener.json");
    const fs::path plain = dir / "plain.json";
    // Writing the same payload on its own gives the bytes to expect, so any field added for the
    // screener would show up as a difference.
    write_json_atomic(plain, payload);
    EXPECT_EQ(test::read_file(payload_path), test::read_file(plain));
    EXPECT_EQ(read_screener_figures(payload_path, payload), two_figures());

    const Json sidecar = read_json_file(screener_sidecar_path(payload_path));
    EXPECT_EQ(sidecar["format"], SCREENER_SIDECAR_FORMAT);
    EXPECT_EQ(sidecar["generated_at"], payload["generated_at"]);
    EXPECT_EQ(sidecar["row_count"], 2);
    EXPECT_EQ(sidecar["symbols"]["AAA"]["relative_volume"], 2.5);
    EXPECT_TRUE(sidecar["symbols"]["BBB"]["relative_volume"].is_null());
    // Both files must be complete under their final names, with no temporary file remaining.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().extension(), ".json") << "left behind: " << entry.path();
}

TEST(ScreenerSidecar, FiguresThatDoNotBelongToThePayloadAreNeverShown) {
    test::TempDir dir;
    const fs::path payload_path = dir / "vorncore.live.json";
    const Json payload = two_row_payload();
    EXPECT_TRUE(read_screener_figures(payload_path, payload).empty());  // an older payload: no sidecar

    write_payload_with_figures(payload_path, payload, two_figures());
    Json newer = payload;
    newer["generated_at"] = "2026-01-06T09:30:12-05:00";
    EXPECT_TRUE(read_screener_figures(payload_path, newer).empty());  // another scan's figures
    // Only the time of the scan is compared, not the number of rows. The view has one row where
    // the sidecar recorded two, and the figures of both symbols still come back.
    Json view = payload;  // a Watchlist Activity view of the same scan: fewer rows, the same time
    view["scanner_results"].erase(1);
    view["activity_view"] = "ready";
    EXPECT_EQ(read_screener_figures(payload_path, view), two_figures());
    // Here neither side has a time. Two missing times do not count as a match, otherwise figures
    // of unrelated scans could be mixed.
    Json timeless = payload;
    timeless.erase("generated_at");
    EXPECT_TRUE(screener_figures_of(screener_sidecar_document(timeless, two_figures()), timeless).empty());

    Json other_version = screener_sidecar_document(payload, two_figures());
    other_version["version"] = SCREENER_SIDECAR_VERSION + 1;
    EXPECT_TRUE(screener_figures_of(other_version, payload).empty());

    // An unreadable sidecar gives an empty table and no exception, so the payload can still be
    // shown without figures.
    test::write_file(screener_sidecar_path(payload_path), "{ not json");
    EXPECT_TRUE(read_screener_figures(payload_path, payload).empty());
}

TEST(SavedScreens, WithoutAFileThePresetsAreOfferedAndEachIsAUsableScreen) {
    test::TempDir dir;
    const SavedScreenStore store(dir / "saved_screens.json");
    const SavedScreensLoad loaded = store.load();
    EXPECT_TRUE(loaded.problem.empty());
    ASSERT_EQ(loaded.screens, preset_screens());
    std::vector<std::string> names;
    // Presets are plain text that the compiler cannot check. Each filter must parse to at least
    // one condition, and each column and sort key must be a known field, so renaming a field
    // without updating the presets fails here.
    for (const SavedScreen& screen : loaded.screens) {
        names.push_back(screen.name);
        const ScreenerFilterParse parsed = parse_screener_filter(screen.filter);
        EXPECT_TRUE(parsed.ok()) << screen.name << ": " << parsed.error;
        EXPECT_FALSE(parsed.filter.empty()) << screen.name;
        for (const std::string& column : screen.columns)
            EXPECT_TRUE(screener_field_index(column)) << screen.name << ": " << column;
        ASSERT_TRUE(screen.sort) << screen.name;
        EXPECT_TRUE(screener_field_index(screen.sort->column)) << screen.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Breakout-ready leaders", "Pullbacks in uptrends", "Unusual volume"}));
    EXPECT_FALSE(fs::exists(store.path()));  // nothing written until the user saves
}

TEST(SavedScreens, SaveRenameAndDeleteKeepOneReadableFile) {
    test::TempDir dir;
    const SavedScreenStore store(dir / "saved_screens.json");
    const SavedScreen mine{"  Cheap movers ", "price < 10 rvol > 2", {"symbol", "price", "rvol"}, ScreenSort{"price", false}};
    // With no file yet, the store begins with the three presets and appends the new screen. That
    // is why four are saved and the new one has index 3. The spaces around its name are trimmed.
    std::vector<SavedScreen> screens = store.save(mine);
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens.back().name, "Cheap movers");

    const Json file = read_json_file(store.path());
    EXPECT_EQ(file["version"], 1);
    EXPECT_EQ(file["screens"][3],
              Json::parse(R"({"name": "Cheap movers", "filter": "price < 10 rvol > 2",
                              "columns": ["symbol", "price", "rvol"],
                              "sort": {"column": "price", "descending": false}})"));
    EXPECT_EQ(store.load().screens, screens);

    // Names are compared without regard to case. The replacement keeps its position but takes over
    // the whole new screen, so the cleared sort is gone after loading too.
    SavedScreen changed = mine;
    changed.name = "CHEAP MOVERS";
    changed.filter = "price < 5";
    changed.sort.reset();
    screens = store.save(changed);  // the same name, in other letters: replaced in place
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[3].filter, "price < 5");
    EXPECT_FALSE(store.load().screens[3].sort);

    screens = store.rename("cheap movers", "Pennies");
    EXPECT_EQ(screens[3].name, "Pennies");
    EXPECT_EQ(store.find("PENNIES")->filter, "price < 5");
    screens = store.rename("Pennies", "pennies");  // a screen may change the case of its own name
    EXPECT_EQ(screens[3].name, "pennies");

    // A preset can be deleted like any other screen. Once a file exists the presets are not added
    // again, so the deletion lasts.
    screens = store.remove("Unusual volume");
    EXPECT_EQ(screens.size(), 3u);
    EXPECT_FALSE(store.find("Unusual volume"));
    // Removing an unknown name is no error and returns the list as it stands.
    EXPECT_EQ(store.remove("never saved"), screens);
    EXPECT_EQ(store.load().screens, screens);
}

TEST(SavedScreens, NamesMustBeGivenAndDistinct) {
    test::TempDir dir;
    const SavedScreenStore store(dir / "saved_screens.json");
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    // Without a file the presets are the current list, so renaming "Unusual volume" finds a screen
    // and can clash with another preset. Of two equal names in one list, the message quotes the
    // later.
    const std::vector<Case> cases = {
        {"blank name", [&] { store.save({"   ", "vorn > 1", {}, {}}); }, "A saved screen needs a name."},
        {"rename onto another", [&] { store.rename("Unusual volume", "breakout-ready LEADERS"); },
         "A saved screen named \"breakout-ready LEADERS\" already exists."},
        {"rename an unknown one", [&] { store.rename("Nope", "Other"); }, "No saved screen is named \"Nope\"."},
        {"rename to blank", [&] { store.rename("Unusual volume", ""); }, "A saved screen needs a name."},
        {"two alike", [&] { store.save_all({{"A", "", {}, {}}, {"a", "", {}, {}}}); },
         "A saved screen named \"a\" already exists."},
    };
    for (const Case& test : cases) {
        try {
            test.action();
            // Reached only when the action did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << test.name << ": no error";
        } catch (const SavedScreenError& error) {
            EXPECT_STREQ(error.what(), test.message) << test.name;
        }
    }
    // The names are checked before anything is written, so a refused change leaves no file behind.
    EXPECT_FALSE(fs::exists(store.path()));
}

TEST(SavedScreens, ADamagedFileIsSetAsideAndReportedNeverOverwritten) {
    // The texts go from broken JSON through a wrong top level to single bad entries: a missing
    // filter, columns given as text, a sort column that is a number, and names that differ only in
    // case. One bad entry condemns the whole file, so screens are not dropped silently.
    const std::vector<std::string> damaged = {
        "{ not json",
        "[1, 2]",
        R"({"version": 1, "screens": [{"name": "X"}]})",
        R"({"version": 1, "screens": [{"name": "X", "filter": "", "columns": "symbol"}]})",
        R"({"version": 1, "screens": [{"name": "X", "filter": "", "sort": {"column": 3}}]})",
        R"({"version": 1, "screens": [{"name": "X", "filter": ""}, {"name": "x", "filter": ""}]})",
    };
    for (const std::string& text : damaged) {
        test::TempDir dir;
        const SavedScreenStore store(dir / "saved_screens.json");
        test::write_file(store.path(), text);
        // Loading has a side effect here: it renames the damaged file, with the date and time in
        // the new name, and returns the presets in its place.
        const SavedScreensLoad loaded = store.load();
        EXPECT_EQ(loaded.screens, preset_screens()) << text;
        const std::string name = loaded.set_aside_path.filename().string();
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(saved_screens\.json\.unreadable-\d{8}-\d{6})"))) << name;
        EXPECT_EQ(test::read_file(loaded.set_aside_path), text);
        EXPECT_FALSE(fs::exists(store.path()));
        EXPECT_NE(loaded.problem.find("The saved screens could not be read"), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(name), std::string::npos) << loaded.problem;

        // The next save writes a new file; the damaged one stays where it was set aside.
        store.save({"Mine", "vorn > 50", {}, {}});
        // The new file starts from the presets again, so it holds those and the one screen just
        // saved.
        EXPECT_EQ(store.load().screens.size(), preset_screens().size() + 1);
        EXPECT_EQ(test::read_file(loaded.set_aside_path), text);
    }
}

TEST(SavedScreens, ASecondDamagedFileInTheSameSecondGetsItsOwnName) {
    test::TempDir dir;
    const SavedScreenStore store(dir / "saved_screens.json");
    test::write_file(store.path(), "first");
    // The time in the name has a resolution of one second, and these two loads normally fall
    // within the same one. Without a further distinction the second rename would hit the first
    // file's name and could destroy its contents.
    const fs::path first = store.load().set_aside_path;
    test::write_file(store.path(), "second");
    const fs::path second = store.load().set_aside_path;
    EXPECT_NE(first, second);
    EXPECT_EQ(test::read_file(first), "first");
    EXPECT_EQ(test::read_file(second), "second");
}

}  // namespace
}  // namespace corvane
