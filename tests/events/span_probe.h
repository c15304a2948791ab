// SPDX-License-Identifier: MIT
// A Recorder that also keeps the byte span every handler is called with.
#ifndef DVEXPXML_TESTS_EVENTS_SPAN_PROBE_H
#define DVEXPXML_TESTS_EVENTS_SPAN_PROBE_H

#include <dvexpxml_tools/span_rebuild.h>

#include <string>
#include <vector>

#include "recorder.h"

// Records event_begin() and event_end() beside each event, and a line
// "KIND BEGIN-END" per event (KIND the first word of the event's line).
// With `spans_only` the spans are asked for alone (track_spans()).
class SpanProbe : public Recorder {
public:
    explicit SpanProbe(int keep_white = 0, const char* encoding = nullptr, bool spans_only = false)
        : Recorder(keep_white, encoding) {
        if (spans_only) {
            track_spans();
        } else {
            track_positions();
        }
    }

    std::vector<ByteSpan> spans;
    std::vector<std::string> kinds;
    // Whether any handler was told a line or a column other than 0.
    bool told_a_position = false;

    // "KIND BEGIN-END" for every event.
    std::vector<std::string> span_lines() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < spans.size(); ++i)
            lines.push_back(kinds[i] + ' ' + std::to_string(spans[i].begin) + '-' +
                            std::to_string(spans[i].end));
        return lines;
    }

    void handle_start_element(void* u, const char* name, const char** attribs) override {
        note("start");
        Recorder::handle_start_element(u, name, attribs);
    }
    void handle_end_element(void* u, const char* name) override {
        note("end");
        Recorder::handle_end_element(u, name);
    }
    void handle_character_data(void* u, const char* text) override {
        note("char");
        Recorder::handle_character_data(u, text);
    }
    void handle_cdata_section(void* u, const char* text) override {
        note("cdata");
        Recorder::handle_cdata_section(u, text);
    }
    void handle_doctype(void* u, const char* text) override {
        note("doctype");
        Recorder::handle_doctype(u, text);
    }
    void handle_comment(void* u, const char* text) override {
        note("comment");
        Recorder::handle_comment(u, text);
    }
    void handle_xmldecl(void* u, const char** tokens) override {
        note("xmldecl");
        Recorder::handle_xmldecl(u, tokens);
    }
    void handle_processing_instruction(void* u, const char* target, const char* data) override {
        note("pi");
        Recorder::handle_processing_instruction(u, target, data);
    }

private:
    void note(const char* kind) {
        spans.push_back({event_begin(), event_end()});
        kinds.push_back(kind);
        if (event_line() != 0 || event_column() != 0) told_a_position = true;
    }
};

#endif  // DVEXPXML_TESTS_EVENTS_SPAN_PROBE_H
