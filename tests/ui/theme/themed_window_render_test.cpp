#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>

#include "corvane_pro/core/window.h"
#include "corvane_pro/theme/theme.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Renders the themed window on the sample briefing for a visual check when
// CORVANE_RENDER_DIR is set.
TEST(ThemedWindow, RendersForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
    qApp->setStyleSheet(APP_STYLESHEET);
    {
        CorvaneMainWindow window(&store);
        window.resize(1440, 1000);
        window.show();
        QCoreApplication::processEvents();  // lets the layouts settle as the event loop would
        EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/themed_window_morning.png")));
        window._open_command_center();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/themed_window_command_center.png")));
    }
    {
        // The smallest window with the longest chip texts: keys for this session only, a stopped scan.
        store.use_for_session({"PK", "secret", ""});
        CorvaneMainWindow window(&store);
        window.resize(window.minimumSize());
        window.show();
        window._stamp_status(QStringLiteral("stopped \u2014 cached data retained"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/themed_window_minimum.png")));
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace corvane
