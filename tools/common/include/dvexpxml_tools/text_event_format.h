// SPDX-License-Identifier: MIT
// TextEventFormat: the text form of the event lines (see event_format.h).
#ifndef DVEXPXML_TOOLS_TEXT_EVENT_FORMAT_H
#define DVEXPXML_TOOLS_TEXT_EVENT_FORMAT_H

#include <dvexpxml_tools/event_format.h>

class TextEventFormat : public EventFormatWriter {
public:
    // Writes into `out`, which must outlive the writer.
    explicit TextEventFormat(OutputBuffer& out) : m_out(out) {}

    // "start NAME ATTR=\"VALUE\"...".
    void start_element(const EventPosition& at, const char* name, const char** attribs) override;
    // "end NAME".
    void end_element(const EventPosition& at, const char* name) override;
    // "EVENT \"TEXT\"".
    void text_event(const EventPosition& at, const char* event, const char* text) override;
    // "xmldecl NAME=\"VALUE\"...".
    void xmldecl(const EventPosition& at, const char** tokens) override;
    // "pi TARGET \"DATA\"".
    void processing_instruction(const EventPosition& at, const char* target,
                                const char* data) override;

private:
    // The position (when shown) and the event's name.
    void begin(const EventPosition& at, const char* event);

    OutputBuffer& m_out;
};

#endif  // DVEXPXML_TOOLS_TEXT_EVENT_FORMAT_H
