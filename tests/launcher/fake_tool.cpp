// SPDX-License-Identifier: MIT
// Stands in for the host's comparison tool in the launcher tests. Everything it does is
// chosen through its environment:
//   FAKE_TOOL_RECORD      file that receives the argument vector, each argument followed
//                         by a NUL byte (arguments cannot hold NUL, so this is exact)
//   FAKE_TOOL_CONDITIONS  file that receives how SIGINT and SIGQUIT are handled on entry
//                         and the working directory, one "name value" per line
//   FAKE_TOOL_READY_FD    descriptor on which to announce "<pid>\n" once recorded; the tool
//                         then waits for SIGUSR1 before it ends
//   FAKE_TOOL_SIGNAL      number of a signal to end with
//   FAKE_TOOL_EXIT        exit status otherwise (0 when unset)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSetupFailed = 99;
constexpr unsigned kHangGuardSeconds = 120;  // a test that forgets us must not hang

int number_from_environment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

bool write_all(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written <= 0) return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool write_file(const char* path, const std::string& bytes) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes.data(), bytes.size());
    return close(fd) == 0 && written;
}

std::string argument_record(int argc, char** argv) {
    std::string record;
    for (int i = 0; i < argc; ++i) record.append(argv[i], std::strlen(argv[i]) + 1);
    return record;
}

const char* handling_of(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == SIG_DFL) return "default";
    if (current.sa_handler == SIG_IGN) return "ignored";
    return "caught";
}

std::string conditions_record() {
    char cwd[PATH_MAX + 1] = "";
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    return std::string("SIGINT ") + handling_of(SIGINT) + "\nSIGQUIT " + handling_of(SIGQUIT) +
           "\ncwd " + cwd + "\n";
}

// Tells the test our pid, then waits for its SIGUSR1. Interrupt and quit keep their
// handling, so either can still end us while we wait.
bool announce_and_wait(int ready_fd, const sigset_t& release) {
    const std::string announcement = std::to_string(getpid()) + "\n";
    if (!write_all(ready_fd, announcement.data(), announcement.size())) return false;
    close(ready_fd);
    alarm(kHangGuardSeconds);
    int received = 0;
    return sigwait(&release, &received) == 0;
}

[[noreturn]] void end_by_signal(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
    _exit(kSetupFailed);  // the signal did not end us
}

}  // namespace

int main(int argc, char** argv) {
    const struct rlimit no_core { 0, 0 };
    setrlimit(RLIMIT_CORE, &no_core);  // signals such as SIGQUIT must not leave core files
    // Blocked before anything is announced, so that an early SIGUSR1 waits for sigwait.
    sigset_t release;
    sigemptyset(&release);
    sigaddset(&release, SIGUSR1);
    sigprocmask(SIG_BLOCK, &release, nullptr);

    if (const char* record = std::getenv("FAKE_TOOL_RECORD"))
        if (!write_file(record, argument_record(argc, argv))) return kSetupFailed;
    if (const char* conditions = std::getenv("FAKE_TOOL_CONDITIONS"))
        if (!write_file(conditions, conditions_record())) return kSetupFailed;
    const int ready_fd = number_from_environment("FAKE_TOOL_READY_FD", -1);
    if (ready_fd >= 0 && !announce_and_wait(ready_fd, release)) return kSetupFailed;
    const int signal_number = number_from_environment("FAKE_TOOL_SIGNAL", 0);
    if (signal_number > 0) end_by_signal(signal_number);
    return number_from_environment("FAKE_TOOL_EXIT", 0);
}
