// SPDX-License-Identifier: MIT
#include "diff_run.h"

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/hunks.h>
#include <dvexpxml_tools/stream_reader.h>

#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "diff_writers.h"

namespace {

const int kExitSame = 0;
const int kExitDifferent = 1;
const int kExitTrouble = 2;

// git names a side that does not exist (an added or deleted file) so.
const char kNoFile[] = "/dev/null";

// Reads one side; from git, a side that does not exist has no events.
ReadResult read_side(const DiffCommandLine& line, const std::string& path, EventPool& pool,
                     std::uint8_t side, EventStream& stream) {
    if (line.from_git && path == kNoFile) return ReadResult();
    return read_event_stream(path, line.read, pool, side, stream);
}

// Reports a side that could not be read; true when it was read.
bool report(std::FILE* errors, const std::string& name, const ReadResult& result) {
    switch (result.status) {
        case ReadResult::Status::ok:
            return true;
        case ReadResult::Status::malformed:
            std::fprintf(errors, "%s:%s\n", name.c_str(), result.message.c_str());
            return false;
        case ReadResult::Status::unreadable:
            std::fprintf(errors, "xmlevdiff: %s: %s\n", name.c_str(), result.message.c_str());
            return false;
    }
    return false;
}

bool same_events(const EventStream& a, const EventStream& b) {
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.compared(), b.compared(),
                                                                 a.size() * sizeof(EventId)) == 0);
}

// Prints the differences; returns the exit status.
void print_differences(const DiffCommandLine& line, const EventPool& pool,
                       const EventStream& old_stream, const EventStream& new_stream,
                       OutputBuffer& out, bool color) {
    ComparedDocuments docs{old_stream, new_stream, pool, line.old_name, line.new_name};
    ChangeFlags flags = diff_events(
        old_stream.compared(), old_stream.size(), new_stream.compared(), new_stream.size(),
        [&pool](EventId id) { return pool.sides(id) == (kSideOld | kSideNew); }, line.minimal);
    std::vector<ChangeBlock> blocks = change_blocks(flags);
    flags = ChangeFlags();
    slide_to_elements(blocks, old_stream.compared(), old_stream.size(), new_stream.compared(),
                      new_stream.size());
    std::vector<Hunk> hunks = make_hunks(blocks, docs, line.jsonl ? 0 : line.context, line.keys);

    if (line.jsonl) {
        write_jsonl(out, docs, blocks, hunks);
    } else {
        write_unified(out, docs, blocks, hunks, color);
    }
}

}  // namespace

int run_comparison(const DiffCommandLine& line, OutputBuffer& out, std::FILE* errors,
                   bool terminal) {
    EventPool pool;
    EventStream old_stream, new_stream;
    ReadResult new_result;
    // The documents are independent: the new one is read on a thread of its
    // own. Running out of memory there is reported here, after the join.
    bool new_out_of_memory = false;
    auto read_new = [&] {
        try {
            new_result = read_side(line, line.new_file, pool, kSideNew, new_stream);
        } catch (const std::bad_alloc&) {
            new_out_of_memory = true;
        }
    };
    std::thread new_reader;
    try {
        new_reader = std::thread(read_new);
    } catch (const std::system_error&) {
        read_new();  // no thread to be had: one after the other
    }
    ReadResult old_result = read_side(line, line.old_file, pool, kSideOld, old_stream);
    if (new_reader.joinable()) new_reader.join();
    if (new_out_of_memory) throw std::bad_alloc();
    bool old_read = report(errors, line.old_name, old_result);
    bool new_read = report(errors, line.new_name, new_result);
    if (!old_read || !new_read) return kExitTrouble;

    if (same_events(old_stream, new_stream)) return kExitSame;
    if (line.brief) {
        std::string message = "Files " + line.old_name + " and " + line.new_name + " differ\n";
        out.append(message.data(), message.size());
    } else {
        bool color =
            line.color == ColorWhen::always || (line.color == ColorWhen::automatic && terminal);
        print_differences(line, pool, old_stream, new_stream, out, color);
    }
    // git takes any status but 0 from an external diff for a failure.
    return line.from_git ? kExitSame : kExitDifferent;
}
