// The symbol review: its layout, the news states, articles, the Corvane List button and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "corvane_pro/dialogs/news_source_names.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/widgets/price_chart_widget.h"
#include "support/in_memory_vault.h"
#include "support/news_server.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

using State = SymbolReviewDialog::NewsState;
const QString DETAIL = QStringLiteral("VornScore\u2122 82  \u2022  Tier A\n\tEntry: Ready\nRisk 34");

class SymbolReview : public ::testing::Test {
protected:
    SymbolReview() { credentials.save({"PKREVIEW", "review-secret", ""}); }

    std::unique_ptr<SymbolReviewDialog> review(const QString& symbol = QStringLiteral("aapl"),
                                               SymbolReviewOptions options = {}, QWidget* parent = nullptr) {
        if (options.credential_store == nullptr) options.credential_store = &credentials;
        if (!options.open_url) options.open_url = [this](const QUrl& url) { opened.push_back(url); };
        return std::make_unique<SymbolReviewDialog>(symbol, DETAIL, std::move(options), parent);
    }
    static bool settled(const SymbolReviewDialog& dialog) {
        return test::wait_until([&] { return dialog.news_state() != State::Loading; });
    }
    static QStringList entries(const SymbolReviewDialog& dialog) {
        QStringList texts;
        for (int row = 0; row < dialog.news_list()->count(); ++row) texts << dialog.news_list()->item(row)->text();
        return texts;
    }

    test::TempDir dir;
    test::ScopedEnv data_home{"XDG_DATA_HOME", dir.path().string()};
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore credentials{vault};
    PortfolioFavoritesStore favorites;  // the review's own store: the default location
    test::AlpacaNewsServer server;
    std::vector<QUrl> opened;
};

TEST_F(SymbolReview, LaysOutTheScanIntelligenceNewsAndButtons) {
    server.hold_answers();
    auto dialog = review(QStringLiteral("  msft "));
    EXPECT_EQ(dialog->symbol(), QStringLiteral("MSFT"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("symbolReviewDialog"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("MSFT \u2014 Symbol Review"));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->size(), QSize(780, 690));
    EXPECT_EQ(dialog->minimumSize(), QSize(680, 590));
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog->layout()->contentsMargins(), QMargins(28, 24, 28, 24));
    EXPECT_EQ(dialog->layout()->spacing(), 14);
    EXPECT_EQ(dialog->price_chart(), nullptr);

    EXPECT_EQ(dialog->title_label()->objectName(), QStringLiteral("symbolReviewTitle"));
    EXPECT_EQ(dialog->title_label()->text(), QStringLiteral("MSFT  Symbol Review"));
    auto* card = dialog->findChild<QFrame*>(QStringLiteral("symbolReviewSummaryCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->layout()->contentsMargins(), QMargins(18, 16, 18, 16));
    EXPECT_EQ(card->layout()->spacing(), 8);
    QStringList headings;
    for (auto* label : dialog->findChildren<QLabel*>(QStringLiteral("symbolReviewSectionTitle")))
        headings << label->text();
    EXPECT_EQ(headings, (QStringList{"SCAN INTELLIGENCE", "RECENT COMPANY NEWS"}));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("symbolReviewProvider"))->text(),
              QStringLiteral("Provided by Alpaca"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("symbolReviewHint"))->text(),
              QStringLiteral("Select a headline and choose Open Article, or double-click a headline."));

    QPlainTextEdit* details = dialog->details_box();
    EXPECT_EQ(details->objectName(), QStringLiteral("symbolReviewDetails"));
    EXPECT_EQ(details->parentWidget(), card);
    EXPECT_EQ(details->toPlainText(), DETAIL);
    EXPECT_TRUE(details->isReadOnly());
    EXPECT_EQ(details->maximumHeight(), 210);

    EXPECT_EQ(dialog->news_status()->objectName(), QStringLiteral("companyNewsStatus"));
    EXPECT_TRUE(dialog->news_status()->wordWrap());
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("Loading recent news\u2026"));
    EXPECT_EQ(dialog->news_state(), State::Loading);
    EXPECT_EQ(dialog->news_list()->objectName(), QStringLiteral("companyNewsList"));
    EXPECT_TRUE(dialog->news_list()->wordWrap());

    EXPECT_EQ(dialog->favorite_button()->text(), QStringLiteral("Add to Corvane List"));
    EXPECT_EQ(dialog->favorite_button()->objectName(), QStringLiteral("secondaryButton"));
    EXPECT_TRUE(dialog->favorite_button()->isEnabled());
    EXPECT_EQ(dialog->open_article_button()->text(), QStringLiteral("Open Article"));
    EXPECT_EQ(dialog->open_article_button()->objectName(), QStringLiteral("secondaryButton"));
    EXPECT_FALSE(dialog->open_article_button()->isEnabled());
    EXPECT_EQ(dialog->close_button()->text(), QStringLiteral("Close"));
    server.release();
}

TEST_F(SymbolReview, TabLeavesTheDetailsInsteadOfTypingATab) {
    server.hold_answers();
    auto dialog = review();
    dialog->show();
    dialog->details_box()->setFocus();
    ASSERT_TRUE(test::wait_until([&] { return dialog->details_box()->hasFocus(); }));
    QTest::keyClick(dialog->details_box(), Qt::Key_Tab);
    EXPECT_FALSE(dialog->details_box()->hasFocus());
    EXPECT_EQ(dialog->details_box()->toPlainText(), DETAIL);
    server.release();
}

TEST_F(SymbolReview, ListsArticlesWithTheirTimeSourceLinkAndSummary) {
    server.answer({{200, test::news_body({
                             test::news_row("Apple raises guidance", " https://news.example.com/1 ",
                                            "2026-03-05T14:05:00Z", "benzinga", "Shares rose after the call."),
                             test::news_row("", "https://news.example.com/skipped", "2026-03-05T13:00:00Z"),
                             test::news_row("No link here", "", "2026-03-04T21:30:00Z", "Simulated Wire"),
                             test::news_row("Undated", "https://news.example.com/3"),
                         })}});
    auto dialog = review();
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_state(), State::Listed);
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("Latest 3 articles for AAPL"));
    // The test environment runs in UTC.
    EXPECT_EQ(entries(*dialog),
              (QStringList{QStringLiteral("Apple raises guidance\nMar 5, 2026  2:05 PM  \u2022  Benzinga"),
                           QStringLiteral("No link here\nMar 4, 2026  9:30 PM  \u2022  Simulated Wire"),
                           QStringLiteral("Undated\nMarket news")}));
    QListWidget* list = dialog->news_list();
    EXPECT_EQ(list->item(0)->toolTip(), QStringLiteral("Shares rose after the call."));
    EXPECT_TRUE(list->item(1)->toolTip().isEmpty());

    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(dialog->open_article_button()->isEnabled());
    dialog->open_article_button()->click();
    list->setCurrentRow(1);
    EXPECT_FALSE(dialog->open_article_button()->isEnabled());
    list->setCurrentRow(2);
    EXPECT_TRUE(dialog->open_article_button()->isEnabled());
    Q_EMIT list->itemDoubleClicked(list->item(2));
    Q_EMIT list->itemDoubleClicked(list->item(1));  // no link: nothing opens
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl("https://news.example.com/1"), QUrl("https://news.example.com/3")}));
}

TEST_F(SymbolReview, OneArticleIsCountedInTheSingular) {
    server.answer({{200, test::news_body({test::news_row("Only one", "https://news.example.com/1")})}});
    auto dialog = review(QStringLiteral("nvda"));
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("Latest 1 article for NVDA"));
}

TEST_F(SymbolReview, NoArticlesSaysSo) {
    server.answer({{200, test::news_body({test::news_row("")})}});
    auto dialog = review();
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_state(), State::Empty);
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("No recent Alpaca news was found for AAPL."));
    EXPECT_EQ(dialog->news_list()->count(), 0);
    EXPECT_FALSE(dialog->open_article_button()->isEnabled());
}

TEST_F(SymbolReview, ABusyAnswerIsRetriedOnceThenTheArticlesShow) {
    server.answer({{503, R"({"message": "busy"})"},
                   {200, test::news_body({test::news_row("Back again", "https://n.example/1")})}});
    auto dialog = review();
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_state(), State::Listed);
    EXPECT_EQ(server.request_count(), 2u);
    const auto seen = server.requests();
    EXPECT_EQ(seen[0].target, "/v1beta1/news?symbols=AAPL&limit=6&sort=desc&include_content=false");
    EXPECT_EQ(seen[0].key_id, "PKREVIEW");
    EXPECT_EQ(seen[1].target, seen[0].target);
}

TEST_F(SymbolReview, ANotFoundAnswerIsNotRetried) {
    server.answer({{404, R"({"message": "not found"})"}});
    auto dialog = review();
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_state(), State::Unavailable);
    EXPECT_EQ(dialog->news_status()->text(),
              QStringLiteral("Recent company news is unavailable: Alpaca news request failed (HTTP 404)."));
    EXPECT_EQ(server.request_count(), 1u);
    EXPECT_FALSE(dialog->open_article_button()->isEnabled());
}

TEST_F(SymbolReview, WithoutSavedKeysNothingIsRequested) {
    credentials.clear();
    auto dialog = review();
    EXPECT_EQ(dialog->news_state(), State::Unavailable);
    EXPECT_EQ(
        dialog->news_status()->text(),
        QStringLiteral("Recent company news is unavailable: Alpaca credentials are required to load company news."));
    QTest::qWait(100);
    EXPECT_EQ(server.request_count(), 0u);
    // The rest of the review still works.
    dialog->favorite_button()->click();
    EXPECT_TRUE(favorites.contains("AAPL"));
}

TEST_F(SymbolReview, AnUnreadableVaultShowsItsMessage) {
    vault->fail_reads("The vault is locked.");
    auto dialog = review();
    EXPECT_EQ(dialog->news_state(), State::Unavailable);
    EXPECT_TRUE(dialog->news_status()->text().startsWith(QStringLiteral("Recent company news is unavailable: ")));
    EXPECT_NE(dialog->news_status()->text(), QStringLiteral("Recent company news is unavailable: "));
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(SymbolReview, ASymbolAlreadyListedShowsTheDisabledButtonAtOnce) {
    server.hold_answers();
    favorites.save({"AAPL"});
    auto dialog = review(QStringLiteral(" aapl"));
    EXPECT_EQ(dialog->favorite_button()->text(), QStringLiteral("In Corvane List \u2713"));
    EXPECT_FALSE(dialog->favorite_button()->isEnabled());
    EXPECT_EQ(dialog->favorite_button()->toolTip(), QStringLiteral("AAPL is already in the Corvane List"));
    server.release();
}

TEST_F(SymbolReview, AddingListsTheSymbolAndTheButtonSaysSo) {
    favorites.save({"MSFT"});
    auto dialog = review(QStringLiteral("brk.b"));
    test::MessageBoxAnswerer boxes;
    dialog->favorite_button()->click();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(favorites.load(), (std::vector<std::string>{"MSFT", "BRK.B"}));
    EXPECT_EQ(dialog->favorite_button()->text(), QStringLiteral("In Corvane List \u2713"));
    EXPECT_FALSE(dialog->favorite_button()->isEnabled());
}

TEST_F(SymbolReview, AFullListRefusesTheSymbolInTheWarningBox) {
    std::vector<std::string> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back("S" + std::to_string(i));
    favorites.save(hundred);
    auto dialog = review(QStringLiteral("ZZZ"));
    test::MessageBoxAnswerer boxes;
    dialog->favorite_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Corvane List"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("The Corvane List can contain up to 100 symbols."));
    EXPECT_EQ(dialog->favorite_button()->text(), QStringLiteral("Add to Corvane List"));
    EXPECT_TRUE(dialog->favorite_button()->isEnabled());
}

TEST_F(SymbolReview, ClosingDoesNotWaitForARunningRequestAndDropsItsResult) {
    server.hold_answers();
    server.answer({{200, test::news_body({test::news_row("Too late", "https://n.example/1")})}});
    auto dialog = review();
    dialog->show();
    ASSERT_TRUE(test::wait_until([&] { return server.request_count() == 1; }));
    dialog->reject();  // returns while the request is still held by the server
    EXPECT_TRUE(dialog->is_closing());
    server.release();
    // Give a late result every chance to arrive; it must not be shown.
    QTest::qWait(300);
    EXPECT_EQ(dialog->news_state(), State::Loading);
    EXPECT_EQ(dialog->news_list()->count(), 0);
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("Loading recent news\u2026"));
}

TEST_F(SymbolReview, ADialogDestroyedDuringARequestLeavesNothingBehind) {
    server.hold_answers();
    server.answer({{200, test::news_body({test::news_row("Too late", "https://n.example/1")})}});
    auto dialog = review();
    ASSERT_TRUE(test::wait_until([&] { return server.request_count() == 1; }));
    dialog.reset();
    server.release();
    QTest::qWait(300);  // a late emission into a destroyed dialog would crash here
    SUCCEED();
}

TEST_F(SymbolReview, APriceSeriesAddsTheChartAboveTheScanIntelligence) {
    server.hold_answers();
    SymbolReviewOptions options;
    options.price_series = {10.0, 10.5, 9.8, 11.0};
    auto dialog = review(QStringLiteral("AAPL"), options);
    ASSERT_NE(dialog->price_chart(), nullptr);
    EXPECT_EQ(dialog->price_chart()->values(), options.price_series);
    EXPECT_EQ(dialog->chart_caption()->text(),
              QStringLiteral("First close 10.00  \u2022  Last close 11.00  \u2022  +10.00%"));
    auto* card = dialog->findChild<QFrame*>(QStringLiteral("symbolReviewChartCard"));
    ASSERT_NE(card, nullptr);
    auto* summary = dialog->findChild<QFrame*>(QStringLiteral("symbolReviewSummaryCard"));
    EXPECT_LT(dialog->layout()->indexOf(card), dialog->layout()->indexOf(summary));
    EXPECT_GT(dialog->layout()->indexOf(card), dialog->layout()->indexOf(dialog->title_label()));
    EXPECT_GT(dialog->height(), 690);
    QStringList headings;
    for (auto* label : card->findChildren<QLabel*>(QStringLiteral("symbolReviewSectionTitle")))
        headings << label->text();
    EXPECT_EQ(headings, QStringList{"LAST 4 CLOSES"});

    options.price_series = {10.0};  // one close is no chart
    EXPECT_EQ(review(QStringLiteral("AAPL"), options)->price_chart(), nullptr);
    server.release();
}

TEST(NewsDisplayTime, ShowsTheTimeInTheGivenZone) {
    const QTimeZone five_behind(-5 * 3600);
    const QTimeZone new_york("America/New_York");
    struct Case {
        const char* text;
        const QTimeZone* zone;
        const char* shown;
    };
    const Case cases[] = {
        {"2026-03-05T14:05:00Z", &five_behind, "Mar 5, 2026  9:05 AM"},
        {"2026-03-05T14:05:00Z", &new_york, "Mar 5, 2026  9:05 AM"},
        {"2026-03-05T14:05:00.123456Z", &five_behind, "Mar 5, 2026  9:05 AM"},
        {"2026-03-05T14:05:59.999999999Z", &five_behind, "Mar 5, 2026  9:05 AM"},
        {" 2026-03-05T14:05:00Z ", &five_behind, "Mar 5, 2026  9:05 AM"},
        {"2026-03-05T19:05:00+05:00", &five_behind, "Mar 5, 2026  9:05 AM"},
        {"2026-03-05T04:30:00Z", &five_behind, "Mar 4, 2026  11:30 PM"},
        {"2026-07-04T16:00:00Z", &new_york, "Jul 4, 2026  12:00 PM"},  // daylight saving time
        {"2026-01-10T00:07:00Z", &new_york, "Jan 9, 2026  7:07 PM"},
        {"2026-03-05T09:05:00", &new_york, "Mar 5, 2026  9:05 AM"},  // no offset: a local wall time
        {"", &new_york, ""},
        {"yesterday", &new_york, "yesterday"},
        {"2026-13-45T99:00:00Z", &new_york, "2026-13-45T99:00:00Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(news_display_time(QString::fromUtf8(c.text), *c.zone), QString::fromUtf8(c.shown)) << c.text;
}

TEST(NewsMetaLine, LeavesOutEmptyParts) {
    const QTimeZone utc(0);
    EXPECT_EQ(news_meta_line({"H", "benzinga", "2026-03-05T14:05:00Z", "", ""}, utc),
              QStringLiteral("Mar 5, 2026  2:05 PM  \u2022  Benzinga"));
    EXPECT_EQ(news_meta_line({"H", "", "2026-03-05T14:05:00Z", "", ""}, utc), QStringLiteral("Mar 5, 2026  2:05 PM"));
    EXPECT_EQ(news_meta_line({"H", "benzinga", "", "", ""}, utc), QStringLiteral("Benzinga"));
    EXPECT_EQ(news_meta_line({"H", "", "", "", ""}, utc), QString());
}

// The service sorts stories by their last update: an edited one says when, so it does not look
// out of order; an update within the same displayed minute is no edit worth telling.
TEST(NewsMetaLine, AnEditedStorySaysWhenItWasUpdated) {
    const QTimeZone utc(0);
    const struct {
        const char* created;
        const char* updated;
        const char* shown;
    } cases[] = {
        {"2026-03-05T14:05:00Z", "2026-03-05T16:40:12.123456789Z",
         "Mar 5, 2026  2:05 PM  \u2022  Updated 4:40 PM  \u2022  Benzinga"},
        {"2026-03-05T14:05:00Z", "2026-03-06T09:12:00Z",
         "Mar 5, 2026  2:05 PM  \u2022  Updated Mar 6, 2026  9:12 AM  \u2022  Benzinga"},
        {"2026-03-05T14:05:00Z", "2026-03-05T14:05:40Z", "Mar 5, 2026  2:05 PM  \u2022  Benzinga"},
        {"2026-03-05T14:05:00Z", "", "Mar 5, 2026  2:05 PM  \u2022  Benzinga"},
        {"", "2026-03-05T16:40:00Z", "Mar 5, 2026  4:40 PM  \u2022  Benzinga"},  // the update is the only time
    };
    for (const auto& c : cases) {
        CompanyNewsItem item{"H", "benzinga", c.created[0] != '\0' ? c.created : c.updated, "", "", c.updated};
        EXPECT_EQ(news_meta_line(item, utc), QString::fromUtf8(c.shown)) << c.created << " " << c.updated;
    }
}

TEST(NewsSourceName, KnownPublishersAsTheyWriteThemselvesOthersCapitalised) {
    const std::pair<const char*, const char*> cases[] = {
        {"benzinga", "Benzinga"},
        {" BENZINGA ", "Benzinga"},
        {"globenewswire", "GlobeNewswire"},
        {"businesswire", "Business Wire"},
        {"prnewswire", "PR Newswire"},
        {"accesswire", "ACCESSWIRE"},
        {"market_news-desk", "Market News Desk"},
        {"Market news", "Market news"},  // already a name
        {"The Fly", "The Fly"},
        {"", ""},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(news_source_name(QString::fromUtf8(id)), QString::fromUtf8(name)) << id;
}

TEST(NewsLinks, OnlyWebAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://www.benzinga.com/news/1", true},
        {"http://127.0.0.1:8080/news/AAPL/1", true},
        {" HTTPS://example.com ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/a", false},
        {"www.example.com/story", false},
        {"", false},
        {"https://", false},
    };
    for (const auto& [url, web] : cases) EXPECT_EQ(is_web_link(QString::fromUtf8(url)), web) << url;
}

}  // namespace
}  // namespace corvane
