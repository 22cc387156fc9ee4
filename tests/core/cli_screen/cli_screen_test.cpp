/*
 * Runs the program's screen command as a child process on payloads in a temporary directory and
 * checks its exit status, standard output and standard error. The fixture writes a payload with
 * known figures, and the expected rows come from running the core filter and sort code in this
 * process on the same file, so tool and library have to agree. Rows go to standard output, while
 * the shown count or the error goes to standard error. Payloads and saved screens must be on disk
 * before the run that reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "corvane_pro/engine/screener_filter.h"
#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/services/saved_screens.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"
#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class CliScreen : public ::testing::Test {
protected:
    test::TempDir m_dir;
    // m_dir has to stay declared above this member: the initializer uses it, and members are built
    // in declaration order. With XDG_DATA_HOME inside the temporary directory, a screen saved by a
    // test is found by the child and kept apart from the user's own data.
    test::ScopedEnv m_xdg{"XDG_DATA_HOME", (m_dir / "xdg").string()};

    // The list is taken by value, so putting the subcommand in front leaves the caller's arguments
    // unchanged.
    test::CliResult run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "screen");
        return test::run_cli(CORVANE_CLI_PATH, arguments, m_dir.path());
    }

    // The sample payload with figures for its first rows: relative volumes 0.5, 1.0, 1.5...
    fs::path sample_with_figures() {
        const fs::path path = m_dir / "vorncore.live.json";
        const Json payload = read_json_file(bundled_data_path("vorncore.sample.json"));
        write_payload_with_figures(path, payload, figures_of(payload));
        return path;
    }

    // Each row gets 0.5 more than the one before, so the ninth has 4.5 and the tenth 5.0. Steps of
    // 0.5 are exact in binary, which lets the tests compare for equality. These figures rely on
    // the first ten symbols being distinct, since the map's size ends the loop.
    static ScreenerFigureTable figures_of(const Json& payload) {
        ScreenerFigureTable figures;
        double rvol = 0.0;
        for (const Json& row : payload["scanner_results"]) {
            ScreenerFigures entry;
            entry.company_name = row["symbol"].get<std::string>() + " Software";
            entry.sector = "Technology";
            rvol += 0.5;
            entry.relative_volume = rvol;
            figures[row["symbol"].get<std::string>()] = entry;
            // Later rows stay without figures, so a filter on rvol cannot keep them.
            if (figures.size() == 10) break;
        }
        return figures;
    }

    // The symbols the core table keeps for the expression, in the sort's order.
    static std::vector<std::string> expected_symbols(const fs::path& path, const std::string& where,
                                                     const std::string& sort) {
        const Json payload = read_json_file(path);
        const ScreenerTable table(payload["scanner_results"], read_screener_figures(path, payload));
        const ScreenerFilterParse parsed = parse_screener_filter(where);
        // An ASSERT would not compile here, because it returns without a value from a function
        // that has a result.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        std::vector<std::string> symbols;
        // matching gives row indexes and sorted orders them. The sort text must be one that
        // parse_screen_sort accepts, because its result is dereferenced directly.
        for (const std::size_t row : table.sorted(table.matching(parsed.filter), *parse_screen_sort(sort)))
            symbols.push_back(table.row(row)["symbol"]);
        return symbols;
    }

    // Cutting at bare commas is enough because just the first column is used. The header counts as
    // a line too, which is why callers put "Symbol" in front of the expected list.
    static std::vector<std::string> first_fields(const std::string& csv) {
        std::vector<std::string> fields;
        for (const std::string& line : split(csv, '\n'))
            if (!line.empty()) fields.push_back(split(line, ',').front());
        return fields;
    }
};

TEST_F(CliScreen, PrintsTheRowsTheWindowsFilterKeepsInTheChosenOrder) {
    const fs::path payload = sample_with_figures();
    // The rvol term can hold only for the fourth to tenth rows, which carry 2.0 to 5.0; tier:A+
    // can bring in rows without figures.
    const std::string where = "vorn >= 70 rvol > 1.5 or tier:A+";
    const test::CliResult result =
        run({payload.string(), "--where", where, "--columns", "sym,vorn,rvol,company", "--sort", "-vorn"});
    ASSERT_EQ(result.status, 0) << result.err;

    std::vector<std::string> expected = expected_symbols(payload, where, "-vorn");
    // Guards against a vacuous pass: with fewer than two rows the comparison would say nothing
    // about the order.
    ASSERT_GT(expected.size(), 1u);
    expected.insert(expected.begin(), "Symbol");
    EXPECT_EQ(first_fields(result.out), expected);
    EXPECT_EQ(split(result.out, '\n').front(), "Symbol,Vorn Score,Rel Volume,Company");
    // The list now includes the header, hence the minus one. The count is kept off standard output
    // so that the CSV stays clean for a pipe.
    EXPECT_EQ(result.err, std::to_string(expected.size() - 1) + " of 151 shown\n");
}

TEST_F(CliScreen, JsonHoldsTheStoredValuesUnderTheFieldKeys) {
    const fs::path payload = sample_with_figures();
    const test::CliResult result =
        run({payload.string(), "--where", "rvol >= 4.5", "--columns", "symbol,rvol,breakout,sector", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Json rows = parse_json(result.out);
    ASSERT_EQ(rows.size(), 2u);  // the ninth and tenth rows: 4.5 and 5.0
    EXPECT_EQ(rows[0]["relative_volume"], 4.5);
    EXPECT_EQ(rows[1]["relative_volume"], 5.0);
    EXPECT_TRUE(rows[0]["breakout_ready"].is_boolean());
    EXPECT_EQ(rows[0]["sector"], "Technology");
    std::vector<std::string> keys;
    for (const auto& [key, value] : rows[0].items()) keys.push_back(key);
    // The comparison is ordered: keys must follow --columns, not the alphabet, which would put
    // breakout_ready first. The short names rvol and breakout come out as full field keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"symbol", "relative_volume", "breakout_ready", "sector"}));
}

TEST_F(CliScreen, APayloadWithoutFiguresLeavesThoseColumnsEmptyNeverWrong) {
    const fs::path payload = m_dir / "older.json";
    fs::copy_file(bundled_data_path("vorncore.sample.json"), payload);
    // A missing figure does not count as zero or as a match, and a filter that keeps nothing is
    // still a success with status 0.
    const test::CliResult none = run({payload.string(), "--where", "rvol > 0"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.err, "0 of 151 shown\n");

    const test::CliResult shown = run({payload.string(), "--where", "tier:A+", "--columns", "symbol,rvol,company"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::vector<std::string> lines = split(shown.out, '\n');
    ASSERT_GT(lines.size(), 2u);
    // For a symbol ABC the line must be "ABC,,": both columns are present and empty.
    EXPECT_EQ(lines[1], split(lines[1], ',').front() + ",,");
}

TEST_F(CliScreen, APlainWordSearchesTheCellsAsTheFilterBoxAlwaysDid) {
    const fs::path payload = sample_with_figures();
    const test::CliResult result = run({payload.string(), "--where", "STRONG ACCUMULATION", "--format", "json",
                                        "--columns", "institutional_activity_label"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Json rows = parse_json(result.out);
    ASSERT_FALSE(rows.empty());
    for (const Json& row : rows) EXPECT_EQ(row["institutional_activity_label"], "Strong Accumulation");
}

TEST_F(CliScreen, ASavedScreenGivesItsFilterColumnsAndSortUnlessReplaced) {
    const fs::path payload = sample_with_figures();
    // The saved columns include one that no field matches. It is expected to be dropped silently,
    // leaving the two headers checked below. The lookup also ignores case, since "movers" finds
    // "Movers".
    SavedScreenStore(settings_dir() / SAVED_SCREENS_FILE)
        .save({"Movers", "rvol >= 3", {"symbol", "a_column_of_a_later_release", "relative_volume"},
               ScreenSort{"relative_volume", true}});
    const test::CliResult preset = run({payload.string(), "--preset", "movers"});
    ASSERT_EQ(preset.status, 0) << preset.err;
    std::vector<std::string> expected = expected_symbols(payload, "rvol >= 3", "-rvol");
    expected.insert(expected.begin(), "Symbol");
    EXPECT_EQ(first_fields(preset.out), expected);
    const std::vector<std::string> lines = split(preset.out, '\n');
    EXPECT_EQ(lines[0], "Symbol,Rel Volume");
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ",5.0");  // highest first
    EXPECT_EQ(preset.err, "5 of 151 shown\n");              // 3.0, 3.5, 4.0, 4.5, 5.0

    // Options on the command line replace the saved filter and sort, while the saved columns still
    // apply. Ascending order now puts 4.5 first.
    const test::CliResult replaced = run({payload.string(), "--preset", "Movers", "--where", "rvol >= 4.5", "--sort", "rvol"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(split(replaced.out, '\n')[1].substr(split(replaced.out, '\n')[1].find(',')), ",4.5");
    EXPECT_EQ(replaced.err, "2 of 151 shown\n");
}

TEST_F(CliScreen, WrongInputExitsWithStatusTwoAndSaysWhatIsWrong) {
    const fs::path payload = sample_with_figures();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The caret lines are part of the contract. After the two-space indent the caret sits under
    // the offending text: "rvl" starts at offset 11, giving 13 spaces, and in "tier > 3" the
    // operator at offset 5 gives 7.
    const std::vector<Case> cases = {
        {{payload.string(), "--where", "vorn >= 80 rvl > 1.5"},
         "corvane-cli screen: unknown field 'rvl' \u2014 did you mean rvol?\n  vorn >= 80 rvl > 1.5\n             ^\n"},
        {{payload.string(), "--where", "tier > 3"},
         "corvane-cli screen: 'tier' is a text field: use tier:VALUE, = or !=\n  tier > 3\n       ^\n"},
        {{payload.string(), "--columns", "symbol,vorm"},
         "corvane-cli screen: unknown column 'vorm' \u2014 did you mean vorn?\n"},
        {{payload.string(), "--sort", "-nonsense"}, "corvane-cli screen: unknown sort field 'nonsense'\n"},
        {{payload.string(), "--preset", "Nothing like it"},
         "corvane-cli screen: no saved screen is named 'Nothing like it'\n"},
        {{payload.string(), "--format", "xml"}, "corvane-cli screen: --format is csv or json, not 'xml'\n"},
        {{payload.string(), "--where"}, "corvane-cli screen: --where needs a value\n"},
        {{payload.string(), "--frobnicate"}, "corvane-cli screen: unknown option --frobnicate\n"},
    };
    // The loop variable shares its name with the namespace, yet test::CliResult still resolves,
    // because lookup before :: ignores variables.
    for (const Case& test : cases) {
        const test::CliResult result = run(test.arguments);
        EXPECT_EQ(result.status, 2) << test.message;
        EXPECT_EQ(result.err, test.message);
        EXPECT_EQ(result.out, "");
    }
    // An absent payload exits with 1, which lets a script tell it from the wrong arguments above,
    // which exit with 2.
    const test::CliResult missing = run({(m_dir / "absent.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.json"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace corvane
