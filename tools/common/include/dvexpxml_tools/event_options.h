// SPDX-License-Identifier: MIT
// The options of xmlevents' event lines, apart from the parser: the command
// line and the format writers need them, neither needs XMLParser.
#ifndef DVEXPXML_TOOLS_EVENT_OPTIONS_H
#define DVEXPXML_TOOLS_EVENT_OPTIONS_H

// The shape of the event lines.
enum class EventFormat {
    text,  // one line per event (the default)
    jsonl  // one JSON object per line
};

// How an EventWriter writes its events.
struct EventWriterOptions {
    EventFormat format = EventFormat::text;  // line format
    bool positions = false;                  // prefix every event with its line and column
    bool spans = false;                      // and with its byte span (implies positions)
};

#endif  // DVEXPXML_TOOLS_EVENT_OPTIONS_H
