/*
 * Builds the command center screen from a fixed briefing and checks what a user sees and can
 * reach: texts, colours, button wiring, hover cards and geometry at two window sizes. briefing()
 * supplies the data, and a test that needs another state edits its own copy before it constructs a
 * screen from it. Clicks are recorded through references held by the callbacks, so the recording
 * objects are declared before the screen and outlive it. Widgets are mostly found by object name
 * or exact text, so changing either in the screen breaks tests here. Only the hover and
 * window-size tests show a real window and wait for events.
 */
#include "corvane_pro/screens/command_center_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "corvane_pro/screens/command_center_activity.h"
#include "corvane_pro/screens/command_center_watchlist.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/vorn_card.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Only rank, symbol and entry status vary; the rest is the same for each stock, so expected cells
// and alerts can be read off here, such as "Moderate 41" from risk level and risk score. The three
// DNA tags matter because the watchlist is expected to show just the first two.
Opportunity opportunity(int rank, const std::string& symbol, const std::string& entry) {
    Opportunity o;
    o.rank = rank;
    o.symbol = symbol;
    o.exchange = "NYSE";
    o.opportunity_tier = "A+";
    o.score = 84;
    o.trade_readiness = 62;
    o.decision_confidence = 47;
    o.risk_level = "Moderate";
    o.risk_score = 41;
    o.market_dna = {"Breakout", "Institutional", "Trend"};
    o.entry_status = entry;
    o.traders_verdict = "Constructive setup.";
    return o;
}

// Tests compare against these literals directly, so a changed value here usually means changed
// expectations further down. Counts above 999 also exercise the thousands separator: 1234 is
// expected on screen as "1,234" and 4980 as "4,980".
MorningIntelligenceData briefing() {
    MorningIntelligenceData data;
    data.generated_date = "Friday, July 17, 2026";
    data.generated_time = "6:42 AM ET";
    data.market_data_feed_label = "REAL-TIME SIP";
    data.market_data_disclaimer = "Prices may differ from current quotations.";
    data.market_pulse = 72;
    data.trading_confidence = 64;
    data.market_regime = "Constructive";
    data.trend_state = "Uptrend";
    data.momentum_state = "Positive";
    data.breadth_state = "Weak";
    data.participation_state = "Mixed";
    data.volatility_state = "Moderate";
    data.stocks_analyzed = 4980;
    data.exchange_universe_count = 5123;
    data.market_character = "Selective tape.";
    data.todays_theme = "Leadership narrows";
    data.executive_insight = "Quality over quantity.";
    data.daily_principle = "Wait for confirmation.";
    data.opportunities = {opportunity(1, "AAA", "Ready"), opportunity(2, "BBB", "Watch"),
                          opportunity(3, "CCC", "Wait")};
    // These edits come after the list is filled because opportunity() sets the exchange and three
    // tags for each entry. They give the third stock no exchange and a single tag, and the second
    // stock no tags, which the watchlist test expects as "CCC", "Compression" and an empty cell.
    data.opportunities[2].exchange.clear();
    data.opportunities[2].market_dna = {"Compression"};
    data.opportunities[1].market_dna.clear();
    // Eleven sectors exceed the eight tiles of the heat map, so the cut-off can be seen. The first
    // number falls from 60 to 50 while breadth stays at 50, and i < 3 marks three sectors as
    // leading, which gives the expected "3 of 11".
    for (int i = 0; i < 11; ++i)
        data.sector_leaders.push_back(
            {i + 1, "Sector " + std::to_string(i + 1), 60 - i, 50, i < 3 ? "Leading" : "Lagging"});
    data.ranked_candidate_count = 1234;
    data.ready_entry_count = 21;
    // Zero is deliberate input for the activity buttons: this one must be disabled even when its
    // callback is set.
    data.watch_entry_count = 0;
    data.wait_entry_count = 7;
    data.institutional_signal_count = 3;
    return data;
}

// Counters show that an action ran exactly as often as it was clicked; views also keeps the keys
// in click order.
struct Calls {
    int back = 0, refresh = 0, scan = 0, results = 0;
    QStringList views;
};

// The lambdas hold a reference to calls, so the returned callbacks, and a screen built from them,
// must not be used after that object is gone. The universe fields stay unset here; a test that
// wants the selector fills them in itself.
CommandCenterCallbacks callbacks_into(Calls& calls) {
    CommandCenterCallbacks callbacks;
    callbacks.on_back = [&calls] { ++calls.back; };
    callbacks.on_refresh = [&calls] { ++calls.refresh; };
    callbacks.on_scan = [&calls] { ++calls.scan; };
    callbacks.on_view_results = [&calls] { ++calls.results; };
    callbacks.on_view_activity = [&calls](const QString& key) { calls.views << key; };
    return callbacks;
}

// Compares the whole caption, including double spaces and arrows, and returns the first match. A
// missing button gives nullptr, so callers check the result before they use it.
QPushButton* button_with(const QWidget& root, const QString& caption) {
    for (auto* button : root.findChildren<QPushButton*>())
        if (button->text() == caption) return button;
    return nullptr;
}

// Matches the full text of a label, not a part of it. Several tests use the nullptr result simply
// to tell whether a text is on the screen.
QLabel* label_with(const QWidget& root, const QString& text) {
    for (auto* label : root.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

// Searches at any depth and keeps the order of findChildren. Since all matches are returned,
// comparing with a one-element list also proves that no second label carries the same name, and an
// absent label shows up as an empty list.
QStringList texts_named(const QWidget& root, const QString& object_name) {
    QStringList texts;
    for (auto* label : root.findChildren<QLabel*>(object_name)) texts << label->text();
    return texts;
}

// The vector only copies pointers; the buttons still belong to the screen and are valid no longer
// than it is.
std::vector<ActivityMetricButton*> activity_buttons(const QWidget& root) {
    const QList<ActivityMetricButton*> found = root.findChildren<ActivityMetricButton*>();
    return {found.begin(), found.end()};
}

// Passes empty callbacks on purpose: the navigation and refresh buttons must exist even then,
// while the scan button and the universe selector are left out.
TEST(CommandCenterScreen, LaysOutTheFrameAndTheHeader) {
    CommandCenterScreen screen(briefing(), {});
    EXPECT_EQ(screen.objectName(), QStringLiteral("appRoot"));
    auto* scroll = screen.findChild<QScrollArea*>(QStringLiteral("dashboardScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->widget()->objectName(), QStringLiteral("dashboardCanvas"));
    // With widgetResizable the canvas follows the viewport but does not shrink below its minimum
    // width. The window-size test relies on the same 1040 when it waits for the layout.
    EXPECT_EQ(scroll->widget()->minimumWidth(), 1040);

    AppHeader* header = screen.header();
    EXPECT_EQ(texts_named(*header, QStringLiteral("pageTitle")), QStringList{QStringLiteral("COMMAND CENTER")});
    EXPECT_EQ(
        texts_named(*header, QStringLiteral("pageSubtitle")),
        QStringList{QStringLiteral("Executive market dashboard for structure, leadership, and ranked opportunities.")});
    EXPECT_EQ(header->navigation_button()->text(), QStringLiteral("Market Intelligence"));
    EXPECT_EQ(header->refresh_button()->text(), QStringLiteral("Refresh Dashboard"));
    EXPECT_EQ(header->scan_button(), nullptr);  // no scan callback, no scan button
    EXPECT_EQ(header->universe_selector(), nullptr);
    QLabel* status = header->market_data_status_label();
    ASSERT_NE(status, nullptr);
    // No status was passed to the constructor, so the line is put together from the briefing: the
    // feed label first, then date and time separated by two spaces.
    EXPECT_EQ(status->text(),
              QStringLiteral("MARKET DATA: REAL-TIME SIP  \u2022  SCAN COMPLETED: Friday, July 17, 2026  6:42 AM ET"));
    EXPECT_EQ(status->toolTip(), QStringLiteral("Prices may differ from current quotations."));
    EXPECT_TRUE(label_with(screen, QStringLiteral("Informational purposes only. Not financial advice.")) != nullptr);
}

// A status given to the constructor takes the place of the line built from the briefing, so the
// feed label in the data does not appear. The sample flag reaches the label twice, as a dynamic
// property and as the amber colour in its stylesheet.
TEST(CommandCenterScreen, TheHeaderShowsTheWindowsStatusAndMarksTheSample) {
    const MarketDataStatus sample{QString::fromUtf8(SAMPLE_DATA_STATUS), QStringLiteral("The shipped sample."), true};
    CommandCenterScreen screen(briefing(), {}, sample);
    QLabel* status = screen.header()->market_data_status_label();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("SAMPLE DATA \u2014 run a live scan for your market"));
    EXPECT_EQ(status->toolTip(), QStringLiteral("The shipped sample."));
    EXPECT_TRUE(status->property("sample").toBool());
    EXPECT_TRUE(status->styleSheet().contains(COLORS["amber"]));
}

TEST(CommandCenterScreen, HeaderButtonsReachTheirActions) {
    Calls calls;
    CommandCenterCallbacks callbacks = callbacks_into(calls);
    // The header offers the universe selector in this test, where a universe and a change handler
    // are set, and not in the one with empty callbacks.
    callbacks.active_universe = MarketUniverse{};
    std::vector<UniversePreset> chosen;
    callbacks.on_universe_changed = [&chosen](UniversePreset preset) {
        chosen.push_back(preset);
        return true;
    };
    CommandCenterScreen screen(briefing(), callbacks);
    screen.header()->navigation_button()->click();
    screen.header()->refresh_button()->click();
    screen.header()->scan_button()->click();
    UniverseSelector* selector = screen.header()->universe_selector();
    ASSERT_NE(selector, nullptr);
    // Changing the index from code triggers the same handler as a user's choice. The list checked
    // below holds a single NYSE entry, which shows that the handler ran once for this change and
    // not while the selector was being set up.
    selector->setCurrentIndex(selector->findText(QStringLiteral("NYSE")));
    // Each button was clicked once, so a click wired to two actions, or to the wrong one, would
    // break this comparison.
    EXPECT_EQ((std::vector<int>{calls.back, calls.refresh, calls.scan}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(chosen, std::vector<UniversePreset>{UniversePreset::NYSE});
}

// Covers the table cell by cell. Row i stands for opportunity i of the briefing, so the fixed row
// numbers below depend on the order in briefing().
TEST(CommandCenterScreen, TheWatchlistShowsEveryOpportunityWithItsColours) {
    CommandCenterScreen screen(briefing(), {});
    WatchlistTable* table = screen.watchlist();
    ASSERT_EQ(table->columnCount(), 9);
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, (QStringList{"Rank", "Symbol / Exchange", "Tier", "VornScore", "Readiness", "Confidence", "Risk",
                                    "DNA", "Entry"}));
    ASSERT_EQ(table->rowCount(), 3);
    // Two cells join fields: symbol and exchange with a slash, risk level and risk score with a
    // space. Of the tags Breakout, Institutional and Trend, the third is dropped.
    QStringList first;
    for (int column = 0; column < 9; ++column) first << table->item(0, column)->text();
    EXPECT_EQ(first, (QStringList{"1", "AAA / NYSE", "A+", "84", "62", "47", "Moderate 41", "Breakout, Institutional",
                                  "Ready"}));
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("CCC"));  // no exchange
    EXPECT_EQ(table->item(2, 7)->text(), QStringLiteral("Compression"));
    EXPECT_EQ(table->item(1, 7)->text(), QString());

    // Colour tokens per column of the first row; the rank keeps the table's colour.
    const std::vector<std::pair<int, std::string_view>> colours = {
        {1, "text"}, {2, "green"}, {3, "green"}, {4, "amber"}, {5, "red"}, {6, "blue"}, {7, "blue"}, {8, "green"}};
    // In this row 84 is green, 62 amber and 47 red. COLORS.color() yields a value to compare with
    // a brush, whereas COLORS[...] in other tests is looked up as text inside a stylesheet. The
    // streamed column number tells which cell failed.
    for (const auto& [column, token] : colours)
        EXPECT_EQ(table->item(0, column)->foreground().color(), COLORS.color(token)) << column;
    // An item whose foreground was never set returns a default brush with style NoBrush. Checking
    // the style therefore distinguishes "left to the table" from a colour that merely looks the
    // same.
    EXPECT_EQ(table->item(0, 0)->foreground().style(), Qt::NoBrush);
    // The entry column is coloured by status: Ready is green in the first row, Watch amber in the
    // second and Wait red in the third.
    EXPECT_EQ(table->item(1, 8)->foreground().color(), COLORS.color("amber"));
    EXPECT_EQ(table->item(2, 8)->foreground().color(), COLORS.color("red"));
    // Bold is limited to symbol, tier and entry, while centring applies to all nine columns. One
    // loop checks both, so an extra bold column fails as well as a missing one.
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(table->item(0, column)->font().bold(), column == 1 || column == 2 || column == 8) << column;
        EXPECT_EQ(table->item(0, column)->textAlignment(), Qt::AlignCenter) << column;
    }
}

// Sorting has to stay off because the rows carry the briefing's ranking, and tests address them by
// index.
TEST(CommandCenterScreen, TheWatchlistIsReadOnlyUnsortedAndWithoutFocus) {
    CommandCenterScreen screen(briefing(), {});
    WatchlistTable* table = screen.watchlist();
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(table->isSortingEnabled());
    EXPECT_FALSE(table->showGrid());
    EXPECT_TRUE(table->alternatingRowColors());
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    // Heights are checked as lower bounds, since style and font may make rows and header taller.
    EXPECT_GE(table->rowHeight(0), 48);
    EXPECT_EQ(table->horizontalHeader()->minimumSectionSize(), 60);
    EXPECT_GE(table->horizontalHeader()->minimumHeight(), 40);
}

// Without opportunities a general "No immediate entries" alert stands in for those about single
// stocks, and the regime alert still comes last.
TEST(CommandCenterScreen, NoOpportunitiesLeaveTheTableEmptyAndTwoAlerts) {
    MorningIntelligenceData data = briefing();
    data.opportunities.clear();
    CommandCenterScreen screen(data, {});
    EXPECT_EQ(screen.watchlist()->rowCount(), 0);
    EXPECT_EQ(texts_named(screen, QStringLiteral("alertHeading")),
              (QStringList{QStringLiteral("No immediate entries"), QStringLiteral("Market regime: Constructive")}));
}

// A Ready stock is announced with its score (84) and a Watch stock with its readiness (62). CCC
// has the status Wait and gets no alert, so three opportunities lead to two stock alerts plus the
// regime.
TEST(CommandCenterScreen, AlertsShowReadyAndWatchInColourThenTheRegime) {
    CommandCenterScreen screen(briefing(), {});
    const QList<QLabel*> headings = screen.findChildren<QLabel*>(QStringLiteral("alertHeading"));
    ASSERT_EQ(headings.size(), 3);
    EXPECT_EQ(headings[0]->text(), QStringLiteral("AAA A+ READY \u2014 VornScore 84"));
    EXPECT_EQ(headings[1]->text(), QStringLiteral("BBB A+ WATCH \u2014 Readiness 62"));
    EXPECT_EQ(headings[2]->text(), QStringLiteral("Market regime: Constructive"));
    // Only the first element names std::pair. The list's element type is deduced from it, which is
    // what allows the other two to be plain brace lists.
    for (const auto& [label, token] : {std::pair{headings[0], "green"}, {headings[1], "amber"}, {headings[2], "blue"}})
        EXPECT_TRUE(label->styleSheet().contains(COLORS[token])) << label->text().toStdString();
    EXPECT_NE(screen.findChild<QScrollArea*>(QStringLiteral("alertsScroll")), nullptr);
}

TEST(CommandCenterScreen, TheHeatMapShowsTheFirstEightSectorsTwoPerRow) {
    CommandCenterScreen screen(briefing(), {});
    QStringList tiles;
    // One arg() call replaces both %1 markers, so i = 4 looks for "#4 Sector 4". The loop runs to
    // 11 so that tiles for sectors 9 to 11 would be noticed.
    for (int i = 1; i <= 11; ++i)
        if (label_with(screen, QStringLiteral("#%1 Sector %1").arg(i)) != nullptr) tiles << QString::number(i);
    EXPECT_EQ(tiles, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_NE(label_with(screen, QStringLiteral("RS 60  \u2022  Breadth 50%")), nullptr);
    // "Leading sectors" counts all eleven; fewer than half leading is no longer green.
    QLabel* leading = label_with(screen, QStringLiteral("3 of 11"));
    ASSERT_NE(leading, nullptr);
    EXPECT_TRUE(leading->styleSheet().contains(COLORS["blue"]));
}

TEST(CommandCenterScreen, AWeakBreadthReads35PercentInRed) {
    // Each expected list is the text of the large figure followed by the share labels. The last
    // three entries add up to 100 in both cases: 35 + 55 + 10 and 50 + 40 + 10.
    const std::vector<std::tuple<std::string, QStringList>> cases = {{"Weak", {"35%", "35%", "55%", "10%"}},
                                                                     {"Thin", {"50%", "50%", "40%", "10%"}}};
    for (const auto& [state, shown] : cases) {
        MorningIntelligenceData data = briefing();
        data.breadth_state = state;
        CommandCenterScreen screen(data, {});
        QStringList texts =
            texts_named(screen, QStringLiteral("breadthFigure")) + texts_named(screen, QStringLiteral("breadthShare"));
        EXPECT_EQ(texts, shown) << state;
        QLabel* figure = screen.findChild<QLabel*>(QStringLiteral("breadthFigure"));
        // Red is expected for both states, although "Thin" reads 50% and "Weak" 35%.
        EXPECT_TRUE(figure->styleSheet().contains(COLORS["red"])) << state;
        EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("breadthState"))->text(), QString::fromStdString(state));
    }
}

// All callbacks are set here, so the one disabled button is due to its zero count alone. The test
// without callbacks covers the opposite case.
TEST(CommandCenterScreen, ActivityButtonsOpenTheirViewOnlyWithACountAndACallback) {
    Calls calls;
    CommandCenterScreen screen(briefing(), callbacks_into(calls));
    const auto buttons = activity_buttons(screen);
    ASSERT_EQ(buttons.size(), 5u);
    std::vector<bool> enabled;
    for (ActivityMetricButton* button : buttons) {
        enabled.push_back(button->isEnabled());
        EXPECT_EQ(button->objectName(), QStringLiteral("activityMetricButton"));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        // QAbstractButton::click() does nothing on a disabled button. All five can therefore be
        // clicked, and the third simply leaves no key in calls.views.
        button->click();
    }
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, true, true}));  // watch count is 0
    // Five clicks leave four keys, in button order, with the gap between "ready" and "wait".
    EXPECT_EQ(calls.views, (QStringList{"all", "ready", "wait", "accumulation"}));
    // Tooltip and accessible name both carry the formatted count, so 1234 must read "1,234" in
    // each of them.
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Open the 1,234 stocks in ranked scan results"));
    EXPECT_EQ(buttons[0]->accessibleName(), QStringLiteral("Ranked scan results: 1,234. Open filtered results."));
    // The labels inside let the click through to the button.
    for (auto* label : buttons[1]->findChildren<QLabel*>())
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));

    QPushButton* results = button_with(screen, QStringLiteral("Open Full Scan Results  \u2192"));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->objectName(), QStringLiteral("secondaryButton"));
    results->click();
    EXPECT_EQ(calls.results, 1);
}

// The briefing still has non-zero counts for four of the five buttons, so here it is the missing
// callback that disables them.
TEST(CommandCenterScreen, WithoutTheCallbacksEveryActivityButtonIsDisabled) {
    CommandCenterScreen screen(briefing(), {});
    for (ActivityMetricButton* button : activity_buttons(screen)) EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button_with(screen, QStringLiteral("Open Full Scan Results  \u2192"))->isEnabled());
    EXPECT_NE(label_with(screen, QStringLiteral("4,980")), nullptr);  // exchange stocks analyzed
}

TEST(CommandCenterScreen, TheScorecardsAndTheirHelpCards) {
    CommandCenterScreen screen(briefing(), {});
    // The order is fixed: pulse, confidence with a percent sign, regime, breadth, participation,
    // volatility. Trend and momentum are in the briefing but have no value in this row.
    EXPECT_EQ(texts_named(screen, QStringLiteral("scorecardValue")),
              (QStringList{"72", "64%", "Constructive", "Weak", "Mixed", "Moderate"}));
    ASSERT_NE(screen.pulse_card(), nullptr);
    EXPECT_EQ(screen.pulse_card()->content(), MARKET_PULSE_CARD);
    EXPECT_EQ(screen.confidence_card()->content(), TRADING_CONFIDENCE_CARD);
    // Bound to the card and its three labels.
    const std::vector<QWidget*> pulse = screen.pulse_card()->triggers();
    ASSERT_EQ(pulse.size(), 4u);
    // Index 2 has to be the label with the value, so the order in which triggers are bound is part
    // of the check, not just their number.
    EXPECT_EQ(qobject_cast<QLabel*>(pulse[2])->text(), QStringLiteral("72"));
    EXPECT_EQ(screen.confidence_card()->triggers().size(), 4u);
    EXPECT_EQ(screen.intelligence_cards().size(), 3u);
}

// The screen shown at a size, the cursor parked away from it.
void show_at(QWidget& screen, QSize size) {
    // The window is placed at (40, 40), so a cursor at (2, 2) lies outside it and causes no hover
    // before the test moves it.
    QCursor::setPos(2, 2);
    screen.resize(size);
    screen.move(40, 40);
    screen.show();
    // ASSERT macros need a function returning void, and a failure leaves only this helper; the
    // calling test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
}

// Takes a point in the widget's own coordinates. The real cursor is moved as well as the event
// being sent, so that code reading QCursor::pos() and code reading the event see the same place.
// sendEvent delivers at once and takes no ownership, so the event can live on the stack and the
// result can be checked on the next line.
void move_over(QWidget* widget, QPoint point) {
    QCursor::setPos(widget->mapToGlobal(point));
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(widget->mapToGlobal(point)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

TEST(CommandCenterScreen, TheVornScoreCardOpensOverItsColumnAndHeaderOnly) {
    CommandCenterScreen screen(briefing(), {});
    show_at(screen, QSize(1600, 1000));
    WatchlistTable* table = screen.watchlist();
    IntelligenceCard* card = screen.vorn_score_card();
    EXPECT_EQ(card->content(), VORN_SCORE_CARD);
    // Table and header are both scroll areas, whose mouse events arrive at the viewport. That is
    // why the viewports, not the outer widgets, are moved over and compared with active_trigger().
    QWidget* cells = table->viewport();
    QWidget* header = table->horizontalHeader()->viewport();
    // Gives the middle of a column: its left edge in the viewport plus half its width. The same x
    // serves for cells and header because the header's sections line up with the columns.
    const auto centre_of = [&](int column, int y) {
        return QPoint(table->columnViewportPosition(column) + table->columnWidth(column) / 2, y);
    };
    // Ten pixels below the top of the first row, well inside a row that is at least 48 high.
    const int row_y = table->rowViewportPosition(0) + 10;

    // The neighbouring column goes first, while the card has not been opened yet, so isHidden()
    // shows that this move did not open it.
    move_over(cells, centre_of(2, row_y));  // Tier
    EXPECT_FALSE(card->pointer_in_trigger());
    EXPECT_TRUE(card->isHidden());

    move_over(cells, centre_of(3, row_y));
    EXPECT_TRUE(card->pointer_in_trigger());
    EXPECT_EQ(card->active_trigger(), cells);
    EXPECT_TRUE(card->isVisible());

    // Passing over the Tier header first resets the trigger state. Otherwise the check on the
    // score header could succeed on what was left from the cells.
    move_over(header, centre_of(2, 10));
    EXPECT_FALSE(card->pointer_in_trigger());
    move_over(header, centre_of(3, 10));
    EXPECT_TRUE(card->pointer_in_trigger());
    EXPECT_EQ(card->active_trigger(), header);
    // Parks the cursor outside again, so it does not rest over the window of a later test.
    QCursor::setPos(2, 2);
}

// Cards of the page that reach past its right edge or overlap one another: a layout squeezed
// below its minimum.
QStringList cards_out_of_place(QWidget& canvas) {
    QStringList wrong;
    // Limited to direct children because a card nested in another would overlap its parent by
    // design.
    const QList<VornCard*> cards = canvas.findChildren<VornCard*>(Qt::FindDirectChildrenOnly);
    // Uses the first label in a card as its name for the message, so each card on the canvas needs
    // at least one label.
    const auto name = [](const VornCard* card) { return card->findChild<QLabel*>()->text(); };
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // QRect::right() is x + width - 1. A card at x = 0 with width 1040 ends at 1039 and fits a
        // canvas of 1040; a right edge of 1040 is already one pixel too far.
        if (cards[i]->geometry().right() >= canvas.width()) wrong << name(cards[i]) + QStringLiteral(" is cut off");
        // Starting at i + 1 compares each pair once and no card with itself. Cards that merely
        // touch do not count as intersecting.
        for (qsizetype j = i + 1; j < cards.size(); ++j)
            if (cards[i]->geometry().intersects(cards[j]->geometry()))
                wrong << name(cards[i]) + QStringLiteral(" overlaps ") + name(cards[j]);
    }
    return wrong;
}

TEST(CommandCenterScreen, FitsTheSmallestWindowAfterALargeOne) {
    // The stylesheet influences fonts, padding and minimum sizes, so the geometry is measured with
    // the application's own sheet in place.
    qApp->setStyleSheet(APP_STYLESHEET);
    {
        CommandCenterScreen screen(briefing(), {});
        show_at(screen, QSize(1600, 1000));
        // At the large size the watchlist has room for every column.
        EXPECT_EQ(screen.watchlist()->horizontalScrollBar()->maximum(), 0);
        auto* scroll = screen.findChild<QScrollArea*>(QStringLiteral("dashboardScroll"));
        EXPECT_EQ(cards_out_of_place(*scroll->widget()).join(QStringLiteral("; ")).toStdString(), "");
        screen.resize(1050, 640);
        // Layout after a resize arrives through later events, so the width is polled. The canvas
        // takes the viewport's width but never less than 1040: a viewport of 1036 would still
        // leave it at 1040.
        ASSERT_TRUE(
            test::wait_until([&] { return scroll->widget()->width() == std::max(1040, scroll->viewport()->width()); }));
        // Lets remaining layout events run before the card geometry is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(cards_out_of_place(*scroll->widget()).join(QStringLiteral("; ")).toStdString(), "");
        // Too narrow for both side by side: the heat map and alerts move below, and every
        // column of the watchlist still shows.
        ASSERT_TRUE(test::wait_until([&] { return screen.upper_grid_stacked(); }));
        // Checked after the stacking, because the watchlist gains its full width only once the
        // other panels have moved below it. A scroll bar maximum of 0 means there is nothing left
        // to scroll to.
        ASSERT_TRUE(test::wait_until([&] { return screen.watchlist()->horizontalScrollBar()->maximum() == 0; }));
        const WatchlistTable& table = *screen.watchlist();
        for (int column = 0; column < table.columnCount(); ++column)
            EXPECT_LE(table.columnViewportPosition(column) + table.columnWidth(column), table.viewport()->width())
                << column;
        // Growing back must undo the stacking, so the arrangement follows the current size and
        // does not stick after one narrow phase.
        screen.resize(1600, 1000);
        EXPECT_TRUE(test::wait_until([&] { return !screen.upper_grid_stacked(); }));
    }
    // Runs after the inner block has destroyed the screen, and keeps the application-wide sheet
    // from shaping widgets of later tests.
    qApp->setStyleSheet(QString());
}

TEST(CommandCenterScreen, EmptyAndThinPanelsSayWhatIsMissingAndWhy) {
    MorningIntelligenceData data = briefing();
    data.ranked_candidate_count = 1234;
    CommandCenterScreen full(data, {});
    // The 3 is the number of opportunities in the briefing, while 1,234 is the count of ranked
    // candidates; the note exists to explain that difference.
    EXPECT_EQ(texts_named(full, QStringLiteral("watchlistNote")),
              QStringList{QStringLiteral("The briefing ranks its top 3 of 1,234 ranked stocks. Open Full Scan "
                                         "Results for all.")});
    EXPECT_EQ(texts_named(full, QStringLiteral("breadthNote")),
              QStringList{QStringLiteral("The shares follow the breadth state (Weak); they are not counted from "
                                         "market data.")});
    EXPECT_EQ(texts_named(full, QStringLiteral("structureNote")),
              QStringList{QStringLiteral("Bars: trend on Verire Vivev\u2122 72, momentum on Rizuzer Uzavazediz\u2122 "
                                         "64%, breadth and participation on their state's fixed share.")});
    // With sectors present there is no note label at all, not one with empty text: texts_named
    // would return an entry for the latter.
    EXPECT_TRUE(texts_named(full, QStringLiteral("heatMapNote")).isEmpty());
    // The first screen has been fully checked by now, so the same data can be emptied for a second
    // one.
    data.opportunities.clear();
    data.sector_leaders.clear();
    CommandCenterScreen empty(data, {});
    EXPECT_EQ(texts_named(empty, QStringLiteral("heatMapNote")),
              QStringList{QStringLiteral("No sector leaders: this scan's data names no sectors to rank.")});
    EXPECT_EQ(texts_named(empty, QStringLiteral("watchlistNote")),
              QStringList{QStringLiteral("No ranked opportunities: no stock passed this scan's price and volume "
                                         "filters. Widen the price range in Scan Options or run a live scan later.")});
}

}  // namespace
}  // namespace corvane
