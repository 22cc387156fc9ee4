/*
 * Checks that the morning screen and the main window are connected in both directions: the
 * screen's buttons reach the window's navigation, dialogs and Corvane List, and the window's
 * pointer follows the screen when it is loaded again. The window is built over a temporary data
 * directory, and widgets are found by type, name or visible text and then clicked. Dialogs opened
 * that way are modal, so a polling timer records and rejects them while the click is still being
 * handled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/favorites_manager_dialog.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/screens/morning_intelligence_screen.h"
#include "corvane_pro/screens/opportunity_card.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/utils/paths.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Searches all descendants for an exact text, doubled spaces and arrows included. Returns null
// when there is no match.
QPushButton* button_with(const QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// Clicks `button` and returns the modal dialog of type T it opened (already closed again), or
// null when none opened.
template <typename T>
QWidget* parent_of_dialog_opened_by(QPushButton* button) {
    // What comes back is the dialog's parent, not the dialog. Null can mean that no dialog of type
    // T opened or that it had no parent, so callers compare with the parent they expect.
    QWidget* parent = nullptr;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog != nullptr && !seen) {
            seen = true;
            // Read before reject(), because the dialog may be gone once the click has returned.
            parent = dialog->parentWidget();
            dialog->reject();
        }
    });
    // Must run before the click, which does not return until the modal dialog is closed.
    poll.start(10);
    button->click();
    return seen ? parent : nullptr;
}

class MorningScreenWiring : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
};

TEST_F(MorningScreenWiring, TheWindowKeepsTheInstalledScreenAndHandsItsActions) {
    CorvaneMainWindow window(&store);
    MorningIntelligenceScreen* screen = window.morning_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.router()->screen(QStringLiteral("morning")), screen);
    EXPECT_TRUE(button_with(screen, QStringLiteral("Scan Corvane List"))->isEnabled());
    EXPECT_TRUE(button_with(screen, QStringLiteral("Manage Corvane List"))->isEnabled());
    EXPECT_TRUE(button_with(screen, QStringLiteral("Refresh Dashboard"))->isEnabled());
    EXPECT_TRUE(button_with(screen, QStringLiteral("Run Live Scan"))->isEnabled());

    button_with(screen, QStringLiteral("BEGIN TODAY'S SESSION  \u2192"))->click();
    EXPECT_EQ(window.router()->current_screen_name(), QStringLiteral("command_center"));
}

TEST_F(MorningScreenWiring, ACardsReviewAndTheListManagerOpenTheirDialogs) {
    CorvaneMainWindow window(&store);
    auto* card = window.morning_screen()->findChild<OpportunityCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->review_button()->isEnabled());
    // The two dialogs differ in their parent: a review belongs to the card it was opened from, the
    // list manager to the main window.
    EXPECT_EQ(parent_of_dialog_opened_by<SymbolReviewDialog>(card->review_button()), card);
    EXPECT_EQ(parent_of_dialog_opened_by<FavoritesManagerDialog>(
                  button_with(window.morning_screen(), QStringLiteral("Manage Corvane List"))),
              &window);
}

TEST_F(MorningScreenWiring, RefreshingTheScreenReadsTheWindowsCorvaneList) {
    CorvaneMainWindow window(&store);
    // Saved through the window's own store and only then refreshed, so the screen shows both
    // symbols only if it reads that same store.
    window.favorites_store().save({"AAPL", "MSFT"});
    window.morning_screen()->refresh_favorites();
    auto* summary = window.morning_screen()->findChild<QLabel*>(QStringLiteral("favoritesSummary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->text(), QStringLiteral("2 saved symbols\nAAPL  \u2022  MSFT"));
}

TEST_F(MorningScreenWiring, ReinstalledDashboardsReplaceTheKeptScreenAndAFailedLoadClearsIt) {
    // Copied before the window is built, so it already finds a saved scan when it starts.
    std::filesystem::copy_file(bundled_data_path("vorncore.sample.json"), writable_data_path("vorncore.live.json"));
    CorvaneMainWindow window(&store);
    MorningIntelligenceScreen* first = window.morning_screen();
    window._load_morning_screen();
    EXPECT_NE(window.morning_screen(), nullptr);
    // `first` serves only as an address to compare with. It must not be dereferenced, since the
    // reload may have deleted that screen.
    EXPECT_NE(window.morning_screen(), first);

    // This is valid JSON, but a number stands where the list of results belongs, so the load fails
    // on the content and not on the parsing.
    test::write_file(writable_data_path("vorncore.live.json"), "{\"scanner_results\": 5}");
    window._load_morning_screen();
    EXPECT_EQ(window.router()->current_screen_name(), QStringLiteral("error"));
    EXPECT_EQ(window.morning_screen(), nullptr);  // the removed screen is never refreshed
}

}  // namespace
}  // namespace corvane
