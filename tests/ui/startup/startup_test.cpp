// Starts the real application, lets it show its first window, closes every top-level window
// and checks the exit status and the log. Has its own main: run() creates the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "corvane_pro/application.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/temp_dir.h"

namespace {

QStringList g_titles;

void close_windows_soon() {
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

TEST(Startup, ShowsTheMainWindowLogsAndExitsWithZeroWhenItCloses) {
    char name[] = "CorvanePro";
    char* argv[] = {name, nullptr};
    const int status = run(1, argv);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(g_titles.isEmpty());
    EXPECT_EQ(g_titles.first(), QStringLiteral("Corvane Pro 1.1 \u2014 Private Beta 1 \u2014 Market Intelligence\u2122"));

    const auto log = logs_dir() / "corvane_pro.log";
    const std::string text = test::read_file(log);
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
