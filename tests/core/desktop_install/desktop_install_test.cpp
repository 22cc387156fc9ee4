// `cmake --install` lays out a prefix from which the desktop's menu can start the app: the
// launcher entry points at the installed program, the hicolor theme holds every icon size
// the sources provide, and the installed programs find their resources.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Edge lengths in pixels that the icon test loops over; a size left out here goes unchecked even
// if the sources hold an icon for it.
const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

// The entries of the "[Desktop Entry]" group.
std::map<std::string, std::string> desktop_entries(const std::string& text) {
    // Keys and values are kept exactly as written, without trimming, and a repeated key keeps its
    // last value.
    std::map<std::string, std::string> entries;
    std::istringstream lines(text);
    std::string line;
    bool in_group = false;
    while (std::getline(lines, line)) {
        // Each header line turns collection on or off, so the Name or Exec of a later group, such
        // as a "[Desktop Action ...]" one, cannot overwrite the main entry's.
        if (!line.empty() && line.front() == '[') {
            in_group = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        // Splitting at the first '=' keeps later ones in the value: "Exec=app --mode=x" gives the
        // key Exec and the value "app --mode=x".
        if (in_group && equals != std::string::npos) entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

// Width and height from a PNG file's header chunk; zero when it is not a PNG.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& bytes) {
    // The length test comes first because the reads below reach byte 23: width sits in bytes 16 to
    // 19, height in bytes 20 to 23.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto number = [&](std::size_t at) {
        std::uint32_t value = 0;
        // PNG numbers are big-endian, so bytes 0, 0, 1, 0 give 256. Without the cast, a byte above
        // 127 could be sign-extended where char is signed and spoil the higher bits.
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {number(16), number(20)};
}

// The install runs once for the suite and the tests share its prefix and result, so they must only
// read the tree. SetUpTestSuite does not judge the outcome; each test asserts the status itself
// before it looks at files.
class DesktopInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new test::TempDir;
        result = new test::CliResult(test::run_cli(
            CORVANE_CMAKE_COMMAND, {"--install", CORVANE_TEST_BINARY_DIR, "--prefix", prefix->path().string()},
            prefix->path()));
    }
    static void TearDownTestSuite() {
        delete result;
        delete prefix;
    }

    static fs::path installed(const std::string& relative) { return prefix->path() / relative; }

    static inline test::TempDir* prefix = nullptr;
    static inline test::CliResult* result = nullptr;
};

TEST_F(DesktopInstall, TheLauncherEntryStartsTheInstalledProgramWithTheIcon) {
    ASSERT_EQ(result->status, 0) << result->out << result->err;
    const fs::path entry_file = installed("share/applications/corvane-pro.desktop");
    ASSERT_TRUE(fs::exists(entry_file));
    const auto entries = desktop_entries(test::read_file(entry_file));
    const fs::path program = installed("bin/CorvanePro");
    EXPECT_EQ(entries.at("Type"), "Application");
    EXPECT_EQ(entries.at("Name"), "Corvane Pro");
    // Exec is a command line, so the program is quoted to survive a prefix with spaces, while
    // TryExec is a plain path and takes no quotes.
    EXPECT_EQ(entries.at("Exec"), "\"" + program.string() + "\"");
    EXPECT_EQ(entries.at("TryExec"), program.string());
    EXPECT_EQ(entries.at("Icon"), "corvane-pro");
    EXPECT_EQ(entries.at("Terminal"), "false");
    // Searching backwards from position 0 is a "starts with" test: Office must come first, and
    // what follows is left open.
    EXPECT_EQ(entries.at("Categories").rfind("Office;", 0), 0U);
    struct stat info {};
    ASSERT_EQ(::stat(program.c_str(), &info), 0) << program;
    EXPECT_TRUE(info.st_mode & S_IXUSR);
}

TEST_F(DesktopInstall, EveryIconSizeOfTheSourcesGoesToTheHicolorTheme) {
    ASSERT_EQ(result->status, 0) << result->err;
    for (const int size : ICON_SIZES) {
        SCOPED_TRACE(size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path source = fs::path(CORVANE_TEST_SOURCE_DIR) / "src/assets/icons" /
                                ("corvane-pro-" + std::to_string(size) + ".png");
        const fs::path target = installed("share/icons/hicolor/" + name + "/apps/corvane-pro.png");
        if (!fs::exists(source)) {
            // A size the sources lack is skipped with a note, never a failed install.
            EXPECT_FALSE(fs::exists(target));
            EXPECT_NE(result->out.find("Skipping the " + name + " application icon"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(fs::exists(target));
        const std::string bytes = test::read_file(target);
        EXPECT_EQ(bytes, test::read_file(source));
        // Equal bytes alone would accept a source icon drawn at the wrong size, so the header is
        // compared too: 48 must give {48, 48}. A file that is not a PNG yields {0, 0} and fails.
        EXPECT_EQ(png_size(bytes), std::make_pair(std::uint32_t(size), std::uint32_t(size)));
    }
}

TEST_F(DesktopInstall, TheInstalledProgramsFindTheirResourcesInThePrefix) {
    ASSERT_EQ(result->status, 0) << result->err;
    const test::CliResult paths = test::run_cli(installed("bin/corvane-cli"), {"paths"}, prefix->path());
    ASSERT_EQ(paths.status, 0) << paths.err;
    // The newline ends the expected path, so a longer one that merely begins with it does not
    // match.
    EXPECT_NE(paths.out.find("resources: " + installed("share/corvane-pro").string() + "\n"), std::string::npos)
        << paths.out;
}

}  // namespace
}  // namespace corvane
