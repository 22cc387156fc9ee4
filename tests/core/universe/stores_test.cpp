/*
 * Checks how the chosen market universe and the scan price range are kept in JSON files: defaults
 * when there is no file, exact text after saving, and behaviour on damaged content or a failed
 * write. Tests that touch files work in a temporary folder and can read the log the stores write
 * to. Most of them follow one path: write or save a file, load it through a manager or store, and
 * compare the result with the expected value. Price range rules that need no file are tested
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/universe/service.h"
#include "corvane_pro/utils/logging_config.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class Stores : public ::testing::Test {
protected:
    // Logging is set up before a test creates its manager, so that messages from loading reach the
    // file log_text() reads.
    void SetUp() override { log_path = configure_logging(); }
    std::string log_text() const { return fs::exists(log_path) ? test::read_file(log_path) : std::string(); }

    // GoogleTest builds a new fixture object for each test, so each test starts with its own
    // folder and no settings from another.
    test::TempDir dir;
    fs::path log_path;
};

TEST_F(Stores, UniverseDefaultsToNasdaqWithoutWritingAFile) {
    MarketUniverseManager manager(dir / "settings/market_universe.json");
    EXPECT_EQ(manager.active(), MarketUniverse::from_preset(UniversePreset::NASDAQ));
    // Asking for the active universe must not even create the settings folder; only a selection
    // writes.
    EXPECT_FALSE(fs::exists(dir / "settings"));
}

TEST_F(Stores, SelectedPresetIsWrittenAtomicallyAndLoadedByTheNextManager) {
    const fs::path path = dir / "settings/market_universe.json";
    MarketUniverseManager manager(path);
    const MarketUniverse chosen = manager.select_preset(UniversePreset::NASDAQ_NYSE);
    EXPECT_EQ(chosen, MarketUniverse::from_preset(UniversePreset::NASDAQ_NYSE));
    EXPECT_EQ(manager.active(), chosen);
    // The text is compared byte for byte, so key order, the two-space indent and the absence of a
    // final newline are part of the format.
    EXPECT_EQ(test::read_file(path),
              "{\n  \"preset\": \"NASDAQ + NYSE\",\n  \"exchanges\": [\n    \"NASDAQ\",\n    \"NYSE\"\n  ],\n"
              "  \"asset_classes\": [\n    \"Common Stock\"\n  ],\n  \"include_inactive\": false,\n"
              "  \"tradable_only\": true,\n  \"options_only\": false,\n  \"custom_symbols\": []\n}");
    // The content goes through a temporary file, and none may stay behind after a successful save.
    EXPECT_FALSE(fs::exists(dir / "settings/market_universe.json.tmp"));
    EXPECT_NE(log_text().find("| INFO | corvane_pro.universe | Active market universe changed to NASDAQ + NYSE"), std::string::npos);
    // A second manager has only the file to go by, so this shows the choice survives a restart.
    EXPECT_EQ(MarketUniverseManager(path).active(), chosen);
}

TEST_F(Stores, UnreadableUniverseFileFallsBackToNasdaqAndIsKeptAsItWas) {
    // Broken JSON, a list instead of an object, an unknown preset, an unknown exchange, and a
    // known preset in the wrong case: preset names have to match exactly.
    for (const char* content : {"{not json", "[\"NASDAQ\"]", R"({"preset": "Unknown"})", R"({"exchanges": ["XNAS"]})",
                                R"({"preset": "nasdaq + nyse"})"}) {
        // Each content gets its own folder, because the check below expects to find exactly one
        // file there.
        const test::TempDir folder;
        const fs::path path = folder / "market_universe.json";
        test::write_file(path, content);
        MarketUniverseManager manager(path);
        EXPECT_EQ(manager.active(), MarketUniverse::from_preset(UniversePreset::NASDAQ)) << content;
        // The file is gone from its usual path, yet its content is still in the folder under
        // another name. A later save therefore cannot overwrite what the user had.
        EXPECT_FALSE(fs::exists(path));
        std::vector<std::string> kept;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) kept.push_back(test::read_file(entry.path()));
        EXPECT_EQ(kept, std::vector<std::string>{content});
    }
    const std::string log = log_text();
    EXPECT_NE(log.find("| ERROR | corvane_pro.universe | Unable to load universe settings; using NASDAQ default\nTraceback: "),
              std::string::npos);
}

TEST_F(Stores, ForexFileKeepsTheFileDefaultsNotThePresetOnes) {
    const fs::path path = dir / "market_universe.json";
    test::write_file(path, R"({"preset": "Forex"})");
    const MarketUniverse loaded = MarketUniverseManager(path).active();
    EXPECT_EQ(loaded.preset, UniversePreset::FOREX);
    // The file names no exchanges, and the gap is filled with NASDAQ rather than with what the
    // Forex preset would bring.
    EXPECT_EQ(loaded.exchanges, std::vector<Exchange>{Exchange::NASDAQ});
}

TEST_F(Stores, FailedUniverseWriteLeavesTheActiveUniverse) {
    // A plain file sits where the folder is needed, so the settings path cannot be created and the
    // write has to fail.
    test::write_file(dir / "blocker", "a file where the folder should be");
    MarketUniverseManager manager(dir / "blocker/market_universe.json");
    EXPECT_ANY_THROW(manager.select_preset(UniversePreset::NYSE));
    // The new universe may become active only once the write has succeeded; switching first would
    // leave memory and disk disagreeing after the exception.
    EXPECT_EQ(manager.active().preset, UniversePreset::NASDAQ);
}

TEST(ScanPreferences, NormalisedKeepsTheMinimumAtOneCentAndTheMaximumAboveIt) {
    // The minimum is raised to 0.01 first, then the maximum is lifted to at least that: 0 and 0
    // become 0.01 and 0.01, and 60 with 50 becomes 60 and 60. An absent maximum means no upper
    // limit and stays absent.
    const std::vector<std::pair<ScanPreferences, ScanPreferences>> cases = {
        {{0.0, 0.0}, {0.01, 0.01}},
        {{60.0, 50.0}, {60.0, 60.0}},
        {{-3.0, 1.0}, {0.01, 1.0}},
        {{5.0, std::nullopt}, {5.0, std::nullopt}},
        {{0.0, std::nullopt}, {0.01, std::nullopt}},
        {{2.0, 50.0}, {2.0, 50.0}},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(input.normalized(), expected) << input.min_price;
}

TEST(ScanPreferences, RangeLabelUsesAnEnDashTwoDecimalsAndThousands) {
    // The label shows the normalised range, not the raw input, so 60 with 50 reads as $60.00 on
    // both sides.
    const std::vector<std::pair<ScanPreferences, std::string>> cases = {
        {{}, "$2.00\u2013$50.00"},
        {{1234.5, std::nullopt}, "$1,234.50 and above"},
        {{1000.0, std::nullopt}, "$1,000.00 and above"},
        {{0.0, 0.0}, "$0.01\u2013$0.01"},
        {{2.0, 1234567.891}, "$2.00\u2013$1,234,567.89"},
        {{60.0, 50.0}, "$60.00\u2013$60.00"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(input.range_label(), expected);
}

TEST_F(Stores, PreferencesFileIsReadLenientlyAndNormalised) {
    // A missing key takes its default, but an explicit null maximum means no limit. The result is
    // normalised afterwards: a maximum of 1 alone meets the default minimum of 2 and is raised to
    // 2. One unusable value discards the whole file, so a minimum of 3 beside "NaN" gives 2 and
    // 50, not 3 and 50. A flag is refused as a price here, although lenient_number reads true as
    // 1.
    const std::vector<std::pair<const char*, ScanPreferences>> cases = {
        {R"({"min_price": 5})", {5.0, 50.0}},
        {R"({"min_price": 5, "max_price": null})", {5.0, std::nullopt}},
        {R"({"min_price": "7.5", "max_price": " 20 "})", {7.5, 20.0}},
        {R"({"min_price": 0, "max_price": 0})", {0.01, 0.01}},
        {R"({"max_price": 1})", {2.0, 2.0}},
        {R"({})", {2.0, 50.0}},
        {R"([])", {2.0, 50.0}},
        {"null", {2.0, 50.0}},
        {"{broken", {2.0, 50.0}},
        {R"({"min_price": "cheap"})", {2.0, 50.0}},
        {R"({"min_price": true})", {2.0, 50.0}},
        {R"({"min_price": 3, "max_price": "NaN"})", {2.0, 50.0}},
        {R"({"min_price": 3, "max_price": [10]})", {2.0, 50.0}},
    };
    const fs::path path = dir / "scan_preferences.json";
    for (const auto& [content, expected] : cases) {
        test::write_file(path, content);
        EXPECT_EQ(ScanPreferencesStore(path).load(), expected) << content;
    }
    EXPECT_EQ(ScanPreferencesStore(dir / "missing.json").load(), ScanPreferences{});
}

TEST_F(Stores, PreferencesAreSavedNormalisedThroughATemporaryFile) {
    const fs::path path = dir / "settings/scan_preferences.json";
    ScanPreferencesStore store(path);
    // save() returns what it stored, so the caller can show the corrected values without loading
    // them again.
    EXPECT_EQ(store.save({0.0, 0.0}), (ScanPreferences{0.01, 0.01}));
    EXPECT_EQ(test::read_file(path), "{\n  \"min_price\": 0.01,\n  \"max_price\": 0.01\n}");
    EXPECT_EQ(store.save({12.5, std::nullopt}), (ScanPreferences{12.5, std::nullopt}));
    // The absent maximum is written as null and not left out, since a missing key would load as
    // the default of 50.
    EXPECT_EQ(test::read_file(path), "{\n  \"min_price\": 12.5,\n  \"max_price\": null\n}");
    EXPECT_EQ(store.load(), (ScanPreferences{12.5, std::nullopt}));
    store.save({2.0, 50.0});
    EXPECT_EQ(test::read_file(path), "{\n  \"min_price\": 2.0,\n  \"max_price\": 50.0\n}");
    EXPECT_FALSE(fs::exists(dir / "settings/scan_preferences.json.tmp"));

    // A failed save is reported by an exception. The default preferences are valid, so the blocked
    // path is the cause.
    test::write_file(dir / "blocker", "x");
    EXPECT_ANY_THROW(ScanPreferencesStore(dir / "blocker/scan_preferences.json").save({}));
}

}  // namespace
}  // namespace corvane
