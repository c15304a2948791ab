// SPDX-License-Identifier: MIT
// dvexpxml: a derived parser whose handlers add up the bytes they receive,
// so every delivered text is touched once and nothing more. The tracked forms
// also ask every event where it lies in the input, as an owner that writes
// documents back from their byte spans does: with track_positions() (lines
// and columns noted too) or with track_spans() (spans alone).
#include <benchmark/benchmark.h>
#include <dvexpxml/xml_parser.h>

#include <cstring>

#include "engines.h"

namespace bench {

namespace {

// What the owner asks the parser to note.
enum class Tracking { none, positions, spans };

class ByteCounter : public XMLParser {
public:
    explicit ByteCounter(Tracking tracking) : XMLParser(0, 0), m_track(tracking != Tracking::none) {
        if (tracking == Tracking::positions) track_positions();
        if (tracking == Tracking::spans) track_spans();
    }

    std::size_t bytes() const { return m_bytes; }

    void handle_start_element(void*, const char* name, const char** attribs) override {
        span();
        count(name);
        for (const char** item = attribs; *item != nullptr; ++item) count(*item);
    }
    void handle_end_element(void*, const char* name) override { span_and_count(name); }
    void handle_character_data(void*, const char* text) override { span_and_count(text); }
    void handle_cdata_section(void*, const char* text) override { span_and_count(text); }
    void handle_doctype(void*, const char* text) override { span_and_count(text); }
    void handle_comment(void*, const char* text) override { span_and_count(text); }
    void handle_xmldecl(void*, const char** tokens) override {
        span();
        for (const char** item = tokens; *item != nullptr; ++item) count(*item);
    }
    void handle_processing_instruction(void*, const char* target, const char* data) override {
        span();
        count(target);
        count(data);
    }

private:
    void count(const char* text) { m_bytes += std::strlen(text); }
    // The event's byte span, once per event, as an owner that copies it would.
    void span() {
        if (m_track) m_bytes += static_cast<std::size_t>(event_end() - event_begin());
    }
    void span_and_count(const char* text) {
        span();
        count(text);
    }

    bool m_track;
    std::size_t m_bytes = 0;
};

bool parse_counting(const std::string& doc, Tracking tracking) {
    ByteCounter parser(tracking);
    bool ok = feed_in_pieces(doc, [&parser](const char* data, int length, bool is_final) {
        return parser.parse(data, length, is_final ? 1 : 0) == 1;
    });
    std::size_t bytes = parser.bytes();
    benchmark::DoNotOptimize(bytes);
    return ok;
}

}  // namespace

bool parse_dvexpxml(const std::string& doc) { return parse_counting(doc, Tracking::none); }

bool parse_dvexpxml_tracked(const std::string& doc) {
    return parse_counting(doc, Tracking::positions);
}

bool parse_dvexpxml_spans(const std::string& doc) { return parse_counting(doc, Tracking::spans); }

}  // namespace bench
