/*
 * Pins down how the saved list of stock symbols is normalised, stored, read and changed. Input is
 * trimmed, upper-cased and checked before it is compared with the list, so spellings that differ
 * in case or outer blanks count as one symbol. Saving is strict and refuses the whole list for one
 * bad entry, while loading is lenient and drops what it cannot use. Stores get their clock as a
 * function, which makes the written file predictable and lets a second store with another time
 * reveal an unwanted write.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/utils/logging_config.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Symbols = std::vector<std::string>;

// These texts are compared in full with the exception messages, so a change of wording in the
// store must be made here too.
const char* const RULE = "Enter a valid US stock symbol using letters, numbers, a period, or a hyphen.";
const char* const EMPTY = "Enter a stock symbol.";
const char* const LIMIT = "The Corvane List can contain up to 100 symbols.";

// 2026-01-05T14:30:12 UTC plus the given microseconds.
SystemTime at(std::int64_t micros) {
    using namespace std::chrono;
    return SystemTime(seconds(1767623412)) + microseconds(micros);
}

// Catches std::invalid_argument alone; another exception type escapes and fails the test. The
// closing text matches none of the expected messages, so a call that does not throw fails the
// comparison.
template <typename Call>
std::string invalid_message(Call call) {
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(no error)";
}

// S0, S1 and so on are distinct, already upper case and short enough to be valid, so normalising
// leaves them unchanged and the count is exact.
Symbols numbered(int count) {
    Symbols symbols;
    for (int i = 0; i < count; ++i) symbols.push_back("S" + std::to_string(i));
    return symbols;
}

// Members are initialised in the order declared, and the later ones use m_dir, so it must stay
// first. The environment variable keeps default paths inside the temporary folder.
class FavoritesStore : public ::testing::Test {
protected:
    test::TempDir m_dir;
    test::ScopedEnv m_xdg{"XDG_DATA_HOME", m_dir.path().string()};
    fs::path m_path = m_dir / "settings" / "portfolio_favorites.json";
    // The clock is fixed at a fraction of 123456 microseconds, which is what the saved time must
    // show.
    PortfolioFavoritesStore m_store{m_path, [] { return at(123456); }};
};

TEST(NormalizeSymbol, TrimsUpperCasesAndChecksTheRule) {
    struct Case {
        Json value;
        const char* expected;  // nullptr: rejected with `message`
        const char* message;
    };
    // Six characters pass and seven fail. Trimming comes before the length check: " brk.b " has
    // seven characters with its blanks and five without. It also comes before the test for
    // emptiness, so blanks alone give the message for an empty symbol, as null does. A number is
    // read as its text.
    const std::vector<Case> cases = {
        {" brk.b ", "BRK.B", nullptr},
        {"\taapl\n", "AAPL", nullptr},
        {"bf-b", "BF-B", nullptr},
        {"abcdef", "ABCDEF", nullptr},
        {"\u00E4b", "\u00C4B", nullptr},          // letters of any script
        {"\u0661\u0662", "\u0661\u0662", nullptr},  // Arabic-Indic digits
        {42, "42", nullptr},
        {"", nullptr, EMPTY},
        {"   ", nullptr, EMPTY},
        {nullptr, nullptr, EMPTY},
        {"BRK/B", nullptr, RULE},
        {"abcdefg", nullptr, RULE},
        {"A B", nullptr, RULE},
        {"A_B", nullptr, RULE},
        {"\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4", nullptr, RULE},  // 7 characters
    };
    for (const Case& c : cases) {
        if (c.expected != nullptr) {
            EXPECT_EQ(PortfolioFavoritesStore::normalize_symbol(c.value), c.expected) << c.value;
        } else {
            EXPECT_EQ(invalid_message([&] { PortfolioFavoritesStore::normalize_symbol(c.value); }), c.message)
                << c.value;
        }
    }
}

TEST_F(FavoritesStore, SaveWritesVersionTimeAndUniqueSymbolsInOrder) {
    // The first occurrence fixes the position: " aapl" stays second, and the later "MSFT" and
    // "AAPL " are dropped as repeats.
    EXPECT_EQ(m_store.save({"msft", " aapl", "MSFT", "AAPL ", "brk.b"}), (Symbols{"MSFT", "AAPL", "BRK.B"}));
    // The whole text is compared, which fixes key order, two-space indentation and the lack of a
    // final line break.
    EXPECT_EQ(test::read_file(m_path),
              "{\n  \"version\": 1,\n  \"updated_at\": \"2026-01-05T14:30:12.123456+00:00\",\n"
              "  \"symbols\": [\n    \"MSFT\",\n    \"AAPL\",\n    \"BRK.B\"\n  ]\n}");
    EXPECT_FALSE(fs::exists(m_path.string() + ".tmp"));
    EXPECT_EQ(m_store.load(), (Symbols{"MSFT", "AAPL", "BRK.B"}));
}

TEST_F(FavoritesStore, AWholeSecondIsWrittenWithoutAFraction) {
    PortfolioFavoritesStore store(m_path, [] { return at(0); });
    store.save({"AAPL"});
    EXPECT_NE(test::read_file(m_path).find("\"updated_at\": \"2026-01-05T14:30:12+00:00\""), std::string::npos);
}

TEST_F(FavoritesStore, SaveRefusesBadSymbolsAndMoreThanTheLimitWithoutWriting) {
    m_store.save({"AAPL"});
    const std::string before = test::read_file(m_path);
    // One bad entry refuses the valid MSFT as well; nothing is saved in part.
    EXPECT_EQ(invalid_message([&] { m_store.save({"MSFT", "BRK/B"}); }), RULE);
    EXPECT_EQ(invalid_message([&] { m_store.save({"MSFT", ""}); }), EMPTY);
    EXPECT_EQ(invalid_message([&] { m_store.save(numbered(101)); }), LIMIT);
    EXPECT_EQ(test::read_file(m_path), before);

    // These are 101 entries but 100 symbols, since "s0" becomes S0. The limit therefore applies
    // after repeats are removed.
    Symbols hundred_with_repeats = numbered(100);
    hundred_with_repeats.push_back("s0");
    EXPECT_EQ(m_store.save(hundred_with_repeats).size(), 100u);
}

// Loading never refuses a list for its entries: invalid ones, null and repeats are skipped, and of
// 120 symbols the first 100 are kept.
TEST_F(FavoritesStore, LoadAcceptsBothFormsAndDropsWhatBreaksTheRule) {
    struct Case {
        const char* name;
        std::string content;
        Symbols expected;
    };
    Json many = Json::array();
    for (const std::string& s : numbered(120)) many.push_back(s);
    const std::vector<Case> cases = {
        {"bare array", "[\"aapl\", \"MSFT\"]", {"AAPL", "MSFT"}},
        {"object without symbols", "{\"version\": 1}", {}},
        {"invalid and repeated entries",
         "{\"symbols\": [\"aapl\", \"BRK/B\", null, \" AAPL\", \"toolong1\", \"nvda\"]}",
         {"AAPL", "NVDA"}},
        {"120 symbols", dump_json(many), numbered(100)},
    };
    // The file is written directly and not through save, so the test must make the folder itself.
    fs::create_directories(m_path.parent_path());
    for (const Case& c : cases) {
        test::write_file(m_path, c.content);
        EXPECT_EQ(m_store.load(), c.expected) << c.name;
    }
}

TEST_F(FavoritesStore, AnUnreadableFileLoadsAsEmptyWithAWarning) {
    struct Case {
        const char* content;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"{\"symbols\": \"AAPL\"}", "The symbols entry is not a list."},
        {"\"AAPL\"", "The symbols entry is not a list."},
        {"{not json", "Invalid JSON"},
    };
    // Logging has to be set up before the loads, because the warnings are read back from this
    // file.
    const fs::path log = configure_logging();
    fs::create_directories(m_path.parent_path());
    for (const Case& c : cases) {
        test::write_file(m_path, c.content);
        EXPECT_EQ(m_store.load(), Symbols{}) << c.content;
        // The expected text starts after the time stamp and ends with the reason, so the search
        // ignores the varying time and any parser detail that follows.
        const std::string expected =
            "| WARNING | corvane_pro.portfolio_favorites | Unable to read the Corvane List from " + m_path.string() +
            ": " + c.reason;
        EXPECT_NE(test::read_file(log).find(expected), std::string::npos) << expected;
    }
    // Ends logging here so that later tests do not go on writing to this log.
    shutdown_logging();
    // A missing file is the normal first state and gives an empty list.
    EXPECT_EQ(PortfolioFavoritesStore(m_dir / "missing.json").load(), Symbols{});
}

TEST_F(FavoritesStore, AddAppendsOnceAndStopsAtTheLimit) {
    EXPECT_TRUE(m_store.add("brk.b"));
    EXPECT_TRUE(m_store.add("AAPL"));
    const std::string before = test::read_file(m_path);
    // A store with another time would change updated_at on any write, so identical bytes prove
    // that there was none.
    PortfolioFavoritesStore later(m_path, [] { return at(999999); });
    EXPECT_FALSE(later.add(" brk.b"));
    EXPECT_EQ(test::read_file(m_path), before);  // nothing written, not even the time
    EXPECT_EQ(m_store.load(), (Symbols{"BRK.B", "AAPL"}));
    EXPECT_EQ(invalid_message([&] { m_store.add("BRK/B"); }), RULE);
    EXPECT_EQ(invalid_message([&] { m_store.add("ABCDEFG"); }), RULE);

    m_store.save(numbered(100));
    EXPECT_EQ(invalid_message([&] { m_store.add("ZZZ"); }), LIMIT);
    // Membership is tested before the limit, so a full list still answers false for S5 and does
    // not throw.
    EXPECT_FALSE(m_store.add("s5"));  // already saved: no limit error
}

TEST(SplitSymbolList, CommasSemicolonsBlanksAndLineBreaksSeparate) {
    // Runs of separators produce no empty entries, as ";;" shows. Case is kept, because splitting
    // does not normalise.
    const std::vector<std::pair<std::string, Symbols>> cases = {
        {"KPTA, UPEU", {"KPTA", "UPEU"}},
        {"aapl\nmsft\r\nnvda", {"aapl", "msft", "nvda"}},
        {" brk.b ;; tsla\t,", {"brk.b", "tsla"}},
        {"", {}},
        {" , \n", {}},
        {"AAPL", {"AAPL"}},
    };
    for (const auto& [text, values] : cases) EXPECT_EQ(split_symbol_list(text), values) << text;
}

TEST_F(FavoritesStore, AddAllAddsTheValidOnesInOneWriteAndNamesTheRest) {
    m_store.save({"AAPL"});
    // KPTA appears twice in the batch but is reported once, as added, and not as already saved.
    // Added symbols are reported normalised. Unlike save, a bad entry does not stop the others.
    const SymbolListAddition result = m_store.add_all({"kpta", "BRK/B", "aapl", "upeu", "KPTA", "ABCDEFG"});
    EXPECT_EQ(result.added, (Symbols{"KPTA", "UPEU"}));
    EXPECT_EQ(result.already_saved, (Symbols{"AAPL"}));
    EXPECT_EQ(result.refused, (std::vector<SymbolListAddition::Refusal>{{"BRK/B", "not a valid symbol"},
                                                                        {"ABCDEFG", "not a valid symbol"}}));
    EXPECT_EQ(m_store.load(), (Symbols{"AAPL", "KPTA", "UPEU"}));

    // Only what fits: the list stops at its limit and says so for the rest.
    m_store.save(numbered(99));
    // With 99 saved, XA takes the last place and XB finds none. S3 is still reported as already
    // saved, since that check comes before the one for space.
    const SymbolListAddition full = m_store.add_all({"XA", "XB", "s3"});
    EXPECT_EQ(full.added, (Symbols{"XA"}));
    EXPECT_EQ(full.already_saved, (Symbols{"S3"}));
    EXPECT_EQ(full.refused, (std::vector<SymbolListAddition::Refusal>{{"XB", "the list is full"}}));
    EXPECT_EQ(m_store.load().size(), 100U);

    // Nothing new: nothing written.
    const std::string before = test::read_file(m_path);
    PortfolioFavoritesStore later(m_path, [] { return at(999999); });
    // One symbol is already saved and the other is invalid, so there is no change to write.
    EXPECT_TRUE(later.add_all({"XA", "??"}).added.empty());
    EXPECT_EQ(test::read_file(m_path), before);
}

TEST_F(FavoritesStore, RemoveAndContainsUseTheNormalisedSymbol) {
    m_store.save({"AAPL", "MSFT", "NVDA"});
    EXPECT_TRUE(m_store.contains(" msft"));
    // An invalid or empty symbol simply is not in the list; contains answers false where remove
    // throws for an empty one.
    EXPECT_FALSE(m_store.contains("BRK/B"));
    EXPECT_FALSE(m_store.contains(""));
    EXPECT_TRUE(m_store.remove("msft "));
    EXPECT_EQ(m_store.load(), (Symbols{"AAPL", "NVDA"}));
    const std::string before = test::read_file(m_path);
    // Removing an absent symbol is not an error: the result is false and the file's text stays the
    // same.
    EXPECT_FALSE(m_store.remove("MSFT"));
    EXPECT_EQ(test::read_file(m_path), before);
    EXPECT_EQ(invalid_message([&] { m_store.remove(""); }), EMPTY);
}

TEST_F(FavoritesStore, AFileThatCannotBeReplacedFailsWithTheStoreError) {
    // The folder has content, so it cannot be swapped for a file as an empty one might be on some
    // systems.
    fs::create_directories(m_path / "occupied");  // a folder stands where the file should go
    try {
        // The file system failure must arrive as the store's own error type with a fixed message
        // that carries no path.
        m_store.save({"AAPL"});
        ADD_FAILURE() << "no error";
    } catch (const PortfolioFavoritesError& error) {
        EXPECT_STREQ(error.what(), "Corvane Pro could not save the Corvane List.");
    }
    // The temporary file must be gone after a failed save too, or it would lie beside the list.
    EXPECT_FALSE(fs::exists(m_path.string() + ".tmp"));
    // Reading finds the folder and moves it aside, so adding then saves a new list.
    EXPECT_TRUE(m_store.add("MSFT"));
    EXPECT_EQ(m_store.load(), (Symbols{"MSFT"}));
}

TEST_F(FavoritesStore, DefaultsToTheSettingsFolder) {
    EXPECT_EQ(PortfolioFavoritesStore().path(), m_dir / "Corvane Pro" / "settings" / "portfolio_favorites.json");
}

}  // namespace
}  // namespace corvane
