// SPDX-License-Identifier: MIT
// EventFormatWriter: renders one event from its fields into an OutputBuffer,
// in one of xmlevents' formats, without the line end. Nothing here needs a
// parser: xmlevents writes the events it receives, xmlevdiff the events it
// kept, each adding what goes around them (a line feed, a diff marker).
//
// Text lines:                         JSON objects (jsonl):
//   start NAME[ ATTR="VALUE"]...        {"event":"start","name":..,"attrs":[[..,..],..]}
//   end NAME                            {"event":"end","name":..}
//   char "TEXT"                         {"event":"char","text":..}
//   cdata "TEXT"                        {"event":"cdata","text":..}
//   comment "TEXT"                      {"event":"comment","text":..}
//   doctype "TEXT"                      {"event":"doctype","text":..}
//   xmldecl[ NAME="VALUE"]...[ NAME]    {"event":"xmldecl","tokens":[..,..]}
//   pi TARGET "DATA"                    {"event":"pi","target":..,"data":..}
//
// In text lines names and targets are written as delivered and quoted fields
// are escaped (\\ \" \n \r \t, other bytes below 0x20 and 0x7F as \xHH).
// With a position shown, a text line starts with "LINE:COLUMN " and a JSON
// object carries "line" and "column" right after "event"; with the span
// too, "LINE:COLUMN BEGIN-END " and "begin" and "end" after "column".
#ifndef DVEXPXML_TOOLS_EVENT_FORMAT_H
#define DVEXPXML_TOOLS_EVENT_FORMAT_H

#include <dvexpxml_tools/event_options.h>
#include <dvexpxml_tools/output_buffer.h>

#include <memory>

// Where an event began, and whether to show it; with its byte span, which
// bytes of the input it stands for (XMLParser::event_begin(), event_end()).
struct EventPosition {
    bool shown = false;       // write the position at all
    long line = 0;            // from 1
    long column = 0;          // from 0
    bool span_shown = false;  // write the byte span too (only with the position)
    long long begin = 0;      // offset of the event's first byte
    long long end = 0;        // offset of the byte after its last
};

// The names of the events whose one field is a text, as the lines spell them.
namespace event_names {
extern const char character_data[];  // "char"
extern const char cdata[];           // "cdata"
extern const char comment[];         // "comment"
extern const char doctype[];         // "doctype"
}  // namespace event_names

class EventFormatWriter {
public:
    virtual ~EventFormatWriter() = default;

    // A start tag; attribs: name, value, ..., null.
    virtual void start_element(const EventPosition& at, const char* name, const char** attribs) = 0;
    // An end tag.
    virtual void end_element(const EventPosition& at, const char* name) = 0;
    // An event with one text field: `event` is one of event_names.
    virtual void text_event(const EventPosition& at, const char* event, const char* text) = 0;
    // An XML declaration's tokens: name, value, ..., possibly an unpaired last name, null.
    virtual void xmldecl(const EventPosition& at, const char** tokens) = 0;
    // A processing instruction; data may be null (written as empty).
    virtual void processing_instruction(const EventPosition& at, const char* target,
                                        const char* data) = 0;
};

// The writer of `format`, writing into `out` (which must outlive it).
std::unique_ptr<EventFormatWriter> make_event_format_writer(EventFormat format, OutputBuffer& out);

#endif  // DVEXPXML_TOOLS_EVENT_FORMAT_H
