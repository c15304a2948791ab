// SPDX-License-Identifier: MIT
#include "merge_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "encoding_bridge.h"
#include "events_in_progress.h"
#include "merge_documents.h"
#include "merge_input.h"
#include "merge_report.h"
#include "segment_ids.h"
#include "side_by_side.h"

namespace {

// Conflicts beyond this are still counted as this many: the exit status holds no more.
const std::size_t kMostConflicts = 127;

// Whether the calling thread is the process's main thread.
bool on_main_thread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

// Lowers the priority of the calling thread, one reading a side, below that
// of the one reading and numbering base, which has the most to do: on two
// cores the three would otherwise share them alike, and the sides finish
// first, leaving a core idle while base is numbered. Such a thread ends with
// its side read; the main thread (the steps run on it when no thread is had)
// keeps its priority, which could not be raised again.
void yield_to_base() {
    if (on_main_thread()) return;
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0) ::setpriority(PRIO_PROCESS, 0, std::min(nice + 5, 19));
}

// Hands what base's reader has, once it has it (base's bytes and events
// read, or its ids numbered), to the sides' readers.
template <typename Thing>
class BaseHandover {
public:
    // Gives the thing (null: base will not have it) and wakes the sides;
    // only the first call gives.
    void give(const Thing* thing) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_given) return;
        m_thing = thing;
        m_given = true;
        m_given_now.notify_all();
    }
    // The thing, once given; null when not. Only a thread of its own waits:
    // base is read on the main thread, so that there it would wait forever.
    const Thing* take() {
        if (on_main_thread()) return nullptr;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_given_now.wait(lock, [this] { return m_given; });
        return m_thing;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_given_now;
    bool m_given = false;
    const Thing* m_thing = nullptr;
};

// Gives nothing when it goes if nothing was given, however base's reading ended.
template <typename Thing>
struct Giving {
    BaseHandover<Thing>& handover;
    ~Giving() { handover.give(nullptr); }
};

// Reads the three inputs: base first, numbered on a thread of its own as
// it is read; each side as soon as base is read, taking over base's events
// where it holds base's bytes (derived_input.h), and numbered as soon as
// base is.
void read_inputs(const MergeCommandLine& line, MergeInput (&inputs)[3], InputStatus (&read)[3],
                 NumberedInputs& numbered) {
    BaseHandover<MergeInput> base_read;
    BaseHandover<SegmentIds> base_ids;
    auto side = [&](int i, SegmentIds::Table table, std::unique_ptr<SegmentIds>& ids) {
        yield_to_base();
        const MergeInput* like = base_read.take();
        read[i] = read_merge_input(i == 0 ? line.ours : line.theirs, inputs[i], like);
        const SegmentIds* base = base_ids.take();
        if (read[i].kind == InputStatus::Kind::ok && base != nullptr)
            ids.reset(new SegmentIds(inputs[i], table, base));
    };
    EventsInProgress base_events;
    run_side_by_side({[&] {
                          Giving<MergeInput> giving_read{base_read};
                          read[1] = read_merge_input(line.base, inputs[1], nullptr, &base_events);
                          if (read[1].kind == InputStatus::Kind::ok) base_read.give(&inputs[1]);
                      },
                      [&] {
                          Giving<SegmentIds> giving_ids{base_ids};
                          // Without a thread of its own, base is numbered with the merge.
                          if (on_main_thread()) return;
                          std::unique_ptr<SegmentIds> ids(new SegmentIds(inputs[1], base_events));
                          if (!ids->complete()) return;
                          numbered.base = std::move(ids);
                          base_ids.give(numbered.base.get());
                      },
                      [&] { side(0, SegmentIds::kOursTable, numbered.ours); },
                      [&] { side(2, SegmentIds::kTheirsTable, numbered.theirs); }});
}

// Reports how reading one input ended; false when it cannot be merged.
bool report_input(const std::string& path, const InputStatus& status, std::FILE* errors) {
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

// The most one write() hands over. Into a fresh file on ext4, writes of 2 MiB
// and more each took ten times as long per byte as writes of 1 MiB (128 MiB:
// 0.5 s against 0.05 s), which made writing a large result out the longest
// step after reading base.
const std::size_t kMostPerWrite = std::size_t{1} << 20;

// Writes all of `bytes` to `fd`; returns 0 or an errno value.
int write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t piece = std::min(bytes.size() - done, kMostPerWrite);
        ssize_t wrote = ::write(fd, bytes.data() + done, piece);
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

// Whether the run writes a report: it counts the lines of all three inputs.
bool reports(const MergeCommandLine& line) { return !line.report_file.empty() || line.jsonl; }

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

// Brings `input` to UTF-8 for a merge of inputs in different encodings;
// `origin` notes how, for the report.
bool bridge(const std::string& path, const DocumentEncoding& encoding, const std::string& declared,
            MergeInput& input, FormOrigin& origin, std::FILE* errors) {
    std::optional<Utf8Form> utf8 = to_merge_utf8(input.bytes, encoding, declared);
    if (!utf8) {
        std::fprintf(errors, "xmlevmerge: %s: cannot be converted from %s\n", path.c_str(),
                     encoding.name.c_str());
        return false;
    }
    origin = {encoding, utf8->edit};
    InputStatus status = parse_merge_input(std::move(utf8->bytes), input, "UTF-8");
    if (status.kind == InputStatus::Kind::ok) return true;
    std::fprintf(errors, "xmlevmerge: %s: converted to UTF-8: %s\n", path.c_str(),
                 status.message.c_str());
    return false;
}

// Merges inputs in different encodings in UTF-8 and brings the result to
// OURS' encoding; where it cannot hold a character of the result outside
// text and attribute values, the whole document is one conflict.
bool merge_in_utf8(const MergeCommandLine& line, const DocumentEncoding (&encodings)[3],
                   MergeInput& ours, MergeInput& base, MergeInput& theirs, MergeOutcome& outcome,
                   std::string& report, std::FILE* errors) {
    if (encodings[0].mixed_line_ends) {
        std::fprintf(errors,
                     "xmlevmerge: %s: ends its lines both with EBCDIC NL and with LF, "
                     "which a merge cannot keep apart\n",
                     line.ours.c_str());
        return false;
    }
    const std::string& declared = encodings[0].declared;
    FormOrigin origins[3];
    if (!bridge(line.ours, encodings[0], declared, ours, origins[0], errors) ||
        !bridge(line.base, encodings[1], declared, base, origins[1], errors) ||
        !bridge(line.theirs, encodings[2], declared, theirs, origins[2], errors))
        return false;
    MergeInputs inputs{ours, base, theirs, "UTF-8"};
    outcome = merge_documents(inputs, line.merge);
    std::optional<std::string> result =
        from_merge_utf8(outcome.result, encodings[0], outcome.conflicts > 0);
    if (result && outcome.conflicts == 0 && !is_well_formed(*result)) result.reset();
    if (!result) {
        outcome = merge_as_one_conflict(inputs, line.merge);
        result = from_merge_utf8(outcome.result, encodings[0], true);
        outcome.fell_back = true;
    }
    if (!result) {
        std::fprintf(errors, "xmlevmerge: %s: the result cannot be written in %s\n",
                     line.ours.c_str(), encodings[0].name.c_str());
        return false;
    }
    outcome.result = std::move(*result);
    if (reports(line)) report = merge_report(outcome.pieces, inputs, origins);
    return true;
}

}  // namespace

int run_merge(const MergeCommandLine& line, std::FILE* errors) {
    MergeInput documents[3];
    MergeInput &ours = documents[0], &base = documents[1], &theirs = documents[2];
    InputStatus read[3];
    NumberedInputs numbered;
    read_inputs(line, documents, read, numbered);
    bool readable = report_input(line.ours, read[0], errors);
    readable = report_input(line.base, read[1], errors) && readable;
    readable = report_input(line.theirs, read[2], errors) && readable;
    if (!readable) return kMergeTrouble;

    DocumentEncoding encodings[3] = {document_encoding(ours.bytes), document_encoding(base.bytes),
                                     document_encoding(theirs.bytes)};
    MergeOutcome outcome;
    std::string report;
    if (same_byte_encoding(encodings[0], encodings[1], encodings[2])) {
        MergeInputs inputs{ours, base, theirs};
        outcome = merge_documents(inputs, line.merge, std::move(numbered));
        if (reports(line)) report = merge_report(outcome.pieces, inputs);
    } else {
        numbered = NumberedInputs();  // numbered before the inputs are read again in UTF-8
        if (!merge_in_utf8(line, encodings, ours, base, theirs, outcome, report, errors))
            return kMergeTrouble;
    }
    if (!write_output(line, outcome.result, errors)) return kMergeTrouble;
    if (!write_report(line, report, errors)) return kMergeTrouble;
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
