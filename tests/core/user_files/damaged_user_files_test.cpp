// Every per-user file that is read leniently, damaged in every way the disk allows: the load
// gives the default at once, the damaged file is kept beside it under a new name, the user is
// told where, and only then does a save write a fresh file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/services/window_state.h"
#include "corvane_pro/universe/service.h"
#include "corvane_pro/utils/user_files.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Reduces one leniently read store to sample texts and two callbacks, so a single test loop can
// drive stores whose load and save calls have different types. Each callback builds its own store
// object, so nothing passes from one call to the next except what is on disk.
struct FileKind {
    std::string name;
    std::string good;                                    // a valid file
    std::string stray_comma;                             // the valid file with one comma too many
    // Parses as JSON, so the refusal has to come from the store's own check of the values.
    std::string wrong_type;                              // valid JSON of the wrong shape
    std::function<bool(const fs::path&)> loads_default;  // loads; true when it gave the default
    std::function<void(const fs::path&)> save;
};

// The good samples hold values that differ from each store's default. Without that, loads_default
// could not tell a file that was read from one that was ignored.
std::vector<FileKind> kinds() {
    return {
        {"portfolio_favorites.json", R"({"version": 1, "symbols": ["AAPL", "MSFT"]})",
         R"({"version": 1, "symbols": ["AAPL", "MSFT",]})", R"({"version": 1, "symbols": "AAPL"})",
         [](const fs::path& p) { return PortfolioFavoritesStore(p).load().empty(); },
         [](const fs::path& p) { PortfolioFavoritesStore(p).add("NVDA"); }},
        {"scan_preferences.json", R"({"min_price": 5.0, "max_price": 20.0})",
         R"({"min_price": 5.0,, "max_price": 20.0})", R"({"min_price": "five", "max_price": 20.0})",
         [](const fs::path& p) { return ScanPreferencesStore(p).load() == ScanPreferences{}; },
         [](const fs::path& p) {
             ScanPreferencesStore(p).save({3.0, 30.0});
         }},
        {"market_universe.json", R"({"preset": "NYSE"})", R"({"preset": "NYSE",})", R"({"preset": "Unknown"})",
         [](const fs::path& p) {
             // The default preset is NASDAQ, which is why both the good sample and the save below
             // use NYSE.
             return MarketUniverseManager(p).active() == MarketUniverse::from_preset(UniversePreset::NASDAQ);
         },
         [](const fs::path& p) { MarketUniverseManager(p).select_preset(UniversePreset::NYSE); }},
        {"window_state.json", R"({"x": 1, "y": 2, "width": 1200, "height": 800, "maximized": false})",
         R"({"x": 1, "y": 2,, "width": 1200, "height": 800, "maximized": false})",
         R"({"x": "1", "y": 2, "width": 1200, "height": 800, "maximized": false})",
         [](const fs::path& p) { return !WindowStateStore(p).load().has_value(); },
         [](const fs::path& p) {
             WindowStateStore(p).save({1, 2, 1100, 700, false, ""});
         }},
        {"legal_acceptance.json", "", "{\"legal_version\": \"x\",}", "[\"legal_version\"]",
         [](const fs::path& p) { return !LegalAcceptanceStore(p).load().has_value(); },
         [](const fs::path& p) { LegalAcceptanceStore(p).record("device"); }},
    };
}

// StrayComma and WrongType spoil the content, Directory, Fifo and SymlinkLoop put something other
// than a regular file at the path, and Oversized and Unreadable are regular files refused for
// their size or their permissions.
enum class Damage { StrayComma, WrongType, Directory, Fifo, SymlinkLoop, Oversized, Unreadable };

// The reason is searched for as a substring of the notice, so an empty one would match any text.
struct DamageCase {
    Damage damage;
    std::string label;
    std::string reason;  // what the notice says is wrong
};

// Each row is run against every kind, so a reason may hold only wording that all the stores share.
const DamageCase DAMAGES[] = {
    {Damage::StrayComma, "stray comma", "Invalid JSON in "},
    {Damage::WrongType, "wrong type", ""},
    {Damage::Directory, "directory", "it is a directory, not a file"},
    {Damage::Fifo, "FIFO", "it is a named pipe (FIFO), not a file"},
    {Damage::SymlinkLoop, "symlink loop", "it is a loop of symbolic links"},
    {Damage::Oversized, "oversized", "it is larger than the 4 MB such a file may hold"},
    {Damage::Unreadable, "unreadable", "permission denied"},
};

// Damages the file and returns the bytes a kept regular file must still hold.
std::string damage(const fs::path& path, const FileKind& kind, Damage how) {
    // The cases that create no regular file return empty text, because there are no bytes to
    // compare later; the caller checks the type of the kept entry instead.
    switch (how) {
        case Damage::StrayComma:
            test::write_file(path, kind.stray_comma);
            return kind.stray_comma;
        case Damage::WrongType:
            test::write_file(path, kind.wrong_type);
            return kind.wrong_type;
        case Damage::Directory:
            fs::create_directory(path);
            return {};
        case Damage::Fifo:
            // Opening a FIFO for reading normally blocks until a writer appears, so a load that
            // opened the path before looking at its type could hang here.
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
            return {};
        case Damage::SymlinkLoop:
            // The target is the link's own bare name, looked up in the link's own folder, so the
            // link leads back to itself and can never be resolved.
            fs::create_symlink(path.filename(), path);
            return {};
        case Damage::Oversized: {
            // JSON allows leading spaces, so this text is valid and its size is the only thing
            // wrong with it: the limit plus three bytes.
            const std::string text = std::string(SETTINGS_FILE_LIMIT + 1, ' ') + "{}";
            test::write_file(path, text);
            return text;
        }
        case Damage::Unreadable:
            test::write_file(path, kind.stray_comma);
            // Permissions go last, since a file without them could not be opened for writing.
            fs::permissions(path, fs::perms::none);
            return kind.stray_comma;
    }
    // Reached only for a value outside the enum, as each listed damage returns above.
    return {};
}

// Matches by prefix, such as "window_state.json.unreadable-", and leaves the rest of the name
// open. Directory order is unspecified, so comparing two results with == is sound only while there
// is at most one copy.
std::vector<fs::path> kept_copies(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(name + ".unreadable-")) kept.push_back(entry.path());
    return kept;
}

// Pending notices outlive a single test, so they are drained before and after each one; a leftover
// would otherwise be counted by the next test.
class DamagedUserFiles : public ::testing::Test {
protected:
    void SetUp() override { take_user_notices(); }
    void TearDown() override { take_user_notices(); }
};

// Runs 35 pairs, five kinds times seven damages. The order of steps matters: the load must do the
// setting aside by itself, so the copy and the notice are checked before anything is saved.
TEST_F(DamagedUserFiles, AreKeptAsideTheUserIsToldAndOnlyThenReplaced) {
    for (const FileKind& kind : kinds()) {
        for (const DamageCase& c : DAMAGES) {
            SCOPED_TRACE(kind.name + ", " + c.label);
            if (c.damage == Damage::Unreadable && ::geteuid() == 0) continue;  // root reads any file
            // A fresh folder for each pair keeps the count of kept copies at one.
            test::TempDir dir;
            const fs::path path = dir / kind.name;
            const std::string bytes = damage(path, kind, c.damage);

            EXPECT_TRUE(kind.loads_default(path));
            const std::vector<fs::path> kept = kept_copies(dir.path(), kind.name);
            // Stops the test here on failure, because front() on an empty vector is undefined.
            ASSERT_EQ(kept.size(), 1U);
            // Looks at the entry itself. Following a kept symbolic link would report on its target
            // instead.
            const fs::file_status status = fs::symlink_status(kept.front());
            const fs::file_type expected = c.damage == Damage::Directory     ? fs::file_type::directory
                                           : c.damage == Damage::Fifo        ? fs::file_type::fifo
                                           : c.damage == Damage::SymlinkLoop ? fs::file_type::symlink
                                                                             : fs::file_type::regular;
            EXPECT_EQ(status.type(), expected);
            // The kept copy may still have no permissions, so the owner gets read access before
            // the bytes are compared.
            if (c.damage == Damage::Unreadable) fs::permissions(kept.front(), fs::perms::owner_read);
            if (expected == fs::file_type::regular) {
                EXPECT_EQ(test::read_file(kept.front()), bytes);
            }

            // Taking the notices also empties the queue, so the check after the second load sees
            // only new ones.
            const std::vector<std::string> notices = take_user_notices();
            ASSERT_EQ(notices.size(), 1U);
            EXPECT_NE(notices.front().find("Corvane Pro could not read "), std::string::npos) << notices.front();
            // The line breaks on both sides pin the whole path, so a shortened or extended name
            // does not match.
            EXPECT_NE(notices.front().find("kept as\n" + kept.front().string() + "\n"), std::string::npos)
                << notices.front();
            EXPECT_NE(notices.front().find(c.reason), std::string::npos) << notices.front();

            // Told once: the next load finds no file and says nothing.
            EXPECT_TRUE(kind.loads_default(path));
            EXPECT_TRUE(take_user_notices().empty());

            kind.save(path);
            EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
            // A save must neither add another copy nor rename the first one.
            EXPECT_EQ(kept_copies(dir.path(), kind.name), kept);
        }
    }
}

// A 60-symbol list with one stray comma must not become a 1-symbol list when a symbol is added.
TEST_F(DamagedUserFiles, AddingToADamagedCorvaneListKeepsTheOldList) {
    test::TempDir dir;
    std::string list = "{\"version\": 1, \"symbols\": [";
    // Every symbol is followed by a comma, including S59, so the closing bracket comes right after
    // a comma and the list is invalid JSON.
    for (int i = 0; i < 60; ++i) list += "\"S" + std::to_string(i) + "\", ";
    list += "]}";
    test::write_file(dir / "portfolio_favorites.json", list);
    const PortfolioFavoritesStore store(dir / "portfolio_favorites.json");

    // No load() comes first, so add() itself has to notice the damage and keep the old file before
    // it writes.
    EXPECT_TRUE(store.add("AAPL"));

    const std::vector<fs::path> kept = kept_copies(dir.path(), "portfolio_favorites.json");
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(test::read_file(kept.front()), list);
    EXPECT_EQ(store.load(), std::vector<std::string>{"AAPL"});
}

TEST_F(DamagedUserFiles, AGoodFileIsReadAndNothingIsSetAside) {
    for (const FileKind& kind : kinds()) {
        // Without a good sample there is nothing to read, so the kind is left out.
        if (kind.good.empty()) continue;
        SCOPED_TRACE(kind.name);
        test::TempDir dir;
        test::write_file(dir / kind.name, kind.good);
        EXPECT_FALSE(kind.loads_default(dir / kind.name));
        EXPECT_TRUE(kept_copies(dir.path(), kind.name).empty());
        EXPECT_TRUE(take_user_notices().empty());
    }
}

// Both calls get the same time, so the name clash is certain and does not depend on how fast the
// test runs.
TEST_F(DamagedUserFiles, ASecondDamagedCopyInTheSameSecondGetsItsOwnName) {
    test::TempDir dir;
    const auto now = std::chrono::system_clock::now();
    test::write_file(dir / "a.json", "1");
    const fs::path first = set_aside_unreadable(dir / "a.json", now);
    test::write_file(dir / "a.json", "2");
    const fs::path second = set_aside_unreadable(dir / "a.json", now);
    EXPECT_NE(first, second);
    EXPECT_EQ(second.string(), first.string() + "-2");
    // Renaming onto an existing file replaces it on POSIX systems, so this shows that the second
    // call did not overwrite the first copy.
    EXPECT_EQ(test::read_file(first), "1");
    EXPECT_EQ(test::read_file(second), "2");
}

TEST_F(DamagedUserFiles, NoticesPostedBeforeTheSinkReachItOnceInstalled) {
    post_user_notice("early");
    std::vector<std::string> seen;
    set_user_notice_sink([&seen](const std::string& text) { seen.push_back(text); });
    post_user_notice("late");
    // An empty function takes the sink out again. This must happen before the test returns, since
    // the lambda holds a reference to the local vector.
    set_user_notice_sink({});
    EXPECT_EQ(seen, (std::vector<std::string>{"early", "late"}));
}

}  // namespace
}  // namespace corvane
