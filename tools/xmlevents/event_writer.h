// EventWriter: an XMLParser owner that writes every event it receives as one
// line of text or of JSON into an OutputBuffer.
//
// Text lines:                         JSON lines (--format=jsonl):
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
// With positions on, each text line starts with "LINE:COLUMN " and each JSON
// object carries "line" and "column" right after "event".
#ifndef XMLEVENTS_EVENT_WRITER_H
#define XMLEVENTS_EVENT_WRITER_H

#include <dvexpxml/xml_parser.h>

#include "output_buffer.h"

// The shape of the event lines.
enum class EventFormat {
    text,  // one line per event as above (the default)
    jsonl  // one JSON object per line
};

// How an EventWriter writes its events.
struct EventWriterOptions {
    EventFormat format = EventFormat::text;  // line format
    bool positions = false;                  // prefix every event with its line and column
};

class EventWriter : public XMLParser {
public:
    // A parser for one document (encoding null: detected) whose events go to `out`.
    EventWriter(OutputBuffer& out, const EventWriterOptions& options,
                const char* encoding = nullptr, int keep_white = 0);

    // Each handler writes its event as one line; the user data is ignored.
    void handle_start_element(void* user_data, const char* name, const char** attribs) override;
    void handle_end_element(void* user_data, const char* name) override;
    void handle_character_data(void* user_data, const char* text) override;
    void handle_cdata_section(void* user_data, const char* text) override;
    void handle_doctype(void* user_data, const char* text) override;
    void handle_comment(void* user_data, const char* text) override;
    void handle_xmldecl(void* user_data, const char** tokens) override;
    void handle_processing_instruction(void* user_data, const char* target,
                                       const char* data) override;

private:
    // Writes the line's opening: position (if on) and event name.
    void begin_event(const char* event);
    // Writes a line whose only field is a quoted text.
    void write_text_event(const char* event, const char* text);
    // Writes a name field: as is in text, as a JSON string in jsonl.
    void write_name(const char* name);
    // Writes a quoted, escaped field.
    void write_quoted(const char* text);
    // Writes a null-terminated name/value list in text: ` N="V"`..., an unpaired last ` N`.
    void write_text_pairs(const char** list);
    // Writes an attribute list (name, value, ..., null) as a JSON array of pairs.
    void write_json_pairs(const char** attribs);
    // Writes a null-terminated list of strings as a JSON array.
    void write_json_array(const char** list);
    // Ends the line.
    void end_event();

    OutputBuffer& m_out;
    EventWriterOptions m_options;
};

#endif  // XMLEVENTS_EVENT_WRITER_H
