#include "merge_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "merge_documents.h"
#include "merge_input.h"
#include "merge_report.h"

namespace {

// Conflicts beyond this are still counted as this many: the exit status holds no more.
const std::size_t kMostConflicts = 127;

// Reads one input; reports it and returns false when it cannot be merged.
bool read_input(const std::string& path, MergeInput& input, std::FILE* errors) {
    InputStatus status = read_merge_input(path, input);
    switch (status.kind) {
        case InputStatus::Kind::ok:
            return true;
        case InputStatus::Kind::malformed:
            std::fprintf(errors, "%s:%s\n", path.c_str(), status.message.c_str());
            return false;
        case InputStatus::Kind::unreadable:
            std::fprintf(errors, "xmlevmerge: %s: %s\n", path.c_str(), status.message.c_str());
            return false;
    }
    return false;
}

// Writes all of `bytes` to `fd`; returns 0 or an errno value.
int write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// Writes `bytes` to the file `path`, replacing what it held (its inode,
// owner and mode stay, as git expects of a merge driver's %A).
int write_file(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = write_all(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

bool write_report(const MergeCommandLine& line, const std::string& report, std::FILE* errors) {
    if (!line.report_file.empty()) {
        int fd = ::open(line.report_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        int error = fd < 0 ? errno : write_all(fd, report);
        if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
        if (error == 0) return true;
        std::fprintf(errors, "xmlevmerge: %s: %s\n", line.report_file.c_str(),
                     std::strerror(error));
        return false;
    }
    if (line.jsonl) std::fwrite(report.data(), 1, report.size(), errors);
    return true;
}

bool write_output(const MergeCommandLine& line, const std::string& result, std::FILE* errors) {
    int error = line.to_stdout ? write_all(STDOUT_FILENO, result) : write_file(line.ours, result);
    if (error == 0) return true;
    std::fprintf(errors, "xmlevmerge: %s: %s\n",
                 line.to_stdout ? "standard output" : line.ours.c_str(), std::strerror(error));
    return false;
}

}  // namespace

int run_merge(const MergeCommandLine& line, std::FILE* errors) {
    MergeInput ours, base, theirs;
    bool read = read_input(line.ours, ours, errors);
    read = read_input(line.base, base, errors) && read;
    read = read_input(line.theirs, theirs, errors) && read;
    if (!read) return kMergeTrouble;

    MergeInputs inputs{ours, base, theirs};
    MergeOutcome outcome = merge_documents(inputs, line.merge);
    if (!write_output(line, outcome.result, errors)) return kMergeTrouble;
    if (!write_report(line, merge_report(outcome.pieces, inputs), errors)) return kMergeTrouble;
    if (!line.quiet && outcome.fell_back) {
        std::fprintf(errors,
                     "xmlevmerge: %s: the changes merged finer broke the document; "
                     "they are left as conflicts\n",
                     line.ours.c_str());
    }
    if (!line.quiet && outcome.conflicts > 0) {
        std::fprintf(errors, "xmlevmerge: %s: %zu conflict%s\n", line.ours.c_str(),
                     outcome.conflicts, outcome.conflicts == 1 ? "" : "s");
    }
    return static_cast<int>(std::min(outcome.conflicts, kMostConflicts));
}
