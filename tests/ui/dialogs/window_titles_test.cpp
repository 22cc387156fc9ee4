// The title bar of every window the app opens names the release exactly once.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <functional>
#include <memory>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/beta_acceptance_dialog.h"
#include "corvane_pro/dialogs/favorites_manager_dialog.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/help_center_dialog.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/scan_progress_dialog.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/release.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// What a desktop title bar shows: the window systems append " — {display name}" to every title
// that does not already end with the display name.
QString shown_title(const QWidget& window) {
    const QString title = window.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    return title.endsWith(name) ? title : title + QStringLiteral(" \u2014 ") + name;
}

// Uses the same separator as shown_title(), so a window passes whether it sets the bare page title
// or the full one.
QString released(const QString& page) { return page + QStringLiteral(" \u2014 ") + QString::fromUtf8(RELEASE_NAME); }

TEST(WindowTitles, EveryWindowNamesTheReleaseOnce) {
    // shown_title() relies on this name. Were it empty, endsWith() would be true for every title
    // and nothing would be appended, so the test stops here.
    ASSERT_EQ(QGuiApplication::applicationDisplayName(), QString::fromUtf8(RELEASE_NAME));
    test::TempDir dir;
    // Set before any window is built, so a lookup of the data home lands in the temporary folder.
    test::ScopedEnv data_home("XDG_DATA_HOME", dir.path().string());
    CredentialStore credentials(std::make_shared<test::InMemoryVault>());
    PortfolioFavoritesStore favorites(dir / "favorites.json");
    LegalAcceptanceStore acceptance(dir / "legal_acceptance.json");
    // The two scan results differ only in what decides the title: activity_view_title is put
    // before "Full Scan Results", and the portfolio_favorites scan type gives the Corvane List
    // title instead.
    Json activity = Json::object();
    activity["activity_view"] = "ready";
    activity["activity_view_title"] = "Breakout-Ready Stocks";
    Json corvane_list = Json::object();
    corvane_list["scan_type"] = "portfolio_favorites";
    SymbolReviewOptions review;
    review.credential_store = &credentials;  // no keys: no request is made

    // Holds factories and not widgets, so each window is built only when the loop reaches it. The
    // lambdas capture the stores and results above by reference, so those must outlive the loop.
    const std::vector<std::pair<std::function<QWidget*()>, QString>> windows = {
        {[&] { return new CorvaneMainWindow(&credentials); }, released(QStringLiteral("Market Intelligence\u2122"))},
        {[&] { return new ApiSetupDialog(credentials, nullptr, true); }, released(QStringLiteral("API Setup"))},
        {[] { return new ScanPriceRangeDialog(ScanPreferences{}); }, released(QStringLiteral("Scan Price Range"))},
        {[] { return new ScanPriceRangeDialog(ScanPreferences{}, nullptr, QStringLiteral("NASDAQ"), true); },
         released(QStringLiteral("Scan Options"))},
        {[] { return new ScanProgressDialog(QStringLiteral("Scanning NASDAQ"), QStringLiteral("Starting")); },
         released(QStringLiteral("Scanning NASDAQ"))},
        {[&] { return new FavoritesManagerDialog(favorites); }, released(QStringLiteral("Corvane List"))},
        {[&] { return new SymbolReviewDialog(QStringLiteral("aapl"), QStringLiteral("Tier A"), review); },
         released(QStringLiteral("AAPL \u2014 Symbol Review"))},
        {[] { return new FullScanResultsDialog(std::make_shared<Json>(Json::object())); },
         released(QStringLiteral("Full Scan Results"))},
        {[&] { return new FullScanResultsDialog(std::make_shared<Json>(activity)); },
         released(QStringLiteral("Breakout-Ready Stocks \u2014 Full Scan Results"))},
        {[&] { return new FullScanResultsDialog(std::make_shared<Json>(corvane_list)); },
         released(QStringLiteral("Corvane List Scan Results"))},
        {[] { return new HelpCenterDialog(); }, released(QStringLiteral("Help & Legal"))},
        {[&] { return new BetaAcceptanceDialog(acceptance); },
         QStringLiteral("Welcome to ") + QString::fromUtf8(RELEASE_NAME)},
    };
    for (const auto& [make, expected] : windows) {
        // Deletes the window at the end of each pass, so no two of them exist together.
        const std::unique_ptr<QWidget> window(make());
        const QString shown = shown_title(*window);
        EXPECT_EQ(shown, expected);
        // Counts the literal product name and not RELEASE_NAME, so a title that adds the name in
        // another form is caught too. "Corvane List" does not match.
        EXPECT_EQ(shown.count(QStringLiteral("Corvane Pro")), 1) << shown.toStdString();
    }
}

}  // namespace
}  // namespace corvane
