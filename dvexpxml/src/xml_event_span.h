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
// The offsets are the engine's; the parser turns them into the owner's only
// when a handler asks. Nothing is noted without track_positions().
#ifndef DVEXPXML_XML_EVENT_SPAN_H
#define DVEXPXML_XML_EVENT_SPAN_H

#include <expat.h>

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
        if (!m_tracking) return;
        const long long begin = index(engine);
        deliver({begin, begin + XML_GetCurrentByteCount(engine)});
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
    // current event, the construct after it, begins.
    void deliver_text(XML_Parser engine) {
        if (m_tracking) deliver({m_pending, index(engine)});
    }

    // The span of the event being delivered, in the engine's offsets.
    const Span& event() const { return m_event; }

private:
    static long long index(XML_Parser engine) {
        return static_cast<long long>(XML_GetCurrentByteIndex(engine));
    }

    void deliver(Span span) {
        m_event = span;
        m_covered = span.end;
    }

    bool m_tracking = false;
    Span m_event;              // the event being delivered
    long long m_pending = 0;   // where the pending construct began
    long long m_covered = -1;  // where the last event ended; -1 before the first
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_EVENT_SPAN_H
