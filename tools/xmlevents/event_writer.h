// SPDX-License-Identifier: MIT
// EventWriter: an XMLParser owner that writes every event it receives as one
// line into an OutputBuffer, in the format chosen (the lines are described in
// event_format.h); with positions on, each line tells where its event began,
// and with spans on also which bytes of the input it stands for.
#ifndef XMLEVENTS_EVENT_WRITER_H
#define XMLEVENTS_EVENT_WRITER_H

#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/event_format.h>
#include <dvexpxml_tools/event_options.h>
#include <dvexpxml_tools/output_buffer.h>

#include <memory>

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
    // Where the event being delivered began, shown when positions are on.
    EventPosition position() const;
    // Ends the line of an event.
    void end_line() { m_out.put('\n'); }

    OutputBuffer& m_out;
    bool m_positions;
    bool m_spans;
    std::unique_ptr<EventFormatWriter> m_format;
};

#endif  // XMLEVENTS_EVENT_WRITER_H
