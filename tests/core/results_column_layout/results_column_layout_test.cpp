// The results windows' remembered columns: one layout per kind of window in one file, a reset
// that forgets one kind, and a damaged file moved aside instead of silently replaced.
#include <gtest/gtest.h>

#include <filesystem>

#include "corvane_pro/services/results_column_layout.h"
#include "corvane_pro/utils/json_io.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(ResultsColumnLayouts, EachKindOfWindowKeepsItsOwnColumnsUntilReset) {
    test::TempDir dir;
    // The store is const yet saves, so what it remembers is in the file and each load below
    // reflects the saves before it.
    const ResultsColumnLayoutStore store(dir / "results_columns.json");
    EXPECT_FALSE(store.load("full_scan").has_value());  // no file yet
    store.save({"full_scan", {"symbol", "relative_volume", "vorn_score"}});
    store.save({"corvane_list", {"symbol"}});
    store.save({"full_scan", {"vorn_score", "symbol"}});  // replaces, keeps the other kind
    EXPECT_EQ(store.load("full_scan"), (std::vector<std::string>{"vorn_score", "symbol"}));
    EXPECT_EQ(store.load("corvane_list"), (std::vector<std::string>{"symbol"}));
    EXPECT_FALSE(store.load("activity_view").has_value());
    // Reads the file without the store to pin its form: one object with a key for each kind,
    // holding the column names in their order.
    EXPECT_EQ(read_json_file(dir / "results_columns.json"),
              (Json{{"full_scan", {"vorn_score", "symbol"}}, {"corvane_list", {"symbol"}}}));

    store.reset("full_scan");
    EXPECT_FALSE(store.load("full_scan").has_value());
    EXPECT_EQ(store.load("corvane_list"), (std::vector<std::string>{"symbol"}));
}

TEST(ResultsColumnLayouts, ADamagedFileIsMovedAsideAndTheNextSaveStartsAfresh) {
    test::TempDir dir;
    const fs::path path = dir / "results_columns.json";
    // Three kinds of damage: text that is not JSON, a list holding numbers instead of names, and
    // an array where the object should be.
    for (const std::string& damaged : {std::string("{ not json"), std::string(R"({"full_scan": [1, 2]})"),
                                       std::string(R"(["symbol"])")}) {
        test::write_file(path, damaged);
        const ResultsColumnLayoutStore store(path);
        EXPECT_FALSE(store.load("full_scan").has_value()) << damaged;
        // It is the load that moves the file away, before any save could overwrite it.
        EXPECT_FALSE(fs::exists(path)) << damaged;
        std::vector<fs::path> kept;
        // The end of the new name is not fixed, so the copy is found by its prefix; rfind from
        // position 0 matches just there.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("results_columns.json.unreadable-", 0) == 0) kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1U) << damaged;
        EXPECT_EQ(test::read_file(kept[0]), damaged);
        store.save({"full_scan", {"symbol"}});
        EXPECT_EQ(store.load("full_scan"), (std::vector<std::string>{"symbol"}));
        // The next round expects exactly one kept file, so this one has to go first.
        fs::remove(kept[0]);
    }
}

}  // namespace
}  // namespace corvane
