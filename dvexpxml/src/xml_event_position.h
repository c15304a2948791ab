// SPDX-License-Identifier: MIT
// Where the construct being delivered began (event_line / event_column).
//
// Constructs delivered during the engine callback that reports them (tags,
// processing instructions, comments read in one piece) leave their position
// with the engine and mark it so: event_line() and event_column() ask the
// engine only when a handler wants to know, and owners that never ask pay
// nothing for positions. Text that is delivered later than it began
// (character data, CDATA, DOCTYPE, collected constructs) keeps its position
// as the pending one until then.
//
// Nothing is noted unless the owner asked for positions (track_positions()):
// each query makes the engine count lines.
#ifndef DVEXPXML_XML_EVENT_POSITION_H
#define DVEXPXML_XML_EVENT_POSITION_H

#include <expat.h>

#include "xml_bytes.h"

namespace dvexpxml::detail {

// A line (from 1) and a column (from 0).
struct Position {
    int line = 0;
    int column = 0;
};

class EventPositions {
public:
    // Makes the positions noted from now on.
    void track() { m_tracking = true; }
    // Whether positions are noted at all.
    bool tracking() const { return m_tracking; }

    // The construct being reported now began where the engine's current event began.
    void note_event(XML_Parser engine) {
        if (!m_tracking) return;
        m_event = current(engine);
    }

    // The same, for a construct whose position nothing later needs: the
    // engine is asked only if a handler wants to know.
    void leave_to_engine() { m_event = {kFromEngine, kFromEngine}; }

    // A start tag's position; `count` is the engine's current event's length
    // (the tag's). The end of an empty-element tag reuses it after the engine
    // has moved past the tag, so it is noted then; any other start tag leaves
    // it to the engine.
    void note_start_tag(XML_Parser engine, int count) {
        if (!m_tracking) return;
        if (surely_not_empty_element(engine, count)) {
            leave_to_engine();
        } else {
            note_event(engine);
        }
    }

    // The end of an empty-element tag comes with no bytes of its own (the
    // engine's current event's length `count` is 0): it belongs to the tag,
    // which began where the start event did.
    void note_end_tag(int count) {
        if (m_tracking && count != 0) leave_to_engine();
    }

    // The pending construct begins `skipped` bytes into the engine's current
    // chunk (past the leading whitespace a trim removed). Computing the
    // position from the first byte kept makes it independent of how the
    // input was cut into pieces.
    void note_pending(XML_Parser engine, const char* chunk, int skipped) {
        if (!m_tracking) return;
        Position at = current(engine);
        for (int i = 0; i < skipped; ++i) {
            bool crlf = chunk[i] == '\r' && i + 1 < skipped && chunk[i + 1] == '\n';
            if (crlf) continue;  // the LF ends the line
            if (is_line_end(chunk[i])) {
                ++at.line;
                at.column = 0;
            } else {
                ++at.column;
            }
        }
        m_pending = at;
    }

    // The pending text is being delivered: report the position where it began.
    void use_pending() { m_event = m_pending; }

    // The line and column of the construct being delivered; 0 without tracking.
    int event_line(XML_Parser engine) const {
        if (!m_tracking) return 0;
        if (m_event.line != kFromEngine) return m_event.line;
        return static_cast<int>(XML_GetCurrentLineNumber(engine));
    }
    // The column as the engine counts it (see MarkColumn for the first line's).
    int event_column(XML_Parser engine) const {
        if (!m_tracking) return 0;
        if (m_event.column != kFromEngine) return m_event.column;
        return static_cast<int>(XML_GetCurrentColumnNumber(engine));
    }

private:
    // Stored as the event's line and column: the engine's current position is the
    // construct's. Lines count from 1 and columns from 0, so no position is -1.
    static const int kFromEngine = -1;

    static Position current(XML_Parser engine) {
        return {static_cast<int>(XML_GetCurrentLineNumber(engine)),
                static_cast<int>(XML_GetCurrentColumnNumber(engine))};
    }

    // Whether the engine's current tag, as it stands in the input buffer,
    // ends in ">" without "/" before it. Only an ASCII-compatible encoding
    // can tell: in UTF-16 the byte before ">" or after it is NUL, and the
    // answer is no.
    static bool surely_not_empty_element(XML_Parser engine, int count) {
        int offset = 0;
        int size = 0;
        const char* buffer = XML_GetInputContext(engine, &offset, &size);
        if (buffer == nullptr || count < 2 || offset < 0 || count > size - offset) return false;
        const char* end = buffer + offset + count;
        return end[-1] == '>' && end[-2] != '/' && end[-2] != '\0';
    }

    bool m_tracking = false;
    Position m_event;    // the construct being delivered
    Position m_pending;  // the construct held in the pending text
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_EVENT_POSITION_H
