#include "corvane_pro/screens/opportunity_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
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
    o.traders_verdict.clear();
    o.entry_status = "Watch";
    o.exchange.clear();
    o.opportunity_tier = "a+";
    OpportunityCard card(o);
    EXPECT_EQ(texts_of(card, "opportunityStatus"), QStringList{QStringLiteral("Watch")});
    EXPECT_TRUE(texts_of(card, "opportunityExchange").isEmpty());
    EXPECT_EQ(texts_of(card, "opportunityTier"), QStringList{QStringLiteral("A+")});
    EXPECT_EQ(texts_of(card, "opportunityRank"), QStringList{QStringLiteral("#%1").arg(o.rank)});
    EXPECT_EQ(texts_of(card, "opportunityScore"), QStringList{QString::number(o.vorn_score())});
}

TEST(OpportunityCardTest, IntelligenceHangsOnePopoverBelowTheCardsCorner) {
    const Opportunity o = MockMorningIntelligenceProvider().load().opportunities.front();
    QWidget host;
    auto* card = new OpportunityCard(o, {}, &host);
    host.resize(700, 400);
    card->setGeometry(100, 50, 320, 240);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    card->intelligence_button()->click();
    IntelligencePopover* popover = card->popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->title_label()->text(),
              QString::fromStdString(o.symbol) + QStringLiteral(" Opportunity Intelligence"));
    EXPECT_EQ(popover->body_label()->text(), opportunity_detail_text(o));
    QLabel* body = popover->body_label();
    EXPECT_GE(body->height(), body->heightForWidth(body->width())) << "the last lines of the detail are cut off";
    const QPoint corner = card->mapToGlobal(card->rect().bottomRight());
    EXPECT_EQ(popover->geometry().topRight().x() + 1, corner.x());
    EXPECT_EQ(popover->y(), corner.y() + 6);
    popover->hide();
    card->intelligence_button()->click();
    EXPECT_EQ(card->popover(), popover);  // reused, not rebuilt
    EXPECT_EQ(card->findChildren<IntelligencePopover*>().size(), 1);
    popover->hide();
}

TEST(OpportunityCardTest, ReviewHandsOverTheSymbolAndDetailWithTheCardAsParent) {
    const Opportunity o = MockMorningIntelligenceProvider().load().opportunities.front();
    OpportunityCard without(o);
    EXPECT_FALSE(without.review_button()->isEnabled());

    QStringList seen;
    QWidget* seen_parent = nullptr;
    OpportunityCard card(o, [&](const QString& symbol, const QString& detail, QWidget* parent) {
        seen << symbol << detail;
        seen_parent = parent;
    });
    ASSERT_TRUE(card.review_button()->isEnabled());
    EXPECT_EQ(card.review_button()->text(), QStringLiteral("Review  \u2192"));
    card.review_button()->click();
    EXPECT_EQ(seen, (QStringList{QString::fromStdString(o.symbol), opportunity_detail_text(o)}));
    EXPECT_EQ(seen_parent, &card);
}

TEST(OpportunityCardTest, TheVornScoreHelpCardExplainsTheScoreAndItsTitle) {
    const Opportunity o = MockMorningIntelligenceProvider().load().opportunities.front();
    OpportunityCard card(o);
    const auto helps = card.findChildren<IntelligenceCard*>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps.front()->content(), VORN_SCORE_CARD);
    QStringList bound;
    for (QWidget* trigger : helps.front()->triggers())
        if (auto* label = qobject_cast<QLabel*>(trigger)) bound << label->text();
    EXPECT_EQ(bound, (QStringList{"VORNSCORE\u2122", QString::number(o.vorn_score())}));
}

}  // namespace
}  // namespace corvane
