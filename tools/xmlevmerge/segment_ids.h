// SPDX-License-Identifier: MIT
// SegmentIds: the three inputs' events as ids for the event diff, equal
// where the kind, the bytes of the segments and the lines they stand on are.
// The ids carry the kind in their top bits, as the diff expects, and which
// inputs hold each segment.
//
// Events are compared by a 64-bit hash of their kind, bytes and lines: a
// table probe then touches nothing but the table, where confirming the bytes
// of every match would fetch an earlier event's bytes from anywhere in the
// document (half of base's events recur). A hash can match events that
// differ, so the merge confirms by their bytes every match its result rests
// on (matched_bytes.h) and numbers the inputs again comparing bytes
// (Comparison::exact) should one fail.
//
// Comparing the lines too anchors the alignment as a line diff is anchored:
// "</source>" or a line's indentation recur all through a document and would
// match anywhere, but on a line of its own text each is told apart. Lines
// longer than kLongestContext (a document on one line) are not compared.
#ifndef XMLEVMERGE_SEGMENT_IDS_H
#define XMLEVMERGE_SEGMENT_IDS_H

#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/event_kind.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "events_in_progress.h"
#include "merge_input.h"
#include "zeroed_table.h"

// The longest lines compared with the events on them, in bytes.
const std::size_t kLongestContext = 1024;

// What event `i` of `input` is compared by: its segment; for the end of an
// empty-element tag, whose segment is empty, the element's name.
std::string_view compared_bytes(const MergeInput& input, std::size_t i);

// The ids of one input's events, equal where the events compare equal.
// Base's table is built first; each side then looks its events up in it
// (only reading, so both sides look up at once) and numbers the events base
// lacks in a table of its own, whose ids carry the side's bit: two sides'
// ids are never compared with each other.
class SegmentIds {
public:
    // Which table an id comes from (bits above the index).
    enum Table : unsigned { kBaseTable = 0, kOursTable = 1, kTheirsTable = 2 };
    // How events found equal by their hash are told equal.
    enum class Comparison {
        hashed,  // by the hash alone: the caller confirms the matches it uses
        exact    // by their bytes and lines too
    };

    // Numbers `input`'s events in the table `table`, looking them up in
    // `base` first when one is given (a side's, which compares as base
    // does). The input must outlive the object: segments are not copied.
    SegmentIds(const MergeInput& input, Table table, const SegmentIds* base,
               Comparison comparison = Comparison::hashed);
    // Numbers base's events in its table, hashed, while they are still being
    // read: as `progress` tells of them. Whether all were numbered: complete().
    SegmentIds(const MergeInput& input, EventsInProgress& progress);

    // The ids, one per event.
    const std::vector<EventId>& ids() const { return m_ids; }
    // Whether every event was numbered (not so when the reading failed).
    bool complete() const { return m_complete; }
    // Lets go of the table, keeping the ids: no more inputs are looked up in it.
    void forget_table();
    // Whether `id` is one of base's.
    static bool from_base(EventId id) { return (id & kTableBits) == 0; }

private:
    // What an event is compared by.
    struct Key {
        EventKind kind;
        std::string_view bytes;
        std::string_view lines;  // the lines the event stands on, or empty
        bool operator==(const Key& other) const {
            return kind == other.kind && bytes == other.bytes && lines == other.lines;
        }
    };
    // One slot of the open-addressing table: the key's hash in two halves
    // (the top one places it), so that a slot takes 12 bytes, not 16, and
    // its id + 1 (0: empty).
    struct Slot {
        std::uint32_t hash_low;
        std::uint32_t hash_high;
        std::uint32_t id_plus_one;
        // The hash it holds.
        std::uint64_t hash() const { return std::uint64_t{hash_high} << 32 | hash_low; }
    };

    // Index bits of an id: below the kind bits and the two table bits.
    static constexpr unsigned kIndexBits = kKindShift - 2;
    static constexpr EventId kTableBits = 3u << kIndexBits;
    static constexpr EventId kIndexMask = (1u << kIndexBits) - 1;

    // The hash of a key, each line's hash computed once for the events on it.
    class KeyHasher {
    public:
        // The hash of `key`.
        std::uint64_t hash(const Key& key);

    private:
        std::string_view m_lines;                                   // the lines last hashed
        std::uint64_t m_lines_hash = hash_event_bytes(nullptr, 0);  // no lines
    };

    // Numbers the input's events in this table alone (base's), as
    // `progress`, when given, tells of them.
    void number_alone(EventsInProgress* progress = nullptr);
    // How many events from `first` on number_alone may number now, at most
    // `most`: those whose segments are closed.
    std::size_t numberable(EventsInProgress* progress, std::size_t first, std::size_t most);
    // Numbers the input's events as `base`'s ids where base holds them, in
    // this table where it does not (a side's).
    void number_against(const SegmentIds& base);
    // Whether `slot` holds `key`, whose hash is `hash`.
    bool holds(const Slot& slot, const Key& key, std::uint64_t hash) const;
    // The id of `key` in this table, nothing when absent.
    bool find(const Key& key, std::uint64_t hash, EventId& id) const;
    // The id of `key`, event `event` of the input, adding it when new.
    EventId add(const Key& key, std::uint64_t hash, std::size_t event);
    // Doubles the table.
    void grow();
    // Sizes the empty table for `keys` keys.
    void reserve(std::size_t keys);
    // Grows the table, when needed, so that `more` keys can be added without growing.
    void make_room(std::size_t more);

    // The key of event `i` of the input the table numbers.
    Key key_of(std::size_t i) const;

    const MergeInput& m_input;
    Table m_table;
    Comparison m_comparison;
    ZeroedTable<Slot> m_slots;          // power of two, at most three quarters full
    std::vector<std::uint32_t> m_keys;  // per index: the event of m_input it stands for
    std::vector<EventId> m_ids;
    bool m_complete = true;
};

// The ids of the three inputs, numbered (all three, base's alone, or none)
// before the merge, while the inputs are read.
struct NumberedInputs {
    std::unique_ptr<SegmentIds> ours, base, theirs;  // their ids, when numbered
};

#endif  // XMLEVMERGE_SEGMENT_IDS_H
