// SPDX-License-Identifier: MIT
#include "event_writer.h"

// Turns parser callbacks into output lines. The constructor makes a format writer on the same
// OutputBuffer, and each handler passes it the position and the event's data, then ends the line
// itself. Asking for spans switches positions on as well, and only then or with positions is
// track_positions() called. `out` is held by reference and must outlive the writer.
EventWriter::EventWriter(OutputBuffer& out, const EventWriterOptions& options, const char* encoding,
                         int keep_white)
    : XMLParser(encoding, keep_white, 0),
      m_out(out),
      m_positions(options.positions || options.spans),
      m_spans(options.spans),
      m_format(make_event_format_writer(options.format, out)) {
    if (m_positions) track_positions();
}

// Describes the parser's current event, so it belongs inside a handler. With positions off the
// parser is not asked and a default EventPosition is returned. The byte offsets are filled in even
// without spans; span_shown carries that choice.
EventPosition EventWriter::position() const {
    EventPosition at;
    if (m_positions) {
        at.shown = true;
        at.line = event_line();
        at.column = event_column();
        at.span_shown = m_spans;
        at.begin = event_begin();
        at.end = event_end();
    }
    return at;
}

void EventWriter::handle_start_element(void*, const char* name, const char** attribs) {
    m_format->start_element(position(), name, attribs);
    end_line();
}

void EventWriter::handle_end_element(void*, const char* name) {
    m_format->end_element(position(), name);
    end_line();
}

// Text, CDATA, doctype and comment events share text_event and differ only in the name passed.
void EventWriter::handle_character_data(void*, const char* text) {
    m_format->text_event(position(), event_names::character_data, text);
    end_line();
}

void EventWriter::handle_cdata_section(void*, const char* text) {
    m_format->text_event(position(), event_names::cdata, text);
    end_line();
}

void EventWriter::handle_doctype(void*, const char* text) {
    m_format->text_event(position(), event_names::doctype, text);
    end_line();
}

void EventWriter::handle_comment(void*, const char* text) {
    m_format->text_event(position(), event_names::comment, text);
    end_line();
}

void EventWriter::handle_xmldecl(void*, const char** tokens) {
    m_format->xmldecl(position(), tokens);
    end_line();
}

void EventWriter::handle_processing_instruction(void*, const char* target, const char* data) {
    m_format->processing_instruction(position(), target, data);
    end_line();
}
