/*
 * Checks the window's header, market selector, footer and artwork as separate widgets, without
 * building a main window or showing anything: properties are read directly and buttons are pressed
 * through click(). The header tests go through make_header(), which supplies fixed texts and
 * leaves the options and the refresh callback to the test. Callbacks report by changing locals of
 * the test, so these are declared before the widget that holds the callback. The clock test
 * expects a computer set to UTC, and the artwork tests at the end need the program's real image
 * files.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTime>
#include <vector>

#include "corvane_pro/application.h"
#include "corvane_pro/widgets/app_footer.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/widgets/universe_selector.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Gathers the texts of all labels below the widget, nested ones included, in the order of the
// widget tree. Callers compare whole lists, so a moved or additional label fails them too.
QStringList texts_of(const QWidget& widget) {
    QStringList texts;
    for (auto* label : widget.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// Returns the header straight from its constructor call. A QObject can be neither copied nor
// moved, so building it in a named variable first and returning that would not compile.
AppHeader make_header(AppHeaderOptions options, std::function<void()> refresh = {}) {
    return AppHeader(QStringLiteral("Command Center"), QStringLiteral("NASDAQ  \u2022  3 stocks analyzed"),
                     QStringLiteral("Friday, July 17, 2026"), QStringLiteral("6:42 AM ET"), std::move(refresh),
                     std::move(options));
}

TEST(AppHeader, OptionalButtonsAndSelectorExistOnlyWhenAskedFor) {
    struct Case {
        const char* name;
        AppHeaderOptions options;
        bool scan, navigation, selector;
    };
    // Stands for an owner that accepts every market; these cases ask just whether the selector
    // exists.
    const auto accept = [](UniversePreset) { return true; };
    std::vector<Case> cases;
    cases.push_back({"nothing optional", {}, false, false, false});
    cases.push_back({"scan only", {.on_scan = [] {}}, true, false, false});
    // The selector needs both a universe to show and a callback to report to. This case and the
    // next give one of the two each, and neither may produce a selector.
    cases.push_back({"universe without callback", {.active_universe = MarketUniverse{}}, false, false, false});
    cases.push_back({"callback without universe", {.on_universe_changed = accept}, false, false, false});
    cases.push_back({"everything",
                     {.on_scan = [] {},
                      .active_universe = MarketUniverse::from_preset(UniversePreset::NYSE),
                      .on_universe_changed = accept,
                      .navigation_action = HeaderAction{QStringLiteral("\u2190 Market Intelligence"), [] {}}},
                     true,
                     true,
                     true});
    // The reference is not const because the options are moved out of the case; after that only
    // the name and the flags are read.
    for (Case& c : cases) {
        AppHeader header = make_header(std::move(c.options));
        EXPECT_EQ(header.scan_button() != nullptr, c.scan) << c.name;
        EXPECT_EQ(header.navigation_button() != nullptr, c.navigation) << c.name;
        EXPECT_EQ(header.universe_selector() != nullptr, c.selector) << c.name;
        // The 1 is the refresh button, which is present in each case. The total catches a stray
        // button that the accessors above would not reveal: 1 with no options, 3 with everything.
        EXPECT_EQ(header.findChildren<QPushButton*>().size(), 1 + (c.scan ? 1 : 0) + (c.navigation ? 1 : 0)) << c.name;
    }
}

TEST(AppHeader, ButtonsCarryTheirCaptionsLimitsTooltipsAndCallbacks) {
    // One counter per callback, declared ahead of the header because the lambdas hold references
    // to them.
    int refreshed = 0, scanned = 0, navigated = 0, trailing = 0;
    AppHeader header = make_header({.on_scan = [&] { ++scanned; },
                                    .active_universe = MarketUniverse::from_preset(UniversePreset::NYSE),
                                    .on_universe_changed = [](UniversePreset) { return true; },
                                    .refresh_text = QStringLiteral("Refresh Saved Data"),
                                    .scan_min_width = 170,
                                    .trailing_action = HeaderAction{QStringLiteral("Begin"), [&] { ++trailing; }},
                                    .navigation_action = HeaderAction{QStringLiteral("Back"), [&] { ++navigated; }}},
                                   [&] { ++refreshed; });
    EXPECT_EQ(header.refresh_button()->text(), QStringLiteral("Refresh Saved Data"));
    // The refresh and scan tooltips are checked in full because they explain the difference
    // between the two buttons: one reloads saved data, the other runs a new scan.
    EXPECT_EQ(header.refresh_button()->toolTip(),
              QStringLiteral(
                  "Reload the latest saved dashboard data for the selected market. This does not run a new scan."));
    EXPECT_EQ(header.refresh_button()->maximumWidth(), 220);
    EXPECT_EQ(header.scan_button()->text(), QStringLiteral("Run Live Scan"));
    EXPECT_EQ(header.scan_button()->toolTip(),
              QStringLiteral("Run a new live scan for the selected market using the Scan Options dialog."));
    // 170 comes from scan_min_width in the options above and has to stay below the fixed maximum
    // of 190.
    EXPECT_EQ(header.scan_button()->minimumWidth(), 170);
    EXPECT_EQ(header.scan_button()->maximumWidth(), 190);
    EXPECT_EQ(header.navigation_button()->toolTip(), QStringLiteral("Return to the Market Intelligence screen."));
    EXPECT_EQ(header.navigation_button()->minimumWidth(), 184);
    EXPECT_EQ(header.universe_selector()->minimumWidth(), 164);
    EXPECT_EQ(header.universe_selector()->maximumWidth(), 190);
    EXPECT_EQ(header.universe_selector()->currentText(), QStringLiteral("NYSE"));

    header.refresh_button()->click();
    header.scan_button()->click();
    header.navigation_button()->click();
    // The trailing button is looked up by its caption among all the buttons of the header.
    for (auto* button : header.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Begin")) button->click();
    // Each counter has to be exactly 1 after one click per button, so a callback connected twice,
    // or to the wrong button, shows up as well.
    EXPECT_EQ((std::vector<int>{refreshed, scanned, navigated, trailing}), (std::vector<int>{1, 1, 1, 1}));
}

TEST(AppHeader, StatusLineDecidesTheMinimumHeight) {
    AppHeader plain = make_header({});
    EXPECT_EQ(plain.market_data_status_label(), nullptr);
    // The header is 22 pixels lower without the status line than with it, 188 against 210, so the
    // line gets room of its own instead of squeezing the rest.
    EXPECT_EQ(plain.minimumHeight(), 188);

    AppHeader with_status = make_header({.market_data_status = QStringLiteral("SIP FEED  \u2022  REAL-TIME")});
    ASSERT_NE(with_status.market_data_status_label(), nullptr);
    EXPECT_EQ(with_status.market_data_status_label()->text(), QStringLiteral("SIP FEED  \u2022  REAL-TIME"));
    // No tooltip was given here, so the general one about the subscription is used; the next
    // header shows that a given text replaces it.
    EXPECT_EQ(with_status.market_data_status_label()->toolTip(),
              QStringLiteral("Market-data access depends on the user's Alpaca subscription."));
    EXPECT_EQ(with_status.minimumHeight(), 210);

    AppHeader explained =
        make_header({.market_data_status = QStringLiteral("IEX"), .market_data_tooltip = QStringLiteral("Free feed.")});
    EXPECT_EQ(explained.market_data_status_label()->toolTip(), QStringLiteral("Free feed."));
}

TEST(AppHeader, TheClockShowsNowAndTheGeneratedTimeOnlyAsLastUpdated) {
    EXPECT_EQ(header_date_text(QDate(2026, 3, 2)), QStringLiteral("MONDAY, MARCH 2, 2026"));
    EXPECT_EQ(header_time_text(QTime(21, 5, 7)), QStringLiteral("09:05:07 PM"));
    // Midnight is the edge case of the twelve-hour clock: hour 0 has to read 12 AM, not 00.
    EXPECT_EQ(header_time_text(QTime(0, 0, 0)), QStringLiteral("12:00:00 AM"));

    // The date is read before and after the header is built, so the test also holds when midnight
    // falls in between; the label has to match one of the two.
    const QDate before = QDate::currentDate();
    AppHeader header = make_header({});
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(header.date_label()->text() == header_date_text(before) ||
                header.date_label()->text() == header_date_text(after));
    // The seconds move on while the test runs, so the length is checked instead of the text.
    EXPECT_EQ(header.time_label()->text().size(), 11);  // "hh:mm:ss AP"
    // The computer's clock says its zone (the tests run on UTC).
    EXPECT_EQ(header.zone_label()->text(), QStringLiteral("UTC"));
    EXPECT_TRUE(header.clock_timer().isActive());
    // One tick per second, in milliseconds, as the label shows seconds.
    EXPECT_EQ(header.clock_timer().interval(), 1000);
    // The date and time passed to make_header() appear here, behind LAST UPDATED, while the clock
    // labels above follow the computer.
    EXPECT_EQ(header.last_updated_label()->text(), QStringLiteral("LAST UPDATED: Friday, July 17, 2026  6:42 AM ET"));
}

TEST(AppHeader, ShowsTheTextWhenNeitherLogoLoadsAndTheFirstLogoThatDoes) {
    test::TempDir dir;
    QLabel missing;
    // Neither file exists in the fresh directory, so both paths fail and the name is shown as
    // text.
    show_header_logo(missing, {dir.path() / "corvane_logo_horizontal.png", dir.path() / "corvane_logo.png"});
    EXPECT_EQ(missing.text(), QStringLiteral("CORVANE PRO"));

    // The scale is the smaller of 300/600 and 58/100, that is 0.5, which gives the 300 by 50
    // expected below.
    QImage wide(600, 100, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    // Only the second of the two names is written, so the picture found below shows that a missing
    // first file does not end the search.
    ASSERT_TRUE(wide.save(QString::fromStdString((dir.path() / "corvane_logo.png").string())));
    QLabel found;
    show_header_logo(found, {dir.path() / "corvane_logo_horizontal.png", dir.path() / "corvane_logo.png"});
    // The text has to be empty once a picture is found, since a label shows one or the other.
    EXPECT_TRUE(found.text().isEmpty());
    EXPECT_EQ(found.pixmap().size(), QSize(300, 50));  // fits 300 by 58, aspect kept
}

TEST(UniverseSelector, ListsTheScannableAndComingMarketsButNotCustom) {
    // CUSTOM has no entry of its own in the list, so the selector starts on the first one, NASDAQ,
    // instead of having no selection.
    UniverseSelector custom(UniversePreset::CUSTOM, {});
    QStringList items;
    for (int i = 0; i < custom.count(); ++i) items << custom.itemText(i);
    EXPECT_EQ(items, (QStringList{"NASDAQ", "NYSE", "NASDAQ + NYSE", "All US Listed", "Forex", "Crypto"}));
    EXPECT_EQ(custom.currentIndex(), 0);
    EXPECT_EQ(custom.objectName(), QStringLiteral("universeSelector"));
    EXPECT_EQ(custom.view()->objectName(), QStringLiteral("universePopup"));
    EXPECT_EQ(custom.toolTip(), QStringLiteral("Choose the market universe used by Corvane Pro"));
}

TEST(UniverseSelector, ARefusedChoiceRevertsWithoutASecondCall) {
    std::vector<UniversePreset> asked;
    // The callback's answer decides: false for Forex means the owner refuses and the selector has
    // to go back to the market it had.
    UniverseSelector selector(UniversePreset::NYSE, [&](UniversePreset preset) {
        asked.push_back(preset);
        return preset != UniversePreset::FOREX;
    });
    // Counts the notifications as an outside listener would get them.
    QSignalSpy changes(&selector, &QComboBox::currentIndexChanged);
    selector.setCurrentIndex(selector.findText(QStringLiteral("Forex")));
    EXPECT_EQ(selector.currentText(), QStringLiteral("NYSE"));
    EXPECT_EQ(selector.active_preset(), UniversePreset::NYSE);
    EXPECT_EQ(changes.count(), 1);  // the revert sent no notification of its own
    // One entry means that the return to NYSE did not ask the owner again; otherwise NYSE would be
    // listed too.
    EXPECT_EQ(asked, (std::vector<UniversePreset>{UniversePreset::FOREX}));

    selector.setCurrentIndex(selector.findText(QStringLiteral("All US Listed")));
    // An accepted choice becomes the active preset, which is the one a later refusal would return
    // to.
    EXPECT_EQ(selector.active_preset(), UniversePreset::ALL_US);
    EXPECT_EQ(asked.size(), 2U);
    selector.setCurrentIndex(selector.findText(QStringLiteral("Crypto")));
    EXPECT_EQ(selector.currentText(), QStringLiteral("Crypto"));  // this owner accepts it
}

TEST(AppFooter, ShowsTheProductVersionsTheNoticeAndTheCopyright) {
    AppFooter footer(QStringLiteral("Informational purposes only. Not financial advice."));
    EXPECT_EQ(footer.objectName(), QStringLiteral("dashboardFooter"));
    EXPECT_EQ(
        texts_of(footer),
        (QStringList{QStringLiteral("CORVANE PRO  \u2022  Version 1.1  \u2022  Private Beta 1  \u2022  Build 50.6"),
                     QStringLiteral("Informational purposes only. Not financial advice."),
                     QString::fromUtf8(COPYRIGHT_NOTICE)}));
    AppFooter bare;
    EXPECT_EQ(texts_of(bare).size(), 2);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(Artwork, TheHeaderShowsTheShippedHorizontalLogo) {
    AppHeader header = make_header({});
    // An empty text shows that a picture was loaded, since the name is put there when no logo file
    // can be read.
    EXPECT_TRUE(header.logo_label()->text().isEmpty());
    const QSize logo = header.logo_label()->pixmap().size();
    EXPECT_EQ(logo.width(), 300);  // a wide logo fills the width of its 300 by 58 box
    EXPECT_LE(logo.height(), 58);
}

TEST(Artwork, TheApplicationIconComesInEverySize) {
    const QIcon icon = application_icon();
    // The comparison covers the whole list in ascending order, so a missing, additional or wrongly
    // sized picture fails it.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
}

}  // namespace
}  // namespace corvane
