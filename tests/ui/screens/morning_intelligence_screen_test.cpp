#include "corvane_pro/screens/morning_intelligence_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/screens/morning_sidebar.h"
#include "corvane_pro/screens/opportunity_card.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/intelligence_popover.h"
#include "corvane_pro/widgets/intelligence_summary_card.h"
#include "screen_probe.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using test::button_with;
using test::shows_text;
using test::texts_of;

IntelligenceSummaryCard* summary_card_titled(const QWidget& root, const QString& title) {
    for (auto* card : root.findChildren<IntelligenceSummaryCard*>())
        if (card->title() == title) return card;
    return nullptr;
}

class MorningScreen : public ::testing::Test {
protected:
    MorningIntelligenceData data = MockMorningIntelligenceProvider().load();
    test::TempDir dir;
    PortfolioFavoritesStore favorites{dir / "portfolio_favorites.json"};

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
    for (const MarketDataStatus& status : {live, MarketDataStatus{QStringLiteral("SAMPLE DATA"), QString(), true}}) {
        MorningIntelligenceScreen screen(data, callbacks(), status);
        auto* line = screen.findChild<QLabel*>(QStringLiteral("headerMarketDataStatus"));
        ASSERT_NE(line, nullptr) << status.text.toStdString();
        EXPECT_EQ(line->text(), status.text);
        if (!status.tooltip.isEmpty()) {
            EXPECT_EQ(line->toolTip(), status.tooltip);
        }
        EXPECT_EQ(line->property("sample").toBool(), status.sample);
    }
    MorningIntelligenceScreen without(data, callbacks());
    EXPECT_EQ(without.findChild<QLabel*>(QStringLiteral("headerMarketDataStatus")), nullptr);
}

TEST_F(MorningScreen, HeroShowsRegimeHeadlineAndFourStateChips) {
    data.market_regime = "Risk-On";
    MorningIntelligenceScreen screen(data, callbacks());
    EXPECT_EQ(texts_of(screen, "regimePill"), QStringList{QStringLiteral("RISK-ON")});
    EXPECT_EQ(texts_of(screen, "heroHeadline"), QStringList{QString::fromStdString(data.market_character)});
    EXPECT_EQ(texts_of(screen, "stateChipLabel"), (QStringList{"TREND", "MOMENTUM", "VOLATILITY", "BREADTH"}));
    EXPECT_EQ(texts_of(screen, "stateChipValueAmber"), QStringList{QString::fromStdString(data.volatility_state)});
    EXPECT_EQ(texts_of(screen, "moduleTitle").mid(0, 2),
              (QStringList{"MARKET PULSE\u2122", "TRADING CONFIDENCE\u2122"}));
    ASSERT_NE(screen.pulse_card(), nullptr);
    ASSERT_NE(screen.confidence_card(), nullptr);
}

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
}

TEST_F(MorningScreen, EmptyReasonsAndMissionShowFallbacksWhosePopoversStayShut) {
    data.why_today.clear();
    data.mission.clear();
    MorningIntelligenceScreen screen(data, callbacks());
    screen.show();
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
    ASSERT_EQ(missions.size(), 2);
    for (const auto& c : cases) {
        IntelligenceSummaryCard* card =
            c.title == QStringLiteral("MISSION OBJECTIVE") ? missions[c.index] : summary_card_titled(screen, c.title);
        ASSERT_NE(card, nullptr) << c.title.toStdString();
        EXPECT_EQ(card->summary_label()->text(), c.summary);
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(card->popover(), nullptr) << c.summary.toStdString();
    }
    IntelligenceSummaryCard* theme = summary_card_titled(screen, QStringLiteral("TODAY'S THEME"));
    QTest::mouseClick(theme, Qt::LeftButton);  // a card with a detail does open
    ASSERT_NE(theme->popover(), nullptr);
    theme->popover()->hide();
}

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
    favorites.save({"AAPL", "MSFT", "NVDA", "AMD", "TSLA", "META", "AMZN", "GOOG", "NFLX"});
    MorningIntelligenceScreen screen(data, callbacks());
    const QString b = QStringLiteral("  \u2022  ");
    EXPECT_EQ(texts_of(screen, "favoritesSummary"),
              QStringList{QStringLiteral("9 saved symbols\nAAPL") + b + "MSFT" + b + "NVDA" + b + "AMD" + b + "TSLA" +
                          b + "META" + b + "AMZN" + b + "GOOG" + b + "+1 more"});
    favorites.save({"IBM"});
    EXPECT_EQ(texts_of(screen, "favoritesSummary").value(0).section('\n', 0, 0),
              QStringLiteral("9 saved symbols"));  // until asked
    screen.refresh_favorites();
    EXPECT_EQ(texts_of(screen, "favoritesSummary"), QStringList{QStringLiteral("1 saved symbol\nIBM")});
}

TEST_F(MorningScreen, AnUnreadableListReadsAsNoSavedSymbols) {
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
        QPushButton* button = button_with(screen, QString::fromUtf8(caption));
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_FALSE(button->isEnabled()) << caption;
    }
    EXPECT_TRUE(button_with(screen, QStringLiteral("Intelligence"))->isEnabled());
}

TEST_F(MorningScreen, EveryButtonReachesItsCallback) {
    QStringList calls;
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
        EXPECT_TRUE(detail.startsWith(QStringLiteral("VornScore: ")));
    };
    MorningIntelligenceScreen screen(data, std::move(given));
    for (const char* caption : {"BEGIN TODAY'S SESSION  \u2192", "Refresh Dashboard", "Run Live Scan",
                                "Manage Corvane List", "Scan Corvane List", "Review  \u2192"}) {
        QPushButton* button = button_with(screen, QString::fromUtf8(caption));
        ASSERT_NE(button, nullptr) << caption;
        button->click();
    }
    const QString first = QString::fromStdString(data.opportunities.front().symbol);
    EXPECT_EQ(calls, (QStringList{"begin", "refresh", "scan", "manage", "scan favorites", "review " + first}));
    EXPECT_EQ(review_parent, screen.findChildren<OpportunityCard*>().value(0));
    EXPECT_EQ(review_closes, data.opportunities.front().sparkline);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Renders the themed screen on the sample briefing and on a bare one at the window's full and
// minimum sizes, with one opportunity's popover open, when CORVANE_RENDER_DIR is set.
TEST_F(MorningScreen, RendersForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    test::TempDir out;
    VornCoreMorningProvider provider(bundled_data_path("vorncore.sample.json"),
                                     schema_path("morning_intelligence.schema.json"), out / "generated.json");
    const MorningIntelligenceData sample = provider.load();
    MorningIntelligenceData bare = sample;
    bare.opportunities.clear();
    bare.sector_leaders.clear();
    bare.why_today.clear();
    bare.mission.clear();
    favorites.save({"AAPL", "MSFT", "NVDA", "AMD", "TSLA", "META", "AMZN", "GOOG", "NFLX", "INTC"});
    qApp->setStyleSheet(APP_STYLESHEET);
    for (const auto& [name, briefing] : {std::pair{"sample", sample}, std::pair{"bare", bare}}) {
        for (const QSize size : {QSize(1600, 1000), QSize(1050, 640)}) {
            const QString base = QString::fromUtf8(folder) +
                                 QStringLiteral("/morning_%1_%2x%3").arg(name).arg(size.width()).arg(size.height());
            // Every action given, so the picture shows what the window shows.
            MorningScreenCallbacks given = callbacks();
            given.on_begin_session = given.on_refresh = given.on_scan = given.on_manage_favorites =
                given.on_scan_favorites = [] {};
            given.on_review = [](const QString&, const QString&, const std::vector<double>&, QWidget*) {};
            given.active_universe = MarketUniverse::from_preset(UniversePreset::NASDAQ);
            given.on_universe_changed = [](UniversePreset) { return true; };
            MorningIntelligenceScreen screen(briefing, std::move(given));
            screen.resize(size);
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            QCoreApplication::processEvents();  // lets the layouts settle as the event loop would
            EXPECT_TRUE(screen.grab().save(base + QStringLiteral("_view.png")));
            // The whole canvas at the view's width: the screen made as tall as the canvas needs.
            QWidget* canvas = screen.findChild<QScrollArea*>(QStringLiteral("dashboardScroll"))->widget();
            const int height =
                canvas->hasHeightForWidth() ? canvas->heightForWidth(canvas->width()) : canvas->sizeHint().height();
            screen.resize(size.width(), std::max(height, size.height()));
            QCoreApplication::processEvents();
            EXPECT_TRUE(canvas->grab().save(base + QStringLiteral("_full.png")));
            for (IntelligenceCard* help : {screen.pulse_card(), screen.confidence_card()}) {
                help->show_for(help->triggers().back());
                EXPECT_TRUE(
                    help->grab().save(base + (help == screen.pulse_card() ? QStringLiteral("_pulse.png")
                                                                          : QStringLiteral("_confidence.png"))));
                help->hide();
            }
            if (IntelligenceSummaryCard* why = summary_card_titled(screen, QStringLiteral("WHY TODAY MATTERS"));
                why->popover() == nullptr) {
                why->show_details();
                if (why->popover() != nullptr) {
                    EXPECT_TRUE(why->popover()->grab().save(base + QStringLiteral("_why_today.png")));
                    why->popover()->hide();
                }
            }
            if (auto* card = screen.findChild<OpportunityCard*>()) {
                card->show_intelligence();
                EXPECT_TRUE(card->popover()->grab().save(base + QStringLiteral("_popover.png")));
                card->popover()->hide();
            }
        }
    }
    QWidget column;  // the sidebar as a screen would place it: a full-height column
    column.setObjectName(QStringLiteral("appRoot"));
    auto* sidebar = new MorningSidebar(sample, &column);
    (new QHBoxLayout(&column))->addWidget(sidebar);
    column.resize(240, 1300);
    column.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(column.grab().save(QString::fromUtf8(folder) + QStringLiteral("/morning_sidebar.png")));
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace corvane
