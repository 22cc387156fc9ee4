/*
 * Runs the schedule command as a child process, with its configuration and data folders redirected
 * into a temporary one. Installing is tried as a dry run, whose printed units are compared in
 * full, or with arguments that must be refused, so no test here expects a timer to be set up. The
 * status tests write the timer and the last result by hand and check how they are reported.
 */
#include <gtest/gtest.h>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

class CliSchedule : public ::testing::Test {
protected:
    test::TempDir m_dir;
    // Both overrides use m_dir and so must stay declared after it. Unit files are looked for under
    // the first, the last scan result under the second.
    test::ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir / "config").string()};
    test::ScopedEnv m_data{"XDG_DATA_HOME", (m_dir / "data").string()};

    test::CliResult run(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{"schedule"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test::run_cli(CORVANE_CLI_PATH, all, m_dir.path());
    }
};

TEST_F(CliSchedule, ADryRunPrintsBothUnitsRunningThisProgramAndWritesNothing) {
    // The time 08:45 should come out as 08:45:00 in OnCalendar, with the zone named, so that the
    // timer follows New York time whatever the machine's own zone is.
    const test::CliResult result = run({"install", "--at", "08:45", "--market", "NYSE", "--dry-run"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string units = (m_dir / "config" / "systemd" / "user").string();
    // CORVANE_CLI_PATH is joined to its neighbours at compile time, so it has to be a string
    // literal. Persistent=true lets systemd catch up on a run missed while the machine was off.
    EXPECT_EQ(result.out,
              "# " + units + "/corvane-pro-scan.service\n"
              "[Unit]\n"
              "Description=Corvane Pro scheduled scan of NYSE\n"
              "\n"
              "[Service]\n"
              "Type=oneshot\n"
              "ExecStart=\"" CORVANE_CLI_PATH "\" \"scan\" \"--wait\" \"--scheduled\" \"--market\" \"NYSE\"\n"
              "\n"
              "# " + units + "/corvane-pro-scan.timer\n"
              "[Unit]\n"
              "Description=Corvane Pro scan of NYSE at 08:45 New York time on weekdays\n"
              "\n"
              "[Timer]\n"
              "OnCalendar=Mon..Fri *-*-* 08:45:00 America/New_York\n"
              "Persistent=true\n"
              "\n"
              "[Install]\n"
              "WantedBy=timers.target\n");
    // The systemd folder itself must be absent, not merely the two unit files.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "config" / "systemd"));
}

TEST_F(CliSchedule, StatusWithoutATimerOrARunSaysSo) {
    // The temporary folder is still empty, so neither a timer nor a result exists; that counts as
    // a normal answer with status 0.
    const test::CliResult result = run({"status"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "No scheduled scan is installed.\nLast result: no scheduled scan has run yet.\n");
}

TEST_F(CliSchedule, StatusReadsTheInstalledTimeAndTheLastResult) {
    std::filesystem::create_directories(m_dir / "config" / "systemd" / "user");
    // A timer reduced to its OnCalendar line is enough: 07:30:00 there must be reported as 07:30.
    test::write_file(m_dir / "config" / "systemd" / "user" / "corvane-pro-scan.timer",
                     "[Timer]\nOnCalendar=Mon..Fri *-*-* 07:30:00 America/New_York\n");
    std::filesystem::create_directories(m_dir / "data" / "Corvane Pro" / "settings");
    test::write_file(m_dir / "data" / "Corvane Pro" / "settings" / "scheduled_scan_result.json",
                     R"({"finished_at": "2027-01-04T07:31:02-05:00", "succeeded": false, "message": "No keys", "market": "NYSE"})");
    const test::CliResult result = run({"status"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The match stops after the Next run label, so the value that follows is not pinned.
    EXPECT_NE(result.out.find("Scheduled: weekdays at 07:30 New York time\nNext run: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Last result: failed at 2027-01-04T07:31:02-05:00 (NYSE): No keys\n"), std::string::npos)
        << result.out;
}

TEST_F(CliSchedule, BadCallsExitWithTwoAndNameTheProblem) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The empty list runs schedule with no action at all. The option --dry-run is accepted by
    // install above but unknown to status, so options are judged by the action they follow.
    const std::vector<Case> cases{
        {{}, "say install, status or remove"},
        {{"install"}, "install needs --at HH:MM"},
        {{"install", "--at", "8.45"}, "--at needs a New York time as HH:MM"},
        {{"install", "--at", "08:45", "--market", "LSE"}, "--market needs NASDAQ"},
        {{"install", "--at", "08:45", "--min-price", "cheap"}, "--min-price needs a price"},
        {{"status", "--dry-run"}, "unknown option '--dry-run'"},
        {{"pause"}, "unknown action 'pause'"},
    };
    for (const Case& c : cases) {
        const test::CliResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace corvane
