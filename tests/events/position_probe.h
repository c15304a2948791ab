// SPDX-License-Identifier: MIT
// A Recorder that also keeps the position and the byte span every handler
// is called with.
#ifndef DVEXPXML_TESTS_EVENTS_POSITION_PROBE_H
#define DVEXPXML_TESTS_EVENTS_POSITION_PROBE_H

#include <dvexpxml_tools/span_rebuild.h>

#include <utility>
#include <vector>

#include "recorder.h"

// Records the position every handler is called with, beside the events.
class PositionProbe : public Recorder {
public:
    PositionProbe(bool track, int keep_white) : Recorder(keep_white) {
        // Tracking is switched on here, before the caller can feed anything. With `track` false
        // the handlers still call note(), so both vectors still grow, with whatever the accessors
        // return untracked.
        if (track) track_positions();
    }

    // Line first, column second, one pair for each call of a handler overridden below, in call
    // order.
    std::vector<std::pair<int, int>> positions;
    // Grows in step with `positions`: the same index in both belongs to the same handler call.
    std::vector<ByteSpan> spans;

    // Each override takes the position before Recorder handles the event, then passes the
    // arguments on unchanged, so `events` stays what a plain Recorder would give. A new override
    // needs both calls.
    void handle_start_element(void* u, const char* name, const char** attribs) override {
        note();
        Recorder::handle_start_element(u, name, attribs);
    }
    void handle_end_element(void* u, const char* name) override {
        note();
        Recorder::handle_end_element(u, name);
    }
    void handle_character_data(void* u, const char* text) override {
        note();
        Recorder::handle_character_data(u, text);
    }
    void handle_cdata_section(void* u, const char* text) override {
        note();
        Recorder::handle_cdata_section(u, text);
    }
    void handle_doctype(void* u, const char* text) override {
        note();
        Recorder::handle_doctype(u, text);
    }
    void handle_comment(void* u, const char* text) override {
        note();
        Recorder::handle_comment(u, text);
    }
    void handle_xmldecl(void* u, const char** tokens) override {
        note();
        Recorder::handle_xmldecl(u, tokens);
    }
    void handle_processing_instruction(void* u, const char* target, const char* data) override {
        note();
        Recorder::handle_processing_instruction(u, target, data);
    }

private:
    // Reads the current event's place, so it is meant to be called only from inside a handler. For
    // `<b/>`, reported as a start and an end, it adds two entries to each vector.
    void note() {
        positions.emplace_back(event_line(), event_column());
        spans.push_back({event_begin(), event_end()});
    }
};

#endif  // DVEXPXML_TESTS_EVENTS_POSITION_PROBE_H
