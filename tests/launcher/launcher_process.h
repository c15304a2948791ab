// SPDX-License-Identifier: MIT
// Runs a built launcher as a child process of the test, with the fake tool installed where
// the launcher looks for it, and collects how both ended and what the tool was given.
#ifndef DVEXPXML_TESTS_LAUNCHER_LAUNCHER_PROCESS_H
#define DVEXPXML_TESTS_LAUNCHER_LAUNCHER_PROCESS_H

#include <sys/types.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dvexpxml_test/child_process.h"
#include "dvexpxml_test/scratch_dir.h"

// The launcher's tests install the fake tool in scratch directories.
using dvexpxml_test::read_whole_file;
using dvexpxml_test::ScratchDir;

// One of the programs under test.
struct LauncherUnderTest {
    const char* name;
    const char* path;
    const char* encoding;
};
extern const LauncherUnderTest kLaunchersUnderTest[2];
inline std::ostream& operator<<(std::ostream& out, const LauncherUnderTest& launcher) {
    return out << launcher.name;
}

// Makes `install_dir`/bin/udravndiffmrg the fake tool (a symbolic link to it).
void install_fake_tool(const std::string& install_dir);

struct LaunchOptions {
    std::string launcher;                    // path of the program to run
    std::vector<std::string> arguments;      // its arguments after its own name
    std::optional<std::string> install_dir;  // NORVO_INSTALL_DIR; left unset when empty
    std::string working_dir;                 // empty: the test's own
    int tool_exit = 0;                       // the fake tool's exit status ...
    int tool_signal = 0;                     // ... or the signal it ends with, when not 0
    bool tool_waits = false;                 // the tool announces itself and waits for SIGUSR1
    bool own_process_group = false;          // the launcher leads a new process group
    bool start_with_terminal_signals_ignored = false;  // SIGINT and SIGQUIT ignored on entry
    bool forbid_new_processes = false;                 // see process_limit.h
};

struct LaunchOutcome {
    bool exited = false;  // false: the launcher itself was ended by a signal
    int status = -1;      // its exit status, or the signal that ended it
    std::string out;      // what it (and the tool) wrote to standard output
    std::string err;      // ... and to standard error
    std::optional<std::vector<std::string>> tool_arguments;  // absent: the tool never ran
    std::string tool_conditions;  // the tool's "SIGINT ...\nSIGQUIT ...\ncwd ...\n"
};

class LauncherProcess {
public:
    explicit LauncherProcess(const LaunchOptions& options);
    ~LauncherProcess();
    LauncherProcess(const LauncherProcess&) = delete;
    LauncherProcess& operator=(const LauncherProcess&) = delete;

    pid_t pid() const { return m_child ? m_child->pid() : -1; }
    // With tool_waits: blocks until the tool has recorded its arguments and returns its pid;
    // -1 when it ended, or never started, without announcing itself.
    pid_t wait_for_tool();
    // Waits for the launcher to end and collects the outcome.
    LaunchOutcome finish();

private:
    ScratchDir m_files{"dvexpxml-launcher-run"};
    int m_ready_fd = -1;  // the reading end of the tool's announcement pipe
    std::optional<dvexpxml_test::ChildProcess> m_child;
    pid_t m_tool_pid = -1;
};

// Options to run `launcher` with `arguments` and NORVO_INSTALL_DIR set to `install_dir`.
LaunchOptions launch_options(const LauncherUnderTest& launcher, const std::string& install_dir,
                             std::vector<std::string> arguments = {});

// Starts the launcher and waits for it.
LaunchOutcome run_launcher(const LaunchOptions& options);

// The argument vector the tool must receive from `launcher` started with `arguments` when
// the installation directory is `install_dir`.
std::vector<std::string> expected_tool_arguments(const LauncherUnderTest& launcher,
                                                 const std::string& install_dir,
                                                 const std::vector<std::string>& arguments);

#endif  // DVEXPXML_TESTS_LAUNCHER_LAUNCHER_PROCESS_H
