// The symbol review: its layout, the news states, articles, the Corvane List button and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "corvane_pro/dialogs/news_source_names.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/dialogs/link_opener.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/daily_chart_panel.h"
#include "corvane_pro/widgets/daily_chart_widget.h"
#include "support/bar_fixtures.h"
#include "support/in_memory_vault.h"
#include "support/news_server.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

using State = SymbolReviewDialog::NewsState;
// The text holds a newline, a tab and characters outside ASCII, so comparing it with toPlainText()
// also shows that the details box hands them back unchanged.
const QString DETAIL = QStringLiteral("VornScore\u2122 82  \u2022  Tier A\n\tEntry: Ready\nRisk 34");

// The members depend on their order of declaration: dir supplies the path for data_home, the
// environment variable is set before favorites is built, and vault exists before credentials wraps
// it. A dialog made in a test body is a local, so it is destroyed before any of these members,
// which it may still use through the credential store pointer and the open_url callback.
class SymbolReview : public ::testing::Test {
protected:
    // Runs after all members are built and gives each test a saved key pair, so that a review asks
    // the server for news by default. WithoutSavedKeysNothingIsRequested clears it again.
    SymbolReview() { credentials.save({"PKREVIEW", "review-secret", ""}); }

    // Builds a dialog on the fixture's own store and link recorder, but fills in just the options
    // a test left unset, so a test can pass its own opener, chart or cache. The default symbol is
    // in lower case, so the expectations on AAPL also cover the conversion to capitals.
    std::unique_ptr<SymbolReviewDialog> review(const QString& symbol = QStringLiteral("aapl"),
                                               SymbolReviewOptions options = {}, QWidget* parent = nullptr) {
        if (options.credential_store == nullptr) options.credential_store = &credentials;
        // Records the address and answers true, which the dialog takes as opened. With false it
        // shows the warning that AnArticleTheDesktopCannotOpenIsReportedWithItsAddress checks.
        if (!options.open_url) options.open_url = [this](const QUrl& url) {
                opened.push_back(url);
                return true;
            };
        // The options were taken by value, so moving them here does not touch the variable of a
        // caller that passed a copy.
        return std::make_unique<SymbolReviewDialog>(symbol, DETAIL, std::move(options), parent);
    }
    // Waits for the news to leave Loading. Listed, Empty and Unavailable all count as settled, so
    // a test still has to check which of them it got.
    static bool settled(const SymbolReviewDialog& dialog) {
        return test::wait_until([&] { return dialog.news_state() != State::Loading; });
    }
    // Collects the rows in the order shown. One row's text holds both lines, the headline and the
    // time with source, separated by a newline.
    static QStringList entries(const SymbolReviewDialog& dialog) {
        QStringList texts;
        for (int row = 0; row < dialog.news_list()->count(); ++row) texts << dialog.news_list()->item(row)->text();
        return texts;
    }

    test::TempDir dir;
    test::ScopedEnv data_home{"XDG_DATA_HOME", dir.path().string()};
    // The fixture keeps its own handle on the vault that credentials reads, so a test can make the
    // reads fail after the keys were saved.
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore credentials{vault};
    PortfolioFavoritesStore favorites;  // the review's own store: the default location
    test::AlpacaNewsServer server;
    // Addresses handed to the default opener, in the order they were opened.
    std::vector<QUrl> opened;
};

TEST_F(SymbolReview, LaysOutTheScanIntelligenceNewsAndButtons) {
    // Holding the answer keeps the dialog in its Loading state, so the first texts and the
    // disabled article button can be checked without a race against the reply.
    server.hold_answers();
    // The blanks and lower case are deliberate: "  msft " has to become "MSFT" in the symbol, the
    // window title and the heading.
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
    // No chart subject was given in the options, so there is no panel at all rather than an empty
    // one.
    EXPECT_EQ(dialog->chart_panel(), nullptr);

    EXPECT_EQ(dialog->title_label()->objectName(), QStringLiteral("symbolReviewTitle"));
    EXPECT_EQ(dialog->title_label()->text(), QStringLiteral("MSFT  Symbol Review"));
    auto* card = dialog->findChild<QFrame*>(QStringLiteral("symbolReviewSummaryCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->layout()->contentsMargins(), QMargins(18, 16, 18, 16));
    EXPECT_EQ(card->layout()->spacing(), 8);
    QStringList headings;
    for (auto* label : dialog->findChildren<QLabel*>(QStringLiteral("symbolReviewSectionTitle")))
        headings << label->text();
    // The list is compared as a whole, so it fixes the number and order of the section headings,
    // and a heading for the chart would fail it here.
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
    // With no article loaded there is nothing to open. The button depends on the selected row
    // having a link, as the article list test shows.
    EXPECT_FALSE(dialog->open_article_button()->isEnabled());
    EXPECT_EQ(dialog->close_button()->text(), QStringLiteral("Close"));
    // Lets the held request finish before the dialog and the server are torn down.
    server.release();
}

TEST_F(SymbolReview, TabLeavesTheDetailsInsteadOfTypingATab) {
    server.hold_answers();
    auto dialog = review();
    // A widget takes the keyboard focus only in a window that is shown, and the window system may
    // grant it later, hence the wait below before the key is sent.
    dialog->show();
    dialog->details_box()->setFocus();
    ASSERT_TRUE(test::wait_until([&] { return dialog->details_box()->hasFocus(); }));
    QTest::keyClick(dialog->details_box(), Qt::Key_Tab);
    EXPECT_FALSE(dialog->details_box()->hasFocus());
    // The detail text has a tab of its own, so the whole text is compared; looking for a tab
    // character would prove nothing.
    EXPECT_EQ(dialog->details_box()->toPlainText(), DETAIL);
    server.release();
}

TEST_F(SymbolReview, ListsArticlesWithTheirTimeSourceLinkAndSummary) {
    // Each row covers one case: blanks around a link, a missing headline, a missing link, and a
    // missing time and source. The second row is dropped for want of a headline, which leaves
    // three of the four.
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
    // The count is that of the rows shown, 3, and not that of the 4 rows in the answer.
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("Latest 3 articles for AAPL"));
    // The test environment runs in UTC.
    EXPECT_EQ(entries(*dialog),
              (QStringList{QStringLiteral("Apple raises guidance\nMar 5, 2026  2:05 PM  \u2022  Benzinga"),
                           QStringLiteral("No link here\nMar 4, 2026  9:30 PM  \u2022  Simulated Wire"),
                           QStringLiteral("Undated\nMarket news")}));
    QListWidget* list = dialog->news_list();
    EXPECT_EQ(list->item(0)->toolTip(), QStringLiteral("Shares rose after the call."));
    // An article without a summary gets no tooltip, so the pointer brings up no empty box.
    EXPECT_TRUE(list->item(1)->toolTip().isEmpty());

    // The first row is selected without any action by the user, which is why the button is already
    // enabled and the click below opens article 1.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(dialog->open_article_button()->isEnabled());
    dialog->open_article_button()->click();
    // The second article has no link. Selecting it has to disable the button again, and moving on
    // to the third has to enable it.
    list->setCurrentRow(1);
    EXPECT_FALSE(dialog->open_article_button()->isEnabled());
    list->setCurrentRow(2);
    EXPECT_TRUE(dialog->open_article_button()->isEnabled());
    // Emitting the signal goes past the button and its enabled state, so the double-click path
    // must check for a link by itself.
    Q_EMIT list->itemDoubleClicked(list->item(2));
    Q_EMIT list->itemDoubleClicked(list->item(1));  // no link: nothing opens
    // Two addresses in order: row 0 through the button, with the blanks around its link removed,
    // then row 2 through the double-click.
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl("https://news.example.com/1"), QUrl("https://news.example.com/3")}));
}

TEST_F(SymbolReview, AnArticleTheDesktopCannotOpenIsReportedWithItsAddress) {
    server.answer({{200, test::news_body({test::news_row("Headline", "https://news.example.com/1?id=7")})}});
    SymbolReviewOptions options;
    options.open_url = [](const QUrl&) { return false; };  // no browser
    auto dialog = review(QStringLiteral("aapl"), std::move(options));
    ASSERT_TRUE(settled(*dialog));
    // The answerer has to be in place before the click, since the box appears while click() is
    // running.
    test::MessageBoxAnswerer boxes;
    dialog->open_article_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Article unavailable"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("The article could not be opened in the default browser."));
    // The query part "?id=7" has to be kept, or the copied address would lead to a different page.
    EXPECT_EQ(boxes.seen()[0].informative,
              QStringLiteral("Copy this address into a browser:\nhttps://news.example.com/1?id=7"));
}

TEST(LinkOpener, OnlyWebAddressesAreWrittenOutToCopy) {
    // The address is written in its encoded form, the blank as %20, so that it can be pasted as
    // one piece.
    EXPECT_EQ(link_address_note(QUrl(QStringLiteral("https://example.com/a b"))),
              QStringLiteral("Copy this address into a browser:\nhttps://example.com/a%20b"));
    // For a mail address or a local file the note is empty, as its wording about a browser would
    // not fit them.
    EXPECT_EQ(link_address_note(QUrl(QStringLiteral("mailto:someone@example.com"))), QString());
    EXPECT_EQ(link_address_note(QUrl::fromLocalFile(QStringLiteral("/tmp/exports"))), QString());
}

TEST_F(SymbolReview, OneArticleIsCountedInTheSingular) {
    // One row is the boundary for the wording: "1 article" here against "3 articles" in the list
    // test.
    server.answer({{200, test::news_body({test::news_row("Only one", "https://news.example.com/1")})}});
    auto dialog = review(QStringLiteral("nvda"));
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("Latest 1 article for NVDA"));
}

TEST_F(SymbolReview, NoArticlesSaysSo) {
    // The answer is a success and does contain a row, but one without a headline. Empty therefore
    // depends on what is left after such rows are dropped, and it is a state apart from
    // Unavailable, which stands for a failed load.
    server.answer({{200, test::news_body({test::news_row("")})}});
    auto dialog = review();
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_state(), State::Empty);
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("No recent Alpaca news was found for AAPL."));
    EXPECT_EQ(dialog->news_list()->count(), 0);
    EXPECT_FALSE(dialog->open_article_button()->isEnabled());
}

TEST_F(SymbolReview, ABusyAnswerIsRetriedOnceThenTheArticlesShow) {
    // The answers are used up in order: the first request gets the 503, the repeat gets the
    // article. The error is not shown, because the dialog settles only after the second answer.
    server.answer({{503, R"({"message": "busy"})"},
                   {200, test::news_body({test::news_row("Back again", "https://n.example/1")})}});
    auto dialog = review();
    ASSERT_TRUE(settled(*dialog));
    EXPECT_EQ(dialog->news_state(), State::Listed);
    EXPECT_EQ(server.request_count(), 2u);
    const auto seen = server.requests();
    // The request asks for the capitalised symbol, at most six stories, newest first, and without
    // their full content.
    EXPECT_EQ(seen[0].target, "/v1beta1/news?symbols=AAPL&limit=6&sort=desc&include_content=false");
    EXPECT_EQ(seen[0].key_id, "PKREVIEW");
    // The repeat has to ask for exactly the same thing as the first attempt.
    EXPECT_EQ(seen[1].target, seen[0].target);
}

TEST_F(SymbolReview, ANotFoundAnswerIsNotRetried) {
    // Unlike the 503 above, a 404 is final: the dialog settles on it with the status code in its
    // message, and the server counts one request.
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
    // Undoes the save in the fixture's constructor. The state is then checked without waiting,
    // because the missing keys are noticed while the dialog is being built.
    credentials.clear();
    auto dialog = review();
    EXPECT_EQ(dialog->news_state(), State::Unavailable);
    EXPECT_EQ(
        dialog->news_status()->text(),
        QStringLiteral("Recent company news is unavailable: Alpaca credentials are required to load company news."));
    // Gives a request sent by mistake time to reach the server; a count taken at once could be
    // zero merely because it was early.
    QTest::qWait(100);
    EXPECT_EQ(server.request_count(), 0u);
    // The rest of the review still works.
    dialog->favorite_button()->click();
    // The button writes through the dialog's own store. The fixture's store sees the symbol
    // because both use the default location below the temporary data directory.
    EXPECT_TRUE(favorites.contains("AAPL"));
}

TEST_F(SymbolReview, AnUnreadableVaultShowsItsMessage) {
    // The keys are saved by now, so this is a failed read and not a missing key. It has to end in
    // Unavailable as well, without sending a request.
    vault->fail_reads("The vault is locked.");
    auto dialog = review();
    EXPECT_EQ(dialog->news_state(), State::Unavailable);
    EXPECT_TRUE(dialog->news_status()->text().startsWith(QStringLiteral("Recent company news is unavailable: ")));
    // Together with the line above this asks for some reason after the fixed opening words, while
    // leaving the wording of that reason free.
    EXPECT_NE(dialog->news_status()->text(), QStringLiteral("Recent company news is unavailable: "));
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(SymbolReview, ASymbolAlreadyListedShowsTheDisabledButtonAtOnce) {
    server.hold_answers();
    // The list has to be written before the dialog is built, since the test expects the button to
    // be right from the start, with no click and no refresh.
    favorites.save({"AAPL"});
    // The leading blank and lower case show that the symbol is normalised before it is looked up;
    // " aapl" would not match the saved "AAPL" otherwise.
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
    // The new symbol goes to the end and the existing entry stays in place. The dot in BRK.B is
    // part of the symbol and is kept.
    EXPECT_EQ(favorites.load(), (std::vector<std::string>{"MSFT", "BRK.B"}));
    EXPECT_EQ(dialog->favorite_button()->text(), QStringLiteral("In Corvane List \u2713"));
    EXPECT_FALSE(dialog->favorite_button()->isEnabled());
}

TEST_F(SymbolReview, AFullListRefusesTheSymbolInTheWarningBox) {
    std::vector<std::string> hundred;
    // S0 to S99 are distinct and none of them is ZZZ, so the list is exactly full and the click
    // asks for a 101st entry.
    for (int i = 0; i < 100; ++i) hundred.push_back("S" + std::to_string(i));
    favorites.save(hundred);
    auto dialog = review(QStringLiteral("ZZZ"));
    test::MessageBoxAnswerer boxes;
    dialog->favorite_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Corvane List"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("The Corvane List can contain up to 100 symbols."));
    // A refusal leaves the button as it was, so the user can try again after making room in the
    // list.
    EXPECT_EQ(dialog->favorite_button()->text(), QStringLiteral("Add to Corvane List"));
    EXPECT_TRUE(dialog->favorite_button()->isEnabled());
}

TEST_F(SymbolReview, ClosingDoesNotWaitForARunningRequestAndDropsItsResult) {
    // The request must still be running when the dialog closes. The answer queued next stays with
    // the server until release().
    server.hold_answers();
    server.answer({{200, test::news_body({test::news_row("Too late", "https://n.example/1")})}});
    auto dialog = review();
    dialog->show();
    // Without this wait the dialog could close before its request had reached the server, and the
    // test would no longer cover a running one.
    ASSERT_TRUE(test::wait_until([&] { return server.request_count() == 1; }));
    dialog->reject();  // returns while the request is still held by the server
    EXPECT_TRUE(dialog->is_closing());
    server.release();
    // Give a late result every chance to arrive; it must not be shown.
    QTest::qWait(300);
    // The state stays at Loading rather than changing to Listed: after closing, neither the state,
    // the rows nor the status text may move.
    EXPECT_EQ(dialog->news_state(), State::Loading);
    EXPECT_EQ(dialog->news_list()->count(), 0);
    EXPECT_EQ(dialog->news_status()->text(), QStringLiteral("Loading recent news\u2026"));
}

TEST_F(SymbolReview, ADialogDestroyedDuringARequestLeavesNothingBehind) {
    server.hold_answers();
    server.answer({{200, test::news_body({test::news_row("Too late", "https://n.example/1")})}});
    auto dialog = review();
    ASSERT_TRUE(test::wait_until([&] { return server.request_count() == 1; }));
    // Destroys the dialog without reject() first, so the destructor alone has to cut it off from
    // the running request.
    dialog.reset();
    server.release();
    QTest::qWait(300);  // a late emission into a destroyed dialog would crash here
    SUCCEED();
}

TEST_F(SymbolReview, AChartSubjectAddsTheDailyChartBesideTheScanIntelligence) {
    server.hold_answers();
    const auto cache_path = dir / "bars.sqlite3";
    // The cache object is a temporary, gone at the end of this statement, so the bars are stored
    // before the dialog reads the same path. The feed name has to match the one in the chart
    // subject below, and 80 bars are well above the 30 a chart needs.
    HistoricalBarCache(cache_path).store("sip", {{"AAPL", test::bars_from_closes(test::linear_closes(80, 10.0, 0.1))}});
    SymbolReviewOptions options;
    // The empty symbol stands for the symbol of the review, which is why the chart below is
    // expected to be for AAPL.
    options.chart = ChartSubject{"", "sip", Json()};  // the review's own symbol
    options.bar_cache = cache_path;
    auto dialog = review(QStringLiteral("aapl"), options);
    DailyChartPanel* panel = dialog->chart_panel();
    ASSERT_NE(panel, nullptr);
    // The panel loads on its own, apart from the news, which the server is still holding back. Its
    // state therefore has to be awaited separately.
    ASSERT_TRUE(test::wait_until([&] { return panel->state() != DailyChartPanel::State::Loading; }));
    EXPECT_EQ(panel->state(), DailyChartPanel::State::Chart);
    EXPECT_EQ(panel->chart()->chart().symbol, "AAPL");
    EXPECT_EQ(panel->chart()->chart().sessions.size(), 80u);
    auto* card = dialog->findChild<QFrame*>(QStringLiteral("symbolReviewChartCard"));
    ASSERT_NE(card, nullptr);
    auto* summary = dialog->findChild<QFrame*>(QStringLiteral("symbolReviewSummaryCard"));
    // Beside the scan intelligence, below the title, above the news.
    dialog->show();
    // The positions are read after show(), because the layout places the cards only then; before
    // that the geometry would be meaningless.
    EXPECT_LT(card->geometry().right(), summary->geometry().left());
    EXPECT_EQ(card->geometry().top(), summary->geometry().top());
    EXPECT_GT(card->geometry().top(), dialog->title_label()->geometry().bottom());
    EXPECT_LT(card->geometry().bottom(), dialog->news_list()->geometry().top());
    // 780 is the width of a review without a chart, as checked in the layout test; the additional
    // card has to widen the dialog.
    EXPECT_GT(dialog->width(), 780);
    QStringList headings;
    // The search starts at the chart card and not at the dialog, so the headings of the other
    // sections are left out.
    for (auto* label : card->findChildren<QLabel*>(QStringLiteral("symbolReviewSectionTitle")))
        headings << label->text();
    EXPECT_EQ(headings, QStringList{"DAILY CHART"});
    server.release();
}

TEST_F(SymbolReview, ASymbolWithTooFewCachedBarsShowsAPlainMessage) {
    server.hold_answers();
    const auto cache_path = dir / "bars.sqlite3";
    // 12 bars are fewer than the 30 required, so the panel has to end in its Message state and
    // give both numbers.
    HistoricalBarCache(cache_path).store("sip", {{"NEWCO", test::bars_from_closes(test::flat_closes(12))}});
    SymbolReviewOptions options;
    options.chart = ChartSubject{"NEWCO", "sip", Json()};
    options.bar_cache = cache_path;
    auto dialog = review(QStringLiteral("NEWCO"), options);
    DailyChartPanel* panel = dialog->chart_panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(test::wait_until([&] { return panel->state() != DailyChartPanel::State::Loading; }));
    EXPECT_EQ(panel->state(), DailyChartPanel::State::Message);
    EXPECT_EQ(panel->message()->text(),
              QStringLiteral("Only 12 daily bars for NEWCO in the local cache; a chart needs at least 30."));
    // The dialog is not shown in this test, so isVisible() would be false for every button.
    // isVisibleTo() asks whether the button would appear if the panel did, which tells whether it
    // was really hidden.
    EXPECT_FALSE(panel->range_button(ChartRange::OneYear)->isVisibleTo(panel));
    server.release();
}

TEST(NewsDisplayTime, ShowsTheTimeInTheGivenZone) {
    // A fixed offset of -18000 seconds with no daylight saving, next to a real zone that has it.
    // They agree in March on the 5th, but in July New York is only four hours behind.
    const QTimeZone five_behind(-5 * 3600);
    const QTimeZone new_york("America/New_York");
    struct Case {
        const char* text;
        const QTimeZone* zone;
        const char* shown;
    };
    // 14:05 UTC less five hours is 9:05 AM, and 19:05 at +05:00 is the same moment. 04:30 UTC
    // falls on the evening before, so the date has to change with the time. Fractions and seconds
    // are cut off, not rounded: 14:05:59.999999999 stays 9:05. Text that is no valid time comes
    // back unchanged instead of being blanked.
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
    // UTC keeps the shown times equal to those in the input, so these cases are about joining the
    // parts alone.
    const QTimeZone utc(0);
    EXPECT_EQ(news_meta_line({"H", "benzinga", "2026-03-05T14:05:00Z", "", ""}, utc),
              QStringLiteral("Mar 5, 2026  2:05 PM  \u2022  Benzinga"));
    EXPECT_EQ(news_meta_line({"H", "", "2026-03-05T14:05:00Z", "", ""}, utc), QStringLiteral("Mar 5, 2026  2:05 PM"));
    // The bullet belongs between two parts: with one of them missing there is none, and with both
    // missing the line is empty.
    EXPECT_EQ(news_meta_line({"H", "benzinga", "", "", ""}, utc), QStringLiteral("Benzinga"));
    EXPECT_EQ(news_meta_line({"H", "", "", "", ""}, utc), QString());
}

// The service sorts stories by their last update: an edited one says when, so it does not look
// out of order; an update within the same displayed minute is no edit worth telling.
TEST(NewsMetaLine, AnEditedStorySaysWhenItWasUpdated) {
    const QTimeZone utc(0);
    // An update on the same day shows just its time, 4:40 PM, while one on the next day needs its
    // date too. 14:05:00 and 14:05:40 both display as 2:05 PM, so no update is mentioned.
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
        // When created is empty the update time is put in its place, so both times are equal. The
        // last case therefore shows 4:40 PM once, without the word Updated.
        CompanyNewsItem item{"H", "benzinga", c.created[0] != '\0' ? c.created : c.updated, "", "", c.updated};
        EXPECT_EQ(news_meta_line(item, utc), QString::fromUtf8(c.shown)) << c.created << " " << c.updated;
    }
}

TEST(NewsSourceName, KnownPublishersAsTheyWriteThemselvesOthersCapitalised) {
    // Known publishers are found regardless of case and surrounding blanks. An unknown identifier
    // such as "market_news-desk" is split at the underscore and the hyphen and each word gets a
    // capital.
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

namespace corvane {
namespace {

// Under the application's sheet, as at start-up: the review's buttons are as tall as the
// program's other buttons, and its two scrolling boxes draw the theme's scroll bars.
class SymbolReviewLook : public SymbolReview {
protected:
    // The sheet belongs to the application and not to a single widget, so it has to be set before
    // the test builds its dialog and removed afterwards, or later tests would run themed. TearDown
    // also runs when an ASSERT ends the test body early.
    void SetUp() override { qApp->setStyleSheet(APP_STYLESHEET); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

// Whether the bar's picture holds the theme's handle colour.
bool draws_theme_handle(QScrollBar* bar) {
    // Grabbing paints the bar itself into an image, so the check does not depend on other windows
    // on the screen.
    const QImage image = bar->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).name().compare(QStringLiteral("#31516b"), Qt::CaseInsensitive) == 0) return true;
    // One exact match is enough for true. Getting here means that no pixel had the colour, as with
    // a bar drawn by the default style.
    return false;
}

TEST_F(SymbolReviewLook, ButtonsMatchTheOthersAndScrollBarsAreThemed) {
    // Forty lines here and twelve headlines below are meant to overflow their boxes, since a
    // scroll bar that is not needed is not shown.
    QString long_detail;
    for (int i = 0; i < 40; ++i) long_detail += QStringLiteral("Line %1 of the scan intelligence\n").arg(i);
    std::vector<std::string> bodies;
    for (int i = 0; i < 12; ++i) bodies.push_back(test::news_row("Headline " + std::to_string(i), "https://news.example.com/" + std::to_string(i)));
    server.answer({{200, test::news_body(bodies)}});
    SymbolReviewOptions options;
    options.credential_store = &credentials;
    options.open_url = [](const QUrl&) { return true; };
    // Built directly because review() passes the fixed DETAIL text. The store and the opener
    // therefore have to be set by hand above.
    SymbolReviewDialog dialog(QStringLiteral("aapl"), long_detail, std::move(options));
    dialog.resize(780, 640);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The list gets its rows, and with them its scroll bar, only once the news has arrived. The
    // event processing that follows lets the new layout take effect before anything is measured.
    ASSERT_TRUE(settled(dialog));
    QCoreApplication::processEvents();

    QPushButton plain(QStringLiteral("Plain"));
    // Applies the sheet to a button that is not shown, so that its size hint is the themed height
    // the dialog's buttons are compared with.
    plain.ensurePolished();
    const int height = plain.sizeHint().height();
    for (QPushButton* button : {dialog.favorite_button(), dialog.open_article_button(), dialog.close_button()})
        EXPECT_EQ(button->height(), height) << button->text().toStdString();

    // The two boxes are of different classes, so the list names their common base; the element
    // type could not be deduced from them.
    for (QAbstractScrollArea* box : std::initializer_list<QAbstractScrollArea*>{dialog.details_box(), dialog.news_list()}) {
        QScrollBar* bar = box->verticalScrollBar();
        // Stops here if the bar is hidden, because the colour check below means something only for
        // a bar the user can see.
        ASSERT_TRUE(bar->isVisible()) << box->objectName().toStdString();
        EXPECT_TRUE(draws_theme_handle(bar)) << box->objectName().toStdString();
    }
}

}  // namespace
}  // namespace corvane
