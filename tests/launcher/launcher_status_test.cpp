// SPDX-License-Identifier: MIT
// The launcher's exit status: the tool's own, 128 plus the signal that ended it, 127 when
// the tool cannot be executed or there is no usable installation directory, 255 when no
// child process can be created. It prints nothing in any of these cases.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "launcher_process.h"
#include "process_limit.h"
#include "test_paths.h"

namespace {

constexpr int kCannotExecute = 127;
constexpr int kNoChild = 255;
constexpr std::size_t kPathBufferSize = 5012;
constexpr std::size_t kToolSuffixLength = sizeof "/bin/udravndiffmrg" - 1;

class LauncherStatus : public testing::TestWithParam<LauncherUnderTest> {
protected:
    LaunchOptions options_for(const std::string& install_dir) const {
        return launch_options(GetParam(), install_dir, {"left.xml", "right.xml"});
    }

    static void expect_exit_status(const LaunchOutcome& outcome, int status) {
        EXPECT_TRUE(outcome.exited) << "the launcher was ended by signal " << outcome.status;
        EXPECT_EQ(outcome.status, status);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
    }

    // Expects 127 without any attempt to create a process: with process creation forbidden
    // an attempt would end in 255 instead.
    void expect_refused_without_child(LaunchOptions options) const {
        if (!new_processes_can_be_forbidden())
            GTEST_SKIP() << "process creation cannot be forbidden here";
        options.forbid_new_processes = true;
        const LaunchOutcome outcome = run_launcher(options);
        expect_exit_status(outcome, kCannotExecute);
        EXPECT_FALSE(outcome.tool_arguments.has_value());
    }
};

struct StatusCase {
    const char* label;
    int tool_exit;
    int tool_signal;
    int launcher_status;
};

const StatusCase kStatusCases[] = {
    {"exit 0", 0, 0, 0},
    {"exit 1", 1, 0, 1},
    {"exit 3", 3, 0, 3},
    {"the tool's own 127", 127, 0, 127},
    {"exit 254", 254, 0, 254},
    {"exit 255", 255, 0, 255},
    {"SIGTERM", 0, SIGTERM, 128 + SIGTERM},
    {"SIGKILL", 0, SIGKILL, 128 + SIGKILL},
    {"SIGINT raised by the tool", 0, SIGINT, 128 + SIGINT},
    {"SIGQUIT raised by the tool", 0, SIGQUIT, 128 + SIGQUIT},
    {"SIGSEGV", 0, SIGSEGV, 128 + SIGSEGV},
    {"SIGABRT", 0, SIGABRT, 128 + SIGABRT},
};

TEST_P(LauncherStatus, EndsWithTheToolsStatusOr128PlusItsSignal) {
    ScratchDir install;
    install_fake_tool(install.path());
    for (const StatusCase& status_case : kStatusCases) {
        SCOPED_TRACE(status_case.label);
        LaunchOptions options = options_for(install.path());
        options.tool_exit = status_case.tool_exit;
        options.tool_signal = status_case.tool_signal;
        const LaunchOutcome outcome = run_launcher(options);
        expect_exit_status(outcome, status_case.launcher_status);
        EXPECT_TRUE(outcome.tool_arguments.has_value());
    }
}

// Each puts something other than a runnable program where the tool belongs.
struct UnrunnableToolCase {
    const char* label;
    std::function<void(const ScratchDir&)> make;
};

// Executable text without "#!": a shell would run it (and leave <tool>.ran behind); the
// system does not.
void install_shell_text_as_tool(const ScratchDir& dir) {
    dir.make_dirs("bin");
    dir.write_file("bin/udravndiffmrg", "touch \"$0.ran\"\nexit 0\n", 0755);
}

const UnrunnableToolCase kUnrunnableTools[] = {
    {"no bin directory", [](const ScratchDir&) {}},
    {"missing tool", [](const ScratchDir& dir) { dir.make_dirs("bin"); }},
    {"directory", [](const ScratchDir& dir) { dir.make_dirs("bin/udravndiffmrg"); }},
    {"not executable",
     [](const ScratchDir& dir) {
         std::string program;
         read_whole_file(test_paths::launcher_fake_tool, program);
         dir.make_dirs("bin");
         dir.write_file("bin/udravndiffmrg", program, 0644);
     }},
    {"dangling symbolic link",
     [](const ScratchDir& dir) {
         dir.make_dirs("bin");
         dir.make_symlink(dir.at("nowhere"), "bin/udravndiffmrg");
     }},
    {"symbolic link loop",
     [](const ScratchDir& dir) {
         dir.make_dirs("bin");
         dir.make_symlink("udravndiffmrg", "bin/udravndiffmrg");
     }},
    {"executable text that is no program", install_shell_text_as_tool},
    {"bin is a file", [](const ScratchDir& dir) { dir.write_file("bin", "", 0755); }},
};

TEST_P(LauncherStatus, ToolThatCannotBeExecutedGives127) {
    for (const UnrunnableToolCase& tool_case : kUnrunnableTools) {
        SCOPED_TRACE(tool_case.label);
        ScratchDir install;
        tool_case.make(install);
        const LaunchOutcome outcome = run_launcher(options_for(install.path()));
        expect_exit_status(outcome, kCannotExecute);
        EXPECT_FALSE(outcome.tool_arguments.has_value());
    }
}

TEST_P(LauncherStatus, ToolIsNeverRunThroughAShell) {
    ScratchDir install;
    install_shell_text_as_tool(install);
    run_launcher(options_for(install.path()));
    std::string ignored;
    EXPECT_FALSE(read_whole_file(install.at("bin/udravndiffmrg.ran"), ignored));
}

TEST_P(LauncherStatus, NoChildProcessGives255) {
    ScratchDir install;
    install_fake_tool(install.path());
    if (!new_processes_can_be_forbidden())
        GTEST_SKIP() << "process creation cannot be forbidden here";
    LaunchOptions options = options_for(install.path());
    options.forbid_new_processes = true;
    const LaunchOutcome outcome = run_launcher(options);
    expect_exit_status(outcome, kNoChild);
    EXPECT_FALSE(outcome.tool_arguments.has_value());
}

TEST_P(LauncherStatus, EmptyInstallDirectoryGives127WithoutChild) {
    expect_refused_without_child(options_for(""));
}

// A relative directory would be looked up from the working directory; the launcher refuses
// it even where it would name a runnable tool.
TEST_P(LauncherStatus, RelativeInstallDirectoryGives127WithoutChild) {
    ScratchDir work;
    work.make_dirs("install");
    install_fake_tool(work.at("install"));
    for (const char* relative : {"install", "./install", "../"}) {
        SCOPED_TRACE(relative);
        LaunchOptions options = options_for(relative);
        options.working_dir = work.path();
        expect_refused_without_child(options);
    }
}

// The launcher here is in no bin/ directory and NORVO_INSTALL_DIR is unset: no directory.
TEST_P(LauncherStatus, UnknownInstallDirectoryGives127WithoutChild) {
    LaunchOptions options = options_for("");
    options.install_dir.reset();
    expect_refused_without_child(options);
}

// Leading slashes make an absolute text of any length for a real directory.
std::string install_dir_text_of_length(const ScratchDir& install, std::size_t length) {
    return std::string(length - install.path().size(), '/') + install.path();
}

// The tool path and its NUL must fit the 5,012-byte buffer; one byte more and the launcher
// starts nothing.
TEST_P(LauncherStatus, ToolPathThatDoesNotFitGives127WithoutChild) {
    ScratchDir install;
    install_fake_tool(install.path());
    const std::size_t longest_fitting = kPathBufferSize - 1 - kToolSuffixLength;
    for (std::size_t length :
         {longest_fitting + 1, kPathBufferSize - 1, kPathBufferSize, 3 * kPathBufferSize}) {
        SCOPED_TRACE(length);
        expect_refused_without_child(options_for(install_dir_text_of_length(install, length)));
    }
}

// The longest directory that fits is used: the launcher tries to start the tool (which the
// system then rejects as a path longer than it takes).
TEST_P(LauncherStatus, LongestFittingInstallDirectoryIsTried) {
    ScratchDir install;
    install_fake_tool(install.path());
    const std::size_t longest_fitting = kPathBufferSize - 1 - kToolSuffixLength;
    LaunchOptions options = options_for(install_dir_text_of_length(install, longest_fitting));
    expect_exit_status(run_launcher(options), kCannotExecute);
    if (!new_processes_can_be_forbidden())
        GTEST_SKIP() << "process creation cannot be forbidden here";
    options.forbid_new_processes = true;
    expect_exit_status(run_launcher(options), kNoChild);
}

INSTANTIATE_TEST_SUITE_P(Launchers, LauncherStatus, testing::ValuesIn(kLaunchersUnderTest),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
