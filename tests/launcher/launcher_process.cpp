// SPDX-License-Identifier: MIT
#include "launcher_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "process_limit.h"
#include "test_paths.h"

// Runs one launcher in a child process and gathers what it and the fake tool left behind. The
// constructor builds the child's arguments, environment and output paths, and prepare_launcher()
// sets signals, process group and process limit before the launcher takes over. The environment
// names files in m_files where the tool records what it was given, and finish() reads them back
// after the launcher ends. With tool_waits, a pipe also carries the tool's pid to wait_for_tool(),
// which is called before finish() and lets the destructor end a leftover tool.
const LauncherUnderTest kLaunchersUnderTest[2] = {
    {"utf16be", test_paths::udravndiffmrgutf16be, "utf-16be"},
    {"utf32le", test_paths::udravndiffmrgutf32le, "utf-32le"},
};

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A run without process creation must not end in the sanitizer's leak check, which needs a
// helper process of its own.
void disable_leak_check(std::vector<std::string>& environment) {
    for (std::string& entry : environment)
        if (entry.compare(0, 13, "ASAN_OPTIONS=") == 0) {
            // Appending keeps the caller's options: "ASAN_OPTIONS=a=1" becomes
            // "ASAN_OPTIONS=a=1:detect_leaks=0".
            entry += ":detect_leaks=0";
            return;
        }
    environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
}

void set_terminal_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGQUIT, &action, nullptr);
}

// In the child just before it becomes the launcher: async-signal-safe calls only.
bool prepare_launcher(const void* context) {
    const LaunchOptions& options = *static_cast<const LaunchOptions*>(context);
    // Ignored and default dispositions both survive exec, so one is set explicitly; otherwise the
    // launcher would inherit whatever the test runner had.
    set_terminal_signals(options.start_with_terminal_signals_ignored ? SIG_IGN : SIG_DFL);
    return (!options.own_process_group || setpgid(0, 0) == 0) &&
           (!options.forbid_new_processes || forbid_new_processes());
}

// Each argument ends with a NUL, which keeps empty ones: "a\0\0b\0" gives "a", "", "b". An empty
// record gives no arguments, and bytes after the last NUL are dropped.
std::vector<std::string> split_at_nul(const std::string& record) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = record.find('\0', start)) != std::string::npos; start = end + 1)
        arguments.push_back(record.substr(start, end - start));
    return arguments;
}

}  // namespace

void install_fake_tool(const std::string& install_dir) {
    const std::string bin = install_dir + "/bin";
    // An existing bin is accepted, but an existing tool is not: a second call for the same
    // directory throws at symlink().
    if (mkdir(bin.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir " + bin);
    const std::string tool = bin + "/udravndiffmrg";
    if (symlink(test_paths::launcher_fake_tool, tool.c_str()) != 0) fail("symlink " + tool);
}

LauncherProcess::LauncherProcess(const LaunchOptions& options) {
    dvexpxml_test::ChildSpec spec;
    spec.argv = {options.launcher};
    spec.argv.insert(spec.argv.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment =
        dvexpxml_test::environment_without({"NORVO_INSTALL_DIR=", "FAKE_TOOL_"});
    // An optional holding "" still sets the variable, to an empty value; only a reset optional
    // leaves it out.
    if (options.install_dir) environment.push_back("NORVO_INSTALL_DIR=" + *options.install_dir);
    environment.push_back("FAKE_TOOL_RECORD=" + m_files.at("arguments"));
    environment.push_back("FAKE_TOOL_CONDITIONS=" + m_files.at("conditions"));
    environment.push_back("FAKE_TOOL_EXIT=" + std::to_string(options.tool_exit));
    environment.push_back("FAKE_TOOL_SIGNAL=" + std::to_string(options.tool_signal));
    if (options.forbid_new_processes) disable_leak_check(environment);

    int ready_pipe[2] = {-1, -1};
    if (options.tool_waits) {
        // Close-on-exec keeps the reading end out of the launcher; the writing end has to reach
        // the tool, hence its entry in kept_fds.
        if (pipe2(ready_pipe, O_CLOEXEC) != 0) fail("pipe2");
        environment.push_back("FAKE_TOOL_READY_FD=" + std::to_string(ready_pipe[1]));
        spec.kept_fds.push_back(ready_pipe[1]);
    }
    m_ready_fd = ready_pipe[0];
    spec.environment = std::move(environment);
    spec.working_dir = options.working_dir;
    spec.stdout_path = m_files.at("stdout");
    spec.stderr_path = m_files.at("stderr");
    spec.prepare = prepare_launcher;
    spec.prepare_context = &options;
    try {
        m_child.emplace(spec);
    } catch (...) {
        if (ready_pipe[1] >= 0) close(ready_pipe[1]);
        throw;
    }
    // The test must drop its own writing end, or read() in wait_for_tool() would never see end of
    // file when the tool ends unannounced.
    if (ready_pipe[1] >= 0) close(ready_pipe[1]);
}

LauncherProcess::~LauncherProcess() {
    // Killing the launcher would not end its tool, so the tool is killed separately, and only if
    // wait_for_tool() learned its pid.
    if (m_tool_pid > 0) kill(m_tool_pid, SIGKILL);
    m_child.reset();  // kills and collects a launcher still running
    if (m_ready_fd >= 0) close(m_ready_fd);
}

pid_t LauncherProcess::wait_for_tool() {
    std::string announcement;
    char byte = 0;
    while (announcement.find('\n') == std::string::npos) {
        // An interrupted read appends nothing and is retried; end of file before the newline means
        // no announcement will come.
        const ssize_t got = read(m_ready_fd, &byte, 1);
        if (got == 0) return -1;
        if (got < 0 && errno != EINTR) fail("read");
        if (got == 1) announcement += byte;
    }
    m_tool_pid = static_cast<pid_t>(std::stol(announcement));
    return m_tool_pid;
}

LaunchOutcome LauncherProcess::finish() {
    const dvexpxml_test::ChildEnd end = m_child->wait();
    // A launcher that exited has collected its tool; one that was killed may have left it.
    if (end.exited) m_tool_pid = -1;
    LaunchOutcome outcome;
    outcome.exited = end.exited;
    outcome.status = end.code;
    read_whole_file(m_files.at("stdout"), outcome.out);
    read_whole_file(m_files.at("stderr"), outcome.err);
    std::string record;
    // A missing record leaves tool_arguments absent, which tests take as "the tool never ran"; an
    // empty file would give an empty vector instead.
    if (read_whole_file(m_files.at("arguments"), record))
        outcome.tool_arguments = split_at_nul(record);
    read_whole_file(m_files.at("conditions"), outcome.tool_conditions);
    return outcome;
}

LaunchOptions launch_options(const LauncherUnderTest& launcher, const std::string& install_dir,
                             std::vector<std::string> arguments) {
    LaunchOptions options;
    options.launcher = launcher.path;
    options.arguments = std::move(arguments);
    options.install_dir = install_dir;
    return options;
}

LaunchOutcome run_launcher(const LaunchOptions& options) {
    // Nothing here signals the tool, so options with tool_waits need a LauncherProcess of their
    // own.
    return LauncherProcess(options).finish();
}

std::vector<std::string> expected_tool_arguments(const LauncherUnderTest& launcher,
                                                 const std::string& install_dir,
                                                 const std::vector<std::string>& arguments) {
    // Plain concatenation, with no slash tidied: "/x/" expects "/x//bin/udravndiffmrg".
    std::vector<std::string> expected{install_dir + "/bin/udravndiffmrg"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    expected.push_back("-encoding");
    expected.push_back(launcher.encoding);
    return expected;
}
