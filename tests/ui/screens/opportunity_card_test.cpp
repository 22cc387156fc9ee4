/*
 * Builds opportunity cards from the mock provider's first opportunity and checks their labels, the
 * intelligence popover, the review callback and the score's help card. Labels are found by object
 * name, and many expected texts are computed from the same Opportunity, so those checks follow the
 * mock data. The popover test needs a shown window, because its checks depend on real screen
 * coordinates and laid-out text. The placement rule is also checked on its own, as plain geometry
 * without widgets.
 */
#include "corvane_pro/screens/opportunity_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "corvane_pro/data/mock_provider.h"
#include "corvane_pro/screens/morning_texts.h"
#include "corvane_pro/widgets/intelligence_card.h"
#include "corvane_pro/widgets/intelligence_popover.h"
#include "screen_probe.h"

namespace corvane {
namespace {

using test::texts_of;

TEST(OpportunityCardTest, StatusFallsBackToEntryStatusAndExchangeIsOptional) {
    Opportunity o = MockMorningIntelligenceProvider().load().opportunities.front();
    // The fields are changed before the card is built. With the verdict empty, the status label
    // has to take its text from entry_status.
    o.traders_verdict.clear();
    o.entry_status = "Watch";
    o.exchange.clear();
    o.opportunity_tier = "a+";
    OpportunityCard card(o);
    EXPECT_EQ(texts_of(card, "opportunityStatus"), QStringList{QStringLiteral("Watch")});
    // An empty list means that no such label exists at all; a label with blank text would give a
    // list holding one empty string.
    EXPECT_TRUE(texts_of(card, "opportunityExchange").isEmpty());
    EXPECT_EQ(texts_of(card, "opportunityTier"), QStringList{QStringLiteral("A+")});
    EXPECT_EQ(texts_of(card, "opportunityRank"), QStringList{QStringLiteral("#%1").arg(o.rank)});
    EXPECT_EQ(texts_of(card, "opportunityScore"), QStringList{QString::number(o.vorn_score())});
}

TEST(OpportunityCardTest, IntelligenceShowsOneReusedPopoverWithTheWholeDetail) {
    const Opportunity o = MockMorningIntelligenceProvider().load().opportunities.front();
    QWidget host;
    auto* card = new OpportunityCard(o, {}, &host);
    host.resize(700, 400);
    card->setGeometry(100, 50, 320, 240);
    host.show();
    // The global coordinates compared below are meaningful only once the host window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    card->intelligence_button()->click();
    IntelligencePopover* popover = card->popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->title_label()->text(),
              QString::fromStdString(o.symbol) + QStringLiteral(" Opportunity Intelligence"));
    EXPECT_EQ(popover->body_label()->text(), opportunity_detail_text(o));
    QLabel* body = popover->body_label();
    // A word-wrapped label needs more height as it gets narrower, so the height is compared with
    // what the text needs at the label's actual width.
    EXPECT_GE(body->height(), body->heightForWidth(body->width())) << "the last lines of the detail are cut off";
    EXPECT_EQ(popover->pos(), opportunity_popover_position(QRect(card->mapToGlobal(QPoint(0, 0)), card->size()),
                                                           popover->size(), card->screen()->availableGeometry()));
    popover->hide();
    card->intelligence_button()->click();
    EXPECT_EQ(card->popover(), popover);  // reused, not rebuilt
    EXPECT_EQ(card->findChildren<IntelligencePopover*>().size(), 1);
    popover->hide();
}

TEST(OpportunityPopoverPosition, HangsBelowTheCardsCornerUnlessTheScreenEndsThere) {
    // QRect::right() and bottom() are left + width - 1 and top + height - 1, so a card at (600,
    // 100) sized 320x240 ends at (919, 339). The popover's right edge lines up with that corner
    // and its top sits 6 pixels lower. In the second case 939 + 6 + 300 passes 1080, so it moves
    // above the card, to y 394. Positions that would be negative become 0, but only when a screen
    // is given: the last case keeps x = -101.
    const QRect screen(0, 0, 1920, 1080);
    const QSize popover(400, 300);
    const struct {
        const char* name;
        QRect card;
        std::optional<QRect> available;
        QPoint expected;
    } cases[] = {
        {"room below", QRect(600, 100, 320, 240), screen, QPoint(919 - 400, 339 + 6)},
        {"near the bottom: above the card", QRect(600, 700, 320, 240), screen, QPoint(519, 700 - 300 - 6)},
        {"at the left edge", QRect(0, 100, 300, 240), screen, QPoint(0, 345)},
        {"taller than the room above and below", QRect(600, 100, 320, 800), screen, QPoint(519, 0)},
        {"no screen known", QRect(0, 900, 300, 240), std::nullopt, QPoint(299 - 400, 1139 + 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opportunity_popover_position(c.card, popover, c.available), c.expected) << c.name;
}

TEST(OpportunityCardTest, ReviewHandsOverTheSymbolAndDetailWithTheCardAsParent) {
    const Opportunity o = MockMorningIntelligenceProvider().load().opportunities.front();
    // A card built without a review callback keeps its button, but disabled.
    OpportunityCard without(o);
    EXPECT_FALSE(without.review_button()->isEnabled());

    QStringList seen;
    QWidget* seen_parent = nullptr;
    std::vector<double> seen_closes;
    OpportunityCard card(
        o, [&](const QString& symbol, const QString& detail, const std::vector<double>& closes, QWidget* parent) {
            seen << symbol << detail;
            seen_closes = closes;
            seen_parent = parent;
        });
    ASSERT_TRUE(card.review_button()->isEnabled());
    EXPECT_EQ(card.review_button()->text(), QStringLiteral("Review  \u2192"));
    card.review_button()->click();
    EXPECT_EQ(seen, (QStringList{QString::fromStdString(o.symbol), opportunity_detail_text(o)}));
    // The card passes itself as the parent, which lets the receiver attach a dialog to the right
    // window.
    EXPECT_EQ(seen_parent, &card);
    EXPECT_EQ(seen_closes, o.sparkline);
}

TEST(OpportunityCardTest, TheVornScoreHelpCardExplainsTheScoreAndItsTitle) {
    const Opportunity o = MockMorningIntelligenceProvider().load().opportunities.front();
    OpportunityCard card(o);
    const auto helps = card.findChildren<IntelligenceCard*>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps.front()->content(), VORN_SCORE_CARD);
    QStringList bound;
    // The help card is bound to two labels, the score's title and its number, in that order;
    // triggers that are not labels are skipped.
    for (QWidget* trigger : helps.front()->triggers())
        if (auto* label = qobject_cast<QLabel*>(trigger)) bound << label->text();
    EXPECT_EQ(bound, (QStringList{"VORNSCORE\u2122", QString::number(o.vorn_score())}));
}

}  // namespace
}  // namespace corvane
