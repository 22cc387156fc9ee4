// The menu bar as the user sees it: the Help menu's items in order, the texts Qt draws (a
// single "&" would turn into a mnemonic underline), and the commands behind the items.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrlQuery>
#include <tuple>

#include "corvane_pro/core/help_commands.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/help_center_dialog.h"
#include "corvane_pro/release.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// The text drawn for a menu item, as accessibility reports it ("&&" drawn as "&", a single
// "&" dropped and its letter underlined); separators read "---".
QStringList displayed_items(QMenu& menu) {
    // Child i of the menu's accessible object is paired with action i. Separators keep their place
    // in the list, so an index into it is also an index into the menu's actions; item() relies on
    // that. A menu without an accessible object gives an empty list.
    QStringList texts;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&menu);
    for (int i = 0; accessible != nullptr && i < accessible->childCount(); ++i) {
        QAccessibleInterface* item = accessible->child(i);
        const QAction* action = menu.actions().value(i);
        texts << (action != nullptr && action->isSeparator() ? QStringLiteral("---") : item->text(QAccessible::Name));
    }
    return texts;
}

// Lists compared as one text, so a failure prints readable lines.
std::string joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// Compares the raw title exactly, ampersands included. Null means that no entry has this title or
// that the entry opens no menu, so callers check before using it.
QMenu* menu_named(CorvaneMainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

QAction* item(QMenu& menu, const QString& displayed) {
    const QStringList texts = displayed_items(menu);
    // Looks up the text as drawn, so callers write "Terms, Privacy & Risk…" with one ampersand. In
    // the Help menu "About Corvane Pro…" is found at index 7, since the two separators at 3 and 6
    // count as well.
    const qsizetype index = texts.indexOf(displayed);
    return index < 0 ? nullptr : menu.actions().value(index);
}

// Builds a complete window on an empty data directory for each test, so menu items are triggered
// on the real commands and not on stand-alone actions.
class HelpMenu : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
    CorvaneMainWindow window{&store};
    // Initialised from window, so it must stay declared below it. The window owns the menu, and
    // the pointer is null if there is no Help menu, which is why tests assert on it first.
    QMenu* help = menu_named(window, QStringLiteral("Help"));
};

TEST_F(HelpMenu, ShowsItsItemsAndSeparatorsInOrderWithTheAmpersandDrawn) {
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(joined(displayed_items(*help)), joined({
                                                  QStringLiteral("Corvane Pro Glossary\u2026"),
                                                  QStringLiteral("Private Beta Testing Guide\u2026"),
                                                  QStringLiteral("Terms, Privacy & Risk\u2026"),
                                                  QStringLiteral("---"),
                                                  QStringLiteral("Send Beta Feedback\u2026"),
                                                  QStringLiteral("Export Diagnostic Package\u2026"),
                                                  QStringLiteral("---"),
                                                  QStringLiteral("About Corvane Pro\u2026"),
                                              }));
}

// The shortcut each item shows beside its text, as accessibility reports it; "" for none.
QString displayed_shortcut(QMenu& menu, const QAction* action) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&menu);
    const qsizetype index = menu.actions().indexOf(action);
    // An action that belongs to another menu has index -1 and gives an empty string, the same as
    // an item without a shortcut. The caller therefore has to pass the menu that holds the action.
    if (accessible == nullptr || index < 0) return {};
    return accessible->child(static_cast<int>(index))->text(QAccessible::Accelerator);
}

TEST_F(HelpMenu, TheBarHoldsTwoMenusWhoseItemsHaveNoMnemonicIconOrCheckMark) {
    QStringList titles;
    for (QAction* action : window.menuBar()->actions()) titles << action->text();
    // These are the raw titles, so an ampersand added to either one for a mnemonic would fail
    // here.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Settings"), QStringLiteral("Help")}));
    for (const QString& title : titles) {
        QMenu* menu = menu_named(window, title);
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            SCOPED_TRACE(action->text().toStdString());
            // mnemonic() skips the doubled "&&", so the Terms item passes, while a single "&"
            // before a letter would yield an Alt shortcut and fail.
            EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty());
            EXPECT_TRUE(action->icon().isNull());
            EXPECT_FALSE(action->isCheckable());
        }
    }
}

TEST_F(HelpMenu, TheEverydayCommandsHaveShortcutsShownInTheMenus) {
    // Each row is the menu, the drawn text and the expected keys. The last two rows expect none,
    // so a shortcut added to them by mistake is noticed.
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {QStringLiteral("Settings"), QStringLiteral("Refresh Dashboard"), QStringLiteral("F5")},
        {QStringLiteral("Settings"), QStringLiteral("Run Live Scan"), QStringLiteral("Ctrl+R")},
        {QStringLiteral("Settings"), QStringLiteral("Full Scan Results\u2026"), QStringLiteral("Ctrl+Shift+F")},
        {QStringLiteral("Settings"), QStringLiteral("Corvane List\u2026"), QStringLiteral("Ctrl+L")},
        {QStringLiteral("Settings"), QStringLiteral("Quit Corvane Pro"), QStringLiteral("Ctrl+Q")},
        {QStringLiteral("Help"), QStringLiteral("Corvane Pro Glossary\u2026"), QStringLiteral("F1")},
        {QStringLiteral("Settings"), QStringLiteral("API Connections\u2026"), QString()},
        {QStringLiteral("Help"), QStringLiteral("About Corvane Pro\u2026"), QString()},
    };
    QStringList all;
    for (const auto& [title, text, keys] : cases) {
        QMenu* menu = menu_named(window, title);
        ASSERT_NE(menu, nullptr);
        QAction* action = item(*menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        EXPECT_EQ(action->shortcut().toString(), keys) << text.toStdString();
        // Checked apart from the action's own shortcut, because an action can react to keys that
        // its menu does not show.
        EXPECT_EQ(displayed_shortcut(*menu, action), keys) << text.toStdString();
        if (!keys.isEmpty()) all << keys;
    }
    all.removeDuplicates();
    // Six of the eight rows have keys: F5, Ctrl+R, Ctrl+Shift+F, Ctrl+L, Ctrl+Q and F1. If two
    // rows shared one, removing duplicates would leave five or fewer.
    EXPECT_EQ(all.size(), 6) << "no two commands share a shortcut";
}

TEST_F(HelpMenu, QuitClosesTheWindow) {
    // A window that was never shown is not visible either, so without this step and the assertion
    // the final check would pass even if Quit did nothing.
    window.show();
    ASSERT_TRUE(window.isVisible());
    item(*menu_named(window, QStringLiteral("Settings")), QStringLiteral("Quit Corvane Pro"))->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HelpMenu, EachHelpCenterItemOpensTheHelpCenterModallyAtItsTab) {
    ASSERT_NE(help, nullptr);
    // The left text is as drawn, with a single ampersand, but tabText() returns the raw label, so
    // the tab's expected name keeps its doubled "&&".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Corvane Pro Glossary\u2026"), QStringLiteral("Glossary")},
        {QStringLiteral("Private Beta Testing Guide\u2026"), QStringLiteral("Beta Guide")},
        {QStringLiteral("Terms, Privacy & Risk\u2026"), QStringLiteral("Terms && Conditions")},
    };
    for (const auto& [text, tab] : cases) {
        QAction* action = item(*help, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        QString seen_tab;
        QWidget* seen_parent = nullptr;
        QTimer answer;
        answer.setInterval(5);
        // trigger() does not return while the dialog is open, so this timer reads and closes it
        // from inside the dialog's event loop. If the Help Center opened without being modal,
        // activeModalWidget() would not find it, seen_tab would stay empty and the comparison
        // would fail.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<HelpCenterDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // Tab and parent are noted before close(), which ends the dialog's loop and lets
            // trigger() return.
            seen_tab = dialog->tabs()->tabText(dialog->tabs()->currentIndex());
            seen_parent = dialog->parentWidget();
            dialog->close();
        });
        answer.start();
        action->trigger();
        answer.stop();
        EXPECT_EQ(seen_tab, tab) << text.toStdString();
        // The parent ties the dialog to this window, so it blocks and stays above the right one.
        EXPECT_EQ(seen_parent, &window);
    }
}

TEST_F(HelpMenu, AboutShowsTheReleaseTheTaglineAndTheSupportAddress) {
    ASSERT_NE(help, nullptr);
    // Has to exist before the trigger, since the box blocks until somebody answers it.
    test::MessageBoxAnswerer boxes;
    item(*help, QStringLiteral("About Corvane Pro\u2026"))->trigger();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("About Corvane Pro"));
    // Compared as one text with line breaks; each empty QString stands for a blank line between
    // paragraphs. The address comes from the constant in release.h, so changing it there needs no
    // change here.
    EXPECT_EQ(boxes.seen()[0].text.toStdString(),
              joined({QStringLiteral("Corvane Pro 1.1 \u2014 Private Beta 1"),
                      QStringLiteral("Private Beta 1  \u2022  Build 50.6"), QString(),
                      QStringLiteral("Find the Vorn. Understand the Market. Trade with Confidence."), QString(),
                      QStringLiteral("Private beta support: ") + QString::fromUtf8(SUPPORT_EMAIL)}));
}

TEST_F(HelpMenu, FeedbackOpensTheMailWithItsSubjectAndBodyAndNoBox) {
    ASSERT_NE(help, nullptr);
    std::vector<QUrl> opened;
    // Replaces the real opener, so no mail program starts during the test. Returning true reports
    // success, which is why no box may appear afterwards.
    window.help().set_url_opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    test::MessageBoxAnswerer boxes;
    item(*help, QStringLiteral("Send Beta Feedback\u2026"))->trigger();
    EXPECT_TRUE(boxes.seen().empty());
    ASSERT_EQ(opened.size(), 1U);
    const QUrl& url = opened[0];
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // In a mailto link the address is the path part; subject and body travel as query items.
    EXPECT_EQ(url.path(), QString::fromUtf8(SUPPORT_EMAIL));
    const QUrlQuery query(url);
    // FullyDecoded turns percent codes such as %0A and %20 back into characters, so subject and
    // body are compared as the reader of the mail sees them.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Corvane Pro Private Beta 1 Feedback"));
    EXPECT_EQ(
        query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).toStdString(),
        joined({QStringLiteral("Release: Corvane Pro 1.1 \u2014 Private Beta 1"), QString(),
                QStringLiteral("What were you doing?"), QString(), QStringLiteral("What did you expect?"), QString(),
                QStringLiteral("What happened instead?"), QString(), QStringLiteral("Does it happen every time?"),
                QString(), QStringLiteral("Windows version and screen resolution:"), QString(),
                QStringLiteral("Other comments or suggestions:"), QString(),
                QStringLiteral("For a technical problem, attach the ZIP created by Help > Export Diagnostic "
                               "Package. Never send API secrets or passwords.")}));
    // What the mail handler receives: line breaks percent-encoded, nothing raw.
    const QByteArray encoded = url.toEncoded();
    // The two breaks are the end of the question and the blank line after it. Spaces must be %20:
    // a plus sign is not read as a space in a mailto link and would show up in the mail.
    EXPECT_TRUE(encoded.contains("doing?%0A%0AWhat%20did")) << encoded.toStdString();
    EXPECT_FALSE(encoded.contains('\n'));
    EXPECT_FALSE(encoded.contains(' '));
}

TEST_F(HelpMenu, FeedbackSaysWhereToWriteWhenNoMailHandlerOpens) {
    ASSERT_NE(help, nullptr);
    // Returning false plays a system on which no application takes the link, and the command then
    // has to fall back to a box.
    window.help().set_url_opener([](const QUrl&) { return false; });
    test::MessageBoxAnswerer boxes;
    item(*help, QStringLiteral("Send Beta Feedback\u2026"))->trigger();
    ASSERT_EQ(boxes.seen().size(), 1U);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Beta feedback"));
    // The address has a line of its own, so wrapping never breaks it at its hyphen.
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Your email application could not be opened. Send feedback to\n") +
                                        QString::fromUtf8(SUPPORT_EMAIL) + QStringLiteral("."));
    EXPECT_TRUE(boxes.seen()[0].informative.isEmpty()) << "a mail link is no address to copy into a browser";
}

}  // namespace
}  // namespace corvane
