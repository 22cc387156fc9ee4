// Runs the official JSON Schema Test Suite (Draft 2020-12) files of the keywords the validator
// supports. A group whose schema uses a refused keyword is skipped, never counted as passed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/json_schema.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct SuiteFile {
    std::string name;
    int least_groups_run;  // guards against a loader that refuses what it should check
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SuiteFile. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const SuiteFile& file, std::ostream* out) { *out << file.name; }

class OfficialSuite : public ::testing::TestWithParam<SuiteFile> {};

// An unset and an empty variable both give an empty path, which the test takes as a reason to
// skip.
fs::path suite_folder() {
    const char* root = std::getenv("CORVANE_JSON_SCHEMA_SUITE");
    if (root == nullptr || *root == '\0') return {};
    return fs::path(root) / "draft2020-12";
}

// Tells the kinds of refusal apart by their wording, so rewording one of these messages in the
// validator turns a skipped group into a failure.
bool refused_for_unsupported_feature(const std::string& message) {
    return message.find("Unsupported") != std::string::npos || message.find("Draft 2020-12") != std::string::npos ||
           message.find("does not point at a schema") != std::string::npos;
}

TEST_P(OfficialSuite, AgreesWithEveryRunnableGroup) {
    const fs::path folder = suite_folder();
    // GTEST_SKIP returns from the test body, so no file is opened when the suite is absent.
    if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "CORVANE_JSON_SCHEMA_SUITE is not available";
    const Json groups = read_json_file(folder / (GetParam().name + ".json"));
    int run = 0;
    for (const Json& group : groups) {
        const std::string description = group.at("description").get<std::string>();
        // The optional lets the schema be built inside the try block and still be used after it.
        std::optional<JsonSchema> schema;
        try {
            schema.emplace(group.at("schema"));
        } catch (const JsonSchemaError& error) {
            // A refusal for another reason, such as a valid schema taken for a broken one, fails
            // the test, but the remaining groups still run.
            EXPECT_TRUE(refused_for_unsupported_feature(error.what())) << description << ": " << error.what();
            continue;
        }
        ++run;
        for (const Json& test : group.at("tests")) {
            const bool valid = test.at("valid").get<bool>();
            const auto errors = schema->validate(test.at("data"));
            // Works in both directions: a valid document must give no error and an invalid one at
            // least one. The first message is added to show what was wrongly rejected.
            EXPECT_EQ(errors.empty(), valid) << description << " / " << test.at("description").get<std::string>()
                                             << (errors.empty() ? "" : ": " + errors.front().message);
        }
    }
    // Without this floor a file whose groups were all skipped would pass. The "defs" file has a
    // floor of 0, so that outcome is accepted there.
    EXPECT_GE(run, GetParam().least_groups_run);
}

// The last argument names each instance after its suite file, which makes a failure traceable to a
// keyword. GoogleTest allows only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Draft202012, OfficialSuite,
                         ::testing::Values(SuiteFile{"type", 11}, SuiteFile{"properties", 5}, SuiteFile{"required", 5},
                                           SuiteFile{"additionalProperties", 4}, SuiteFile{"items", 9},
                                           SuiteFile{"prefixItems", 4}, SuiteFile{"minItems", 2},
                                           SuiteFile{"maxItems", 2}, SuiteFile{"minLength", 2}, SuiteFile{"enum", 15},
                                           SuiteFile{"const", 17}, SuiteFile{"minimum", 2}, SuiteFile{"maximum", 2},
                                           SuiteFile{"ref", 18}, SuiteFile{"defs", 0}, SuiteFile{"boolean_schema", 2},
                                           SuiteFile{"format", 19}),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace corvane
