// SPDX-License-Identifier: MIT
// The launcher hands the tool its own arguments byte for byte and in order, then the
// encoding option; the tool runs from <install dir>/bin/udravndiffmrg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher_process.h"

namespace {

class LauncherArguments : public testing::TestWithParam<LauncherUnderTest> {
protected:
    // Runs the launcher with `arguments` and the fake tool in `install_dir`; expects the
    // tool to get exactly its path, the arguments and the encoding option.
    void expect_passed_through(const std::vector<std::string>& arguments,
                               const std::string& install_dir) {
        const LaunchOutcome outcome =
            run_launcher(launch_options(GetParam(), install_dir, arguments));
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 0);
        ASSERT_TRUE(outcome.tool_arguments.has_value()) << "the tool did not run";
        EXPECT_EQ(*outcome.tool_arguments,
                  expected_tool_arguments(GetParam(), install_dir, arguments));
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
    }
};

struct ArgumentCase {
    const char* label;
    std::vector<std::string> arguments;
};

const ArgumentCase kArgumentCases[] = {
    {"no arguments", {}},
    {"plain", {"left.xml", "right.xml"}},
    {"blanks", {"with blanks", "  leading and trailing  ", " "}},
    {"quotes", {"\"double\"", "'single'", "un\"balanced", "it's"}},
    {"dollar and backquote", {"$HOME", "${PATH}", "$(id)", "`id`", "$"}},
    {"backslash", {"back\\slash", "\\", "trailing\\", "\\\"", "C:\\dir\\file"}},
    {"empty", {""}},
    {"empty among others", {"", "a", "", "", "b", ""}},
    {"caller's own -encoding", {"-encoding", "latin1", "file.xml"}},
    {"caller's -encoding last", {"x.xml", "-encoding"}},
    {"shell operators and globs", {";", "a|b", "&&", ">out", "<in", "*", "?", "[ab]", "~", "#x"}},
    {"control characters", {"tab\there", "line\nfeed", "carriage\rreturn", "\x1b[0m", "\x7f"}},
    {"bytes that are not UTF-8", {"\xff\xfe", "\x80", "caf\xe9", "\xc3"}},
    {"options", {"-", "--", "--help", "-h", "-encoding=utf-8"}},
};

TEST_P(LauncherArguments, PassesEveryArgumentVerbatimAndAddsTheEncodingLast) {
    ScratchDir install;
    install_fake_tool(install.path());
    for (const ArgumentCase& argument_case : kArgumentCases) {
        SCOPED_TRACE(argument_case.label);
        expect_passed_through(argument_case.arguments, install.path());
    }
}

TEST_P(LauncherArguments, InstallDirectoryHoldingBlanksYieldsOneToolPath) {
    ScratchDir install("dvexpxml launcher install dir with blanks");
    install_fake_tool(install.path());
    expect_passed_through({"a b", "c"}, install.path());
}

TEST_P(LauncherArguments, InstallDirectoryWithShellCharactersIsOnlyAPath) {
    ScratchDir install("dvexpxml-launcher-$x-`id`-'q'-\"dq\"-;-&");
    install_fake_tool(install.path());
    expect_passed_through({"f.xml"}, install.path());
}

TEST_P(LauncherArguments, TrailingSlashOfInstallDirectoryIsKept) {
    ScratchDir install;
    install_fake_tool(install.path());
    // "<dir>/" + "/bin/udravndiffmrg": no separator is added or removed.
    expect_passed_through({"f.xml"}, install.path() + "/");
}

TEST_P(LauncherArguments, LongInstallDirectoryReachesTheToolWhole) {
    ScratchDir install;
    install_fake_tool(install.path());
    // Leading slashes name the same directory; the whole text still has to reach the tool.
    const std::size_t length = 4000;
    expect_passed_through({"f.xml"},
                          std::string(length - install.path().size(), '/') + install.path());
}

TEST_P(LauncherArguments, ToolInheritsTheWorkingDirectory) {
    ScratchDir install;
    install_fake_tool(install.path());
    ScratchDir work("dvexpxml launcher work");
    LaunchOptions options = launch_options(GetParam(), install.path());
    options.working_dir = work.path();
    const LaunchOutcome outcome = run_launcher(options);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.tool_conditions.find("\ncwd " + work.path() + "\n"), std::string::npos)
        << outcome.tool_conditions;
}

// Without NORVO_INSTALL_DIR the installation directory is the one above the bin/ directory
// that holds the launcher.
TEST_P(LauncherArguments, FindsTheToolBesideItselfWithoutConfiguredDirectory) {
    ScratchDir install;
    install_fake_tool(install.path());
    std::string program;
    ASSERT_TRUE(read_whole_file(GetParam().path, program));
    install.write_file("bin/launcher", program, 0755);
    LaunchOptions options = launch_options(GetParam(), "", {"x"});
    options.launcher = install.at("bin/launcher");
    options.install_dir.reset();
    const LaunchOutcome outcome = run_launcher(options);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_TRUE(outcome.tool_arguments.has_value());
    EXPECT_EQ(*outcome.tool_arguments, expected_tool_arguments(GetParam(), install.path(), {"x"}));
}

INSTANTIATE_TEST_SUITE_P(Launchers, LauncherArguments, testing::ValuesIn(kLaunchersUnderTest),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
