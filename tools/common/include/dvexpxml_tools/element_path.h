// SPDX-License-Identifier: MIT
// ElementPath: the path of elements down to an event, "/catalog/book[2]/title".
//
// A step carries "[N]" when it is the Nth element of its name among its
// siblings and N > 1; with a key ELEMENT@ATTRIBUTE, an ELEMENT holding
// ATTRIBUTE is named by it instead: book[@id="b2"]. Names are those written
// (the events as shown), prefixes included. Walking a stream costs constant
// time per event (see PathTracker); a stream whose start tags carry their
// ordinals among their siblings (EventStream::append_ordinal) is walked by
// its ids and those alone, the records read only for the elements a path
// names.
#ifndef DVEXPXML_TOOLS_ELEMENT_PATH_H
#define DVEXPXML_TOOLS_ELEMENT_PATH_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/path_tracker.h>

#include <cstddef>
#include <string>
#include <vector>

// Takes the events [from, to) of `stream`, whose records `pool` holds, into
// the elements `open` holds: a start tag opens one, an end tag closes the
// innermost whatever its name. The records of start tags a little ahead are
// asked for early, as the walk comes to them only later.
void take_events(PathTracker& open, const EventStream& stream, const EventPool& pool,
                 std::size_t from, std::size_t to);

class ElementPath {
public:
    // Walks `stream`, whose records `pool` holds, from the document's start.
    ElementPath(const EventStream& stream, const EventPool& pool, const std::vector<PathKey>& keys);
    // Walks `stream` from `start`: the elements open before its first event
    // (events the stream does not hold, such as a common head left out).
    // When the stream carries ordinals, they were counted from `start`.
    ElementPath(const EventStream& stream, const EventPool& pool, const PathTracker& start);

    // The path of event `index`: the elements open around it, and the element
    // itself for a start or end tag. Indexes must not decrease between calls.
    std::string path_at(std::size_t index);

private:
    // An element the stream opened and has not closed: its start tag's
    // event and its place among its siblings of its name.
    struct OpenStart {
        std::size_t index;
        std::size_t ordinal;
    };

    // Takes events up to (not including) `index` into the open elements.
    void advance(std::size_t index);
    // The same for a stream with ordinals: no record is read.
    void advance_by_ordinals(std::size_t index);
    // path_at() for a stream with ordinals.
    std::string path_by_ordinals(std::size_t index);

    const EventStream& m_stream;
    const EventPool& m_pool;
    PathTracker m_open;        // the open elements; with ordinals, those open before the stream
    std::size_t m_next = 0;    // the next event to take in
    bool m_by_ordinals;        // the stream numbers its start tags among their siblings
    std::size_t m_outer_open;  // with ordinals: m_open's elements still open
    std::vector<OpenStart> m_starts;  // with ordinals: those the stream opened
    OrdinalCursor m_ordinals;         // with ordinals: where the next start tag's is read
};

#endif  // DVEXPXML_TOOLS_ELEMENT_PATH_H
