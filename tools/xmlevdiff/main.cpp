// xmlevdiff: compares two XML documents event by event.
#include <dvexpxml/version.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "change_blocks.h"
#include "diff_command_line.h"
#include "diff_writers.h"
#include "event_diff.h"
#include "hunks.h"
#include "output_buffer.h"
#include "stream_reader.h"

namespace {

// Exit statuses, as diff's.
const int kExitSame = 0;
const int kExitDifferent = 1;
const int kExitTrouble = 2;

// git names a side that does not exist (an added or deleted file) so.
const char kNoFile[] = "/dev/null";

int stdout_status() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitSame;
    std::fprintf(stderr, "xmlevdiff: standard output: %s\n", std::strerror(errno));
    return kExitTrouble;
}

// Reads one side; from git, a side that does not exist has no events.
ReadResult read_side(const DiffCommandLine& line, const std::string& path, EventPool& pool,
                     std::uint8_t side, EventStream& stream) {
    if (line.from_git && path == kNoFile) return ReadResult();
    return read_event_stream(path, line.read, pool, side, stream);
}

// Reports a side that could not be read; true when it was read.
bool report(const std::string& name, const ReadResult& result) {
    switch (result.status) {
        case ReadResult::Status::ok:
            return true;
        case ReadResult::Status::malformed:
            std::fprintf(stderr, "%s:%s\n", name.c_str(), result.message.c_str());
            return false;
        case ReadResult::Status::unreadable:
            std::fprintf(stderr, "xmlevdiff: %s: %s\n", name.c_str(), result.message.c_str());
            return false;
    }
    return false;
}

bool same_events(const EventStream& a, const EventStream& b) {
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.compared(), b.compared(), a.size() * sizeof(EventId)) == 0);
}

bool use_color(ColorWhen when) {
    if (when == ColorWhen::automatic) return ::isatty(STDOUT_FILENO) == 1;
    return when == ColorWhen::always;
}

// Prints the differences; returns the exit status.
int print_differences(const DiffCommandLine& line, const EventPool& pool, const EventStream& old_stream,
                      const EventStream& new_stream) {
    ComparedDocuments docs{old_stream, new_stream, pool, line.old_name, line.new_name};
    ChangeFlags flags = diff_events(
        old_stream.compared(), old_stream.size(), new_stream.compared(), new_stream.size(),
        [&pool](EventId id) { return pool.sides(id) == (kSideOld | kSideNew); }, line.minimal);
    std::vector<ChangeBlock> blocks = change_blocks(flags);
    flags = ChangeFlags();
    slide_to_elements(blocks, old_stream.compared(), old_stream.size(), new_stream.compared(),
                      new_stream.size());
    std::vector<Hunk> hunks = make_hunks(blocks, docs, line.jsonl ? 0 : line.context, line.keys);

    FileSink sink(stdout);
    OutputBuffer out(sink);
    if (line.jsonl) {
        write_jsonl(out, docs, blocks, hunks);
    } else {
        write_unified(out, docs, blocks, hunks, use_color(line.color));
    }
    out.flush();
    if (out.error() != 0) {
        std::fprintf(stderr, "xmlevdiff: standard output: %s\n", std::strerror(out.error()));
        return kExitTrouble;
    }
    return kExitDifferent;
}

int compare(const DiffCommandLine& line) {
    EventPool pool;
    EventStream old_stream, new_stream;
    ReadResult new_result;
    // The documents are independent: the new one is read on a thread of its own.
    std::thread new_reader([&] { new_result = read_side(line, line.new_file, pool, kSideNew, new_stream); });
    ReadResult old_result = read_side(line, line.old_file, pool, kSideOld, old_stream);
    new_reader.join();
    bool old_read = report(line.old_file, old_result);
    bool new_read = report(line.new_file, new_result);
    if (!old_read || !new_read) return kExitTrouble;

    if (same_events(old_stream, new_stream)) return kExitSame;
    int status = kExitDifferent;
    if (line.brief) {
        std::printf("Files %s and %s differ\n", line.old_name.c_str(), line.new_name.c_str());
        if (stdout_status() != kExitSame) return kExitTrouble;
    } else {
        status = print_differences(line, pool, old_stream, new_stream);
    }
    // git takes any status but 0 from an external diff for a failure.
    if (line.from_git && status == kExitDifferent) return kExitSame;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    DiffCommandLine line = parse_diff_command_line(argc, argv);
    switch (line.action) {
        case DiffCommandLine::Action::help:
            std::fputs(diff_help_text(), stdout);
            return stdout_status();
        case DiffCommandLine::Action::version: {
            char version[LIBDVEXPXML_VERID_BUFFER_SIZE];
            std::fputs(libdvexpxml_sprintf_verid(version), stdout);
            return stdout_status();
        }
        case DiffCommandLine::Action::usage_error:
            std::fprintf(stderr, "xmlevdiff: %s\nTry 'xmlevdiff --help' for more information.\n",
                         line.error.c_str());
            return kExitTrouble;
        case DiffCommandLine::Action::run:
            break;
    }
    return compare(line);
}
