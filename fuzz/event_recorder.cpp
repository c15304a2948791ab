// SPDX-License-Identifier: MIT
// Recording and checking of the events of one document.
#include "event_recorder.h"

#include <cstdio>
#include <cstring>

#include "fuzz_check.h"

namespace fuzz {

namespace {

// Both lists go to stderr, where check_failed then adds its own line before it aborts.
void print_events(const char* title, const std::vector<std::string>& events) {
    std::fprintf(stderr, "%s (%zu events):\n", title, events.size());
    for (const std::string& event : events) {
        std::fprintf(stderr, "  %s\n", event.c_str());
    }
}

}  // namespace

// Vector equality compares the counts first and then the strings in order, so a missing, extra or
// swapped event fails as a changed one does.
void check_same_events(const std::vector<std::string>& got,
                       const std::vector<std::string>& expected, const char* what) {
    if (got == expected) return;
    print_events("expected", expected);
    print_events(what, got);
    check_failed("the events differ", __FILE__, __LINE__);
}

EventRecorder::EventRecorder(const char* encoding, int keep_white)
    : XMLParser(encoding, keep_white, 0) {
    // Each handler compares the pointer it receives with this object, so it has to be set before
    // the first parse.
    set_user_data(this);
    track_positions();
}

// For "abcdef" with cuts 2 and 4, the pieces are "ab", "cd" and a final "ef". With empty_final,
// "ef" goes in unflagged and a final piece of length 0 follows.
bool EventRecorder::feed(const std::string& document, const std::vector<size_t>& cuts,
                         bool empty_final) {
    size_t start = 0;
    for (size_t cut : cuts) {
        // Both positions are unsigned, so a cut behind start would make cut - start wrap to a huge
        // length. Such cuts, and those past the end, are skipped. A repeated cut passes and feeds
        // an empty piece.
        if (cut < start || cut > document.size()) continue;
        if (!feed_piece(document.data() + start, cut - start, 0)) return false;
        start = cut;
    }
    const char* rest = document.data() + start;
    size_t rest_length = document.size() - start;
    if (!empty_final) return feed_piece(rest, rest_length, 1);
    // The && keeps the final piece from being fed after a refused one, so at most one "error" is
    // recorded per feed.
    return feed_piece(rest, rest_length, 0) && feed_piece(rest + rest_length, 0, 1);
}

bool EventRecorder::feed_piece(const char* piece, size_t length, int is_final) {
    if (parse(piece, static_cast<int>(length), is_final) == 1) return true;
    // Which error the engine reports for a fault, and where, may depend on
    // how the input was cut; only that there was one is part of the stream.
    XML_Error code = get_error_code();
    FUZZ_CHECK(code != XML_ERROR_NONE);
    FUZZ_CHECK(error_string(code) != nullptr);
    // The event has no code or position, so runs cut differently still compare equal. It adds no
    // span, which leaves m_events one longer than m_spans.
    m_events.push_back("error");
    return false;
}

void EventRecorder::check_rebuilds(const std::string& document, bool complete) const {
    const std::string rebuilt =
        rebuild_from_spans(document, m_spans, complete, char_width_of(document));
    const long long differs_at = first_differing_byte(rebuilt, document);
    // A negative result means that no byte differs.
    if (differs_at < 0) return;
    std::fprintf(stderr, "the document rebuilt from its spans differs at byte %lld\n", differs_at);
    print_events("events", m_events);
    print_events("spans", m_span_lines);
    check_failed("the spans rebuild the document", __FILE__, __LINE__);
}

void EventRecorder::record(const char* kind, const std::string& text) {
    m_spans.push_back({event_begin(), event_end()});
    m_span_lines.push_back(std::to_string(event_begin()) + '-' + std::to_string(event_end()));
    std::string event = kind;
    event += ' ';
    event += std::to_string(event_line());
    event += ':';
    event += std::to_string(event_column());
    event += ' ';
    event += text;
    m_events.push_back(event);
}

void EventRecorder::check_user_data(void* user_data) const { FUZZ_CHECK(user_data == this); }

// A text the parser assembled: it lies in the pending-text buffer and ends
// with a NUL before the buffer's end.
std::string EventRecorder::pending_text(const char* text) const {
    FUZZ_CHECK(text != nullptr && m_buf != nullptr);
    FUZZ_CHECK(text >= m_buf && text < m_buf + m_buf_size);
    size_t room = static_cast<size_t>(m_buf + m_buf_size - text);
    // The search is limited to the room left in the buffer, so the string built below cannot read
    // past its end.
    FUZZ_CHECK(std::memchr(text, '\0', room) != nullptr);
    return std::string(text);
}

std::string EventRecorder::engine_text(const char* text) {
    FUZZ_CHECK(text != nullptr);
    return std::string(text);
}

void EventRecorder::handle_start_element(void* user_data, const char* name, const char** attribs) {
    check_user_data(user_data);
    std::string text = engine_text(name);
    FUZZ_CHECK(attribs != nullptr);
    // Names and values alternate, and a null in a name's place ends the list: {"id", "1", nullptr}
    // on element "a" gives a id="1".
    for (size_t i = 0; attribs[i] != nullptr; i += 2) {
        FUZZ_CHECK(attribs[i + 1] != nullptr);
        text += ' ' + engine_text(attribs[i]) + "=\"" + engine_text(attribs[i + 1]) + '"';
    }
    record("start", text);
}

void EventRecorder::handle_end_element(void* user_data, const char* name) {
    check_user_data(user_data);
    record("end", engine_text(name));
}

void EventRecorder::handle_character_data(void* user_data, const char* text) {
    check_user_data(user_data);
    std::string data = pending_text(text);
    // An empty text is a failure here, while the CDATA, comment and DOCTYPE handlers accept one.
    FUZZ_CHECK(!data.empty());
    record("char", data);
}

void EventRecorder::handle_cdata_section(void* user_data, const char* text) {
    check_user_data(user_data);
    record("cdata", pending_text(text));
}

void EventRecorder::handle_doctype(void* user_data, const char* text) {
    check_user_data(user_data);
    record("doctype", pending_text(text));
}

void EventRecorder::handle_comment(void* user_data, const char* text) {
    check_user_data(user_data);
    record("comment", pending_text(text));
}

void EventRecorder::handle_xmldecl(void* user_data, const char** tokens) {
    check_user_data(user_data);
    FUZZ_CHECK(tokens == m_attribs);
    std::string text;
    for (unsigned i = 0; i < m_attrib_count; ++i) {
        FUZZ_CHECK(tokens[i] != nullptr);
        text += '[' + pending_text(tokens[i]) + ']';
    }
    // The list has to end with a null right after the counted tokens. Tokens "x" and "y" are
    // recorded as "[x][y]".
    FUZZ_CHECK(tokens[m_attrib_count] == nullptr);
    record("xmldecl", text);
}

void EventRecorder::handle_processing_instruction(void* user_data, const char* target,
                                                  const char* data) {
    check_user_data(user_data);
    record("pi", engine_text(target) + ' ' + engine_text(data));
}

}  // namespace fuzz
