// The results window and `corvane-cli screen` agree: on the same saved payload and its
// figures, a screen (filter, columns, sort) shows the same rows in the same order in both.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <filesystem>

#include "corvane_pro/dialogs/full_scan_results_dialog.h"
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

// Feeds one saved scan to both sides and reduces each side's answer to a list of symbols in
// display order, so that a plain vector comparison covers both the choice of rows and their order.
class ScreenerAgreement : public ::testing::Test {
protected:
    test::TempDir dir;

    // The shipped sample with its figures, as a saved scan.
    fs::path saved_scan() {
        const fs::path path = dir / "vorncore.live.json";
        fs::copy_file(bundled_data_path("vorncore.sample.json"), path, fs::copy_options::overwrite_existing);
        // The figures are looked up by a path derived from the payload's path, so the copy must be
        // stored under the name derived from the new payload, not the sample's.
        fs::copy_file(screener_sidecar_path(bundled_data_path("vorncore.sample.json")), screener_sidecar_path(path),
                      fs::copy_options::overwrite_existing);
        return path;
    }

    std::vector<std::string> window_symbols(const fs::path& path, const SavedScreen& screen) {
        const auto payload = std::make_shared<const Json>(read_json_file(path));
        ResultsDialogSources sources;
        sources.figures = read_screener_figures(path, *payload);
        // Both settings files lie in the temporary folder, so columns or screens kept on the
        // machine running the test do not influence the result.
        sources.columns_file = dir / "results_columns.json";
        sources.saved_screens_file = dir / "saved_screens.json";
        FullScanResultsDialog dialog(payload, nullptr, std::nullopt, {}, std::move(sources));
        dialog.apply_screen(screen);
        // A rejected filter shows its message in this label; without the check, a filter the
        // window did not understand would surface as a puzzling row difference.
        EXPECT_TRUE(dialog.filter_error_label()->text().isEmpty()) << screen.filter;
        std::vector<std::string> symbols;
        for (int row = 0; row < dialog.table()->model()->rowCount(); ++row)
            symbols.push_back(dialog.cell_text(row, 0).toStdString());  // the screen's first column: symbol
        return symbols;
    }

    std::vector<std::string> cli_symbols(const fs::path& path, const SavedScreen& screen) {
        std::vector<std::string> arguments = {"screen",      path.string(), "--where",
                                              screen.filter, "--columns",   join(screen.columns, ",")};
        // A screen without a sort passes no `--sort` at all, which is how the "Payload order" case
        // reaches the command line.
        if (screen.sort) arguments.insert(arguments.end(), {"--sort", screen_sort_text(*screen.sort)});
        const test::CliResult result = test::run_cli(CORVANE_CLI_PATH, arguments, dir.path());
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> symbols;
        const std::vector<std::string> lines = split(result.out, '\n');
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (!lines[i].empty()) symbols.push_back(split(lines[i], ',').front());
        return symbols;
    }
};

TEST_F(ScreenerAgreement, TheWindowAndTheCommandLineShowTheSameRowsInTheSameOrder) {
    const fs::path path = saved_scan();
    // Checks that the figures really came along with the copy; otherwise both sides could agree
    // while working without them.
    ASSERT_FALSE(read_screener_figures(path, read_json_file(path)).empty());
    std::vector<SavedScreen> screens = preset_screens();
    const std::vector<std::string> columns = {"symbol", "vorn_score", "relative_volume", "sector"};
    screens.push_back({"Text search", "ready", columns, ScreenSort{"vorn_score", true}});
    screens.push_back(
        {"Either", "(rvol > 1.2 or tier:A+) not extended:yes", columns, ScreenSort{"relative_volume", false}});
    screens.push_back({"Sector by name", "sector:tech,health vorn >= 40", columns, ScreenSort{"sector", false}});
    screens.push_back({"Payload order", "vorn >= 70", columns, std::nullopt});
    for (SavedScreen screen : screens) {
        // Moves "symbol" to the front, or adds it where a preset lacks it, since both readers take
        // the first column as the symbol. For example {"sector", "symbol"} becomes {"symbol",
        // "sector"}. The loop variable is a copy, so `screens` stays as it was.
        screen.columns.erase(std::remove(screen.columns.begin(), screen.columns.end(), "symbol"), screen.columns.end());
        screen.columns.insert(screen.columns.begin(), "symbol");
        const std::vector<std::string> shown = window_symbols(path, screen);
        EXPECT_FALSE(shown.empty()) << screen.name;
        // Together with the check above, this demands that the filter keeps some rows and drops
        // some. Two empty or two complete lists would agree even if filtering did nothing.
        EXPECT_LT(shown.size(), read_json_file(path)["scanner_results"].size()) << screen.name;
        EXPECT_EQ(shown, cli_symbols(path, screen)) << screen.name << ": " << screen.filter;
    }
}

}  // namespace
}  // namespace corvane
