/*
 * Exercises the choice of market in the main window and what hangs on it: the status chips, the
 * header notes, the coming-soon and error boxes, the cache path and the settings file. Many tests
 * call _change_universe and check both its result and the visible texts, while the last one goes
 * through the selector in a dashboard header. Settings live in a temporary directory, so a second
 * window built there shows what was really stored. Dialogs and boxes block, so whatever answers
 * them must be set up before the call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QStatusBar>

#include <filesystem>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/universe_selector.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class MarketSelection : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore store{vault};

    // Where the chosen market is stored. The file does not exist until a new market is accepted,
    // and tests use its absence as proof that nothing was saved.
    fs::path universe_file() const { return settings_dir() / "market_universe.json"; }
};

TEST_F(MarketSelection, ApiChipFollowsTheVault) {
    // The temporary window lives until the end of the full statement, long enough for its chip to
    // be read.
    EXPECT_EQ(CorvaneMainWindow(&store).status().api_chip()->text(), QStringLiteral("APIs: setup required"));
    // The third value, the Finnhub key, is left empty; the chip still has to say configured.
    store.save({"PK", "secret", ""});
    CorvaneMainWindow window(&store);
    EXPECT_EQ(window.status().api_chip()->text(), QStringLiteral("APIs: configured"));
    EXPECT_EQ(&window.credential_store(), &store);
    vault->fail_reads("vault gone");
    // The chip does not watch the vault, so the window has to be told to look again. A vault that
    // cannot be read gives the same text as one without keys.
    window._refresh_provider_status();
    EXPECT_EQ(window.status().api_chip()->text(), QStringLiteral("APIs: setup required"));
}

TEST_F(MarketSelection, ThePriceRangeDialogFromTheMenuNamesTheSelectedMarket) {
    CorvaneMainWindow window(&store);
    ASSERT_TRUE(window._change_universe(QStringLiteral("NASDAQ + NYSE")));
    QString shown;
    QTimer answer;
    // Opening the dialog blocks below, so this runs from its event loop. The label is read before
    // reject(), which closes the dialog without accepting a range.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ScanPriceRangeDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        shown = dialog->market_label()->text();
        dialog->reject();
    });
    answer.start(10);
    window._open_scan_price_range();
    EXPECT_EQ(shown, QStringLiteral("NASDAQ + NYSE"));
}

// The body keeps the shown scan after a market change; both headers say so, with the way to
// the selected market's data, until data of the selected market is installed.
TEST_F(MarketSelection, BothHeadersSayWhichMarketIsShownWhileAnotherIsSelected) {
    CorvaneMainWindow window(&store);  // the sample: a NASDAQ scan, NASDAQ selected
    const auto notes = [&window] {
        QStringList texts;
        for (auto* header : window.router()->findChildren<AppHeader*>()) {
            QLabel* note = header->selection_note_label();
            // The window is never shown here, so isVisible() would be false for every note.
            // isHidden() tells only whether the note itself was hidden, and a missing or hidden
            // note becomes an empty string.
            texts << (note != nullptr && !note->isHidden() ? note->text() : QString());
        }
        return texts;
    };
    // Two entries stand for the two dashboard headers, both without a note. The expected lists
    // hold equal texts, so the order in which the headers are found does not matter.
    EXPECT_EQ(notes(), (QStringList{QString(), QString()}));
    ASSERT_TRUE(window._change_universe(QStringLiteral("NYSE")));
    const QString expected = QStringLiteral(
        "SHOWING THE NASDAQ SCAN  \u2022  NYSE IS SELECTED: REFRESH DASHBOARD FOR SAVED NYSE DATA OR RUN LIVE SCAN");
    EXPECT_EQ(notes(), (QStringList{expected, expected}));
    // No data is loaded in between: going back to the market of the shown scan is enough to clear
    // both notes.
    ASSERT_TRUE(window._change_universe(QStringLiteral("NASDAQ")));
    EXPECT_EQ(notes(), (QStringList{QString(), QString()}));
}

TEST(MarketMismatch, TheNoteNamesBothMarketsOnlyWhenTheyDiffer) {
    EXPECT_EQ(market_mismatch_text(QStringLiteral("NASDAQ"), QStringLiteral("NASDAQ")), QString());
    // Letter case is no difference between markets, so a scan saved as "nasdaq" raises no note.
    EXPECT_EQ(market_mismatch_text(QStringLiteral("nasdaq"), QStringLiteral("NASDAQ")), QString());
    // Without a known market for the shown scan there is nothing to compare, so the text stays
    // empty.
    EXPECT_EQ(market_mismatch_text(QString(), QStringLiteral("NYSE")), QString());
    // The shown market is put in capitals to match the rest of the line: "All US Listed" becomes
    // "ALL US LISTED".
    EXPECT_EQ(market_mismatch_text(QStringLiteral("All US Listed"), QStringLiteral("NASDAQ + NYSE")),
              QStringLiteral("SHOWING THE ALL US LISTED SCAN  \u2022  NASDAQ + NYSE IS SELECTED: REFRESH DASHBOARD FOR "
                             "SAVED NASDAQ + NYSE DATA OR RUN LIVE SCAN"));
}

TEST_F(MarketSelection, ApiChipSaysWhenTheKeysAreNotStored) {
    // Keys used for the session do not count as configured; the chip has to say that they will not
    // last.
    store.use_for_session({"PK", "secret", ""});
    EXPECT_EQ(CorvaneMainWindow(&store).status().api_chip()->text(),
              QStringLiteral("APIs: this session only \u2014 not stored"));
    store.use_for_session({"PK", "secret", ""}, CredentialSource::Environment);
    EXPECT_EQ(CorvaneMainWindow(&store).status().api_chip()->text(),
              QStringLiteral("APIs: from environment \u2014 not stored"));
    // Saving takes over from the environment keys set just before, so the chip turns to the stored
    // state.
    store.save({"PK", "secret", ""});
    EXPECT_EQ(CorvaneMainWindow(&store).status().api_chip()->text(), QStringLiteral("APIs: configured"));
}

TEST_F(MarketSelection, ChipsShowTheStoredMarketAndPriceRange) {
    {
        // With no settings files the window falls back to NASDAQ and $2.00 to $50.00. The block
        // ends this window before the files are written, and the next one reads them when it is
        // built.
        CorvaneMainWindow window(&store);
        EXPECT_EQ(window.status().universe_chip()->text(), QStringLiteral("Universe: NASDAQ"));
        EXPECT_EQ(window.status().price_chip()->text(), QStringLiteral("Price: $2.00\u2013$50.00"));
    }
    test::write_file(universe_file(), R"({"preset": "All US Listed"})");
    // A null maximum means no upper limit, so the chip reads "and above" and not a range; 1234.5
    // is shown as $1,234.50.
    test::write_file(settings_dir() / "scan_preferences.json", R"({"min_price": 1234.5, "max_price": null})");
    CorvaneMainWindow window(&store);
    EXPECT_EQ(window.status().universe_chip()->text(), QStringLiteral("Universe: All US Listed"));
    EXPECT_EQ(window.status().price_chip()->text(), QStringLiteral("Price: $1,234.50 and above"));
}

TEST_F(MarketSelection, ForexAndCryptoAreRefusedWithTheirBoxes) {
    CorvaneMainWindow window(&store);
    // Remembered so that the end of the test can show that a refusal leaves the chip as it was,
    // without the text that announces a new market.
    const QString scan_chip = window.status().scan_chip()->text();
    for (const QString& preset : {QStringLiteral("Forex"), QStringLiteral("Crypto")}) {
        // Made anew for each preset, so seen() counts only the box of this one.
        test::MessageBoxAnswerer boxes;
        EXPECT_FALSE(window._change_universe(preset));
        ASSERT_EQ(boxes.seen().size(), 1U);
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes.seen()[0].title, preset + QStringLiteral(" \u2014 Coming Soon"));
        EXPECT_EQ(boxes.seen()[0].text, preset + QStringLiteral(" scanning is planned for a future Corvane Pro release. Please "
                                                                "select NASDAQ, NYSE, NASDAQ + NYSE, or All US Listed for now."));
    }
    EXPECT_EQ(window.status().universe_chip()->text(), QStringLiteral("Universe: NASDAQ"));
    EXPECT_EQ(window.status().scan_chip()->text(), scan_chip);
    EXPECT_FALSE(fs::exists(universe_file()));
}

TEST_F(MarketSelection, UnknownTextIsRefusedWithAnErrorBox) {
    CorvaneMainWindow window(&store);
    test::MessageBoxAnswerer boxes;
    // Preset names are matched exactly. Case is ignored when the markets of scans are compared,
    // but here lower case is an unknown choice and NASDAQ stays active.
    EXPECT_FALSE(window._change_universe(QStringLiteral("nasdaq")));
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Market selection unavailable"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Unknown market selection: nasdaq"));
    EXPECT_EQ(window.universe_manager().active().preset, UniversePreset::NASDAQ);
}

TEST_F(MarketSelection, TheActiveMarketChangesNothing) {
    CorvaneMainWindow window(&store);
    const QString scan_chip = window.status().scan_chip()->text();
    // True means that the wanted market is the active one, not that something changed: nothing is
    // written and the scan chip keeps its text.
    EXPECT_TRUE(window._change_universe(QStringLiteral("NASDAQ")));
    EXPECT_EQ(window.status().scan_chip()->text(), scan_chip);
    EXPECT_FALSE(fs::exists(universe_file()));
}

TEST_F(MarketSelection, ANewMarketIsPersistedAndAnnounced) {
    CorvaneMainWindow window(&store);
    EXPECT_TRUE(window._change_universe(QStringLiteral("NASDAQ + NYSE")));
    EXPECT_EQ(window.status().universe_chip()->text(), QStringLiteral("Universe: NASDAQ + NYSE"));
    EXPECT_EQ(window.status().scan_chip()->text(),
              QStringLiteral("Scan: market selected \u2014 refresh saved data or run live scan"));
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("NASDAQ + NYSE selected. Choose Refresh Dashboard for saved data or Run Live Scan for new data."));
    // A new manager has only the file to go by, so this checks what was written and not what the
    // window keeps in memory. The new window on the next line does the same for the chip.
    EXPECT_EQ(MarketUniverseManager(universe_file()).active(), MarketUniverse::from_preset(UniversePreset::NASDAQ_NYSE));
    EXPECT_EQ(CorvaneMainWindow(&store).status().universe_chip()->text(), QStringLiteral("Universe: NASDAQ + NYSE"));
}

TEST_F(MarketSelection, MarketCachePathFollowsTheActivePreset) {
    CorvaneMainWindow window(&store);
    // The file name holds the preset in lower case with an underscore between words, so "NASDAQ +
    // NYSE" gives nasdaq_nyse. NASDAQ comes last because a new window starts on it; as the first
    // row it would change nothing.
    const std::vector<std::pair<QString, std::string>> cases = {
        {QStringLiteral("NASDAQ + NYSE"), "vorncore.nasdaq_nyse.live.json"},
        {QStringLiteral("All US Listed"), "vorncore.all_us_listed.live.json"},
        {QStringLiteral("NYSE"), "vorncore.nyse.live.json"},
        {QStringLiteral("Custom"), "vorncore.custom.live.json"},
        {QStringLiteral("NASDAQ"), "vorncore.nasdaq.live.json"},
    };
    for (const auto& [preset, file] : cases) {
        // Stops at the first refusal, because the path would then still belong to the preset of
        // the row before.
        ASSERT_TRUE(window._change_universe(preset));
        EXPECT_EQ(window._market_cache_path(), writable_data_path(file));
    }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The named screen must be installed, since it is used without a check. Null is returned when that
// screen contains no selector.
UniverseSelector* selector_of(CorvaneMainWindow& window, const char* screen) {
    return window.router()->screen(QString::fromLatin1(screen))->findChild<UniverseSelector*>();
}

TEST_F(MarketSelection, TheDashboardHeaderChangesTheMarketAndARefusalPutsItBack) {
    CorvaneMainWindow window(&store);
    UniverseSelector* morning = selector_of(window, "morning");
    UniverseSelector* center = selector_of(window, "command_center");
    ASSERT_NE(morning, nullptr);
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(morning->currentText(), QStringLiteral("NASDAQ"));

    // Changing the index in code emits the same change signal as a pick by the user, so the
    // request travels from the header to the window. The text must exist in the list, as
    // findText() gives -1 otherwise and that would clear the selection.
    morning->setCurrentIndex(morning->findText(QStringLiteral("NYSE")));
    EXPECT_EQ(window.status().universe_chip()->text(), QStringLiteral("Universe: NYSE"));
    EXPECT_EQ(window.universe_manager().active().preset, UniversePreset::NYSE);
    EXPECT_EQ(center->currentText(), QStringLiteral("NYSE"));  // the other dashboard follows

    // Created only now: the accepted change above opens no box, and the refusal below would block
    // without an answer.
    test::MessageBoxAnswerer boxes;
    center->setCurrentIndex(center->findText(QStringLiteral("Forex")));
    // Exactly one box also shows that putting the selector back to NYSE does not count as a new
    // request.
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Forex \u2014 Coming Soon"));
    EXPECT_EQ(center->currentText(), QStringLiteral("NYSE"));
    EXPECT_EQ(window.universe_manager().active().preset, UniversePreset::NYSE);
}

}  // namespace
}  // namespace corvane
