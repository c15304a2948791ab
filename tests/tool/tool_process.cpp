#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// In the child between fork and exec: only async-signal-safe calls.
void redirect(int target, const char* path, int flags) {
    int fd = ::open(path, flags, 0600);
    if (fd < 0 || ::dup2(fd, target) < 0) ::_exit(126);
    ::close(fd);
}

[[noreturn]] void exec_child(const std::string& cwd, const std::vector<char*>& argv, int stdin_pipe,
                             const std::string& in_path, const std::string& out_path,
                             const std::string& err_path) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (stdin_pipe >= 0) {
        if (::dup2(stdin_pipe, STDIN_FILENO) < 0) ::_exit(126);
        ::close(stdin_pipe);
    } else {
        redirect(STDIN_FILENO, in_path.c_str(), O_RDONLY);
    }
    redirect(STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    redirect(STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Writes the stream into the pipe, then closes it; a child that stopped
// reading early just ends the stream.
void feed_pipe(int fd, const std::function<bool(std::string&)>& next_block) {
    std::string block;
    bool open = true;
    while (open && next_block(block)) {
        const char* p = block.data();
        std::size_t left = block.size();
        while (left > 0) {
            ssize_t wrote = ::write(fd, p, left);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                open = false;
                break;
            }
            p += wrote;
            left -= static_cast<std::size_t>(wrote);
        }
    }
    ::close(fd);
}

}  // namespace

ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/xmlevents-test-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
}

void ScratchDir::make_dir(const std::string& name) const {
    std::filesystem::create_directories(file(name));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ToolRun run_xmlevents(const std::string& cwd, const std::vector<std::string>& args,
                      const ToolIo& io) {
    ScratchDir capture;
    capture.write("stdin", io.stdin_bytes);
    std::string out_path = io.stdout_path.empty() ? capture.file("stdout") : io.stdout_path;
    std::string err_path = capture.file("stderr");

    std::string program = XMLEVENTS_PROGRAM;
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    int pipe_fds[2] = {-1, -1};
    if (io.stdin_stream && ::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    ::signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
        exec_child(cwd, argv, pipe_fds[0], capture.file("stdin"), out_path, err_path);
    }
    if (io.stdin_stream) {
        ::close(pipe_fds[0]);
        feed_pipe(pipe_fds[1], io.stdin_stream);
    }

    ToolRun run;
    int wait_status = 0;
    struct rusage usage {};
    while (::wait4(child, &wait_status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("wait4 failed");
    }
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    run.max_rss_kib = usage.ru_maxrss;
    if (io.stdout_path.empty()) run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}
