// SPDX-License-Identifier: MIT
#include "diff_run.h"

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/hunks.h>
#include <dvexpxml_tools/paired_reader.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "diff_writers.h"
#include "keyed_run.h"

namespace {

const int kExitSame = 0;
const int kExitDifferent = 1;
const int kExitTrouble = 2;

// git names a side that does not exist (an added or deleted file) so.
const char kNoFile[] = "/dev/null";

// Equal events kept before the first difference: the context shown, and room
// for a change to slide to an element's bounds (slide_to_elements looks at
// most a few hundred places up).
std::size_t head_window(const DiffCommandLine& line) {
    const std::size_t kSlideRoom = 512;
    std::size_t context = line.jsonl ? 0 : line.context;
    return context > SIZE_MAX - kSlideRoom ? SIZE_MAX : context + kSlideRoom;
}

// Whether elements are matched by key or compared as sets: the keyed diff
// then runs on both documents whole.
bool keyed(const DiffCommandLine& line) { return !line.keys.empty() || !line.unordered.empty(); }

// From git, a side that does not exist has no events.
PairedSide side_of(const DiffCommandLine& line, const std::string& path) {
    PairedSide side;
    side.path = path;
    side.absent = line.from_git && path == kNoFile;
    return side;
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
                       const PairedRead& read, OutputBuffer& out, const LineStyle& style) {
    ComparedDocuments docs{old_stream, new_stream, pool, line.old_name, line.new_name};
    docs.head = read.head;
    docs.head_open = &read.open_elements;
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
        write_unified(out, docs, blocks, hunks, style);
    }
}

LineStyle line_style(const DiffCommandLine& line, bool terminal) {
    LineStyle style;
    style.color =
        line.color == ColorWhen::always || (line.color == ColorWhen::automatic && terminal);
    style.word_diff = line.word_diff;
    if (line.word_diff == WordDiff::color) style.color = true;  // as git's, colour implied
    style.context = line.context;
    return style;
}

}  // namespace

int run_comparison(const DiffCommandLine& line, OutputBuffer& out, std::FILE* errors,
                   bool terminal) {
    EventPool pool;
    EventStream old_stream, new_stream;
    HeadOptions head;
    head.window = head_window(line);
    head.stop_at_difference = line.brief && !keyed(line);
    // Pairs by key may lie anywhere in the documents: nothing is left out.
    head.keep_all = keyed(line);
    PairedRead read = read_compared(side_of(line, line.old_file), side_of(line, line.new_file),
                                    line.read, head, line.keys, pool, old_stream, new_stream);
    bool old_read = report(errors, line.old_name, read.old_result);
    bool new_read = report(errors, line.new_name, read.new_result);
    if (!old_read || !new_read) return kExitTrouble;

    if (!read.differ && same_events(old_stream, new_stream)) return kExitSame;
    if (keyed(line)) {
        bool differ = print_keyed_differences(line, pool, old_stream, new_stream, out,
                                              line_style(line, terminal));
        return differ && !line.from_git ? kExitDifferent : kExitSame;
    }
    if (line.brief) {
        std::string message = "Files " + line.old_name + " and " + line.new_name + " differ\n";
        out.append(message.data(), message.size());
    } else {
        print_differences(line, pool, old_stream, new_stream, read, out,
                          line_style(line, terminal));
    }
    // git takes any status but 0 from an external diff for a failure.
    return line.from_git ? kExitSame : kExitDifferent;
}
