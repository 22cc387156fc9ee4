/*
 * Drives the hover card, the summary card and its popover with synthetic pointer events and checks
 * when they open, stay open and close. Events are sent synchronously, so the state of a timer or
 * trigger can be checked right after one, while fades and delays are waited for in the event loop.
 * Placement is tested apart from the widgets, through pure functions that take rectangles and
 * return a position. Tests that hover or click first move their host window away from the real
 * cursor, so that no genuine pointer event mixes with the sent ones.
 */
#include "corvane_pro/widgets/intelligence_card.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <vector>

#include "corvane_pro/widgets/intelligence_popover.h"
#include "corvane_pro/widgets/intelligence_summary_card.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Pointer events as the window system would deliver them to a widget.
void pointer(QWidget* widget, QEvent::Type type) {
    // The event class has to match the type, because QWidget casts an Enter to QEnterEvent and a
    // MouseMove to QMouseEvent before calling the handler. Leave carries no extra data, so a plain
    // QEvent will do. The events can live on the stack, as sendEvent returns after delivery and
    // takes no ownership.
    if (type == QEvent::Enter) {
        QEnterEvent event(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(widget, &event);
    } else if (type == QEvent::MouseMove) {
        QMouseEvent event(QEvent::MouseMove, QPointF(4, 4), QPointF(4, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(type);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// A shown window under the real cursor would get pointer events of its own; the hosts sit
// away from it.
void show_away_from_the_cursor(QWidget& host) {
    QCursor::setPos(2, 2);
    host.move(300, 200);
    host.show();
    // Waiting for exposure makes sure the window is on screen before a test sends its first event.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
}

// A window already counts as visible while it is fading, so the opacity check is what tells the
// end of a fade-in from its start.
bool fully_shown(const IntelligenceCard& card) { return card.isVisible() && card.windowOpacity() >= 0.99; }

TEST(IntelligenceCard, ShowsTheContentInItsOwnToolWindow) {
    QWidget host;
    // The card is a stack object with a parent, so it must be declared after the host. It is then
    // destroyed first and leaves the host's child list; the other way round, the host would try to
    // delete an object it did not allocate.
    IntelligenceCard card(VORN_SCORE_CARD, &host);
    EXPECT_TRUE(card.isWindow());
    EXPECT_TRUE(card.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(card.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(card.width(), 340);
    EXPECT_GE(card.height(), 240);
    EXPECT_TRUE(card.isHidden());
    QStringList texts;
    // findChildren walks the object tree in child order, so the comparison below pins the order of
    // the labels as well as their wording.
    for (auto* label : card.findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("VornScore\u2122"), QStringLiteral("INTELLIGENCE"),
                                  VORN_SCORE_CARD.explanation, QStringLiteral("SCORE GUIDE"),
                                  QStringLiteral("80\u2013100 Strong \u2022 65\u201379 Promising \u2022 50\u201364 "
                                                 "Developing \u2022 Below 50 Weak"),
                                  QStringLiteral("Corvane Intelligence \u2022 Decision support, not a guarantee")}));
}

// The gauges say MARKET PULSE and TRADING CONFIDENCE; their cards name those beside the
// readings' own names, and their score guides follow the bands of the labels the briefing gives.
TEST(IntelligenceCard, TheGaugesCardsNameTheDashboardsNamesAndTheLabelBands) {
    for (const auto& [content, shown_as, guide] :
         {std::tuple{MARKET_PULSE_CARD, "Shown on the dashboards as MARKET PULSE\u2122",
                     "85\u2013100 Strong \u2022 70\u201384 Constructive \u2022 55\u201369 Selective \u2022 Below 55 "
                     "Defensive"},
          std::tuple{TRADING_CONFIDENCE_CARD, "Shown on the dashboards as TRADING CONFIDENCE\u2122 and CONFIDENCE",
                     "85\u2013100 Very High \u2022 75\u201384 High \u2022 60\u201374 Moderate \u2022 Below 60 Low"}}) {
        IntelligenceCard card(content);
        QStringList texts;
        for (auto* label : card.findChildren<QLabel*>()) texts << label->text();
        // value(2) gives an empty string when there are fewer than three labels, so a missing line
        // fails the comparison instead of stopping the program.
        EXPECT_EQ(texts.value(2), QString::fromUtf8(shown_as));
        EXPECT_TRUE(texts.contains(QString::fromUtf8(guide))) << texts.join(QLatin1Char('|')).toStdString();
    }
}

TEST(IntelligenceCard, GrowsDownwardsWhenItsTextNeedsMoreRoom) {
    IntelligenceCardContent wordy = MARKET_PULSE_CARD;
    // The explanation ends up five times its usual length, enough to outgrow the minimum height of
    // 240.
    for (int i = 0; i < 4; ++i) wordy.explanation += QStringLiteral(" ") + MARKET_PULSE_CARD.explanation;
    IntelligenceCard card(wordy);
    card.show();
    EXPECT_EQ(card.width(), 340);
    EXPECT_GT(card.height(), 240);
    auto* explanation = card.findChild<QLabel*>(QStringLiteral("intelligenceCardExplanation"));
    // heightForWidth is the height the wrapped text needs at the label's present width. A smaller
    // label would cut off its last lines.
    EXPECT_GE(explanation->height(), explanation->heightForWidth(explanation->width()));
    card.hide();
}

TEST(IntelligenceCard, BindingTheSameWidgetTwiceWatchesItOnce) {
    QWidget host;
    auto* metric = new QLabel(QStringLiteral("72"), &host);
    auto* other = new QLabel(QStringLiteral("64"), &host);
    IntelligenceCard card(MARKET_PULSE_CARD, &host);
    EXPECT_EQ(card.bind(metric), &card);
    // The list mixes a widget bound already, a null and a duplicate. The triggers keep the order
    // of first binding, and the other two kinds of entry add nothing.
    card.bind({metric, nullptr, other, other});
    EXPECT_EQ(card.triggers(), (std::vector<QWidget*>{metric, other}));
    // Without mouse tracking Qt sends move events only while a button is held, and a hit test
    // could not follow a hovering pointer.
    EXPECT_TRUE(metric->hasMouseTracking());
}

TEST(IntelligenceCard, StaysOpenWhileThePointerMovesIntoItAndClosesAfterLeavingBoth) {
    QWidget host;
    auto* metric = new QLabel(QStringLiteral("72"), &host);
    show_away_from_the_cursor(host);
    IntelligenceCard card(MARKET_PULSE_CARD, &host);
    card.bind(metric);

    pointer(metric, QEvent::Enter);
    EXPECT_EQ(card.active_trigger(), metric);
    ASSERT_TRUE(test::wait_until([&] { return fully_shown(card); }, 10000));

    pointer(metric, QEvent::Leave);
    EXPECT_TRUE(card.close_timer().isActive());
    pointer(&card, QEvent::Enter);  // well within the 140 ms
    EXPECT_FALSE(card.close_timer().isActive());
    // Three times the close delay plus the fade is long enough for a close that had wrongly stayed
    // scheduled to finish, so a card still fully shown proves that entering it cancelled the
    // close.
    QTest::qWait(3 * (IntelligenceCard::CLOSE_DELAY_MS + IntelligenceCard::FADE_MS));
    EXPECT_TRUE(fully_shown(card));

    pointer(&card, QEvent::Leave);
    EXPECT_TRUE(card.close_timer().isActive());
    EXPECT_TRUE(test::wait_until([&] { return card.isHidden(); }, 10000));
}

TEST(IntelligenceCard, AHitTestAnsweringFalseStartsTheCloseTimerInsideTheTrigger) {
    QWidget host;
    auto* table = new QLabel(QStringLiteral("table"), &host);
    show_away_from_the_cursor(host);
    IntelligenceCard card(VORN_SCORE_CARD, &host);
    bool over_score_column = true;
    // The flag is captured by reference. Changing it later stands for the pointer moving to
    // another column of the same table, where no Leave event would arrive, so the card must ask
    // the hit test again on the next move.
    card.bind(table, [&](QWidget* trigger) { return trigger == table && over_score_column; });

    pointer(table, QEvent::MouseMove);
    ASSERT_TRUE(test::wait_until([&] { return fully_shown(card); }, 10000));
    over_score_column = false;
    pointer(table, QEvent::MouseMove);
    EXPECT_FALSE(card.pointer_in_trigger());
    EXPECT_TRUE(card.close_timer().isActive());
    EXPECT_TRUE(test::wait_until([&] { return card.isHidden(); }, 10000));

    // A miss never opens a hidden card.
    pointer(table, QEvent::Enter);
    EXPECT_TRUE(card.isHidden());
}

struct PlacementCase {
    const char* name;
    QRect trigger;
    QRect available;
    QPoint expected;
};

// The card is centred on the trigger, 12 px below it: QRect's centre x is 849 and 849 - 170 = 679,
// while its bottom is 429 and 429 + 12 = 441. Near the bottom edge it goes above instead, at 1000
// - 12 - 240 = 748. The right limit is 1919 - 340 - 12 = 1567, because QRect::right() is the last
// pixel inside. When the screen is too small for both margins, the left and top ones win.
TEST(IntelligenceCard, PlacementKeepsTheCardOnTheScreen) {
    const QSize card(IntelligenceCard::WIDTH, IntelligenceCard::HEIGHT);
    const QRect screen(0, 0, 1920, 1080);
    const std::vector<PlacementCase> cases = {
        {"centred below", {800, 400, 100, 30}, screen, {679, 441}},
        {"above near the bottom", {800, 1000, 100, 30}, screen, {679, 748}},
        {"12 px from the left border", {0, 400, 40, 20}, screen, {12, 431}},
        {"12 px from the right border", {1900, 400, 20, 20}, screen, {1567, 431}},
        {"second screen", {2000, 100, 100, 30}, {1920, 0, 1280, 1024}, {1932, 141}},
        {"too small a screen keeps the top left", {50, 50, 10, 10}, {0, 0, 300, 200}, {12, 12}},
    };
    for (const PlacementCase& c : cases)
        EXPECT_EQ(intelligence_card_position(c.trigger, card, c.available), c.expected) << c.name;
}

TEST(IntelligenceSummaryCard, AnEmptyDetailNeverOpensAPopover) {
    QWidget host;
    auto* card = new IntelligenceSummaryCard(QStringLiteral("TODAY'S THEME"), QStringLiteral("Breadth leads"), {},
                                             std::nullopt, false, &host);
    show_away_from_the_cursor(host);
    // The three ways to open the details are tried in turn: the direct call, a click and a hover.
    // The wait outlasts the show delay, so a timer started by the hover would have fired by then.
    card->show_details();
    QTest::mouseClick(card, Qt::LeftButton);
    pointer(card, QEvent::Enter);
    QTest::qWait(3 * IntelligenceSummaryCard::SHOW_DELAY_MS);
    EXPECT_EQ(card->popover(), nullptr);
}

// A card that opens nothing neither wears the "i" badge nor invites a hover or click.
TEST(IntelligenceSummaryCard, WithoutADetailItSaysThereIsNoneInsteadOfInvitingAClick) {
    const auto texts = [](const IntelligenceSummaryCard& card) {
        QStringList result;
        for (auto* label : card.findChildren<QLabel*>()) result << label->text();
        return result;
    };
    const IntelligenceSummaryCard bare(QStringLiteral("WHY TODAY MATTERS"), QStringLiteral("Selective"), {});
    // The full list is compared, so a stray "i" badge would fail here as an extra entry.
    EXPECT_EQ(texts(bare), (QStringList{QStringLiteral("WHY TODAY MATTERS"), QStringLiteral("Selective"),
                                        QStringLiteral("NO FURTHER DETAIL IN THIS BRIEFING")}));
    EXPECT_NE(bare.cursor().shape(), Qt::PointingHandCursor);
    const IntelligenceSummaryCard full(QStringLiteral("TODAY'S THEME"), QStringLiteral("Breadth"),
                                       QStringLiteral("Breadth leads."));
    EXPECT_EQ(texts(full), (QStringList{QStringLiteral("TODAY'S THEME"), QStringLiteral("i"), QStringLiteral("Breadth"),
                                        QStringLiteral("VIEW INTELLIGENCE  \u2022  HOVER OR CLICK")}));
    EXPECT_EQ(full.cursor().shape(), Qt::PointingHandCursor);
}

TEST(IntelligenceSummaryCard, AClickRevealsOnePopoverThatIsReused) {
    QWidget host;
    auto* card =
        new IntelligenceSummaryCard(QStringLiteral("MISSION"), QStringLiteral("Trade the leaders"),
                                    QStringLiteral("Focus on the strongest sectors."), QColor("#41D66A"), true, &host);
    show_away_from_the_cursor(host);
    QTest::mouseClick(card, Qt::LeftButton);
    IntelligencePopover* first = card->popover();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->title_label()->text(), QStringLiteral("MISSION"));
    EXPECT_EQ(first->body_label()->text(), QStringLiteral("Focus on the strongest sectors."));
    // close() must hide the popover without deleting it, because the card hands out the same
    // pointer again and the test goes on using it.
    first->close();
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(card->popover(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(card->layout()->contentsMargins(), QMargins(16, 13, 16, 13));  // compact
    // A popup left open would keep taking mouse input, so tests that open one close it before they
    // end.
    first->close();
}

TEST(IntelligenceSummaryCard, RestingRevealsButAShortHoverDoesNot) {
    QWidget host;
    auto* card = new IntelligenceSummaryCard(QStringLiteral("WHY TODAY"), QStringLiteral("Rotation"),
                                             QStringLiteral("Money moves into energy."), std::nullopt, false, &host);
    show_away_from_the_cursor(host);
    pointer(card, QEvent::Enter);
    EXPECT_TRUE(card->show_timer().isActive());
    pointer(card, QEvent::Leave);  // before 350 ms
    EXPECT_FALSE(card->show_timer().isActive());
    // Twice the delay shows that the stopped timer does not fire late. The popover is created on
    // first showing, so a null pointer is the proof that nothing opened.
    QTest::qWait(2 * IntelligenceSummaryCard::SHOW_DELAY_MS);
    EXPECT_EQ(card->popover(), nullptr);

    pointer(card, QEvent::Enter);
    ASSERT_TRUE(test::wait_until([&] { return card->popover() != nullptr && card->popover()->isVisible(); }, 10000));
    card->popover()->close();
}

struct PopoverPlacementCase {
    const char* name;
    QPoint anchor;
    int card_top;
    std::optional<QRect> available;
    QPoint expected;
};

// The popover's right edge meets the anchor and its top lies 8 px below: 1000 - 400 = 600 and 500
// + 8 = 508. If it would run off the bottom, it goes above the card, measured from card_top and
// not from the anchor: 900 - 200 - 8 = 692. At the right border the limit is 1919 - 400 - 8 =
// 1511. Without a known screen nothing is clamped, so a negative x such as 100 - 400 = -300 is
// kept.
TEST(IntelligenceSummaryCard, PopoverPlacement) {
    const QSize popover(400, 200);
    const QRect screen(0, 0, 1920, 1080);
    const std::vector<PopoverPlacementCase> cases = {
        {"below, right edge at the anchor", {1000, 500}, 420, screen, {600, 508}},
        {"above the card near the bottom", {1000, 1000}, 900, screen, {600, 692}},
        {"above, no higher than 8 px from the top", {1000, 1000}, 100, screen, {600, 8}},
        {"8 px from the left", {100, 500}, 420, screen, {8, 508}},
        {"8 px from the right", {1950, 500}, 420, QRect(0, 0, 1920, 1080), {1511, 508}},
        {"no screen known", {100, 1000}, 900, std::nullopt, {-300, 1008}},
    };
    for (const PopoverPlacementCase& c : cases)
        EXPECT_EQ(summary_popover_position(c.anchor, popover, c.card_top, c.available), c.expected) << c.name;
}

TEST(IntelligencePopover, WrapsALongBodyWithinItsWidthAndLetsItBeSelected) {
    QString detail;
    for (int i = 0; i < 8; ++i) detail += QStringLiteral("Breadth confirms the advance across sectors. ");
    IntelligencePopover popover(QStringLiteral("Why today matters"), detail);
    popover.adjustSize();
    EXPECT_GE(popover.width(), IntelligencePopover::MIN_WIDTH);
    EXPECT_LE(popover.width(), IntelligencePopover::MAX_WIDTH);
    popover.show();
    QLabel* body = popover.body_label();
    // Measured after show(), when the layout has given the label its final width.
    EXPECT_GE(body->height(), body->heightForWidth(body->width()));
    EXPECT_TRUE(body->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(popover.windowFlags().testFlag(Qt::Popup));
    popover.close();
}

}  // namespace
}  // namespace corvane
