// SPDX-License-Identifier: MIT
// EventStream: one document's events in order, as ids into the EventPool,
// with the line and column where each began.
//
// Positions take about a byte an event, whatever the line and column: each
// event's position is written as a step from the previous one (see
// position_code.h), and every 256th event notes where its block of steps
// begins and the position before it, so a position is found by reading at
// most one block.
//
// A reader may also number each start tag among its siblings of its name
// as it stores it (append_ordinal), in about two bits a tag (most are the
// first of their name): a walk to the element paths then needs no record
// but those of the elements it names (see ElementPath).
#ifndef DVEXPXML_TOOLS_EVENT_STREAM_H
#define DVEXPXML_TOOLS_EVENT_STREAM_H

#include <dvexpxml_tools/event_kind.h>
#include <dvexpxml_tools/pod_array.h>

#include <cstddef>
#include <cstdint>

// Where an event began.
struct StreamPosition {
    long line = 0;    // from 1; 0 for a document without events
    long column = 0;  // from 0
};

// Where a reading of a stream's start tags' places stands (see
// EventStream::next_ordinal): at the first start tag to begin with.
struct OrdinalCursor {
    std::size_t start = 0;  // start tags passed
    std::size_t byte = 0;   // where the next place above 1 is written
};

// Aligned to a cache line of its own: the two documents' streams are filled
// by two threads, and sharing a line would pass it between them at every event.
class alignas(64) EventStream {
public:
    // Appends an event: `compared` is what the diff compares, `shown` what is
    // written (they differ only when attribute order is ignored).
    void append(EventId compared, EventId shown, long line, long column);
    // Sets the id of event `i`, appended with a stand-in for both ids (its
    // record is interned later, see InternBatch).
    void set_id(std::size_t i, EventId id) {
        m_compared[i] = id;
        if (!m_shown.empty()) m_shown[i] = id;
    }

    // Notes a start tag's place among its siblings of its name (from 1):
    // either every start tag gets one, in order, or none does.
    void append_ordinal(std::size_t ordinal);
    // Whether the start tags carry their places (append_ordinal).
    bool has_ordinals() const { return m_numbered != 0; }
    // Forgets every place noted: the start tags carry none from here on.
    void drop_ordinals();
    // The place of the start tag `at` stands before, which it then passes.
    std::size_t next_ordinal(OrdinalCursor& at) const {
        std::size_t start = at.start++;
        if (((m_ordinal_bits[start >> 6] >> (start & 63)) & 1) == 0) return 1;
        return read_ordinal(at);
    }

    // Number of events.
    std::size_t size() const { return m_compared.size(); }
    // The ids compared, one per event.
    const EventId* compared() const { return m_compared.data(); }
    // The id of the event as written.
    EventId shown(std::size_t i) const { return m_shown_apart ? m_shown[i] : m_compared[i]; }
    // Where event `i` began (`i` below size()).
    StreamPosition position(std::size_t i) const;

private:
    // A place above 1, written at `at.byte`; passes it.
    std::size_t read_ordinal(OrdinalCursor& at) const;

    // Where a block of 256 events begins: its first step and the position before it.
    struct Checkpoint {
        std::size_t offset;  // in m_steps
        long line;
        long column;
    };

    PodArray<EventId> m_compared;
    PodArray<EventId> m_shown;               // empty while every event is shown as compared
    bool m_shown_apart = false;              // whether m_shown is kept (some event differs)
    PodArray<unsigned char> m_steps;         // each event's position as a step from the last
    PodArray<Checkpoint> m_checkpoints;      // one per block of 256 events
    std::size_t m_numbered = 0;              // start tags given their places
    PodArray<std::uint64_t> m_ordinal_bits;  // a bit per start tag: its place is above 1
    PodArray<unsigned char> m_ordinals;      // those places, LEB128, in order
    long m_last_line = 0;
    long m_last_column = 0;
};

#endif  // DVEXPXML_TOOLS_EVENT_STREAM_H
