/*
 * Checks where the program keeps user data and finds its bundled resources, and which permissions
 * user files get. The base folder rules are tested as a pure function of a described platform, so
 * the rules of other systems can be checked on any host. The remaining user folder tests point
 * XDG_DATA_HOME at a temporary folder first, since the path functions read it and create folders
 * as they go.
 */
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/paths.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Os = PlatformEnvironment::Os;

TEST(UserBaseDir, FollowsThePlatformRules) {
    struct Case {
        PlatformEnvironment environment;
        std::filesystem::path expected;
    };
    // The two optional strings are the Windows and the XDG setting. Each "/ignored" stands where
    // the platform must not look: on Windows without its own setting the result is built from the
    // home folder, even though the XDG one is set.
    const std::vector<Case> cases = {
        {{Os::Windows, std::string("C:/Users/ann/AppData/Local"), std::nullopt, "C:/Users/ann"}, "C:/Users/ann/AppData/Local"},
        {{Os::Windows, std::nullopt, std::nullopt, "C:/Users/ann"}, "C:/Users/ann/AppData/Local"},
        {{Os::Windows, std::nullopt, std::string("/ignored"), "/home/ann"}, "/home/ann/AppData/Local"},
        {{Os::MacOS, std::string("/ignored"), std::string("/ignored"), "/Users/ann"}, "/Users/ann/Library/Application Support"},
        {{Os::Other, std::nullopt, std::string("/data/xdg"), "/home/ann"}, "/data/xdg"},
        {{Os::Other, std::string("/ignored"), std::nullopt, "/home/ann"}, "/home/ann/.local/share"},
    };
    for (const auto& c : cases) EXPECT_EQ(user_base_dir(c.environment), c.expected);
}

TEST(UserDataDir, CreatesTheFoldersUnderXdgDataHome) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    EXPECT_EQ(user_data_dir(), dir / "xdg" / "Corvane Pro");
    EXPECT_EQ(logs_dir(), dir / "xdg" / "Corvane Pro" / "logs");
    EXPECT_EQ(settings_dir(), dir / "xdg" / "Corvane Pro" / "settings");
    EXPECT_EQ(writable_data_path("vorncore.live.json"), dir / "xdg" / "Corvane Pro" / "data" / "vorncore.live.json");
    // The calls above created these folders as a side effect of returning their paths.
    for (const char* name : {"logs", "settings", "data"}) EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "Corvane Pro" / name));
}

TEST(ResourcePaths, PointIntoTheResourceFolders) {
    EXPECT_EQ(bundled_data_path("vorncore.sample.json"), resource_root() / "data" / "vorncore.sample.json");
    EXPECT_EQ(schema_path("x.json"), resource_root() / "schema" / "x.json");
    EXPECT_EQ(legal_path("T.txt"), resource_root() / "legal" / "T.txt");
    EXPECT_TRUE(std::filesystem::is_directory(resource_root() / "data"));
}

TEST(AssetPath, FallsBackToThePackageFolderCandidate) {
    // No candidate has this name, so the last one is returned although nothing exists there, and
    // no error is raised.
    EXPECT_EQ(asset_path("no-such-image.png"), resource_root() / "corvane_pro" / "assets" / "no-such-image.png");
}

TEST(EnsureSeedFile, ReportsAMissingBundledFile) {
    test::TempDir dir;
    // An empty data folder means no earlier copy can satisfy the call, so the bundled file is
    // needed.
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    try {
        ensure_seed_file("no-such-seed.json");
        FAIL() << "expected an error";
    } catch (const FileNotFoundError& error) {
        EXPECT_EQ(std::string(error.what()), "Bundled data file is missing: " + bundled_data_path("no-such-seed.json").string());
    }
}

TEST(MarketPayloadFileName, DerivesFromThePresetText) {
    // Names are lower-cased and a run of blanks and signs becomes one underscore: "NASDAQ + NYSE"
    // gives nasdaq_nyse, not nasdaq___nyse.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"NASDAQ", "vorncore.nasdaq.live.json"}, {"NYSE", "vorncore.nyse.live.json"},
        {"NASDAQ + NYSE", "vorncore.nasdaq_nyse.live.json"}, {"All US Listed", "vorncore.all_us_listed.live.json"},
        {"Custom", "vorncore.custom.live.json"},
    };
    for (const auto& [preset, expected] : cases) EXPECT_EQ(market_payload_file_name(preset), expected);
}

#ifndef _WIN32
// Folders 0700 and files 0600: existing ones are tightened, new ones are made so.
TEST(RestrictUserFiles, TightensWhatExistsAndWhatIsCreatedLater) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    const fs::path root = dir / "Corvane Pro";
    fs::create_directories(root / "data");
    test::write_file(root / "data" / "vorncore.live.json", "{}");
    test::write_file(dir / "outside.txt", "not ours");
    // Changing permissions through a link would reach its target, so this link shows whether the
    // walk leaves the folder.
    fs::create_symlink(dir / "outside.txt", root / "data" / "link.txt");
    // Modes are set explicitly, because those given at creation depend on the umask of whoever
    // runs the test.
    for (const fs::path& path : {root, root / "data"}) fs::permissions(path, fs::perms(0755));
    fs::permissions(root / "data" / "vorncore.live.json", fs::perms(0644));
    fs::permissions(dir / "outside.txt", fs::perms(0644));

    // Under 022 new folders would normally get 0755 and new files 0644, so the stricter modes
    // below cannot come from the test's surroundings. The mask belongs to the whole process and is
    // put back at the end for later tests.
    const mode_t previous = ::umask(022);
    restrict_user_files();
    // The mask drops the set-id and sticky bits, leaving the nine bits compared here.
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(root), fs::perms(0700));
    EXPECT_EQ(mode(root / "data"), fs::perms(0700));
    EXPECT_EQ(mode(root / "data" / "vorncore.live.json"), fs::perms(0600));
    EXPECT_EQ(mode(dir / "outside.txt"), fs::perms(0644));  // a link's target is not ours to change

    // Both the settings folder and the file first appear after the restriction, which covers
    // creation as well as tightening.
    write_text_atomic(settings_dir() / "scan_preferences.json", "{}");
    EXPECT_EQ(mode(root / "settings"), fs::perms(0700));
    EXPECT_EQ(mode(root / "settings" / "scan_preferences.json"), fs::perms(0600));
    ::umask(previous);
}
#endif

}  // namespace
}  // namespace corvane
