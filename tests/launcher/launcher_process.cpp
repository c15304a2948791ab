#include "launcher_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "process_limit.h"

extern char** environ;

const LauncherUnderTest kLaunchersUnderTest[2] = {
    {"utf16be", UDRAVNDIFFMRGUTF16BE_PATH, "utf-16be"},
    {"utf32le", UDRAVNDIFFMRGUTF32LE_PATH, "utf-32le"},
};

namespace {

constexpr int kChildSetupFailed = 121;  // the test's own child could not become the launcher

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

bool is_variable(const char* entry, const char* name) {
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// The test's environment without the variables this run sets itself.
std::vector<std::string> inherited_environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        if (!is_variable(*entry, "NORVO_INSTALL_DIR") &&
            std::strncmp(*entry, "FAKE_TOOL_", 10) != 0)
            entries.emplace_back(*entry);
    return entries;
}

// A run without process creation must not end in the sanitizer's leak check, which needs a
// helper process of its own.
void disable_leak_check(std::vector<std::string>& environment) {
    for (std::string& entry : environment)
        if (is_variable(entry.c_str(), "ASAN_OPTIONS")) {
            entry += ":detect_leaks=0";
            return;
        }
    environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
}

std::vector<char*> null_terminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int open_for_output(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("open " + path);
    return fd;
}

// What the child does between fork and exec, prepared beforehand.
struct ChildSetup {
    const LaunchOptions* options;
    int out_fd;
    int err_fd;
    int ready_fd;
    char** argv;
    char** envp;
};

void set_terminal_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGQUIT, &action, nullptr);
}

// Async-signal-safe calls only.
[[noreturn]] void become_launcher(const ChildSetup& setup) {
    const LaunchOptions& options = *setup.options;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    set_terminal_signals(options.start_with_terminal_signals_ignored ? SIG_IGN : SIG_DFL);
    const int null_fd = open("/dev/null", O_RDONLY);
    const bool ready = null_fd >= 0 && dup2(null_fd, 0) == 0 && dup2(setup.out_fd, 1) == 1 &&
                       dup2(setup.err_fd, 2) == 2 &&
                       (setup.ready_fd < 0 || fcntl(setup.ready_fd, F_SETFD, 0) == 0) &&
                       (!options.own_process_group || setpgid(0, 0) == 0) &&
                       (options.working_dir.empty() || chdir(options.working_dir.c_str()) == 0) &&
                       (!options.forbid_new_processes || forbid_new_processes());
    if (ready) execve(setup.argv[0], setup.argv, setup.envp);
    _exit(kChildSetupFailed);
}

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
    if (mkdir(bin.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir " + bin);
    const std::string tool = bin + "/udravndiffmrg";
    if (symlink(FAKE_TOOL_PATH, tool.c_str()) != 0) fail("symlink " + tool);
}

LauncherProcess::LauncherProcess(const LaunchOptions& options) {
    std::vector<std::string> argv_strings{options.launcher};
    argv_strings.insert(argv_strings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> env_strings = inherited_environment();
    if (options.install_dir) env_strings.push_back("NORVO_INSTALL_DIR=" + *options.install_dir);
    env_strings.push_back("FAKE_TOOL_RECORD=" + m_files.at("arguments"));
    env_strings.push_back("FAKE_TOOL_CONDITIONS=" + m_files.at("conditions"));
    env_strings.push_back("FAKE_TOOL_EXIT=" + std::to_string(options.tool_exit));
    env_strings.push_back("FAKE_TOOL_SIGNAL=" + std::to_string(options.tool_signal));
    if (options.forbid_new_processes) disable_leak_check(env_strings);

    int ready_pipe[2] = {-1, -1};
    if (options.tool_waits) {
        if (pipe2(ready_pipe, O_CLOEXEC) != 0) fail("pipe2");
        env_strings.push_back("FAKE_TOOL_READY_FD=" + std::to_string(ready_pipe[1]));
    }
    std::vector<char*> argv = null_terminated(argv_strings);
    std::vector<char*> envp = null_terminated(env_strings);
    const ChildSetup setup{&options,
                           open_for_output(m_files.at("stdout")),
                           open_for_output(m_files.at("stderr")),
                           ready_pipe[1],
                           argv.data(),
                           envp.data()};
    m_pid = fork();
    if (m_pid == 0) become_launcher(setup);
    close(setup.out_fd);
    close(setup.err_fd);
    if (ready_pipe[1] >= 0) close(ready_pipe[1]);
    m_ready_fd = ready_pipe[0];
    if (m_pid < 0) fail("fork");
}

LauncherProcess::~LauncherProcess() {
    if (m_tool_pid > 0) kill(m_tool_pid, SIGKILL);
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_ready_fd >= 0) close(m_ready_fd);
}

pid_t LauncherProcess::wait_for_tool() {
    std::string announcement;
    char byte = 0;
    while (announcement.find('\n') == std::string::npos) {
        const ssize_t got = read(m_ready_fd, &byte, 1);
        if (got == 0) return -1;
        if (got < 0 && errno != EINTR) fail("read");
        if (got == 1) announcement += byte;
    }
    m_tool_pid = static_cast<pid_t>(std::stol(announcement));
    return m_tool_pid;
}

LaunchOutcome LauncherProcess::finish() {
    int wait_status = 0;
    while (waitpid(m_pid, &wait_status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    m_pid = -1;
    // A launcher that exited has collected its tool; one that was killed may have left it.
    if (WIFEXITED(wait_status)) m_tool_pid = -1;
    LaunchOutcome outcome;
    outcome.exited = WIFEXITED(wait_status);
    outcome.status = outcome.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
    read_whole_file(m_files.at("stdout"), outcome.out);
    read_whole_file(m_files.at("stderr"), outcome.err);
    std::string record;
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
    return LauncherProcess(options).finish();
}

std::vector<std::string> expected_tool_arguments(const LauncherUnderTest& launcher,
                                                 const std::string& install_dir,
                                                 const std::vector<std::string>& arguments) {
    std::vector<std::string> expected{install_dir + "/bin/udravndiffmrg"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    expected.push_back("-encoding");
    expected.push_back(launcher.encoding);
    return expected;
}
