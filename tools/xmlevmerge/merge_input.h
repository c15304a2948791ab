// SPDX-License-Identifier: MIT
// MergeInput: one of the three documents of a merge, its bytes and its events.
//
// The document is read with whitespace kept, so every byte belongs to one
// event's span or to a run that delivers no event (a byte-order mark,
// whitespace after the root element). Each event here owns its segment: the
// bytes from where it begins to where the next one begins (the first from the
// document's first byte, the last to its end), so the segments laid end to
// end are the document itself, and two events compare equal only when their
// bytes do.
#ifndef XMLEVMERGE_MERGE_INPUT_H
#define XMLEVMERGE_MERGE_INPUT_H

#include <dvexpxml_tools/event_kind.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A byte offset in one input. Held in 32 bits, as there is one per event
// and they are the largest part of what the merge holds besides the inputs.
using ByteOffset = std::uint32_t;

// The longest document merged, in bytes: its offsets fit a ByteOffset.
const std::size_t kLongestInput = 0xFFFFFFFFu;

struct MergeInput {
    std::string bytes;                  // the whole document as read
    std::vector<EventKind> kinds;       // one per event
    std::vector<ByteOffset> begins;     // where each segment begins; one more: bytes.size()
    std::vector<std::uint32_t> depths;  // elements open around each event (a tag's own excluded)
    std::string encoding;               // the declared encoding, upper case; empty: UTF-8/16

    // Number of events.
    std::size_t size() const { return kinds.size(); }
    // The bytes of event i's segment.
    std::string_view segment(std::size_t i) const {
        return std::string_view(bytes).substr(begins[i], begins[i + 1] - begins[i]);
    }
    // The bytes of events [first, last).
    std::string_view segments(std::size_t first, std::size_t last) const {
        return std::string_view(bytes).substr(begins[first], begins[last] - begins[first]);
    }
};

// How reading one input ended.
struct InputStatus {
    // The outcome.
    enum class Kind { ok, malformed, unreadable };
    Kind kind = Kind::ok;  // the outcome
    std::string message;   // malformed: "LINE:COLUMN: MESSAGE"; unreadable: why
};

// Reads the whole file `path` into `input`.
InputStatus read_merge_input(const std::string& path, MergeInput& input);

// Reads a document already in memory into `input` (its bytes are taken over),
// decoded as `encoding` whatever it declares (null: as it declares).
InputStatus parse_merge_input(std::string bytes, MergeInput& input, const char* encoding = nullptr);

// Reads all of the file `path` into `bytes`; returns 0 or an errno value.
int read_file(const std::string& path, std::string& bytes);

// Whether `bytes` is a well-formed document, decoded as `encoding` (null: as declared).
bool is_well_formed(std::string_view bytes, const char* encoding = nullptr);

#endif  // XMLEVMERGE_MERGE_INPUT_H
