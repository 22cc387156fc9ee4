/*
 * Builds the morning briefing screen from the mock provider's data and checks the order of its
 * sections, its texts and fallbacks, the saved-symbol summary and the wiring of its buttons. The
 * fixture gives each test fresh data and a favorites store in a temporary directory. A test
 * changes the data or the store first and then constructs the screen. The screen reaches the store
 * through a pointer in the callbacks, and refresh_favorites() makes it show what was saved since.
 */
#include "corvane_pro/screens/morning_intelligence_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/screens/opportunity_card.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/intelligence_popover.h"
#include "corvane_pro/widgets/intelligence_summary_card.h"
#include "screen_probe.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using test::button_with;
using test::shows_text;
using test::texts_of;

// Returns the first card with that title, or nullptr. Titles are not unique: two cards are called
// "MISSION OBJECTIVE", so a test that needs the second one has to collect them itself.
IntelligenceSummaryCard* summary_card_titled(const QWidget& root, const QString& title) {
    for (auto* card : root.findChildren<IntelligenceSummaryCard*>())
        if (card->title() == title) return card;
    return nullptr;
}

// GoogleTest creates a new fixture object for each test, so edits to data and files written by one
// test do not reach the next.
class MorningScreen : public ::testing::Test {
protected:
    MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    test::TempDir dir;
    // Declared after dir because its path is built from it. Members are destroyed in reverse
    // order, so the store goes before the directory it points into.
    PortfolioFavoritesStore favorites{dir / "portfolio_favorites.json"};

    // Sets only the store and leaves the action callbacks empty, which the test for disabled
    // buttons depends on. Each call returns a new object that a test may extend.
    MorningScreenCallbacks callbacks() { return MorningScreenCallbacks{.favorites_store = &favorites}; }
};

TEST_F(MorningScreen, LaysOutTheBriefingInOrderOnAScrollingCanvas) {
    MorningIntelligenceScreen screen(data, callbacks());
    EXPECT_EQ(screen.objectName(), QStringLiteral("appRoot"));
    auto* scroll = screen.findChild<QScrollArea*>(QStringLiteral("dashboardScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->widget()->objectName(), QStringLiteral("dashboardCanvas"));
    EXPECT_EQ(scroll->widget()->minimumWidth(), 1040);

    QStringList order;
    const QLayout* canvas = scroll->widget()->layout();
    // A layout item without a widget, such as a nested layout, returns nullptr from widget() and
    // is noted as "(row)". An empty string in the expected list is different: a real widget that
    // has no object name.
    for (int i = 0; i < canvas->count(); ++i) {
        QWidget* widget = canvas->itemAt(i)->widget();
        order << (widget != nullptr ? widget->objectName() : QStringLiteral("(row)"));
    }
    EXPECT_EQ(order, (QStringList{"appHeader", "heroCard", "", "opportunitySection", "(row)", "insightCard", "(row)",
                                  "dashboardFooter"}));

    EXPECT_EQ(texts_of(screen, "pageTitle"), QStringList{QStringLiteral("MARKET INTELLIGENCE\u2122")});
    EXPECT_EQ(texts_of(screen, "pageSubtitle"),
              QStringList{QStringLiteral("Hello. Your latest market briefing is ready.")});
    EXPECT_TRUE(shows_text(screen, QStringLiteral("Find the Vorn. Understand the Market. Trade with Confidence.")));
}

TEST_F(MorningScreen, TheHeaderCarriesTheDataStatusLineAndMarksTheSample) {
    const MarketDataStatus live{
        QStringLiteral("MARKET DATA: SIP  \u2022  SCAN COMPLETED: Friday, July 17, 2026  6:42 AM ET"),
        QStringLiteral("Consolidated feed of all US exchanges."), false};
    // Runs the same checks on a live status and on a sample one, so the "sample" property is seen
    // both false and true.
    for (const MarketDataStatus& status : {live, MarketDataStatus{QStringLiteral("SAMPLE DATA"), QString(), true}}) {
        MorningIntelligenceScreen screen(data, callbacks(), status);
        auto* line = screen.findChild<QLabel*>(QStringLiteral("headerMarketDataStatus"));
        ASSERT_NE(line, nullptr) << status.text.toStdString();
        EXPECT_EQ(line->text(), status.text);
        // The sample status has no tooltip text, and what the label shows in that case is left
        // open here.
        if (!status.tooltip.isEmpty()) {
            EXPECT_EQ(line->toolTip(), status.tooltip);
        }
        EXPECT_EQ(line->property("sample").toBool(), status.sample);
    }
    // Without a status this screen has no status label at all, whereas the command center builds a
    // line from its briefing.
    MorningIntelligenceScreen without(data, callbacks());
    EXPECT_EQ(without.findChild<QLabel*>(QStringLiteral("headerMarketDataStatus")), nullptr);
}

TEST_F(MorningScreen, HeroShowsRegimeHeadlineAndFourStateChips) {
    // Mixed case is set so that the pill's "RISK-ON" shows the conversion to capitals.
    data.market_regime = "Risk-On";
    MorningIntelligenceScreen screen(data, callbacks());
    EXPECT_EQ(texts_of(screen, "regimePill"), QStringList{QStringLiteral("RISK-ON")});
    EXPECT_EQ(texts_of(screen, "heroHeadline"), QStringList{QString::fromStdString(data.market_character)});
    EXPECT_EQ(texts_of(screen, "stateChipLabel"), (QStringList{"TREND", "MOMENTUM", "VOLATILITY", "BREADTH"}));
    // The amber variant is told apart by its object name. The one-element list shows that
    // volatility is the only chip value using it.
    EXPECT_EQ(texts_of(screen, "stateChipValueAmber"), QStringList{QString::fromStdString(data.volatility_state)});
    // Only the first two module titles are compared, so further modules can be added below without
    // touching this test.
    EXPECT_EQ(texts_of(screen, "moduleTitle").mid(0, 2),
              (QStringList{"MARKET PULSE\u2122", "TRADING CONFIDENCE\u2122"}));
    ASSERT_NE(screen.pulse_card(), nullptr);
    ASSERT_NE(screen.confidence_card(), nullptr);
}

// Count and symbols are derived from the loaded data, so the test holds when the mock briefing
// changes. Comparing the lists in order also catches a card that is missing, doubled or out of
// place.
TEST_F(MorningScreen, ShowsOneCardPerOpportunityInBriefingOrder) {
    MorningIntelligenceScreen screen(data, callbacks());
    EXPECT_EQ(texts_of(screen, "qualifiedPill"),
              QStringList{QStringLiteral("%1 QUALIFIED").arg(data.opportunities.size())});
    QStringList symbols;
    for (const auto* card : screen.findChildren<OpportunityCard*>())
        symbols << QString::fromStdString(card->opportunity().symbol);
    QStringList expected;
    for (const auto& o : data.opportunities) expected << QString::fromStdString(o.symbol);
    EXPECT_EQ(symbols, expected);
}

TEST_F(MorningScreen, WithoutOpportunitiesThePillReadsZeroAndTheRowIsEmpty) {
    data.opportunities.clear();
    MorningIntelligenceScreen screen(data, callbacks());
    EXPECT_EQ(texts_of(screen, "qualifiedPill"), QStringList{QStringLiteral("0 QUALIFIED")});
    EXPECT_TRUE(screen.findChildren<OpportunityCard*>().isEmpty());
    // The band says what is missing and why, and its pill is no longer green.
    data.stocks_analyzed = 4980;
    // A second screen is needed because the analyzed count was changed after the first had been
    // built. The number 4980 must appear in the sentence as "4,980".
    MorningIntelligenceScreen counted(data, callbacks());
    EXPECT_EQ(texts_of(counted, "noOpportunities"),
              QStringList{QStringLiteral("No opportunities in this briefing: none of the 4,980 analyzed stocks passed "
                                         "the scan's price and volume filters. Widen the price range in Scan Options "
                                         "or run a live scan later.")});
    EXPECT_TRUE(counted.findChild<QLabel*>(QStringLiteral("qualifiedPill"))->styleSheet().contains(COLORS["amber"]));
}

TEST_F(MorningScreen, WithNothingScannedTheQualityCardGradesNothing) {
    data.ranked_candidate_count = 0;
    // The distribution still claims 100 for one grade. With no ranked candidates it must be
    // ignored, so no bar appears and the fallback sentence takes its place.
    data.opportunity_distribution = {{"High Quality", 100}, {"Moderate Quality", 0}};
    MorningIntelligenceScreen screen(data, callbacks());
    EXPECT_TRUE(screen.findChildren<QProgressBar*>().isEmpty());
    EXPECT_EQ(texts_of(screen, "noQualityGrades"),
              QStringList{QStringLiteral("No scanned setups to grade in this scan.")});
}

TEST_F(MorningScreen, EmptyReasonsAndMissionShowFallbacksWhosePopoversStayShut) {
    data.why_today.clear();
    data.mission.clear();
    MorningIntelligenceScreen screen(data, callbacks());
    // The clicks below are sent as mouse events, so the cards are made visible first.
    screen.show();
    // The index selects between the two mission cards and is not used for the first entry, whose
    // title is unique.
    const struct {
        QString title;
        QString summary;
        int index;
    } cases[] = {
        {"WHY TODAY MATTERS", "Conditions require selective execution.", 0},
        {"MISSION OBJECTIVE", "Protect capital and execute only qualified setups.", 0},
        {"MISSION OBJECTIVE", "Execute selectively.", 1},
    };
    QList<IntelligenceSummaryCard*> missions;
    for (auto* card : screen.findChildren<IntelligenceSummaryCard*>())
        if (card->title() == QStringLiteral("MISSION OBJECTIVE")) missions << card;
    // Stops the test before missions is indexed with 0 and 1 if a card is absent.
    ASSERT_EQ(missions.size(), 2);
    for (const auto& c : cases) {
        IntelligenceSummaryCard* card =
            c.title == QStringLiteral("MISSION OBJECTIVE") ? missions[c.index] : summary_card_titled(screen, c.title);
        ASSERT_NE(card, nullptr) << c.title.toStdString();
        EXPECT_EQ(card->summary_label()->text(), c.summary);
        QTest::mouseClick(card, Qt::LeftButton);
        // A null popover means that none was created by the click, which is stricter than one
        // being hidden.
        EXPECT_EQ(card->popover(), nullptr) << c.summary.toStdString();
    }
    IntelligenceSummaryCard* theme = summary_card_titled(screen, QStringLiteral("TODAY'S THEME"));
    QTest::mouseClick(theme, Qt::LeftButton);  // a card with a detail does open
    ASSERT_NE(theme->popover(), nullptr);
    // Closes the popover before the screen is destroyed at the end of the test.
    theme->popover()->hide();
}

// Bars keep the order of the distribution and are not sorted by size. Dropping the fifth bucket
// does not rescale the rest: 10, 30, 40 and 15 stay as they are, although they now add up to 95.
TEST_F(MorningScreen, QualityShowsAtMostFourBuckets) {
    data.opportunity_distribution = {{"Elite", 10}, {"High", 30}, {"Developing", 40}, {"Early", 15}, {"Weak", 5}};
    MorningIntelligenceScreen screen(data, callbacks());
    QList<int> values;
    for (const auto* bar : screen.findChildren<QProgressBar*>()) values << bar->value();
    EXPECT_EQ(values, (QList<int>{10, 30, 40, 15}));
    EXPECT_TRUE(shows_text(screen, QStringLiteral("Early")));
    EXPECT_FALSE(shows_text(screen, QStringLiteral("Weak")));
    EXPECT_TRUE(shows_text(
        screen, QStringLiteral("Institutional participation: ") + QString::fromStdString(data.participation_state)));
}

TEST_F(MorningScreen, TheCorvaneListSummaryFollowsTheStoreOnRefresh) {
    // Nine symbols are one more than the summary lists, so eight appear by name and the last
    // becomes "+1 more".
    favorites.save({"AAPL", "MSFT", "NVDA", "AMD", "TSLA", "META", "AMZN", "GOOG", "NFLX"});
    MorningIntelligenceScreen screen(data, callbacks());
    const QString b = QStringLiteral("  \u2022  ");
    EXPECT_EQ(texts_of(screen, "favoritesSummary"),
              QStringList{QStringLiteral("9 saved symbols\nAAPL") + b + "MSFT" + b + "NVDA" + b + "AMD" + b + "TSLA" +
                          b + "META" + b + "AMZN" + b + "GOOG" + b + "+1 more"});
    favorites.save({"IBM"});
    // Saving alone must not change the label. section() cuts out the first line, and value(0)
    // yields an empty string if the label is missing, so the check fails instead of reading past
    // the list.
    EXPECT_EQ(texts_of(screen, "favoritesSummary").value(0).section('\n', 0, 0),
              QStringLiteral("9 saved symbols"));  // until asked
    screen.refresh_favorites();
    // A single symbol also switches the wording from "symbols" to "symbol" and drops the "more"
    // suffix.
    EXPECT_EQ(texts_of(screen, "favoritesSummary"), QStringList{QStringLiteral("1 saved symbol\nIBM")});
}

TEST_F(MorningScreen, AnUnreadableListReadsAsNoSavedSymbols) {
    // Written to the store's own path before the screen is built, so the constructor meets the
    // broken JSON. It has to finish and show the message for no symbols.
    test::write_file(favorites.path(), "{not json");
    MorningIntelligenceScreen screen(data, callbacks());
    EXPECT_EQ(texts_of(screen, "favoritesSummary"),
              QStringList{
                  QStringLiteral("No saved symbols yet.\nAdd one from Symbol Review or choose Manage Corvane List.")});
}

TEST_F(MorningScreen, ButtonsWithoutACallbackAreDisabled) {
    MorningIntelligenceScreen screen(data, callbacks());
    for (const char* caption :
         {"Manage Corvane List", "Scan Corvane List", "BEGIN TODAY'S SESSION  \u2192", "Review  \u2192"}) {
        // The captions contain a non-ASCII arrow in narrow literals, hence the conversion with
        // fromUtf8.
        QPushButton* button = button_with(screen, QString::fromUtf8(caption));
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_FALSE(button->isEnabled()) << caption;
    }
    // The intelligence button is expected to work even though no action callback is set.
    EXPECT_TRUE(button_with(screen, QStringLiteral("Intelligence"))->isEnabled());
}

TEST_F(MorningScreen, EveryButtonReachesItsCallback) {
    QStringList calls;
    // Starts from the fixture's callbacks to keep the favorites store, then adds the actions. The
    // lambdas refer to local variables, which are declared before the screen and so outlive it.
    MorningScreenCallbacks given = callbacks();
    given.on_begin_session = [&] { calls << "begin"; };
    given.on_refresh = [&] { calls << "refresh"; };
    given.on_scan = [&] { calls << "scan"; };
    given.on_manage_favorites = [&] { calls << "manage"; };
    given.on_scan_favorites = [&] { calls << "scan favorites"; };
    QWidget* review_parent = nullptr;
    std::vector<double> review_closes;
    given.on_review = [&](const QString& symbol, const QString& detail, const std::vector<double>& closes,
                          QWidget* parent) {
        calls << "review " + symbol;
        review_parent = parent;
        review_closes = closes;
        // Runs only when a review is requested; the "review" entry in calls confirms that it did.
        EXPECT_TRUE(detail.startsWith(QStringLiteral("VornScore: ")));
    };
    MorningIntelligenceScreen screen(data, std::move(given));
    // The captions are clicked in the same order as the entries expected in calls, so a button
    // wired to another's callback shows up as a mismatch.
    for (const char* caption : {"BEGIN TODAY'S SESSION  \u2192", "Refresh Dashboard", "Run Live Scan",
                                "Manage Corvane List", "Scan Corvane List", "Review  \u2192"}) {
        QPushButton* button = button_with(screen, QString::fromUtf8(caption));
        ASSERT_NE(button, nullptr) << caption;
        button->click();
    }
    const QString first = QString::fromStdString(data.opportunities.front().symbol);
    EXPECT_EQ(calls, (QStringList{"begin", "refresh", "scan", "manage", "scan favorites", "review " + first}));
    // The parent handed over is the opportunity card that was clicked, not the screen, and the
    // closes are that stock's sparkline values unchanged.
    EXPECT_EQ(review_parent, screen.findChildren<OpportunityCard*>().value(0));
    EXPECT_EQ(review_closes, data.opportunities.front().sparkline);
}

}  // namespace
}  // namespace corvane
