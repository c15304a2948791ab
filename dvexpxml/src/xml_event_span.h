// SPDX-License-Identifier: MIT
// Where the event being delivered lies in the input (event_begin / event_end).
//
// Every span is taken from the engine's byte index of its current event and
// that event's length, at the moment the construct begins and the moment it
// ends:
//  - a tag, a processing instruction or a comment read in one piece is the
//    engine's current event when it is delivered (the end of an empty-element
//    tag is an event of no bytes at the tag's end);
//  - a CDATA section, a DOCTYPE declaration, an XML declaration and a comment
//    collected over several chunks run from their first chunk to the end of
//    the one that completes them;
//  - character data runs from the end of the event before it, so that the
//    whitespace a trim took off (or a chunk of whitespace dropped before the
//    text began) belongs to it however the input was cut, to where the
//    construct that ends it begins.
// So the spans follow one another without overlapping, and what lies between
// two of them delivered no event (dropped whitespace), as do a byte-order
// mark and whitespace left at the end.
//
// The offsets are the engine's. For an encoding the engine reads itself they
// count the owner's bytes; for a decoded one they count the UTF-8 the
// decoder wrote, and are turned into the owner's through the decoder's
// ByteRunLog when a handler asks. Each event delivered lets the log forget
// the runs before it. Nothing is noted without track_positions() or
// track_spans().
#ifndef DVEXPXML_XML_EVENT_SPAN_H
#define DVEXPXML_XML_EVENT_SPAN_H

#include <expat.h>

#include "byte_run_log.h"

namespace dvexpxml::detail {

// A run of the engine's input bytes: [begin, end).
struct Span {
    long long begin = 0;
    long long end = 0;
};

class EventSpans {
public:
    // Makes the spans noted from now on.
    void track() { m_tracking = true; }
    // Whether spans are noted at all.
    bool tracking() const { return m_tracking; }

    // The event being delivered is the engine's current event, bytes and all.
    void span_engine_event(XML_Parser engine) {
        if (m_tracking) span_engine_event(engine, XML_GetCurrentByteCount(engine));
    }
    // The same when the event's length `count` is known.
    void span_engine_event(XML_Parser engine, int count) {
        if (!m_tracking) return;
        const long long begin = index(engine);
        deliver({begin, begin + count});
    }

    // A construct that is collected over several chunks begins with the
    // engine's current event.
    void begin_pending(XML_Parser engine) {
        if (m_tracking) m_pending = index(engine);
    }

    // Character data begins where the last event ended (where the engine's
    // current event begins if it is the document's first).
    void begin_text(XML_Parser engine) {
        if (m_tracking) m_pending = m_covered >= 0 ? m_covered : index(engine);
    }

    // The pending construct is delivered: it ends with the engine's current event.
    void deliver_pending(XML_Parser engine) {
        if (m_tracking) deliver({m_pending, index(engine) + XML_GetCurrentByteCount(engine)});
    }

    // The pending character data is delivered: it ends where the engine's
    // current event, the construct after it, begins (read already when that
    // is a tag).
    void deliver_text(XML_Parser engine) {
        if (m_tracking) deliver({m_pending, m_tag_begin >= 0 ? m_tag_begin : index(engine)});
    }

    // The engine's current event is a tag (spans are tracked): where it
    // begins is read once, for the text the tag ends and for its own span.
    void see_tag(XML_Parser engine) { m_tag_begin = index(engine); }
    // The tag seen is delivered; `count` is its length.
    void deliver_tag(int count) {
        deliver({m_tag_begin, m_tag_begin + count});
        m_tag_begin = -1;
    }

    // From now on the engine reads UTF-8 that `log` maps onto the owner's
    // bytes (null: the engine reads the owner's bytes).
    void map_through(ByteRunLog* log) { m_log = log; }

    // Where the event being delivered begins and ends, in the owner's bytes.
    long long begin() const { return owner_offset(m_event.begin); }
    long long end() const { return owner_offset(m_event.end); }

private:
    static long long index(XML_Parser engine) {
        return static_cast<long long>(XML_GetCurrentByteIndex(engine));
    }

    // Nothing before the event delivered is asked about again: the text
    // that may follow it begins where it ends.
    void deliver(Span span) {
        m_event = span;
        m_covered = span.end;
        if (m_log != nullptr && span.begin > 0)
            m_log->forget_before(static_cast<std::uint64_t>(span.begin));
    }

    // Kept small: an undecoded document's offsets are the engine's as they stand.
    long long owner_offset(long long engine_offset) const {
        if (m_log == nullptr) return engine_offset;
        return mapped_offset(engine_offset);
    }
    long long mapped_offset(long long engine_offset) const {
        if (engine_offset <= 0) return engine_offset;
        return static_cast<long long>(
            m_log->input_offset(static_cast<std::uint64_t>(engine_offset)));
    }

    bool m_tracking = false;
    ByteRunLog* m_log = nullptr;  // the decoder's, for a decoded document
    Span m_event;                 // the event being delivered
    long long m_pending = 0;      // where the pending construct began
    long long m_covered = -1;     // where the last event ended; -1 before the first
    long long m_tag_begin = -1;   // where the tag being handled begins; -1 outside one
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_EVENT_SPAN_H
