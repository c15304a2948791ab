// SPDX-License-Identifier: MIT
// Harness: xmlevdiff on two documents made from one input. When both are
// well-formed, its jsonl changes, applied to the first document's events,
// must give the second's, and its exit status must say whether they differ.
// Run with a time limit per input (-timeout), so that a shape costing more
// than linear time shows up as a timeout.
//
// Input: one control byte (bit 0: -w; bit 1: --minimal; bit 2:
// --ignore=comment; bit 3: --key=a@id --key=b@id, so that keyed elements are
// paired across reorders and moves are in the changes; bits 4-7: R), then the first document, a NUL
// byte, and the second (no NUL: the same document twice). With R > 0 each document is its part
// repeated 64 * R times (up to a megabyte) inside <f>...</f>, so that short inputs make long
// documents.
#include <dvexpxml_tools/event_format.h>
#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/output_buffer.h>
#include <dvexpxml_tools/stream_reader.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "diff_command_line.h"
#include "diff_run.h"
#include "fuzz_check.h"
#include "json_reader.h"
#include "scratch_files.h"

namespace {

// At most this many bytes of repeats: a document that costs linear time
// stays well inside the time limit, one that costs more does not.
const std::size_t kMostRepeated = std::size_t{1} << 20;

std::string repeated(const std::string& part, unsigned times) {
    if (times == 0) return part;
    if (!part.empty() && part.size() * times > kMostRepeated)
        times = static_cast<unsigned>(kMostRepeated / part.size());
    std::string document = "<f>";
    for (unsigned i = 0; i < times; ++i) document += part;
    return document + "</f>";
}

JsonValue parsed(const std::string& line) {
    JsonValue value;
    std::string error;
    if (!parse_json(line, value, error)) {
        std::fprintf(stderr, "%s: %s\n", error.c_str(), line.c_str());
        FUZZ_CHECK(!"a jsonl line that does not parse");
    }
    return value;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(text.substr(from, at - from));
    return lines;
}

// The document's events as compared, each in canonical jsonl form; false
// when it is not well-formed.
bool events_of(const std::string& path, const ReadOptions& options,
               std::vector<std::string>& events) {
    EventPool pool;
    EventStream stream;
    if (read_event_stream(path, options, pool, kSideOld, stream).status != ReadResult::Status::ok)
        return false;
    std::string text;
    StringSink sink(text);
    OutputBuffer out(sink);
    std::unique_ptr<EventFormatWriter> writer = make_event_format_writer(EventFormat::jsonl, out);
    RecordFields fields;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        fields.read(pool.bytes(stream.shown(i)));
        write_event(*writer, fields, EventPosition());
        out.put('\n');
    }
    out.flush();
    for (const std::string& line : lines_of(text)) events.push_back(canonical_json(parsed(line)));
    return true;
}

// Applies the jsonl changes to `events`, the last first so that indexes hold.
void apply_changes(const std::string& changes, std::vector<std::string>& events) {
    std::vector<JsonValue> hunks;
    for (const std::string& line : lines_of(changes)) hunks.push_back(parsed(line));
    for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk) {
        std::size_t at = std::stoul(hunk->member("file1")->member("index")->text);
        const std::vector<JsonValue>& removed = hunk->member("removed")->items;
        const std::vector<JsonValue>& added = hunk->member("added")->items;
        FUZZ_CHECK(at + removed.size() <= events.size());
        for (std::size_t k = 0; k < removed.size(); ++k)
            FUZZ_CHECK(events[at + k] == canonical_json(removed[k]));
        std::vector<std::string> inserted;
        for (const JsonValue& event : added) inserted.push_back(canonical_json(event));
        events.erase(events.begin() + static_cast<long>(at),
                     events.begin() + static_cast<long>(at + removed.size()));
        events.insert(events.begin() + static_cast<long>(at), inserted.begin(), inserted.end());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader input(data, size);
    uint8_t control = input.byte();
    unsigned times = 64u * (control >> 4);
    std::string rest = input.rest();
    std::size_t split = rest.find('\0');
    std::string old_part = rest.substr(0, split);
    std::string new_part = split == std::string::npos ? old_part : rest.substr(split + 1);
    const std::string& dir = fuzz::scratch("dvexpxml-diff-fuzz");
    const std::string old_file = dir + "/old.xml", new_file = dir + "/new.xml";
    fuzz::write_file(old_file, repeated(old_part, times));
    fuzz::write_file(new_file, repeated(new_part, times));

    std::vector<const char*> argv{"xmlevdiff", "--format=jsonl"};
    if ((control & 1) != 0) argv.push_back("-w");
    if ((control & 2) != 0) argv.push_back("--minimal");
    if ((control & 4) != 0) argv.push_back("--ignore=comment");
    if ((control & 8) != 0) {
        argv.push_back("--key=a@id");
        argv.push_back("--key=b@id");
    }
    argv.push_back(old_file.c_str());
    argv.push_back(new_file.c_str());
    argv.push_back(nullptr);
    DiffCommandLine line = parse_diff_command_line(static_cast<int>(argv.size() - 1), argv.data());
    FUZZ_CHECK(line.action == DiffCommandLine::Action::run);

    std::string changes;
    StringSink sink(changes);
    OutputBuffer out(sink);
    std::FILE* errors = std::fopen("/dev/null", "w");
    FUZZ_CHECK(errors != nullptr);
    int status = run_comparison(line, out, errors, false);
    std::fclose(errors);
    out.flush();

    std::vector<std::string> old_events, new_events;
    bool both_read =
        events_of(old_file, line.read, old_events) && events_of(new_file, line.read, new_events);
    FUZZ_CHECK(both_read == (status != 2));
    if (!both_read) return 0;
    FUZZ_CHECK(status == (old_events == new_events ? 0 : 1));
    apply_changes(changes, old_events);
    FUZZ_CHECK(old_events == new_events);
    return 0;
}
