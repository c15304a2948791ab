// SPDX-License-Identifier: MIT
// While the tool runs, the launcher ignores interrupt and quit: a ^C typed at the terminal
// (sent to the whole process group) ends the tool, and the launcher lives on to report it.
// The tool itself starts with the default handling of both.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "launcher_process.h"

namespace {

constexpr char kDefaultHandling[] = "SIGINT default\nSIGQUIT default\n";

class LauncherSignals : public testing::TestWithParam<LauncherUnderTest> {
protected:
    void SetUp() override { install_fake_tool(m_install.path()); }

    LaunchOptions waiting_tool_options() const {
        LaunchOptions options = launch_options(GetParam(), m_install.path());
        options.tool_waits = true;
        options.own_process_group = true;  // signals for the group must not reach the test
        return options;
    }

    ScratchDir m_install;
};

TEST_P(LauncherSignals, ToolStartsWithDefaultInterruptAndQuit) {
    const LaunchOutcome outcome = run_launcher(launch_options(GetParam(), m_install.path()));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.tool_conditions.rfind(kDefaultHandling, 0), 0u) << outcome.tool_conditions;
}

// Whatever handling the launcher was given, the tool gets the defaults.
TEST_P(LauncherSignals, ToolStartsWithDefaultsEvenWhenLauncherStartedIgnoringThem) {
    LaunchOptions options = launch_options(GetParam(), m_install.path());
    options.start_with_terminal_signals_ignored = true;
    const LaunchOutcome outcome = run_launcher(options);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.tool_conditions.rfind(kDefaultHandling, 0), 0u) << outcome.tool_conditions;
}

// Sent to the launcher alone, interrupt and quit change nothing: the launcher goes on
// waiting and ends with the status the tool chooses afterwards. (A fatal signal that is not
// ignored ends its target before kill() returns, so the order here is certain.)
TEST_P(LauncherSignals, LauncherKeepsWaitingThroughInterruptAndQuit) {
    LaunchOptions options = waiting_tool_options();
    options.tool_exit = 5;
    LauncherProcess launcher(options);
    const pid_t tool = launcher.wait_for_tool();
    ASSERT_GT(tool, 0) << "the tool did not start";
    ASSERT_EQ(kill(launcher.pid(), SIGINT), 0);
    ASSERT_EQ(kill(launcher.pid(), SIGQUIT), 0);
    ASSERT_EQ(kill(launcher.pid(), SIGINT), 0);
    ASSERT_EQ(kill(tool, SIGUSR1), 0);
    const LaunchOutcome outcome = launcher.finish();
    EXPECT_TRUE(outcome.exited) << "the launcher was ended by signal " << outcome.status;
    EXPECT_EQ(outcome.status, 5);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

// A terminal's interrupt or quit goes to the whole foreground process group: it ends the
// tool, and the launcher survives to report 128 plus the signal.
TEST_P(LauncherSignals, SignalToTheProcessGroupEndsToolAndIsReported) {
    for (int signal_number : {SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signal_number);
        LauncherProcess launcher(waiting_tool_options());
        ASSERT_GT(launcher.wait_for_tool(), 0) << "the tool did not start";
        ASSERT_EQ(kill(-launcher.pid(), signal_number), 0);
        const LaunchOutcome outcome = launcher.finish();
        EXPECT_TRUE(outcome.exited) << "the launcher was ended by signal " << outcome.status;
        EXPECT_EQ(outcome.status, 128 + signal_number);
    }
}

INSTANTIATE_TEST_SUITE_P(Launchers, LauncherSignals, testing::ValuesIn(kLaunchersUnderTest),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
