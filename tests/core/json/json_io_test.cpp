#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

TEST(DumpJson, WritesPythonsIndentedForm) {
    Json value = Json::object();
    value["x"] = Json::array({1, Json::object({{"y", Json::array()}})});
    value["z"] = nullptr;
    value["t"] = true;
    value["e"] = Json::object();
    EXPECT_EQ(dump_json(value),
              "{\n  \"x\": [\n    1,\n    {\n      \"y\": []\n    }\n  ],\n  \"z\": null,\n  \"t\": true,\n  \"e\": {}\n}");
}

TEST(DumpJson, KeepsInsertionOrder) {
    Json value = Json::object();
    value["zeta"] = 1;
    value["alpha"] = 2;
    value["mid"] = 3;
    EXPECT_EQ(dump_json(value, JsonFormat::compact()), "{\"zeta\":1,\"alpha\":2,\"mid\":3}");
    EXPECT_EQ(dump_json(value, JsonFormat::one_line()), "{\"zeta\": 1, \"alpha\": 2, \"mid\": 3}");
}

TEST(DumpJson, EscapesEveryNonAsciiCharacter) {
    const Json value = std::string("caf\xC3\xA9 \xF0\x9F\x98\x80 \x7F\x01\"\\/\n\t\xE2\x80\x94");
    EXPECT_EQ(dump_json(value), "\"caf\\u00e9 \\ud83d\\ude00 \\u007f\\u0001\\\"\\\\/\\n\\t\\u2014\"");
}

TEST(DumpJson, ReplacesInvalidUtf8WithTheReplacementCharacter) {
    EXPECT_EQ(json_quote(std::string("a\xFF" "b")), "\"a\\ufffdb\"");
    EXPECT_EQ(json_quote(std::string("\xC3")), "\"\\ufffd\"");
}

TEST(DumpJson, WritesRealsLikePython) {
    const std::vector<std::pair<double, const char*>> cases = {
        {397.520257638196, "397.520257638196"}, {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
        {1e-5, "1e-05"}, {5e-324, "5e-324"}, {-0.0, "-0.0"}, {2.0, "2.0"}, {0.1, "0.1"},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(dump_json(Json(number)), expected);
    EXPECT_EQ(dump_json(Json(42)), "42");
    EXPECT_EQ(dump_json(Json(-7)), "-7");
    EXPECT_EQ(dump_json(Json(18446744073709551615ULL)), "18446744073709551615");
}

TEST(DumpJson, RoundTripsThroughTheParser) {
    const std::string text = "{\n  \"a\": [\n    1.5,\n    \"\\u00e9\"\n  ],\n  \"b\": 397.520257638196\n}";
    EXPECT_EQ(dump_json(parse_json(text)), text);
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteJsonAtomic, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const auto target = dir / "settings.json";
    test::write_file(target, "old");
    write_json_atomic(target, Json::object({{"k", 1}}));
    EXPECT_EQ(test::read_file(target), "{\n  \"k\": 1\n}");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});
    write_json_atomic(target, Json::array(), true);
    EXPECT_EQ(test::read_file(target), "[]\n");
}

TEST(WriteJsonAtomic, AFailedReplaceKeepsTheTargetAndRemovesTheTemporaryFile) {
    test::TempDir dir;
    // A folder in the target's place cannot be replaced by a file.
    const auto target = dir / "blocked.json";
    std::filesystem::create_directory(target);
    test::write_file(target / "inside.txt", "keep");
    EXPECT_ANY_THROW(write_json_atomic(target, Json::object({{"k", 1}})));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(test::read_file(target / "inside.txt"), "keep");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"blocked.json"});
}

TEST(WriteJsonAtomic, AnotherWritersTemporaryFileIsLeftAlone) {
    test::TempDir dir;
    const auto target = dir / "vorncore.live.json";
    // What a writer that has not yet renamed its file leaves in the folder.
    test::write_file(dir / "vorncore.live.json.tmp", "theirs");
    write_json_atomic(target, Json::object({{"mine", true}}));
    EXPECT_EQ(test::read_file(target), "{\n  \"mine\": true\n}");
    EXPECT_EQ(test::read_file(dir / "vorncore.live.json.tmp"), "theirs");
}

TEST(WriteJsonAtomic, ConcurrentWritersOfOneFileAllSucceed) {
    test::TempDir dir;
    const auto target = dir / "vorncore.live.json";
    std::vector<std::string> failures;
    std::mutex failures_mutex;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&, writer] {
            for (int round = 0; round < 50; ++round) {
                try {
                    write_json_atomic(target, Json::object({{"writer", writer}, {"round", round}}));
                } catch (const std::exception& error) {
                    const std::lock_guard lock(failures_mutex);
                    failures.push_back(error.what());
                }
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_EQ(parse_json(test::read_file(target))["round"], 49);  // some writer's last, whole
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"vorncore.live.json"});
}

TEST(WriteJsonAtomic, AMissingFolderFailsWithoutLeavingAnything) {
    test::TempDir dir;
    EXPECT_ANY_THROW(write_json_atomic(dir / "missing" / "x.json", Json::object()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(ReadJsonFile, NamesTheFileOnErrors) {
    test::TempDir dir;
    test::write_file(dir / "bad.json", "{not json");
    try {
        read_json_file(dir / "bad.json");
        FAIL() << "expected an error";
    } catch (const JsonFileError& error) {
        EXPECT_NE(std::string(error.what()).find("bad.json"), std::string::npos);
    }
    EXPECT_THROW(read_json_file(dir / "absent.json"), JsonFileError);
}

}  // namespace
}  // namespace corvane
