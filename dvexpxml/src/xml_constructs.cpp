// SPDX-License-Identifier: MIT
// The markup state machine, second half: the constructs. Each routine
// collects its construct's text in the pending-text buffer and calls the
// virtual handlers with it; xml_dispatch.cpp decides which routine a raw
// chunk goes to. In order: the engine callbacks, the pending text and the
// held run, character data, CDATA sections, comments, the DOCTYPE
// declaration and its literals, the XML declaration, tags, processing
// instructions.
#include <dvexpxml/xml_string.h>

#include <cstdint>
#include <cstring>

#include "compiler.h"
#include "xml_event_routines.h"
#include "xml_markers.h"

using R = XMLEventRoutines;
using dvexpxml::detail::begins_with;
using dvexpxml::detail::eCollect;

namespace {

// Capacity of the formatter that renders a tag met inside a CDATA section.
const int kTagRenderBytes = 4096;

// The first place of byte `c` in the first `size` bytes of `text`, or null.
// Most chunks are a few bytes long (a line break, a word, a reference), and
// for them a plain loop costs less than the call.
const char* find_byte(const char* text, size_t size, char c) {
    const size_t kShort = 16;
    if (size > kShort) return static_cast<const char*>(std::memchr(text, c, size));
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == c) return text + i;
    }
    return nullptr;
}

// Whether the lexeme lies wholly within the first `length` bytes of the
// chunk; a NUL byte ends the searched text early. The same answer as
// tcsnstr, without copying the chunk: the first place the lexeme stands
// counts unless a NUL comes before it (no later place could count then).
// Kept out of line, so that the cheap tests in front of it inline well.
DVEXPXML_NOINLINE bool contains(const char* chunk, int length, const char* lexeme) {
    if (length <= 0 || lexeme[0] == '\0') return lexeme[0] == '\0';
    size_t size = static_cast<size_t>(length);
    // Most chunks hold not even the first byte: they need no more than this.
    if (find_byte(chunk, size, lexeme[0]) == nullptr) return false;
    size_t pattern = std::strlen(lexeme);
    // Only positions holding the lexeme's first byte can start it.
    for (size_t at = 0; at + pattern <= size; ++at) {
        const void* first = std::memchr(chunk + at, lexeme[0], size - pattern + 1 - at);
        if (first == nullptr) return false;
        at = static_cast<size_t>(static_cast<const char*>(first) - chunk);
        if (std::memcmp(chunk + at + 1, lexeme + 1, pattern - 1) == 0)
            return std::memchr(chunk, '\0', at + pattern) == nullptr;
    }
    return false;
}

// Whether a chunk met in a CDATA section holds the section's closing marker.
bool holds_cdata_end(const char* chunk, int length) {
    using dvexpxml::detail::kCdataEnd;
    if (dvexpxml::detail::own_cdata_markers()) {
        const int end_bytes = dvexpxml::detail::marker_length(kCdataEnd);
        return length >= end_bytes && std::memcmp(chunk, kCdataEnd, end_bytes) == 0;
    }
    return contains(chunk, length, lex_cdata_end);
}

// Whether `text` (of `length` bytes) is a whole construct that opens with
// `begin` and closes with `end`: long enough to hold both, and ending with
// `end`. The constructs tested (comment, XML declaration) cannot hold their
// closing marker before their end, so a collected prefix never passes.
bool ends_construct(const char* text, int length, const char* begin, const char* end) {
    int begin_length = static_cast<int>(std::strlen(begin));
    int end_length = static_cast<int>(std::strlen(end));
    if (length < begin_length + end_length) return false;
    return std::memcmp(text + length - end_length, end, static_cast<size_t>(end_length)) == 0;
}

}  // namespace

// --- The engine callbacks: one-line adapters.

void XMLParser::handle_cdata_section_s(void* self, const char* chunk, int length) {
    R::cdata_chunk(R::parser(self), chunk, length);
}

void XMLParser::handle_comment_s(void* self, const char* chunk, int length) {
    R::comment_chunk(R::parser(self), chunk, length);
}

void XMLParser::handle_doctype_s(void* self, const char* chunk, int length) {
    R::doctype_chunk(R::parser(self), chunk, length);
}

void XMLParser::handle_xmldecl_s(void* self, const char* chunk, int length) {
    R::xmldecl_chunk(R::parser(self), chunk, length);
}

void XMLParser::handle_start_element_s(void* self, const char* name, const char** attribs) {
    R::start_tag(R::parser(self), name, attribs);
}

void XMLParser::handle_end_element_s(void* self, const char* name) {
    R::end_tag(R::parser(self), name);
}

void XMLParser::handle_processing_instruction_s(void* self, const char* target, const char* data) {
    R::processing_instruction(R::parser(self), target, data);
}

// --- The pending text and the held run.

// The one flush: character data being collected is delivered.
void XMLParser::emit_cd() {
    settle_run();
    buf_normalize();
    if (buf_trim_trailing() != 0) {
        m_internals->positions.use_pending();
        m_internals->spans.deliver_text(m_parser);
        handle_character_data(m_user_data, m_buf);
    }
    m_buf_len = 0;
}

void XMLParser::settle_run() {
    if (m_internals->run.empty()) return;
    int length = 0;
    const char* text = m_internals->run.release(length);
    buf_append_engine_text(text, length);
}

// Flushes the character data being collected, if any; returns whether there was.
bool XMLEventRoutines::flush_text(XMLParser& p) {
    if (p.m_state != XMLParser::STATE_CHAR) return false;
    p.emit_cd();
    return true;
}

// Whether the chunk lies in the engine's input buffer, which holds still
// while parse() runs. Text converted from another encoding lies in a
// conversion buffer instead, which the next chunk overwrites.
bool XMLEventRoutines::in_input_buffer(XMLParser& p, const char* chunk, int length) {
    if (!in(p).in_parse) return false;
    int offset = 0;
    int size = 0;
    const char* buffer = XML_GetInputContext(p.m_parser, &offset, &size);
    if (buffer == nullptr) return false;
    auto at = reinterpret_cast<std::uintptr_t>(chunk);
    auto begin = reinterpret_cast<std::uintptr_t>(buffer);
    return at >= begin && at - begin <= static_cast<std::uintptr_t>(size) &&
           static_cast<std::uintptr_t>(length) <= begin + size - at;
}

// Held in the input buffer while the chunk continues the run there, copied otherwise.
void XMLEventRoutines::append_chunk(XMLParser& p, const char* chunk, int length) {
    if (length <= 0) return;
    dvexpxml::detail::HeldRun& run = in(p).run;
    if (run.continues(chunk)) {
        run.lengthen(length);
        return;
    }
    p.settle_run();
    if (in_input_buffer(p, chunk, length)) {
        run.hold(chunk, length);
    } else {
        p.buf_append(chunk, length);
    }
}

// A construct that starts a new pending text of its own at the engine's
// current chunk (CDATA section, DOCTYPE declaration).
void XMLEventRoutines::begin_pending(XMLParser& p, const char* text, int length) {
    p.settle_run();
    p.buf_init(text, length);
    in(p).positions.note_pending(p.m_parser, text, 0);
    in(p).spans.begin_pending(p.m_parser);
}

// The pending text is a whole CDATA section or DOCTYPE declaration: its
// line ends normalised, it goes to `handler` with the position where it
// began, and the state is NEUTRAL after.
void XMLEventRoutines::deliver_pending(XMLParser& p, TextHandler handler) {
    p.settle_run();
    p.buf_normalize();
    in(p).positions.use_pending();
    in(p).spans.deliver_pending(p.m_parser);
    (p.*handler)(p.m_user_data, p.m_buf);
    clear(p);
    p.m_state = XMLParser::STATE_NEUTRAL;
}

// Goes on collecting a comment or XML declaration, begun at m_buf[start],
// unless it is already whole; returns whether it is whole.
bool XMLEventRoutines::collect_unless_whole(XMLParser& p, eCollect kind, int start) {
    if (is_whole(p, kind, start)) return true;
    in(p).collect.kind = kind;
    in(p).collect.start = start;
    return false;
}

// Whether the comment or XML declaration collected from m_buf[start] on is whole.
bool XMLEventRoutines::is_whole(XMLParser& p, eCollect kind, int start) {
    const char* text = p.m_buf + start;
    int length = p.m_buf_len - start;
    if (kind == dvexpxml::detail::COLLECT_XMLDECL)
        return ends_construct(text, length, lex_xmldecl_begin, lex_pi_end);
    return ends_construct(text, length, lex_comment_begin, lex_comment_end);
}

void XMLEventRoutines::collected_chunk(XMLParser& p, const char* chunk, int length) {
    using dvexpxml::detail::COLLECT_LITERAL;
    p.settle_run();
    p.buf_append(chunk, length);
    dvexpxml::detail::Collection& collect = in(p).collect;
    eCollect kind = collect.kind;
    bool whole = kind == COLLECT_LITERAL ? closes_literal(p, chunk, length)
                                         : is_whole(p, kind, collect.start);
    if (!whole) return;
    collect.kind = dvexpxml::detail::COLLECT_NONE;
    if (kind == dvexpxml::detail::COLLECT_COMMENT) {
        in(p).positions.use_pending();
        in(p).spans.deliver_pending(p.m_parser);
        deliver_comment(p);
    }
    if (kind == dvexpxml::detail::COLLECT_XMLDECL) deliver_xmldecl(p);
}

// --- Character data.

// It starts character data unless nothing is left of it after the leading trim.
void XMLEventRoutines::text_chunk(XMLParser& p, const char* chunk, int length) {
    p.settle_run();
    int left = p.buf_init_trim_leading(chunk, length);
    if (left == 0) return;
    p.m_state = XMLParser::STATE_CHAR;
    in(p).positions.note_pending(p.m_parser, chunk, length - left);
    in(p).spans.begin_text(p.m_parser);
}

// --- CDATA sections: opened, collected, ended.

void XMLEventRoutines::cdata_chunk(XMLParser& p, const char* chunk, int length) {
    switch (p.m_state) {
        case XMLParser::STATE_CHAR:
        case XMLParser::STATE_NEUTRAL:
        case XMLParser::STATE_START: {
            flush_text(p);
            int opener = static_cast<int>(std::strlen(lex_cdata_begin));
            if (opener > length) opener = length;
            begin_pending(p, chunk + opener, length - opener);
            p.m_state = XMLParser::STATE_CDATA;
            break;
        }
        case XMLParser::STATE_CDATA:
            if (!holds_cdata_end(chunk, length)) {
                append_chunk(p, chunk, length);
                break;
            }
            p.settle_run();
            p.buf_trim_trailing();
            deliver_pending(p, &XMLParser::handle_cdata_section);
            break;
        case XMLParser::STATE_DOCTYPE:
        case XMLParser::STATE_DOCSECT:
            break;
    }
}

// --- Comments.

void XMLEventRoutines::comment_chunk(XMLParser& p, const char* chunk, int length) {
    switch (p.m_state) {
        case XMLParser::STATE_CDATA:
            // Content of the section, whatever it looks like; never collected,
            // since collecting would swallow the section's end.
            append_chunk(p, chunk, length);
            break;
        case XMLParser::STATE_DOCTYPE:
        case XMLParser::STATE_DOCSECT: {
            p.settle_run();
            int start = p.m_buf_len;
            p.buf_append(chunk, length);
            collect_unless_whole(p, dvexpxml::detail::COLLECT_SUBSET, start);
            break;
        }
        default:
            // Not only in the CHAR state: whatever pending text is left
            // outside the constructs above is delivered as character data.
            p.emit_cd();
            begin_comment(p, chunk, length);
            break;
    }
}

// A comment outside the DOCTYPE and CDATA sections. One that arrives whole
// is delivered during the engine's event for it, whose position is the
// comment's; a comment collected over several chunks keeps its own.
void XMLEventRoutines::begin_comment(XMLParser& p, const char* chunk, int length) {
    using dvexpxml::detail::kCommentBegin;
    using dvexpxml::detail::kCommentEnd;
    using dvexpxml::detail::marker_length;
    p.settle_run();
    if (is_whole_own_comment(chunk, length)) {
        p.buf_init(chunk + marker_length(kCommentBegin),
                   length - marker_length(kCommentBegin) - marker_length(kCommentEnd));
        in(p).positions.leave_to_engine();
        in(p).spans.span_engine_event(p.m_parser);
        deliver_comment_text(p);
        return;
    }
    p.buf_init(chunk, length);
    if (!collect_unless_whole(p, dvexpxml::detail::COLLECT_COMMENT, 0)) {
        in(p).positions.note_pending(p.m_parser, chunk, 0);
        in(p).spans.begin_pending(p.m_parser);
        return;
    }
    in(p).positions.leave_to_engine();
    in(p).spans.span_engine_event(p.m_parser);
    deliver_comment(p);
}

// Whether the chunk, which begins with the comment opener, is the whole
// comment while both comment markers are the library's own. The marker
// removal then has a fixed result: the opener is the chunk's first four
// bytes, and the first "-->" after it is the chunk's last three, since a
// comment cannot hold "--" and a chunk holds no NUL byte for the removal
// to stop at.
bool XMLEventRoutines::is_whole_own_comment(const char* chunk, int length) {
    using namespace dvexpxml::detail;
    if (!own_comment_markers()) return false;
    const int end_bytes = marker_length(kCommentEnd);
    return length >= marker_length(kCommentBegin) + end_bytes &&
           std::memcmp(chunk + length - end_bytes, kCommentEnd, end_bytes) == 0;
}

// The pending text holds a whole comment: deliver it without its markers
// (its position already noted).
void XMLEventRoutines::deliver_comment(XMLParser& p) {
    p.buf_trim(lex_comment_begin);
    p.buf_trim(lex_comment_end);
    deliver_comment_text(p);
}

// The pending text is a comment's text, its markers removed: deliver it.
void XMLEventRoutines::deliver_comment_text(XMLParser& p) {
    p.buf_normalize();
    p.handle_comment(p.m_user_data, p.m_buf);
    clear(p);
    p.m_state = XMLParser::STATE_NEUTRAL;
}

// --- The DOCTYPE declaration.

void XMLEventRoutines::doctype_chunk(XMLParser& p, const char* chunk, int length) {
    switch (p.m_state) {
        case XMLParser::STATE_CHAR:
        case XMLParser::STATE_NEUTRAL:
        case XMLParser::STATE_START:
            flush_text(p);
            begin_pending(p, chunk, length);
            p.m_state = XMLParser::STATE_DOCTYPE;
            break;
        case XMLParser::STATE_CDATA:
            append_chunk(p, chunk, length);
            break;
        case XMLParser::STATE_DOCTYPE:
            append_chunk(p, chunk, length);
            if (begins_with(chunk, length, lex_open_square)) {
                p.m_state = XMLParser::STATE_DOCSECT;
            } else if (begins_with(chunk, length, lex_close_angle)) {
                deliver_pending(p, &XMLParser::handle_doctype);
            }
            break;
        case XMLParser::STATE_DOCSECT:
            // A ">" here closes a markup declaration, not the DOCTYPE.
            append_chunk(p, chunk, length);
            if (begins_with(chunk, length, lex_close_square)) p.m_state = XMLParser::STATE_DOCTYPE;
            break;
    }
}

// Part of the declaration's text, collected whole before anything is classified.
void XMLEventRoutines::literal_chunk(XMLParser& p, const char* chunk, int length, char quote) {
    in(p).collect.quote = quote;
    if (closes_literal(p, chunk + 1, length - 1)) {
        append_chunk(p, chunk, length);
        return;
    }
    p.settle_run();
    p.buf_append(chunk, length);
    in(p).collect.kind = dvexpxml::detail::COLLECT_LITERAL;
}

// Whether `length` bytes of a literal hold its closing quote. A literal
// cannot hold its own quote, so the first one found closes it.
bool XMLEventRoutines::closes_literal(XMLParser& p, const char* text, int length) {
    return length > 0 && std::memchr(text, in(p).collect.quote, static_cast<size_t>(length));
}

// --- The XML declaration.

void XMLEventRoutines::xmldecl_chunk(XMLParser& p, const char* chunk, int length) {
    switch (p.m_state) {
        case XMLParser::STATE_CDATA:
            append_chunk(p, chunk, length);
            break;
        case XMLParser::STATE_CHAR:
            // Flushed, but the state stays CHAR.
            flush_text(p);
            begin_xmldecl(p, chunk, length);
            break;
        default:
            // In the DOCTYPE states this replaces the declaration text so far.
            begin_xmldecl(p, chunk, length);
            break;
    }
}

// An XML declaration outside a CDATA section starts a new pending text.
void XMLEventRoutines::begin_xmldecl(XMLParser& p, const char* chunk, int length) {
    p.settle_run();  // what the declaration replaces is copied first, as ever
    p.buf_init(chunk, length);
    in(p).positions.note_pending(p.m_parser, chunk, 0);
    in(p).spans.begin_pending(p.m_parser);
    if (collect_unless_whole(p, dvexpxml::detail::COLLECT_XMLDECL, 0)) deliver_xmldecl(p);
}

// The pending text holds a whole XML declaration: deliver its tokens.
void XMLEventRoutines::deliver_xmldecl(XMLParser& p) {
    p.buf_attributes();
    in(p).positions.use_pending();
    in(p).spans.deliver_pending(p.m_parser);
    p.handle_xmldecl(p.m_user_data, p.m_attribs);
    clear(p);
}

// --- Tags.

// What a tag does first: flush the character data being collected, or,
// while a CDATA section is open, append the tag's rendering to its text.
template <typename Render>
void XMLEventRoutines::flush_or_render(XMLParser& p, Render render) {
    p.settle_run();
    if (flush_text(p) || p.m_state != XMLParser::STATE_CDATA) return;
    XMLString rendered(kTagRenderBytes);
    render(rendered);
    p.buf_append(rendered.c_str(), rendered.length());
}

// Where the tag begins is read once, before the text it ends is delivered,
// and serves both spans.
DVEXPXML_ALWAYS_INLINE void XMLEventRoutines::tracked_start_tag(XMLParser& p, const char* name,
                                                                const char** attribs) {
    in(p).spans.see_tag(p.m_parser);
    flush_or_render(p, [&](XMLString& out) { out.fmtstart(name, attribs); });
    p.m_state = XMLParser::STATE_START;
    const int count = XML_GetCurrentByteCount(p.m_parser);
    in(p).positions.note_start_tag(p.m_parser, count);
    in(p).spans.deliver_tag(count);
    p.handle_start_element(p.m_user_data, name, attribs);
}

DVEXPXML_ALWAYS_INLINE void XMLEventRoutines::tracked_end_tag(XMLParser& p, const char* name) {
    in(p).spans.see_tag(p.m_parser);
    flush_or_render(p, [&](XMLString& out) { out.fmtend(name); });
    const int count = XML_GetCurrentByteCount(p.m_parser);
    in(p).positions.note_end_tag(count);
    in(p).spans.deliver_tag(count);
    p.handle_end_element(p.m_user_data, name);
    p.m_state = XMLParser::STATE_NEUTRAL;
}

// Without spans a tag asks the engine nothing; with them it goes the
// tracked way.
void XMLEventRoutines::start_tag(XMLParser& p, const char* name, const char** attribs) {
    in(p).mark.see_callback(p.m_parser);
    if (in(p).spans.tracking()) {
        tracked_start_tag(p, name, attribs);
        return;
    }
    flush_or_render(p, [&](XMLString& out) { out.fmtstart(name, attribs); });
    p.m_state = XMLParser::STATE_START;
    p.handle_start_element(p.m_user_data, name, attribs);
}

void XMLEventRoutines::end_tag(XMLParser& p, const char* name) {
    in(p).mark.see_callback(p.m_parser);
    if (in(p).spans.tracking()) {
        tracked_end_tag(p, name);
        return;
    }
    flush_or_render(p, [&](XMLString& out) { out.fmtend(name); });
    p.handle_end_element(p.m_user_data, name);
    p.m_state = XMLParser::STATE_NEUTRAL;
}

// --- Processing instructions.

void XMLEventRoutines::processing_instruction(XMLParser& p, const char* target, const char* data) {
    in(p).mark.see_callback(p.m_parser);
    p.settle_run();
    switch (p.m_state) {
        case XMLParser::STATE_CHAR:
        case XMLParser::STATE_NEUTRAL:
        case XMLParser::STATE_START:
            if (flush_text(p)) {
                clear(p);
                p.m_state = XMLParser::STATE_NEUTRAL;
            }
            in(p).positions.leave_to_engine();
            in(p).spans.span_engine_event(p.m_parser);
            p.handle_processing_instruction(p.m_user_data, target, data);
            break;
        case XMLParser::STATE_CDATA:
        case XMLParser::STATE_DOCTYPE:
        case XMLParser::STATE_DOCSECT:
            append_pi(p, target, data);
            break;
    }
}

// Appends a processing instruction as written, "<?target data?>".
void XMLEventRoutines::append_pi(XMLParser& p, const char* target, const char* data) {
    p.buf_append(lex_pi_begin, static_cast<int>(std::strlen(lex_pi_begin)));
    p.buf_append(target, static_cast<int>(std::strlen(target)));
    p.buf_append(lex_sp, static_cast<int>(std::strlen(lex_sp)));
    p.buf_append(data, static_cast<int>(std::strlen(data)));
    p.buf_append(lex_pi_end, static_cast<int>(std::strlen(lex_pi_end)));
}
