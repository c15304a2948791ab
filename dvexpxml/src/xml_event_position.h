// Where the construct being delivered began. Constructs delivered during the
// engine callback that reports them (tags, processing instructions, comments
// read in one piece) leave their position with the engine and mark it so:
// event_line() and event_column() ask the engine only when a handler wants
// to know, and owners that never ask pay nothing for positions.
#ifndef DVEXPXML_XML_EVENT_POSITION_H
#define DVEXPXML_XML_EVENT_POSITION_H

namespace dvexpxml::detail {

// Stored as the event's line and column: the engine's current position is the
// construct's. Lines count from 1 and columns from 0, so no position is -1.
const int kPositionFromEngine = -1;

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_EVENT_POSITION_H
