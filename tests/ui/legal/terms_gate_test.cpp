// The start-up terms step: who sees the acceptance dialog, and what its outcome does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "corvane_pro/application.h"
#include "corvane_pro/dialogs/beta_acceptance_dialog.h"
#include "corvane_pro/release.h"
#include "corvane_pro/utils/logging_config.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Matched as a substring, so whatever the log writes before the level on that line does not
// matter. The level and the logger name are part of the match.
constexpr const char* DECLINED_LINE = "| INFO | corvane_pro.application | Private-beta legal acceptance was declined or canceled";

// Each test gets a fresh folder and a store whose record path lies inside it. Most tests hand
// pass_terms_gate a runner in place of the blocking dialog and read the outcome from its return
// value, from dialogs_shown and from the record. The log is not redirected into that folder, so
// its lines are compared before and after a call, not as totals.
class TermsGate : public ::testing::Test {
protected:
    void SetUp() override { configure_logging(); }

    static std::string log_text() {
        const auto path = current_log_path();
        return fs::exists(path) ? test::read_file(path) : std::string();
    }

    // Each search resumes one character past the last hit, so two declined starts count as 2; a
    // log that does not exist yet reads as empty text and counts as 0.
    static size_t declined_lines() {
        const std::string text = log_text();
        size_t count = 0;
        for (size_t at = text.find(DECLINED_LINE); at != std::string::npos; at = text.find(DECLINED_LINE, at + 1)) ++count;
        return count;
    }

    // The version is pasted into the JSON unescaped, so it must hold no quotes or backslashes. The
    // settings folder is created first because the fixture sets up only a path to it.
    void write_record(const std::string& legal_version) {
        fs::create_directories(path.parent_path());
        test::write_file(path, R"({"legal_version": ")" + legal_version +
                                   R"(", "accepted_at_utc": "2026-01-05T14:30:12+00:00", "release_id": "r",)"
                                   R"( "application_version": "1.0.0", "device_id": "d"})");
    }

    // Counts the dialogs shown; accepting ticks the box and presses the continue button.
    AcceptanceDialogRunner runner(bool agree) {
        // No event loop is needed: click() runs the connected slots before it returns, so result()
        // is already final. The lambda keeps a pointer to the fixture and must not outlive it.
        return [this, agree](BetaAcceptanceDialog& dialog) {
            ++dialogs_shown;
            dialog.show();
            if (agree) {
                dialog.agreement_check()->click();
                dialog.continue_button()->click();
            } else {
                dialog.decline_button()->click();
            }
            return dialog.result();
        };
    }

    // Order matters here: path is built from dir and store from path, and destruction runs in
    // reverse.
    test::TempDir dir;
    fs::path path = dir / "settings" / "legal_acceptance.json";
    LegalAcceptanceStore store{path};
    int dialogs_shown = 0;
};

TEST_F(TermsGate, CurrentTermsOnRecordGoStraightOn) {
    write_record(LEGAL_VERSION);
    // The runner would decline, so a dialog shown by mistake would change both the result and the
    // count.
    EXPECT_TRUE(pass_terms_gate(store, runner(false)));
    EXPECT_EQ(dialogs_shown, 0);
}

TEST_F(TermsGate, NoRecordAnOlderVersionOrADamagedFileBringTheDialog) {
    const std::vector<std::string> contents = {"", "private-beta-0-2026-01-01", "damaged"};
    for (const std::string& content : contents) {
        dialogs_shown = 0;
        fs::remove(path);
        // The JSON stops right after a colon and cannot be parsed. The settings folder is there by
        // now, made by write_record in the round before.
        if (content == "damaged") test::write_file(path, "{\"legal_version\": ");
        else if (!content.empty()) write_record(content);
        const size_t before = declined_lines();
        EXPECT_FALSE(pass_terms_gate(store, runner(false))) << content;
        EXPECT_EQ(dialogs_shown, 1) << content;
        EXPECT_EQ(declined_lines(), before + 1) << content;
        EXPECT_FALSE(store.is_current()) << content;
    }
}

TEST_F(TermsGate, AcceptingRecordsTheTermsAndTheNextStartSkipsTheDialog) {
    write_record("private-beta-0-2026-01-01");
    EXPECT_TRUE(pass_terms_gate(store, runner(true)));
    EXPECT_EQ(dialogs_shown, 1);
    const auto stored = store.load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->legal_version, LEGAL_VERSION);
    EXPECT_EQ(stored->release_id, RELEASE_ID);
    EXPECT_FALSE(stored->device_id.empty());

    EXPECT_TRUE(pass_terms_gate(store, runner(false)));
    EXPECT_EQ(dialogs_shown, 1);
}

TEST_F(TermsGate, ARunnerThatReportsAcceptedWithoutARecordDoesNotPass) {
    // The runner returns Accepted without touching the dialog, so no record is written; the gate
    // has to look at the store as well as the result.
    EXPECT_FALSE(pass_terms_gate(store, [](BetaAcceptanceDialog&) { return int(QDialog::Accepted); }));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TermsGate, ClosingTheModalDialogEndsTheGate) {
    bool closed = false;
    QTimer answer;
    answer.setInterval(5);
    // The gate blocks in the dialog's own event loop, so the timer is started beforehand and its
    // ticks arrive inside that loop. Ticks before the dialog is up, or after it was closed, do
    // nothing.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<BetaAcceptanceDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || closed) return;
        closed = true;
        dialog->close();
    });
    answer.start();
    EXPECT_FALSE(pass_terms_gate(store));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace corvane
