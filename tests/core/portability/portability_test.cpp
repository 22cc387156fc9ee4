// Windows is the product's first platform but cannot be built here, so the rules that keep
// the sources buildable there are checked on the sources themselves: files are opened by
// std::filesystem::path through one helper (wide names on Windows), and compiler-specific
// headers are included only where they exist; no compiler-specific number type is used.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "corvane_pro/utils/file_io.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct SourceLine {
    fs::path file;
    std::size_t number;
    std::string text;
    std::string previous;  // the line before it
};

// Every line of the program's own sources (not the tests).
std::vector<SourceLine> source_lines() {
    std::vector<SourceLine> lines;
    for (const char* folder : {"src", "tools"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(CORVANE_TEST_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            std::string previous;
            for (std::size_t number = 1; std::getline(in, line); ++number) {
                lines.push_back({entry.path(), number, line, previous});
                previous = line;
            }
        }
    }
    return lines;
}

std::string where(const SourceLine& line) {
    return fs::relative(line.file, CORVANE_TEST_SOURCE_DIR).generic_string() + ":" + std::to_string(line.number) +
           ": " + line.text;
}

TEST(Portability, FilesAreOpenedOnlyThroughThePathHelper) {
    const std::regex narrow_open(R"(\b(std::)?_?w?fopen\s*\()");
    std::vector<std::string> found;
    for (const SourceLine& line : source_lines()) {
        if (line.file.filename() == "file_io.cpp") continue;
        if (std::regex_search(line.text, narrow_open)) found.push_back(where(line));
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}

TEST(Portability, CompilerSpecificHeadersAreGuarded) {
    std::vector<std::string> found;
    for (const SourceLine& line : source_lines()) {
        const bool compiler_header = line.text.find("#include <cxxabi.h>") != std::string::npos;
        if (compiler_header && line.previous.rfind("#if", 0) != 0) found.push_back(where(line));
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}

// MSVC has no quad-precision type: exact arithmetic goes through utils/quad.h instead.
TEST(Portability, NoCompilerSpecificNumberTypes) {
    const std::regex compiler_number(R"(__float128|_Float128|__int128|quadmath)");
    std::vector<std::string> found;
    for (const SourceLine& line : source_lines()) {
        if (std::regex_search(line.text, compiler_number)) found.push_back(where(line));
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}

TEST(OpenFile, OpensNamesOutsideAsciiAndReportsWhatWentWrong) {
    test::TempDir dir;
    const fs::path folder = dir / "J\xC3\xB6rg \xE6\x97\xA5\xE6\x9C\xAC";
    fs::create_directories(folder);
    const fs::path file = folder / "caf\xC3\xA9.json";
    std::FILE* out = open_file(file, "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fputs("{}", out) >= 0, true);
    EXPECT_TRUE(std::fflush(out) == 0 && sync_file(out));
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_EQ(test::read_file(file), "{}");

    EXPECT_EQ(open_file(file, "wbx"), nullptr);  // never replaces an existing file
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(open_file(folder / "missing" / "x.json", "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace corvane
