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
//
// A large file is mapped rather than copied. Its pages stay the page cache's:
// a pass that reads them in order lets go of those behind it (InputPass), so
// that the merge holds a window of each input at a time, not three whole
// documents; a page let go of is read again from the cache when asked for.
#ifndef XMLEVMERGE_MERGE_INPUT_H
#define XMLEVMERGE_MERGE_INPUT_H

#include <dvexpxml_tools/event_kind.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A byte offset in one input. Held in 32 bits, as there is one per event
// and they are the largest part of what the merge holds besides the inputs.
using ByteOffset = std::uint32_t;

// The longest document merged, in bytes: its offsets fit a ByteOffset.
const std::size_t kLongestInput = 0xFFFFFFFFu;

// Where an input's bytes are kept: a string of them, or their file mapped.
class InputBytes {
public:
    // Takes `bytes` over.
    explicit InputBytes(std::string bytes) : m_held(std::move(bytes)) {}
    // The `size` bytes mapped at `mapped`, unmapped when this is destroyed.
    InputBytes(const char* mapped, std::size_t size) : m_mapped(mapped), m_size(size) {}
    // Unmaps the mapped bytes.
    ~InputBytes();
    // Not copied: the object owns its mapping alone.
    InputBytes(const InputBytes&) = delete;
    // Not assigned: the object owns its mapping alone.
    InputBytes& operator=(const InputBytes&) = delete;

    // The bytes.
    std::string_view view() const {
        return m_mapped ? std::string_view(m_mapped, m_size) : std::string_view(m_held);
    }
    // Lets go of the whole pages within bytes [begin, end) when mapped.
    void let_go(std::size_t begin, std::size_t end) const;

private:
    std::string m_held;
    const char* m_mapped = nullptr;
    std::size_t m_size = 0;
};

// Events a side took over from base (derived_input.h): its events
// [first, first + count) are base's from `base_first` on, written alike.
struct TakenOver {
    std::uint32_t first = 0;
    std::uint32_t base_first = 0;
    std::uint32_t count = 0;
};

struct MergeInput {
    std::string_view bytes;             // the whole document as read (kept by `kept`)
    std::unique_ptr<InputBytes> kept;   // where `bytes` are
    std::vector<EventKind> kinds;       // one per event
    std::vector<ByteOffset> begins;     // where each segment begins; one more: bytes.size()
    std::vector<std::uint32_t> depths;  // elements open around each event (a tag's own excluded)
    std::string encoding;               // the declared encoding, upper case; empty: UTF-8/16
    const MergeInput* taken_from = nullptr;  // the input events were taken over from, if any
    std::vector<TakenOver> taken_over;       // which, in order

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

class EventsInProgress;

// Reads the whole file `path` into `input`; `like`, when given, is an input
// read whole whose events it mostly shares (a side's base), taken over where
// their bytes are alike (derived_input.h); `progress`, when given, is told of
// the events as they are noted, and ended however the reading ends.
InputStatus read_merge_input(const std::string& path, MergeInput& input,
                             const MergeInput* like = nullptr,
                             EventsInProgress* progress = nullptr);

// Reads a document already in memory into `input` (its bytes are taken over),
// decoded as `encoding` whatever it declares (null: as it declares).
InputStatus parse_merge_input(std::string bytes, MergeInput& input, const char* encoding = nullptr);

// Reads all of the file `path` into `bytes`; returns 0 or an errno value.
int read_file(const std::string& path, std::string& bytes);

// Lets go of all of the input's bytes, for a step that reads them here and
// there after one that read them all.
void let_go_of(const MergeInput& input);

// Lets go of an input's bytes behind a pass that reads them in order, a few
// MiB at a time. Letting go changes no byte: it only keeps the pages out of
// the merge's memory until they are read again.
class InputPass {
public:
    // A pass over `input` from its byte `from` (its first by default): the
    // bytes before are another's to let go of.
    explicit InputPass(const MergeInput& input, std::size_t from = 0)
        : m_input(input), m_let_go(from) {}
    // The pass needs no byte before `offset` any more.
    void passed(std::size_t offset) {
        if (offset >= m_let_go + kStep) let_go_to(offset);
    }

private:
    // Bytes let go of at a time.
    static const std::size_t kStep = std::size_t{4} << 20;
    // Lets go of the bytes from m_let_go up to `offset`.
    void let_go_to(std::size_t offset);

    const MergeInput& m_input;
    std::size_t m_let_go;  // bytes before it are let go of, or another's
};

// Whether `bytes` is a well-formed document, decoded as `encoding` (null: as declared).
bool is_well_formed(std::string_view bytes, const char* encoding = nullptr);

#endif  // XMLEVMERGE_MERGE_INPUT_H
