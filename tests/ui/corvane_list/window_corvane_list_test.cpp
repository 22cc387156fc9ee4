// The window's Corvane List: the Settings item, the manager it opens, the list scan started
// from the manager, and the symbol review with simulated news.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "corvane_pro/core/window.h"
#include "corvane_pro/core/window_scans.h"
#include "corvane_pro/dialogs/favorites_manager_dialog.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/screens/morning_intelligence_screen.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/widgets/daily_chart_panel.h"
#include "corvane_pro/widgets/daily_chart_widget.h"
#include "support/ui_modal.h"
#include "support/ui_simulated_app.h"

namespace corvane {
namespace {

using market_sim::MarketSimOptions;

// Finds the menu by its exact visible title and returns nullptr when the menu bar has no such
// entry.
QMenu* settings_menu(CorvaneMainWindow& window) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == QStringLiteral("Settings")) return action->menu();
    return nullptr;
}

QAction* settings_item(CorvaneMainWindow& window, const QString& text) {
    QMenu* menu = settings_menu(window);
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// The Corvane List card's summary on the window's home screen, as the user reads it.
QString home_list_summary(const CorvaneMainWindow& window) {
    // The label is found by its object name. If it is missing, the placeholder text is returned,
    // so a failed comparison shows that the card is absent rather than empty.
    auto* label = window.morning_screen()->findChild<QLabel*>(QStringLiteral("favoritesSummary"));
    return label == nullptr ? QStringLiteral("(no list card)") : label->text();
}

// Runs `step` on every tick while a modal dialog of type T is shown, until it returns true.
template <typename T>
class ModalDriver final {
public:
    // Opening a modal dialog blocks the test until it closes, but the dialog's own event loop
    // still fires timers. Build the driver before opening the dialog, so that its timer can act on
    // the dialog from inside that loop.
    explicit ModalDriver(std::function<bool(T&)> step) : m_step(std::move(step)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // A step that returns false is tried again on the next tick, which is how tests wait
            // for news to load. Once it has returned true it is not called again, even if another
            // dialog of the same type appears.
            if (dialog != nullptr && !m_done) m_done = m_step(*dialog);
        });
        m_timer.start(10);
    }
    // Tests assert this after the dialog has closed. If the step never finished, the values it was
    // meant to collect would still be at their starting points.
    bool done() const { return m_done; }

private:
    // Members are destroyed in reverse order, so the timer goes before the function that its
    // handler calls.
    std::function<bool(T&)> m_step;
    QTimer m_timer;
    bool m_done = false;
};

class WindowCorvaneList : public test::SimulatedAppTest {
protected:
    // The simulator and the saved credentials are given the same key and secret, so that the
    // window's requests match what the simulator was set up with. Here store holds credentials,
    // while the symbol list belongs to the window's favorites_store().
    void SetUp() override {
        MarketSimOptions options;
        options.symbols = 120;
        options.seed = 5;
        options.key = "sim-key";
        options.secret = "sim-secret";
        start_simulator(options);
        store.save(ApiCredentials{"sim-key", "sim-secret", ""});
    }

    // Listed, tradable symbols with at least `stories` news stories, one of them linked.
    std::vector<std::string> symbols_with_news(std::size_t count, std::size_t stories = 6) const {
        // May return fewer symbols than asked for, so callers assert the size before using the
        // result.
        std::vector<std::string> found;
        for (const market_sim::SimAsset& asset : sim->model().universe().assets()) {
            if (!asset.active || !asset.tradable || asset.rejected || asset.symbol.size() > 5) continue;
            const auto news = sim->model().news(asset);
            // The size test comes first so that front() is not read on an empty list, which relies
            // on stories being at least 1. It is the first story that must have a link, not just
            // any of them.
            if (news.size() < stories || !news.front().has_url) continue;
            found.push_back(asset.symbol);
            if (found.size() == count) break;
        }
        return found;
    }
};

TEST_F(WindowCorvaneList, TheSettingsMenuOpensTheManagerBeforeTheListScan) {
    CorvaneMainWindow window(&store);
    QMenu* menu = settings_menu(window);
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // Separators are written as "---" so that the items next to the entry can be compared as plain
    // text.
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    const qsizetype at = texts.indexOf(QStringLiteral("Corvane List\u2026"));
    // indexOf() gives -1 when the entry is missing. Requiring at least 1 covers that case and also
    // makes the lookup of the item before it valid.
    ASSERT_GE(at, 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[at - 1], QStringLiteral("---"));
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at + 1], QStringLiteral("Scan Corvane List"));
    EXPECT_EQ(settings_item(window, QStringLiteral("Corvane List\u2026"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
}

TEST_F(WindowCorvaneList, TheManagerEditsTheWindowsListAndTheHomeScreenRereadsIt) {
    CorvaneMainWindow window(&store);
    ASSERT_NE(window.morning_screen(), nullptr);
    QWidget* parent = nullptr;
    // The step runs inside trigger() below, while the manager is open. It copies the parent
    // pointer out because the dialog is not available to the test afterwards.
    ModalDriver<FavoritesManagerDialog> driver([&](FavoritesManagerDialog& dialog) {
        parent = dialog.parentWidget();
        QTest::keyClicks(dialog.symbol_edit(), QStringLiteral("msft"));
        QTest::keyClick(dialog.symbol_edit(), Qt::Key_Return);
        dialog.close_button()->click();
        return true;
    });
    // Does not return until the step has closed the manager, so the results can be checked
    // straight away.
    settings_item(window, QStringLiteral("Corvane List\u2026"))->trigger();
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(window.favorites_store().load(), std::vector<std::string>{"MSFT"});
    // The summary has changed without any refresh call from the test, so opening and closing the
    // manager must have caused it.
    EXPECT_EQ(home_list_summary(window), QStringLiteral("1 saved symbol\nMSFT"));
}

TEST_F(WindowCorvaneList, ScanThisListRunsTheListScanOnceTheManagerHasGone) {
    // One story per symbol is enough, because this test looks at the scan and not at the news
    // list.
    const std::vector<std::string> symbols = symbols_with_news(2, 1);
    ASSERT_EQ(symbols.size(), 2u);
    CorvaneMainWindow window(&store);
    // Written straight to the window's own store, so the manager opens with a list that is ready
    // to scan.
    window.favorites_store().save(symbols);
    ModalDriver<FavoritesManagerDialog> driver([](FavoritesManagerDialog& dialog) {
        dialog.scan_button()->click();
        return true;
    });
    test::MessageBoxAnswerer boxes;
    window._open_favorites_manager();
    ASSERT_TRUE(driver.done());
    // The scan waits for the event loop: nothing has started while the manager closed.
    EXPECT_FALSE(window.scans().favorites_scan_running());
    EXPECT_EQ(window.findChild<FavoritesManagerDialog*>(), nullptr);
    // The status chip is the sign that the scan has finished. Waiting for its exact final text
    // also checks that the scan was reported as a list scan that left the dashboard alone.
    ASSERT_TRUE(test::wait_until(
        [&] {
            return window.status().scan_chip()->text() ==
                   QStringLiteral("Scan: Corvane List complete \u2014 main dashboard unchanged");
        },
        120000))
        << window.status().scan_chip()->text().toStdString();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen().front().text.toStdString();
}

TEST_F(WindowCorvaneList, AReviewShowsSimulatedNewsAndAddsTheSymbolToTheList) {
    // Uses the default of six stories, which is what the "Latest 6 articles" status and the count
    // of 6 below depend on.
    const std::vector<std::string> symbols = symbols_with_news(1);
    ASSERT_EQ(symbols.size(), 1u);
    const QString symbol = QString::fromStdString(symbols[0]);
    CorvaneMainWindow window(&store);
    QString status;
    int entries = 0;
    bool open_enabled = false;
    QString button_text;
    ModalDriver<SymbolReviewDialog> driver([&](SymbolReviewDialog& dialog) {
        // News arrives after the dialog has opened. Returning false leaves the dialog up and lets
        // the driver look again on its next tick.
        if (dialog.news_state() == SymbolReviewDialog::NewsState::Loading) return false;
        status = dialog.news_status()->text();
        entries = dialog.news_list()->count();
        open_enabled = dialog.open_article_button()->isEnabled();
        dialog.favorite_button()->click();
        // Read directly after the click, so the button has to change its text at once and not on a
        // later refresh.
        button_text = dialog.favorite_button()->text();
        dialog.close_button()->click();
        return true;
    });
    // The symbol is passed in lower case on purpose. The status, the stored list and the home
    // summary are all expected to show it in upper case.
    window._open_symbol_review(symbol.toLower(), QStringLiteral("VornScore\u2122 80"));
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(status, QStringLiteral("Latest 6 articles for ") + symbol);
    EXPECT_EQ(entries, 6);
    EXPECT_TRUE(open_enabled);
    EXPECT_EQ(button_text, QStringLiteral("In Corvane List \u2713"));
    EXPECT_TRUE(window.favorites_store().contains(symbols[0]));
    EXPECT_EQ(home_list_summary(window), QStringLiteral("1 saved symbol\n") + symbol);
    // The checks in the loop apply only to news requests. Without this flag the test would still
    // pass if no such request had been made.
    bool asked_for_news = false;
    for (const market_sim::SimRequest& request : sim->requests()) {
        if (request.path != "/v1beta1/news") continue;
        asked_for_news = true;
        EXPECT_EQ(request.key_id, "sim-key");
        EXPECT_EQ(request.user_agent, "CorvanePro/1.0");
        EXPECT_EQ(request.status, 200);
    }
    EXPECT_TRUE(asked_for_news);
}

// The simulator's stories as the service writes them: lower-case source ids, and stories edited
// after they came out listed by their update.
TEST_F(WindowCorvaneList, AReviewNamesTheSourcesAndSaysWhenAStoryWasUpdated) {
    std::string symbol;
    for (const market_sim::SimAsset& asset : sim->model().universe().assets()) {
        if (!asset.active || !asset.tradable || asset.rejected || asset.symbol.size() > 5) continue;
        const auto news = sim->model().news(asset);
        // The dialog lists at most six stories, so the search looks only at the first six. A match
        // in the seventh would pick a symbol whose dialog never shows it.
        const auto shown = std::min<std::size_t>(news.size(), 6);
        // An edited story is one whose update time differs from its creation time. With no news
        // the range is empty and any_of() gives false, so the asset is passed over.
        const bool edited = std::any_of(news.begin(), news.begin() + static_cast<std::ptrdiff_t>(shown),
                                        [](const auto& story) { return story.updated_at != story.created_at; });
        const bool benzinga = std::any_of(news.begin(), news.begin() + static_cast<std::ptrdiff_t>(shown),
                                          [](const auto& story) { return story.source == "benzinga"; });
        if (edited && benzinga) {
            symbol = asset.symbol;
            break;
        }
    }
    ASSERT_FALSE(symbol.empty());
    CorvaneMainWindow window(&store);
    QStringList entries;
    ModalDriver<SymbolReviewDialog> driver([&](SymbolReviewDialog& dialog) {
        if (dialog.news_state() == SymbolReviewDialog::NewsState::Loading) return false;
        // The row texts are copied while the dialog is still open, since the list widget belongs
        // to it.
        for (int row = 0; row < dialog.news_list()->count(); ++row) entries << dialog.news_list()->item(row)->text();
        dialog.close_button()->click();
        return true;
    });
    window._open_symbol_review(QString::fromStdString(symbol), QStringLiteral("VornScore\u2122 80"));
    ASSERT_TRUE(driver.done());
    ASSERT_FALSE(entries.isEmpty());
    const QString all = entries.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("\u2022  Benzinga"))) << all.toStdString();
    // The comparison is case-sensitive, so it finds a raw source id that reached the screen but
    // does not object to the display name "Benzinga".
    EXPECT_FALSE(all.contains(QStringLiteral("benzinga"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\u2022  Updated "))) << all.toStdString();
}

TEST_F(WindowCorvaneList, AReviewOpenedOverACardBelongsToTheCard) {
    CorvaneMainWindow window(&store);
    // The card is owned by the home screen and is deleted with it, so the test does not delete it.
    auto* card = new QWidget(window.morning_screen());
    QWidget* parent = nullptr;
    bool charted = false;
    ModalDriver<SymbolReviewDialog> driver([&](SymbolReviewDialog& dialog) {
        parent = dialog.parentWidget();
        charted = dialog.chart_panel() != nullptr;
        dialog.reject();
        return true;
    });
    // Passing the card as the last argument makes it the dialog's parent in place of the window.
    window._open_symbol_review(QStringLiteral("AAPL"), QStringLiteral("detail"), std::nullopt, card);
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(parent, card);
    EXPECT_TRUE(charted);  // a review from a card charts the symbol from the cache
}

TEST_F(WindowCorvaneList, AListChangeRefreshesTheNearestHomeScreen) {
    CorvaneMainWindow window(&store);
    MorningIntelligenceScreen* screen = window.morning_screen();
    ASSERT_NE(screen, nullptr);

    // Saving straight to the store bypasses the dialogs, so the refresh call is what brings the
    // home summary up to date.
    window.favorites_store().save({"AAPL"});
    auto* card_button = new QPushButton(screen);  // a review opened from an opportunity card
    refresh_corvane_list_views(card_button);
    EXPECT_EQ(home_list_summary(window), QStringLiteral("1 saved symbol\nAAPL"));

    window.favorites_store().save({"AAPL", "MSFT"});
    // Declared after window, so it is destroyed first and detaches itself. Otherwise the window
    // would try to delete an object that lives on the stack.
    QDialog results(&window);  // a review opened from a results window
    refresh_corvane_list_views(&results);
    EXPECT_EQ(home_list_summary(window), QStringLiteral("2 saved symbols\nAAPL  \u2022  MSFT"));
    EXPECT_EQ(main_window_above(&results), &window);

    // The list now differs from what the home screen shows. Neither a widget with no main window
    // above it nor a null pointer leads to a refresh, so the summary still shows AAPL and MSFT and
    // not IBM.
    window.favorites_store().save({"IBM"});
    QWidget stray;
    refresh_corvane_list_views(&stray);
    refresh_corvane_list_views(nullptr);
    EXPECT_EQ(main_window_above(&stray), nullptr);
    EXPECT_EQ(home_list_summary(window), QStringLiteral("2 saved symbols\nAAPL  \u2022  MSFT"));
}

TEST_F(WindowCorvaneList, AReviewTheWindowOpensReadsTheWindowsKeys) {
    const std::vector<std::string> symbols = symbols_with_news(1, 1);
    ASSERT_EQ(symbols.size(), 1u);
    CorvaneMainWindow window(&store);
    // Starts as Loading, a state the step never records, so the Listed result can only have come
    // from the dialog.
    SymbolReviewDialog::NewsState state = SymbolReviewDialog::NewsState::Loading;
    QString status;
    ModalDriver<SymbolReviewDialog> driver([&](SymbolReviewDialog& dialog) {
        if (dialog.news_state() == SymbolReviewDialog::NewsState::Loading) return false;
        state = dialog.news_state();
        status = dialog.news_status()->text();
        dialog.reject();
        return true;
    });
    window._open_symbol_review(QString::fromStdString(symbols[0]), QStringLiteral("detail"));
    ASSERT_TRUE(driver.done());
    // Listed means that the request made with the window's saved keys brought back news. The
    // status text is printed on failure to show what the dialog reported instead.
    EXPECT_EQ(state, SymbolReviewDialog::NewsState::Listed) << status.toStdString();
}

}  // namespace
}  // namespace corvane
