// SPDX-License-Identifier: MIT
// Runs a built program as a child process of the test, the way a user's shell would:
// standard input from a file or a pipe the test feeds, standard output and error into
// files, then collects how it ended. The one way tests start the programs under test.
#ifndef DVEXPXML_TEST_CHILD_PROCESS_H
#define DVEXPXML_TEST_CHILD_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dvexpxml_test {

// Exit status of a child that could not set itself up or execute the program.
constexpr int kChildSetupFailed = 121;

// What to start and how its standard streams are connected.
struct ChildSpec {
    std::vector<std::string> argv;                        // argv[0] is the program's path
    std::optional<std::vector<std::string>> environment;  // absent: the test's own
    std::string working_dir;                              // empty: the test's own
    std::string stdin_path = "/dev/null";                 // standard input, read from here ...
    bool stdin_pipe = false;  // ... or from a pipe, written with ChildProcess::feed_stdin
    std::string stdout_path = "/dev/null";  // standard output, written here
    std::string stderr_path = "/dev/null";  // standard error, written here
    std::vector<int> kept_fds;              // descriptors the program inherits besides 0, 1, 2
    // Called in the child just before the program is executed, with `prepare_context`:
    // async-signal-safe calls only; false abandons the start (kChildSetupFailed).
    bool (*prepare)(const void* context) = nullptr;
    const void* prepare_context = nullptr;  // handed to `prepare`
};

// How a child ended.
struct ChildEnd {
    bool exited = false;   // false: ended by a signal
    int code = -1;         // its exit status, or the number of the signal that ended it
    long max_rss_kib = 0;  // its peak resident set size
    // The status a shell reports: the exit status, or 128 + the signal's number.
    int shell_status() const { return exited ? code : 128 + code; }
};

// One started child. It starts with an empty signal mask and SIGPIPE at its default; a
// child still running when the object goes is killed and collected.
class ChildProcess {
public:
    explicit ChildProcess(const ChildSpec& spec);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The child's process id; -1 once it has been collected.
    pid_t pid() const { return m_pid; }
    // With stdin_pipe: writes each block `next_block` fills until it returns false, then
    // closes the pipe. A child that stops reading early just ends the stream.
    void feed_stdin(const std::function<bool(std::string&)>& next_block);
    // Waits for the child to end.
    ChildEnd wait();

private:
    pid_t m_pid = -1;
    int m_stdin_fd = -1;
};

// Starts the child described by `spec` and waits for it.
ChildEnd run_child(const ChildSpec& spec);

// The test's own environment without the entries that start with one of `dropped`
// (a name with its "=", or the first part of several names), for a child that sets
// those itself.
std::vector<std::string> environment_without(const std::vector<std::string>& dropped);

}  // namespace dvexpxml_test

#endif  // DVEXPXML_TEST_CHILD_PROCESS_H
