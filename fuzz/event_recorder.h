// SPDX-License-Identifier: MIT
// EventRecorder: a parser that writes every event it receives, with the
// position the parser reports for it, into a list of strings, keeps its byte
// span, and checks each handler's texts on the way.
//
// Texts that the parser assembles (character data, CDATA sections, comments,
// the DOCTYPE declaration, the XML declaration's tokens) must be
// NUL-terminated inside the pending-text buffer; texts the engine provides
// (element and attribute names and values, processing instructions) must be
// NUL-terminated, which the address sanitizer checks as they are read.
#ifndef DVEXPXML_FUZZ_EVENT_RECORDER_H
#define DVEXPXML_FUZZ_EVENT_RECORDER_H

#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/span_rebuild.h>

#include <cstddef>
#include <string>
#include <vector>

namespace fuzz {

// Aborts, after printing both streams, unless `got` equals `expected`.
void check_same_events(const std::vector<std::string>& got,
                       const std::vector<std::string>& expected, const char* what);

class EventRecorder : public XMLParser {
public:
    EventRecorder(const char* encoding, int keep_white);

    // Feeds `document` in pieces ending at each of the ascending `cuts`, then
    // the rest flagged final; with `empty_final` the rest goes in unflagged and
    // an empty final piece follows. Stops at the first refused piece and
    // records the error. Returns whether every piece was accepted.
    bool feed(const std::string& document, const std::vector<size_t>& cuts, bool empty_final);

    const std::vector<std::string>& events() const { return m_events; }
    // "BEGIN-END" of every event, in order.
    const std::vector<std::string>& span_lines() const { return m_span_lines; }

    // Aborts unless the spans rebuild `document`, as fed, byte for byte (with
    // the runs between them that deliver no event); `complete`: it was accepted.
    void check_rebuilds(const std::string& document, bool complete) const;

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
    bool feed_piece(const char* piece, size_t length, int is_final);
    void record(const char* kind, const std::string& text);
    void check_user_data(void* user_data) const;
    std::string pending_text(const char* text) const;
    static std::string engine_text(const char* text);

    std::vector<std::string> m_events;
    std::vector<ByteSpan> m_spans;
    std::vector<std::string> m_span_lines;
};

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_EVENT_RECORDER_H
