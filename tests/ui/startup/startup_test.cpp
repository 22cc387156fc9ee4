// Starts the real application, lets it show its first window, closes every top-level window
// and checks the exit status and the log. Has its own main: run() creates the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "corvane_pro/application.h"
#include "corvane_pro/dialogs/beta_acceptance_dialog.h"
#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/release.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "support/temp_dir.h"

namespace {

QStringList g_titles;
// Runs once the application object exists (the vault needs it), before the start-up gates.
std::function<void()> g_prepare;
// Whether the acceptance dialog, when it comes, is agreed to instead of closed.
bool g_agree_to_terms = false;

// Each window that shows up is recorded and closed (or, for the acceptance dialog, agreed
// to), so every step of the start-up is seen and none can wait for the user.
void answer_window(QWidget* widget) {
    g_titles << widget->windowTitle();
    auto* terms = qobject_cast<corvane::BetaAcceptanceDialog*>(widget);
    if (terms != nullptr && g_agree_to_terms) {
        terms->agreement_check()->click();
        terms->continue_button()->click();
        return;
    }
    widget->close();
}

void close_windows_soon() {
    if (g_prepare) g_prepare();
    auto* closer = new QTimer(qApp);
    closer->setInterval(300);
    QObject::connect(closer, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) answer_window(widget);
        }
    });
    closer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(close_windows_soon)

// Readable failure output for the recorded window titles.
[[maybe_unused]] static void PrintTo(const QStringList& titles, std::ostream* out) {
    *out << '[' << titles.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace corvane {
namespace {

int run_application() {
    g_titles.clear();
    char name[] = "CorvanePro";
    char* argv[] = {name, nullptr};
    return run(1, argv);
}

std::string log_text() { return test::read_file(logs_dir() / "corvane_pro.log"); }

const QString WELCOME_TITLE = QStringLiteral("Welcome to Corvane Pro 1.1 \u2014 Private Beta 1");
const QString WINDOW_TITLE = QStringLiteral("Market Intelligence\u2122 \u2014 Corvane Pro 1.1 \u2014 Private Beta 1");

// The tests below are about the later steps: the current terms are on record.
void accept_terms() { LegalAcceptanceStore().record("startup-test-device"); }

void store_keys() { CredentialStore().save(ApiCredentials{"PKTEST", "secret-value", ""}); }

// The tests run in order: a user without keys first, then one whose keys are stored.
TEST(Startup, WithoutKeysTheSetupDialogComesFirstAndClosingItEndsWithZero) {
    g_prepare = [] {
        accept_terms();
        CredentialStore().clear();
    };
    EXPECT_EQ(run_application(), 0);
    EXPECT_EQ(g_titles, QStringList{QStringLiteral("API Setup \u2014 Corvane Pro 1.1 \u2014 Private Beta 1")});
    const std::string text = log_text();
    EXPECT_NE(text.find(" | INFO | corvane_pro.application | First-run API setup was not completed\n"), std::string::npos);
}

TEST(Startup, WithKeysTheMainWindowOpensAndClosingItEndsWithZero) {
    g_prepare = [] {
        accept_terms();
        store_keys();
    };
    EXPECT_EQ(run_application(), 0);
    EXPECT_EQ(g_titles, QStringList{WINDOW_TITLE});

    const auto log = logs_dir() / "corvane_pro.log";
    const std::string text = log_text();
    EXPECT_NE(text.find(" | INFO | corvane_pro | Logging initialized: " + log.string() + "\n"), std::string::npos);
    EXPECT_NE(text.find(" | INFO | corvane_pro.application | Starting Corvane Pro 1.1 \u2014 Private Beta 1\n"), std::string::npos);
    EXPECT_NE(text.find(" | INFO | corvane_pro.application | Corvane Pro closed with exit code 0\n"), std::string::npos);
}

// (That the vault stays empty is checked by the first-run suite, which can still ask it.)
TEST(Startup, AlpacaKeysInTheEnvironmentOpenTheWindowWithoutTheDialog) {
    g_prepare = [] {
        accept_terms();
        CredentialStore().clear();
    };
    test::ScopedEnv key(KEY_ID_VARIABLE, std::string("PKFROMENV"));
    test::ScopedEnv secret(SECRET_KEY_VARIABLE, std::string("env-secret-value"));
    EXPECT_EQ(run_application(), 0);
    EXPECT_EQ(g_titles, QStringList{WINDOW_TITLE});
    EXPECT_NE(log_text().find("Using the Alpaca keys from APCA_API_KEY_ID and APCA_API_SECRET_KEY for this session; they "
                              "are not stored"),
              std::string::npos);
    EXPECT_EQ(log_text().find("env-secret-value"), std::string::npos);
}

TEST(Startup, DecliningTheTermsEndsWithZeroBeforeTheVaultIsRead) {
    // Any read of the vault below would fail and lead to the setup dialog, which would show.
    g_prepare = [] {
        store_keys();
        std::filesystem::remove(LegalAcceptanceStore().path());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-no-bus");
    };
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const size_t log_before = log_text().size();
    const int status = run_application();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_titles, QStringList{WELCOME_TITLE});
    const std::string written = log_text().substr(log_before);
    EXPECT_NE(written.find(" | INFO | corvane_pro.application | Private-beta legal acceptance was declined or canceled\n"),
              std::string::npos);
    EXPECT_EQ(written.find("Credential vault"), std::string::npos) << written;
    EXPECT_EQ(written.find("First-run API setup"), std::string::npos) << written;
    EXPECT_FALSE(std::filesystem::exists(LegalAcceptanceStore().path()));
}

TEST(Startup, AnOlderAcceptanceBringsTheDialogBackAndAgreeingLetsTheNextStartSkipIt) {
    g_prepare = [] {
        store_keys();
        const auto path = LegalAcceptanceStore().path();
        test::write_file(path, R"({"legal_version": "private-beta-0-2026-01-01", "accepted_at_utc": )"
                               R"("2026-01-05T14:30:12+00:00", "release_id": "r", "application_version": "1.0.0", )"
                               R"("device_id": "d"})");
    };
    g_agree_to_terms = true;
    EXPECT_EQ(run_application(), 0);
    g_agree_to_terms = false;
    EXPECT_EQ(g_titles, (QStringList{WELCOME_TITLE, WINDOW_TITLE}));
    const auto stored = LegalAcceptanceStore().load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->legal_version, LEGAL_VERSION);

    g_prepare = [] {};
    EXPECT_EQ(run_application(), 0);
    EXPECT_EQ(g_titles, QStringList{WINDOW_TITLE});
    EXPECT_EQ(LegalAcceptanceStore().load(), stored);
}

// Every per-user file the start-up reads, damaged in each way the disk allows: the window
// still opens, and a box says what was kept where.
TEST(Startup, DamagedPerUserFilesNeverStopTheStartUp) {
    namespace fs = std::filesystem;
    const std::vector<std::string> settings = {"window_state.json", "scan_preferences.json", "market_universe.json",
                                               "portfolio_favorites.json"};
    const std::vector<std::string> data = {"vorncore.live.json", "morning_intelligence.generated.json"};
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> damages = {
        {"stray comma", [](const fs::path& p) { test::write_file(p, "{\"x\": 1,}"); }},
        {"wrong type", [](const fs::path& p) { test::write_file(p, "[1, 2]"); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"symlink loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
        {"oversized", [](const fs::path& p) { test::write_file(p, std::string(5 << 20, ' ') + "{}"); }},
    };
    const auto clean = [&] {
        for (const fs::path& folder : {settings_dir(), generated_data_dir()})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                const bool ours = std::any_of(settings.begin(), settings.end(), [&](const std::string& n) { return name.starts_with(n); }) ||
                                  std::any_of(data.begin(), data.end(), [&](const std::string& n) { return name.starts_with(n); });
                if (ours) fs::remove_all(entry.path());
            }
    };
    for (const auto& [label, damage] : damages) {
        SCOPED_TRACE(label);
        clean();
        g_prepare = [&] {
            accept_terms();
            store_keys();
            for (const std::string& name : settings) damage(settings_dir() / name);
            for (const std::string& name : data) damage(generated_data_dir() / name);
        };
        EXPECT_EQ(run_application(), 0);
        EXPECT_TRUE(g_titles.contains(WINDOW_TITLE)) << label;
        EXPECT_TRUE(g_titles.contains(QStringLiteral("A damaged file was kept"))) << label;
    }
    clean();
    g_prepare = [] {};
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
