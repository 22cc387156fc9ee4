// Every reader of outside JSON refuses hostile nesting through the one parse entry with its
// own readable error, instead of building a value whose copy or destruction would overflow
// the stack: documents, payload files, the vault entry, bar pages and the service's answers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane_pro/data/data_validation_error.h"
#include "corvane_pro/data/json_provider.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/daily_bar_page.h"
#include "corvane_pro/utils/paths.h"
#include "support/in_memory_vault.h"
#include "support/scanner_rig.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// The brackets start at column 1 here, so the 257th one, the first past the limit of 256, stands
// at column 257.
const std::string TOO_DEEP = "at line 1, column 257: nesting deeper than 256 arrays and objects";

// The object counts as the first level and nine characters stand before the first bracket. The
// 256th bracket therefore opens level 257, at column 9 + 256 = 265, which is the position the
// messages below expect. Changing the key moves that column.
std::string deep_text() { return "{\"bars\": " + std::string(100000, '[') + std::string(100000, ']') + "}"; }

// Returns the text of the exception, or "read" when nothing was thrown, so a reader that accepts
// the text shows up as a plain mismatch instead of passing.
std::string failure_of(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "read";
}

TEST(JsonReaders, EachRefusesHostileNestingWithItsOwnMessage) {
    test::TempDir dir;
    const auto file = dir / "deep.json";
    test::write_file(file, deep_text());
    const std::string in_file = "Invalid JSON in " + file.string() +
                                " at line 1, column 265: nesting deeper than "
                                "256 arrays and objects";

    struct Case {
        std::string reader;
        std::function<void()> read;
        std::string message;
    };
    // The lambdas capture locals by reference and run only in the loop below, while those locals
    // still exist. The expected texts differ on purpose of the comparison: one reader puts its own
    // prefix before the parse error, another gives just the position.
    const std::vector<Case> cases = {
        {"VornCore payload",
         [&] { VornCoreMorningProvider(file, schema_path(MORNING_SCHEMA_FILE_NAME), dir / "generated.json").load(); },
         "Unable to read VornCore input: " + in_file},
        {"morning document",
         [&] { JsonMorningIntelligenceProvider(file, schema_path(MORNING_SCHEMA_FILE_NAME)).load(); },
         "Invalid JSON in " + file.string() + ": line 1, column 265"},
        {"vault entry",
         [&] {
             auto vault = std::make_shared<test::InMemoryVault>();
             vault->put(SERVICE_NAME, ACCOUNT_NAME, deep_text());
             // The expected message carries neither a position nor any part of the stored entry.
             CredentialStore(vault).load();
         },
         "Saved API credentials could not be read."},
        {"bar page", [&] { parse_bar_page(deep_text()); },
         "Invalid JSON at line 1, column 265: nesting deeper than "
         "256 arrays and objects"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_of(c.read), c.message) << c.reader;
}

TEST(JsonReaders, AHostileAssetListEndsTheScanWithAReadableError) {
    test::ScannerRig rig;
    // The same answer has to be there for every attempt, since three requests are expected below.
    rig.server.queue(test::Route::PaperAssets, 200, "[" + std::string(100000, '[') + std::string(100000, ']') + "]",
                     test::MarketServer::ALWAYS);
    auto parts = rig.parts();
    EXPECT_EQ(failure_of([&] { parts->requests._load_assets(); }),
              "Alpaca response could not be processed: Invalid JSON " + TOO_DEEP);
    EXPECT_EQ(rig.server.requests(test::Route::PaperAssets).size(), 3u);  // retried like any unreadable answer
}

}  // namespace
}  // namespace corvane
