// SPDX-License-Identifier: MIT
#include "diff_run.h"

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/file_bytes.h>
#include <dvexpxml_tools/hunks.h>
#include <dvexpxml_tools/paired_reader.h>
#include <dvexpxml_tools/stream_reader.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "diff_writers.h"
#include "git_header.h"
#include "input_identity.h"
#include "keyed_run.h"
#include "text_fallback.h"

namespace {

const int kExitSame = 0;
const int kExitDifferent = 1;
const int kExitTrouble = 2;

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

// One input: what names it, how it is read, what reading it gave.
struct Side {
    const std::string& file;  // the path read ("-": standard input)
    const std::string& name;  // how messages and the output name it
    std::string encoding;     // this side's -e, --encoding1 or --encoding2
    std::uint8_t bit;         // kSideOld or kSideNew
    bool absent;              // from git: the side does not exist (added or deleted file)
    EventStream stream;
    ReadResult result;
    std::FILE* spool = nullptr;  // standard input kept for a second reading

    Side(const std::string& file_, const std::string& name_, std::string encoding_,
         std::uint8_t bit_, bool absent_)
        : file(file_), name(name_), encoding(std::move(encoding_)), bit(bit_), absent(absent_) {}
    ~Side() {
        if (spool != nullptr) std::fclose(spool);
    }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

    // The descriptor of the spooled input, rewound; -1 when there is none.
    int rewound_spool() const {
        if (spool == nullptr) return -1;
        int fd = fileno(spool);
        ::lseek(fd, 0, SEEK_SET);
        return fd;
    }
    // How the paired reader is to read this side.
    PairedSide paired() const {
        PairedSide side;
        side.path = file;
        side.absent = absent;
        side.fd = rewound_spool();
        side.encoding = encoding;
        return side;
    }
};

// Standard input can be read once: where its bytes may be needed again (for
// the text fallback), they are first copied to an unnamed temporary file.
int spool_standard_input(Side& side) {
    side.spool = std::tmpfile();
    if (side.spool == nullptr) return errno;
    std::string bytes;
    int error = read_fd_bytes(STDIN_FILENO, bytes);
    if (error != 0) return error;
    if (std::fwrite(bytes.data(), 1, bytes.size(), side.spool) != bytes.size() ||
        std::fflush(side.spool) != 0)
        return errno;
    return 0;
}

// Takes events and keeps none: a file compared with itself is only parsed.
class NoSink : public EventSink {
public:
    void event(std::string_view, std::string_view, long, long) override {}
};

// Parses one side without keeping its events.
void parse_alone(Side& side, const ReadOptions& shared) {
    ReadOptions options = shared;
    if (!side.encoding.empty()) options.encoding = side.encoding;
    NoSink sink;
    int fd = side.rewound_spool();
    side.result =
        fd >= 0 ? read_events_fd(fd, options, sink) : read_events(side.file, options, sink);
}

bool is(const Side& side, ReadResult::Status status) { return side.result.status == status; }

void report_unreadable(std::FILE* errors, const std::string& name, const std::string& reason) {
    std::fprintf(errors, "xmlevdiff: %s: %s\n", name.c_str(), reason.c_str());
}

// Reports a side that could not be read or parsed; true when it was fine.
bool report(std::FILE* errors, const Side& side) {
    switch (side.result.status) {
        case ReadResult::Status::ok:
            return true;
        case ReadResult::Status::malformed:
            std::fprintf(errors, "%s:%s\n", side.name.c_str(), side.result.message.c_str());
            return false;
        case ReadResult::Status::unreadable:
            report_unreadable(errors, side.name, side.result.message);
            return false;
    }
    return false;
}

bool same_events(const EventStream& a, const EventStream& b) {
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.compared(), b.compared(),
                                                                 a.size() * sizeof(EventId)) == 0);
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

// The names of the "---" and "+++" lines: from git, quoted as git quotes them.
std::string shown_name(const DiffCommandLine& line, const std::string& name) {
    return line.from_git ? git_file_line_name(name) : name;
}

void write_brief(const DiffCommandLine& line, OutputBuffer& out) {
    std::string message = "Files " + line.old_name + " and " + line.new_name + " differ\n";
    out.append(message.data(), message.size());
}

// Exit status of documents that differ: git takes any status but 0 from an
// external diff for a failure and stops its whole run.
int differ_status(const DiffCommandLine& line) {
    return line.from_git ? kExitSame : kExitDifferent;
}

void print_differences(const DiffCommandLine& line, const EventPool& pool,
                       const EventStream& old_stream, const EventStream& new_stream,
                       const PairedRead& read, OutputBuffer& out, const LineStyle& style) {
    ComparedDocuments docs{old_stream, new_stream, pool, shown_name(line, line.old_name),
                           shown_name(line, line.new_name)};
    docs.head = read.head;
    docs.head_open = &read.open_elements;
    ChangeFlags flags = diff_events(
        old_stream.compared(), old_stream.size(), new_stream.compared(), new_stream.size(),
        [&pool](EventId id) { return pool.sides(id) == (kSideOld | kSideNew); },
        line.minimal ? DiffSearch::shortest : DiffSearch::bounded);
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

// The keyed diff, which finds whether the documents differ (beyond the
// order it ignores) as it writes: from git its output waits for that, so
// that git's header comes first, and only for a file that shows something.
int compare_keyed(const DiffCommandLine& line, const EventPool& pool, const EventStream& old_stream,
                  const EventStream& new_stream, OutputBuffer& out, const LineStyle& style) {
    DiffCommandLine named = line;
    named.old_name = shown_name(line, line.old_name);
    named.new_name = shown_name(line, line.new_name);
    std::string held;
    StringSink sink(held);
    bool differ;
    {
        OutputBuffer keyed_out(sink);
        differ = print_keyed_differences(named, pool, old_stream, new_stream, keyed_out, style);
    }
    if (line.from_git && !line.brief && !line.jsonl && (differ || has_git_metadata(line.git)))
        write_git_header(out, line.git, style.color);
    out.append(held.data(), held.size());
    return differ ? differ_status(line) : kExitSame;
}

// Why a side that could not be parsed is compared by its bytes, and how.
std::string fallback_notice(const Side& side, const std::string& bytes) {
    if (has_conflict_markers(bytes)) return "conflict markers; compared as text";
    if (looks_binary(bytes)) return "not XML; compared as binary";
    return side.result.message + "; compared as text";
}

int side_bytes(const Side& side, std::string& bytes) {
    if (side.absent) return 0;
    int fd = side.rewound_spool();
    return fd >= 0 ? read_fd_bytes(fd, bytes) : read_file_bytes(side.file, bytes);
}

// A side is not well-formed: both are compared line by line (or as binary),
// with a one-line notice for each side that fell back.
int compare_as_text(const DiffCommandLine& line, const Side& old_side, const Side& new_side,
                    OutputBuffer& out, std::FILE* errors, bool color) {
    TextDiffInput input;
    for (const Side* side : {&old_side, &new_side}) {
        std::string& bytes = side == &old_side ? input.old_bytes : input.new_bytes;
        int error = side_bytes(*side, bytes);
        if (error != 0) {
            report_unreadable(errors, side->name, std::strerror(error));
            return kExitTrouble;
        }
        if (is(*side, ReadResult::Status::malformed)) {
            std::fprintf(errors, "xmlevdiff: %s: %s\n", side->name.c_str(),
                         fallback_notice(*side, bytes).c_str());
        }
    }
    bool differ = input.old_bytes != input.new_bytes;
    if (line.brief || line.jsonl) {
        if (differ && line.brief) write_brief(line, out);
        return differ ? differ_status(line) : kExitSame;
    }
    if (line.from_git && (differ || has_git_metadata(line.git)))
        write_git_header(out, line.git, color);
    input.old_name = shown_name(line, line.old_name);
    input.new_name = shown_name(line, line.new_name);
    input.old_binary_name = line.from_git ? git_quoted(line.old_name) : line.old_name;
    input.new_binary_name = line.from_git ? git_quoted(line.new_name) : line.new_name;
    input.context = line.context;
    input.color = color;
    input.minimal = line.minimal;
    write_text_diff(out, input);
    return differ ? differ_status(line) : kExitSame;
}

// FILE1 and FILE2 name one file: it is read once (its events not kept), and
// equal to itself (with
// --fallback=text also when it is not well-formed).
int compare_with_itself(Side& side, const ReadOptions& options, std::FILE* errors,
                        bool may_fall_back) {
    parse_alone(side, options);
    if (may_fall_back && is(side, ReadResult::Status::malformed)) {
        std::fprintf(errors, "xmlevdiff: %s: %s; compared as text\n", side.name.c_str(),
                     side.result.message.c_str());
        return kExitSame;
    }
    return report(errors, side) ? kExitSame : kExitTrouble;
}

}  // namespace

int run_comparison(const DiffCommandLine& line, OutputBuffer& out, std::FILE* errors,
                   bool terminal) {
    EventPool pool;
    Side old_side(line.old_file, line.old_name, line.old_encoding, kSideOld,
                  line.from_git && !line.git.old_side.exists());
    Side new_side(line.new_file, line.new_name, line.new_encoding, kSideNew,
                  line.from_git && !line.git.new_side.exists());
    LineStyle style = line_style(line, terminal);
    bool color = style.color;

    switch (old_side.absent || new_side.absent ? InputIdentity::distinct
                                               : input_identity(line.old_file, line.new_file)) {
        case InputIdentity::distinct:
            break;
        case InputIdentity::same_file:
            // From git a file equal to itself may still have been renamed
            // or changed mode: it is read twice, and its header shown.
            if (!line.from_git && line.old_encoding == line.new_encoding)
                return compare_with_itself(old_side, line.read, errors, line.fallback_text);
            break;
        case InputIdentity::same_stream:
            std::fprintf(errors,
                         "xmlevdiff: %s and %s are one pipe or terminal, which can be read only "
                         "once\n",
                         line.old_name.c_str(), line.new_name.c_str());
            return kExitTrouble;
    }
    bool may_fall_back = line.from_git || line.fallback_text;
    for (Side* side : {&old_side, &new_side}) {
        if (may_fall_back && side->file == "-") {
            int error = spool_standard_input(*side);
            if (error != 0) {
                report_unreadable(errors, side->name, std::strerror(error));
                return kExitTrouble;
            }
        }
    }

    HeadOptions head;
    head.window = head_window(line);
    // A side found malformed later still needs all of both read, and pairs
    // by key may lie anywhere in the documents: nothing is left out then.
    head.stop_at_difference = line.brief && !keyed(line) && !may_fall_back;
    head.keep_all = keyed(line);
    PairedRead read = read_compared(old_side.paired(), new_side.paired(), line.read, head,
                                    line.keys, pool, old_side.stream, new_side.stream);
    old_side.result = read.old_result;
    new_side.result = read.new_result;
    if (is(old_side, ReadResult::Status::unreadable) ||
        is(new_side, ReadResult::Status::unreadable) || !may_fall_back) {
        bool old_read = report(errors, old_side);
        bool new_read = report(errors, new_side);
        if (!old_read || !new_read) return kExitTrouble;
    }
    if (is(old_side, ReadResult::Status::malformed) || is(new_side, ReadResult::Status::malformed))
        return compare_as_text(line, old_side, new_side, out, errors, color);

    if (!read.differ && same_events(old_side.stream, new_side.stream)) {
        if (line.from_git && !line.brief && !line.jsonl && has_git_metadata(line.git))
            write_git_header(out, line.git, color);
        return kExitSame;
    }
    if (keyed(line)) return compare_keyed(line, pool, old_side.stream, new_side.stream, out, style);
    if (line.brief) {
        write_brief(line, out);
    } else {
        if (line.from_git && !line.jsonl) write_git_header(out, line.git, color);
        print_differences(line, pool, old_side.stream, new_side.stream, read, out, style);
    }
    return differ_status(line);
}
