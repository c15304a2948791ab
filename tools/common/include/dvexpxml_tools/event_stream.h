// SPDX-License-Identifier: MIT
// EventStream: one document's events in order, as ids into the EventPool,
// with the line and column where each began.
//
// Positions take four bytes an event: the lines advanced since the previous
// event and the column, packed; every 1024th event notes its absolute line,
// and the rare event that does not fit the packing is kept aside.
#ifndef DVEXPXML_TOOLS_EVENT_STREAM_H
#define DVEXPXML_TOOLS_EVENT_STREAM_H

#include <dvexpxml_tools/event_kind.h>
#include <dvexpxml_tools/pod_array.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Where an event began.
struct StreamPosition {
    long line = 0;    // from 1; 0 for a document without events
    long column = 0;  // from 0
};

// Aligned to a cache line of its own: the two documents' streams are filled
// by two threads, and sharing a line would pass it between them at every event.
class alignas(64) EventStream {
public:
    // Appends an event: `compared` is what the diff compares, `shown` what is
    // written (they differ only when attribute order is ignored).
    void append(EventId compared, EventId shown, long line, long column);

    // Number of events.
    std::size_t size() const { return m_compared.size(); }
    // The ids compared, one per event.
    const EventId* compared() const { return m_compared.data(); }
    // The id of the event as written.
    EventId shown(std::size_t i) const { return m_shown_apart ? m_shown[i] : m_compared[i]; }
    // Where event `i` began (`i` below size()).
    StreamPosition position(std::size_t i) const;

private:
    struct Unpacked {
        std::size_t index;
        long line;
        long column;
    };

    PodArray<EventId> m_compared;
    PodArray<EventId> m_shown;              // empty while every event is shown as compared
    bool m_shown_apart = false;             // whether m_shown is kept (some event differs)
    PodArray<std::uint32_t> m_packed;       // lines advanced << 21 | column, or kUnpacked
    PodArray<std::uint32_t> m_checkpoints;  // line of the event before each block of 1024
    std::vector<Unpacked> m_unpacked;       // events whose position did not pack, in order
    long m_last_line = 0;
};

#endif  // DVEXPXML_TOOLS_EVENT_STREAM_H
