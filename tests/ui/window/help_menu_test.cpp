// The Help menu: its items in order, and the Help Center each one opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/help_center_dialog.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

QMenu* help_menu(CorvaneMainWindow& window) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == QStringLiteral("Help")) return action->menu();
    return nullptr;
}

QAction* item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

class HelpMenu : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
};

TEST_F(HelpMenu, TheHelpCenterItemsComeFirstThenASeparator) {
    CorvaneMainWindow window(&store);
    QMenu* menu = help_menu(window);
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.mid(0, 4), (QStringList{QStringLiteral("Corvane Pro Glossary\u2026"),
                                            QStringLiteral("Private Beta Testing Guide\u2026"),
                                            QStringLiteral("Terms, Privacy & Risk\u2026"), QStringLiteral("---")}));
    EXPECT_EQ(texts.last(), QStringLiteral("About Corvane Pro\u2026"));
}

TEST_F(HelpMenu, EachItemOpensTheHelpCenterModallyAtItsTab) {
    CorvaneMainWindow window(&store);
    QMenu* menu = help_menu(window);
    ASSERT_NE(menu, nullptr);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Corvane Pro Glossary\u2026"), QStringLiteral("Glossary")},
        {QStringLiteral("Private Beta Testing Guide\u2026"), QStringLiteral("Beta Guide")},
        {QStringLiteral("Terms, Privacy & Risk\u2026"), QStringLiteral("Terms && Conditions")},
    };
    for (const auto& [text, tab] : cases) {
        QAction* action = item(*menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        QString seen_tab;
        QWidget* seen_parent = nullptr;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<HelpCenterDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            seen_tab = dialog->tabs()->tabText(dialog->tabs()->currentIndex());
            seen_parent = dialog->parentWidget();
            dialog->close();
        });
        answer.start();
        action->trigger();
        answer.stop();
        EXPECT_EQ(seen_tab, tab) << text.toStdString();
        EXPECT_EQ(seen_parent, &window);
    }
}

}  // namespace
}  // namespace corvane
