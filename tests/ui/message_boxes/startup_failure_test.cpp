// A start-up step that throws anything at all ends in the readable "could not start" box,
// a log line naming the log, and status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "corvane_pro/application.h"
#include "corvane_pro/utils/logging_config.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Runs run_startup_guarded against a log of its own. The members are built before SetUp, so
// configure_logging runs with XDG_DATA_HOME already pointing at the temporary folder, and the path
// it returns is what the tests pass on and read back.
class StartupFailure : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends any logging an earlier test in the process left running, so that the next call
        // starts afresh.
        shutdown_logging();
        log_path = configure_logging();
    }
    // Runs before the members are destroyed, so logging has stopped by the time the folder goes.
    void TearDown() override { shutdown_logging(); }

    std::string log_text() const { return test::read_file(log_path); }

    // Must stay above xdg, which takes its value from this folder.
    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    fs::path log_path;
};

TEST_F(StartupFailure, AnyThrownValueShowsTheBoxLogsTheFailureAndGivesOne) {
    // The traceback field is the text expected after "Traceback: ". A std::exception gives its
    // type and message; an int or a std::string carries neither and gives the fixed unknown error
    // text.
    struct Case {
        const char* name;
        std::function<int()> steps;
        const char* traceback;
    };
    const Case cases[] = {
        {"standard error", []() -> int { throw std::runtime_error("PRIVATE_BETA_TERMS.txt: No such file"); },
         "runtime_error: PRIVATE_BETA_TERMS.txt: No such file"},
        {"integer", []() -> int { throw 42; }, "UnknownError: unknown error"},
        {"text", []() -> int { throw std::string("not an exception"); }, "UnknownError: unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, so each looks only at what was written past this size.
        const std::size_t before = log_text().size();
        // In place before the guarded call raises its box, and new for each case, so one box is
        // expected each time.
        test::MessageBoxAnswerer boxes;
        EXPECT_EQ(run_startup_guarded(log_path, c.steps), 1);
        ASSERT_EQ(boxes.seen().size(), 1U);
        EXPECT_TRUE(boxes.seen()[0].readable);
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Corvane Pro could not start"));
        EXPECT_EQ(boxes.seen()[0].text,
                  QStringLiteral("Corvane Pro could not start. A diagnostic log was created at:\n\n") +
                      QString::fromStdString(log_path.string()));
        const std::string written = log_text().substr(before);
        EXPECT_NE(written.find(" | ERROR | corvane_pro.application | Fatal startup failure; diagnostic log: " +
                               log_path.string() + "\nTraceback: " + c.traceback),
                  std::string::npos)
            << written;
    }
}

TEST_F(StartupFailure, StepsThatEndNormallyPassTheirStatusThrough) {
    test::MessageBoxAnswerer boxes;
    EXPECT_EQ(run_startup_guarded(log_path, [] { return 0; }), 0);
    // A status other than 0 and 1 shows that the value is handed on unchanged.
    EXPECT_EQ(run_startup_guarded(log_path, [] { return 3; }), 3);
    EXPECT_TRUE(boxes.seen().empty());
}

}  // namespace
}  // namespace corvane
