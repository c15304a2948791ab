// SPDX-License-Identifier: MIT
#include "dvexpxml_test/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

extern char** environ;

namespace dvexpxml_test {
namespace {

// Takes the error from errno, so call it before anything else can change that value.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The result points into `strings`, which must outlive it and stay unchanged until the exec.
std::vector<char*> null_terminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Everything the child needs between fork and exec, made before the fork so that the
// child allocates nothing.
struct ChildStart {
    const ChildSpec* spec;
    char** argv;
    char** envp;
    int stdin_pipe;  // the pipe's reading end, or -1
};

bool open_as(int target, const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) return false;
    // If the target descriptor was closed, open can return that very number; going on to close it
    // would shut the stream just connected.
    if (fd == target) return true;
    const bool moved = dup2(fd, target) == target;
    close(fd);
    return moved;
}

bool connect_standard_streams(const ChildStart& start) {
    const ChildSpec& spec = *start.spec;
    const bool input = start.stdin_pipe >= 0 ? dup2(start.stdin_pipe, STDIN_FILENO) == STDIN_FILENO
                                             : open_as(STDIN_FILENO, spec.stdin_path, O_RDONLY);
    return input && open_as(STDOUT_FILENO, spec.stdout_path, O_WRONLY | O_CREAT | O_TRUNC) &&
           open_as(STDERR_FILENO, spec.stderr_path, O_WRONLY | O_CREAT | O_TRUNC);
}

// Async-signal-safe calls only.
[[noreturn]] void become_program(const ChildStart& start) {
    const ChildSpec& spec = *start.spec;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);  // the test ignores it; the program must not inherit that
    // The directory changes first, so relative stream paths and a relative argv[0] are looked up
    // in working_dir.
    bool ready = (spec.working_dir.empty() || chdir(spec.working_dir.c_str()) == 0) &&
                 connect_standard_streams(start);
    // Clears the close-on-exec flag, which would otherwise close these descriptors at the exec.
    for (const int fd : spec.kept_fds) ready = ready && fcntl(fd, F_SETFD, 0) == 0;
    ready = ready && (!spec.prepare || spec.prepare(spec.prepare_context));
    if (ready) execve(start.argv[0], start.argv, start.envp);
    // Reached only when a step failed, since a successful execve does not return. _exit skips the
    // exit handlers and stdio buffers copied from the test, which would otherwise run or be
    // flushed twice.
    _exit(kChildSetupFailed);
}

}  // namespace

ChildProcess::ChildProcess(const ChildSpec& spec) {
    std::vector<std::string> argv_strings = spec.argv;
    std::vector<std::string> env_strings;
    if (spec.environment) env_strings = *spec.environment;
    std::vector<char*> argv = null_terminated(argv_strings);
    std::vector<char*> envp = null_terminated(env_strings);

    int pipe_fds[2] = {-1, -1};
    // Close-on-exec keeps the writing end out of the program; if it held that end itself, it would
    // never see the end of its input.
    if (spec.stdin_pipe && pipe2(pipe_fds, O_CLOEXEC) != 0) fail("pipe2");
    const ChildStart start{&spec, argv.data(), spec.environment ? envp.data() : environ,
                           pipe_fds[0]};
    m_pid = fork();
    if (m_pid == 0) become_program(start);
    // Saved at once because the close below may change errno before the failure is reported.
    const int fork_errno = errno;
    if (pipe_fds[0] >= 0) close(pipe_fds[0]);
    m_stdin_fd = pipe_fds[1];
    if (m_pid < 0) {
        // The destructor does not run when a constructor throws, so the pipe is closed here.
        if (m_stdin_fd >= 0) close(m_stdin_fd);
        errno = fork_errno;
        fail("fork");
    }
}

ChildProcess::~ChildProcess() {
    if (m_stdin_fd >= 0) close(m_stdin_fd);
    // After wait() the id is -1, and kill with -1 would signal every process the test may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void ChildProcess::feed_stdin(const std::function<bool(std::string&)>& next_block) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
    std::string block;
    bool open = m_stdin_fd >= 0;
    while (open && next_block(block)) {
        const char* p = block.data();
        std::size_t left = block.size();
        while (left > 0) {
            const ssize_t wrote = write(m_stdin_fd, p, left);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                open = false;
                break;
            }
            // A write may take only part of a block: if 4 of 10 bytes went out, the next round
            // sends the other 6.
            p += wrote;
            left -= static_cast<std::size_t>(wrote);
        }
    }
    if (m_stdin_fd >= 0) close(m_stdin_fd);
    m_stdin_fd = -1;
}

ChildEnd ChildProcess::wait() {
    // Closing comes before waiting, because a child that reads to the end of its input would
    // otherwise never finish.
    if (m_stdin_fd >= 0) close(m_stdin_fd);
    m_stdin_fd = -1;
    int wait_status = 0;
    struct rusage usage {};
    while (wait4(m_pid, &wait_status, 0, &usage) < 0)
        if (errno != EINTR) fail("wait4");
    m_pid = -1;
    ChildEnd end;
    end.exited = WIFEXITED(wait_status);
    end.code = end.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
    end.max_rss_kib = usage.ru_maxrss;
    return end;
}

ChildEnd run_child(const ChildSpec& spec) { return ChildProcess(spec).wait(); }

// Entries are matched by their first characters: A= drops A=1 but keeps AB=1, while A drops both.
// An empty string in `dropped` matches every entry.
std::vector<std::string> environment_without(const std::vector<std::string>& dropped) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool keep = true;
        for (const std::string& start : dropped)
            keep = keep && text.compare(0, start.size(), start) != 0;
        if (keep) entries.push_back(text);
    }
    return entries;
}

}  // namespace dvexpxml_test
