// SPDX-License-Identifier: MIT
// Starts the host's comparison and merge tool <install dir>/bin/udravndiffmrg with this
// program's arguments, unchanged, followed by "-encoding" and the encoding this program was
// built for, waits for it and ends with its status. Prints nothing: every outcome is the
// exit status.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "norvo.h"

#ifndef LAUNCHER_ENCODING
#error "LAUNCHER_ENCODING must name the encoding the tool is told to use"
#endif

namespace {

constexpr std::size_t kToolPathSize = 5012;  // the host's path buffer, NUL included
constexpr char kToolSuffix[] = "/bin/udravndiffmrg";
constexpr char kEncodingOption[] = "-encoding";
constexpr char kEncodingName[] = LAUNCHER_ENCODING;

constexpr int kCannotExecute = 127;
constexpr int kNoChild = 255;
constexpr int kSignalStatusBase = 128;

// Asks the host for its installation directory and appends the tool's place in it. False when
// there is no usable directory: none, empty or relative (which would run a program found from
// the working directory), unterminated, or too long for the tool path to fit the buffer.
bool form_tool_path(char (&path)[kToolPathSize]) {
    std::memset(path, 0, sizeof path);
    host_install_dir(path, 0);
    const auto* end = static_cast<const char*>(std::memchr(path, '\0', sizeof path));
    if (!end || path[0] != '/') return false;
    const auto dir_length = static_cast<std::size_t>(end - path);
    if (dir_length + sizeof kToolSuffix > sizeof path) return false;
    std::memcpy(path + dir_length, kToolSuffix, sizeof kToolSuffix);
    return true;
}

// The tool's argument vector: its path, every argument after our own name in order, then the
// encoding option; null-terminated. Null when memory runs out.
char** form_tool_arguments(char* tool_path, int argc, char** argv) {
    const std::size_t passed = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
    auto** arguments = static_cast<char**>(std::calloc(passed + 4, sizeof(char*)));
    if (!arguments) return nullptr;
    arguments[0] = tool_path;
    for (std::size_t i = 0; i < passed; ++i) arguments[1 + i] = argv[1 + i];
    // execv takes char* const[] for historical reasons; it never writes to the strings.
    arguments[passed + 1] = const_cast<char*>(kEncodingOption);
    arguments[passed + 2] = const_cast<char*>(kEncodingName);
    arguments[passed + 3] = nullptr;
    return arguments;
}

struct sigaction disposition(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return action;
}

// The handling of the terminal's interrupt and quit signals we had before waiting.
struct TerminalSignals {
    struct sigaction interrupt;
    struct sigaction quit;
};

void set_terminal_signals(const struct sigaction& action, TerminalSignals* previous) {
    sigaction(SIGINT, &action, previous ? &previous->interrupt : nullptr);
    sigaction(SIGQUIT, &action, previous ? &previous->quit : nullptr);
}

void restore_terminal_signals(const TerminalSignals& previous) {
    sigaction(SIGINT, &previous.interrupt, nullptr);
    sigaction(SIGQUIT, &previous.quit, nullptr);
}

// In the child: only async-signal-safe calls from fork to exec. The tool starts with the
// default handling of interrupt and quit, whatever we set for ourselves while waiting, and
// is run by its path alone: no command interpreter, no search of PATH. A failed exec ends
// the child with 127.
[[noreturn]] void execute_tool(char** arguments, const struct sigaction& defaults) {
    set_terminal_signals(defaults, nullptr);
    execv(arguments[0], arguments);
    _exit(kCannotExecute);
}

// The launcher's status for how the tool ended: its exit status, or 128 plus the signal that
// ended it.
int status_of_ended_child(int wait_status) {
    if (WIFSIGNALED(wait_status)) return kSignalStatusBase + WTERMSIG(wait_status);
    return WEXITSTATUS(wait_status);
}

// Waits until the child has ended, through interruptions. 255 when its status cannot be had.
int wait_for_tool(pid_t child) {
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) == -1)
        if (errno != EINTR) return kNoChild;
    return status_of_ended_child(wait_status);
}

// Starts the tool and waits for it with interrupt and quit ignored, so that a ^C or ^\ typed
// at the terminal reaches the tool and we go on to collect its status. They are ignored
// before the child is created, so no such signal can end us once the tool runs; the child
// puts the defaults back before it executes the tool.
int run_tool(char** arguments) {
    const struct sigaction defaults = disposition(SIG_DFL);
    TerminalSignals previous{};
    set_terminal_signals(disposition(SIG_IGN), &previous);
    const pid_t child = fork();
    if (child == 0) execute_tool(arguments, defaults);
    const int status = child < 0 ? kNoChild : wait_for_tool(child);
    restore_terminal_signals(previous);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    static char tool_path[kToolPathSize];
    if (!form_tool_path(tool_path)) return kCannotExecute;
    char** arguments = form_tool_arguments(tool_path, argc, argv);
    if (!arguments) return kNoChild;
    const int status = run_tool(arguments);
    std::free(arguments);
    return status;
}
