// SPDX-License-Identifier: MIT
// JsonlEventFormat: the JSON form of the event lines (see event_format.h).
#ifndef DVEXPXML_TOOLS_JSONL_EVENT_FORMAT_H
#define DVEXPXML_TOOLS_JSONL_EVENT_FORMAT_H

#include <dvexpxml_tools/event_format.h>

class JsonlEventFormat : public EventFormatWriter {
public:
    // Writes into `out`, which must outlive the writer.
    explicit JsonlEventFormat(OutputBuffer& out) : m_out(out) {}

    // {"event":"start","name":..,"attrs":[[..,..],..]}
    void start_element(const EventPosition& at, const char* name, const char** attribs) override;
    // {"event":"end","name":..}
    void end_element(const EventPosition& at, const char* name) override;
    // {"event":EVENT,"text":..}
    void text_event(const EventPosition& at, const char* event, const char* text) override;
    // {"event":"xmldecl","tokens":[..,..]}
    void xmldecl(const EventPosition& at, const char** tokens) override;
    // {"event":"pi","target":..,"data":..}
    void processing_instruction(const EventPosition& at, const char* target,
                                const char* data) override;

private:
    // `{"event":"EVENT"` and the position when shown; the caller closes the object.
    void begin(const EventPosition& at, const char* event);

    OutputBuffer& m_out;
};

#endif  // DVEXPXML_TOOLS_JSONL_EVENT_FORMAT_H
