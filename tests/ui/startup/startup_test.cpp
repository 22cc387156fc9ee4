// Starts the real application, lets it show its first window, closes every top-level window
// and checks the exit status and the log. Has its own main: run() creates the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "corvane_pro/application.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/temp_dir.h"

namespace {

QStringList g_titles;
// Runs once the application object exists (the vault needs it), before the start-up gates.
std::function<void()> g_prepare;

void close_windows_soon() {
    if (g_prepare) g_prepare();
    QTimer::singleShot(300, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible()) continue;
            g_titles << widget->windowTitle();
            widget->close();
        }
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(close_windows_soon)

namespace corvane {
namespace {

int run_application() {
    g_titles.clear();
    char name[] = "CorvanePro";
    char* argv[] = {name, nullptr};
    return run(1, argv);
}

std::string log_text() { return test::read_file(logs_dir() / "corvane_pro.log"); }

// The tests run in order: a user without keys first, then one whose keys are stored.
TEST(Startup, WithoutKeysTheSetupDialogComesFirstAndClosingItEndsWithZero) {
    g_prepare = [] { CredentialStore().clear(); };
    EXPECT_EQ(run_application(), 0);
    ASSERT_FALSE(g_titles.isEmpty());
    EXPECT_EQ(g_titles.first(), QStringLiteral("Corvane Pro \u2014 API Setup"));
    const std::string text = log_text();
    EXPECT_NE(text.find(" | INFO | corvane_pro.application | First-run API setup was not completed\n"), std::string::npos);
}

TEST(Startup, WithKeysTheMainWindowOpensAndClosingItEndsWithZero) {
    g_prepare = [] { CredentialStore().save(ApiCredentials{"PKTEST", "secret-value", ""}); };
    EXPECT_EQ(run_application(), 0);
    ASSERT_FALSE(g_titles.isEmpty());
    EXPECT_EQ(g_titles.first(), QStringLiteral("Corvane Pro 1.1 \u2014 Private Beta 1 \u2014 Market Intelligence\u2122"));

    const auto log = logs_dir() / "corvane_pro.log";
    const std::string text = log_text();
    EXPECT_NE(text.find(" | INFO | corvane_pro | Logging initialized: " + log.string() + "\n"), std::string::npos);
    EXPECT_NE(text.find(" | INFO | corvane_pro.application | Starting Corvane Pro 1.1 \u2014 Private Beta 1\n"), std::string::npos);
    EXPECT_NE(text.find(" | INFO | corvane_pro.application | Corvane Pro closed with exit code 0\n"), std::string::npos);
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
