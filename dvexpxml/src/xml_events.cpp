// The markup state machine: engine callbacks -> virtual handlers.
//
// expat is bound with its element, processing-instruction and default
// callbacks only, so everything that is neither a tag nor a processing
// instruction reaches handle_default_s as a raw chunk: character data and
// references, comments, CDATA sections with their markers, the XML declaration
// and the DOCTYPE declaration token by token. A chunk is classified by the
// marker it begins with (markers only ever open a chunk) and then by m_state;
// the routines below collect the construct's text in the pending-text buffer
// and call the virtual handlers with it.
//
// For an encoding that expat converts, a token longer than its conversion
// buffer arrives in several chunks, and a continuation chunk may begin with
// anything. Comments, DOCTYPE literals and the XML declaration are therefore
// collected whole (m_collect) before any later chunk is classified, so every
// encoding gives the same events.
//
// Chunks that only lengthen the pending text and lie one after another in the
// engine's input buffer are not copied one by one: m_run_text/m_run_len mark
// them there, and settle_run() copies them into m_buf in one piece before
// anything reads m_buf (a flush, a handler call, another engine callback)
// and before parse() returns. A long text run so costs one copy and one
// growth of m_buf per parse() piece instead of one per line.
//
// Every construct notes where it began (m_event_line/m_event_column, read by
// event_line()/event_column() inside a handler). Text that is delivered later
// than it began (character data, CDATA, DOCTYPE, collected constructs) keeps
// its position in m_pending_line/m_pending_column until then.
#include <dvexpxml/xml_parser.h>
#include <dvexpxml/xml_string.h>

#include <cstdint>
#include <cstring>

#include "compiler.h"
#include "xml_bytes.h"
#include "xml_event_position.h"
#include "xml_markers.h"

namespace {

// Capacity of the formatter that renders a tag met inside a CDATA section.
const int kTagRenderBytes = 4096;

// Whether the chunk's first bytes are the lexeme (read at each use).
bool begins_with(const char* chunk, int length, const char* lexeme) {
    for (int i = 0; lexeme[i] != '\0'; ++i) {
        if (i >= length || chunk[i] != lexeme[i]) return false;
    }
    return true;
}

// Whether a marker can open a chunk whose first byte is `first` (NUL for an
// empty chunk, which only an empty marker opens).
bool may_open(const char* marker, char first) { return marker[0] == first || marker[0] == '\0'; }

// Whether the chunk may begin with one of the four markers that classify it
// before its state does: a first-byte test that spares the full comparisons
// for the many chunks that cannot (text, whitespace, references, tokens).
bool may_begin_with_marker(const char* chunk, int length) {
    const char first = length > 0 ? chunk[0] : '\0';
    return may_open(lex_cdata_begin, first) || may_open(lex_comment_begin, first) ||
           may_open(lex_doctype_begin, first) || may_open(lex_xmldecl_begin, first);
}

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

// Whether a chunk met in a CDATA section surely does not hold the section's
// closing marker, told from its first byte.
inline bool surely_not_cdata_end(const char* chunk, int length) {
    return dvexpxml::detail::own_cdata_markers() && (length <= 0 || chunk[0] != dvexpxml::detail::kCdataEnd[0]);
}

// Whether a chunk met in a CDATA section holds the section's closing marker.
inline bool holds_cdata_end(const char* chunk, int length) {
    using dvexpxml::detail::kCdataEnd;
    if (dvexpxml::detail::own_cdata_markers()) {
        const int end_bytes = sizeof kCdataEnd - 1;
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

// Whether the chunk opens a quoted literal; the quote is stored in `quote`.
bool begins_with_quote(const char* chunk, int length, char& quote) {
    if (length < 1 || (chunk[0] != '"' && chunk[0] != '\'')) return false;
    quote = chunk[0];
    return true;
}

}  // namespace

// The state machine's helpers: they reach the parser's protected and private
// members without adding exported members to the class.
class XMLEventRoutines {
public:
    static XMLParser& parser(void* self) { return *static_cast<XMLParser*>(self); }

    // The construct being reported now began where the engine's current event
    // began. Like every position routine here, it does nothing unless the
    // owner asked for positions: each query makes the engine count lines.
    static void note_event_position(XMLParser& p) {
        if (!p.m_track_positions) return;
        p.m_event_line = p.get_current_line_number();
        p.m_event_column = p.get_current_column_number();
    }

    // The same, for a construct whose position nothing later needs: the
    // engine is asked only if a handler wants to know.
    static void leave_position_to_engine(XMLParser& p) {
        p.m_event_line = dvexpxml::detail::kPositionFromEngine;
        p.m_event_column = dvexpxml::detail::kPositionFromEngine;
    }

    // A start tag's position. The end of an empty-element tag reuses it after
    // the engine has moved past the tag, so it is noted then; any other start
    // tag leaves it to the engine.
    static void note_start_tag_position(XMLParser& p) {
        if (!p.m_track_positions) return;
        if (surely_not_empty_element(p)) {
            leave_position_to_engine(p);
        } else {
            note_event_position(p);
        }
    }

    // Whether the engine's current tag, as it stands in the input buffer,
    // ends in ">" without "/" before it. Only an ASCII-compatible encoding
    // can tell: in UTF-16 the byte before ">" or after it is NUL, and the
    // answer is no.
    static bool surely_not_empty_element(XMLParser& p) {
        int offset = 0;
        int size = 0;
        const char* buffer = XML_GetInputContext(p.m_parser, &offset, &size);
        int count = XML_GetCurrentByteCount(p.m_parser);
        if (buffer == nullptr || count < 2 || offset < 0 || count > size - offset) return false;
        const char* end = buffer + offset + count;
        return end[-1] == '>' && end[-2] != '/' && end[-2] != '\0';
    }

    // The pending construct begins `skipped` bytes into the engine's current
    // chunk (past the leading whitespace a trim removed). Computing the
    // position from the first byte kept makes it independent of how the
    // input was cut into pieces.
    static void note_pending_position(XMLParser& p, const char* chunk, int skipped) {
        if (!p.m_track_positions) return;
        int line = p.get_current_line_number();
        int column = p.get_current_column_number();
        for (int i = 0; i < skipped; ++i) {
            bool crlf = chunk[i] == '\r' && i + 1 < skipped && chunk[i + 1] == '\n';
            if (crlf) continue;  // the LF ends the line
            if (dvexpxml::detail::is_line_end(chunk[i])) {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
        p.m_pending_line = line;
        p.m_pending_column = column;
    }

    // The pending text is being delivered: report the position where it began.
    static void use_pending_position(XMLParser& p) {
        p.m_event_line = p.m_pending_line;
        p.m_event_column = p.m_pending_column;
    }

    // Empties the pending text.
    static void clear(XMLParser& p) {
        p.m_buf_len = 0;
        if (p.m_buf) p.m_buf[0] = '\0';
    }

    // Whether the chunk lies in the engine's input buffer, which holds still
    // while parse() runs. Text converted from another encoding lies in a
    // conversion buffer instead, which the next chunk overwrites.
    static bool in_input_buffer(XMLParser& p, const char* chunk, int length) {
        if (!p.m_in_parse) return false;
        int offset = 0;
        int size = 0;
        const char* buffer = XML_GetInputContext(p.m_parser, &offset, &size);
        if (buffer == nullptr) return false;
        auto at = reinterpret_cast<std::uintptr_t>(chunk);
        auto begin = reinterpret_cast<std::uintptr_t>(buffer);
        return at >= begin && at - begin <= static_cast<std::uintptr_t>(size) &&
               static_cast<std::uintptr_t>(length) <= begin + size - at;
    }

    // Whether the chunk follows the held run directly in the input buffer.
    static bool continues_run(const XMLParser& p, const char* chunk) {
        return p.m_run_len > 0 && chunk == p.m_run_text + p.m_run_len;
    }

    // Whether the classification below would do no more with the chunk than
    // append it to the pending text: one more piece of character data, of a
    // CDATA section that it does not close, or of the DOCTYPE declaration
    // that neither opens a literal or a marker nor moves the state. The
    // commonest chunks by far, so they are told apart before everything else.
    static bool only_lengthens_run(const XMLParser& p, const char* chunk, int length) {
        if (p.m_collect != XMLParser::COLLECT_NONE) return false;
        char quote = 0;
        switch (p.m_state) {
            case XMLParser::STATE_CHAR:
                return !may_begin_with_marker(chunk, length);
            case XMLParser::STATE_CDATA:
                // A chunk that may close the section is left to the full test.
                return surely_not_cdata_end(chunk, length);
            case XMLParser::STATE_DOCTYPE:
                return !may_begin_with_marker(chunk, length) &&
                       !begins_with_quote(chunk, length, quote) &&
                       !begins_with(chunk, length, lex_open_square) &&
                       !begins_with(chunk, length, lex_close_angle);
            case XMLParser::STATE_DOCSECT:
                return !may_begin_with_marker(chunk, length) &&
                       !begins_with_quote(chunk, length, quote) &&
                       !begins_with(chunk, length, lex_close_square);
            default:
                return false;
        }
    }

    // Whether the chunk is whitespace that would start no text: met outside
    // any construct, trimmed away whole (the library's own whitespace set),
    // and opening no marker. Handling it leaves an empty pending text, which
    // needs no growth when the block has room for the chunk, and changes
    // nothing else. Indentation between tags is the commonest such chunk.
    static bool is_dropped_whitespace(const XMLParser& p, const char* chunk, int length) {
        if (p.m_state != XMLParser::STATE_NEUTRAL && p.m_state != XMLParser::STATE_START)
            return false;
        if (p.m_preserve_white || p.m_collect != XMLParser::COLLECT_NONE || p.m_run_len != 0)
            return false;
        if (length < 0 || p.m_buf_size <= static_cast<unsigned>(length)) return false;
        if (!dvexpxml::detail::own_whiteset()) return false;
        for (int i = 0; i < length; ++i) {
            if (!dvexpxml::detail::is_own_white(chunk[i])) return false;
        }
        return !may_begin_with_marker(chunk, length);
    }

    // Lengthens the pending text by the chunk: held in the input buffer
    // while it continues the run there, copied otherwise.
    static void append_chunk(XMLParser& p, const char* chunk, int length) {
        if (length <= 0) return;
        if (continues_run(p, chunk)) {
            p.m_run_len += length;
            return;
        }
        p.settle_run();
        if (in_input_buffer(p, chunk, length)) {
            p.m_run_text = chunk;
            p.m_run_len = length;
        } else {
            p.buf_append(chunk, length);
        }
    }

    // Goes on collecting a comment or XML declaration, begun at m_buf[start],
    // unless it is already whole; returns whether it is whole.
    static bool collect_unless_whole(XMLParser& p, XMLParser::eCollect kind, int start) {
        if (is_whole(p, kind, start)) return true;
        p.m_collect = kind;
        p.m_collect_start = start;
        return false;
    }

    // Whether the comment or XML declaration collected from m_buf[start] on is whole.
    static bool is_whole(XMLParser& p, XMLParser::eCollect kind, int start) {
        const char* text = p.m_buf + start;
        int length = p.m_buf_len - start;
        if (kind == XMLParser::COLLECT_XMLDECL)
            return ends_construct(text, length, lex_xmldecl_begin, lex_pi_end);
        return ends_construct(text, length, lex_comment_begin, lex_comment_end);
    }

    // Whether `length` bytes of a literal hold its closing quote. A literal
    // cannot hold its own quote, so the first one found closes it.
    static bool closes_literal(XMLParser& p, const char* text, int length) {
        return length > 0 && std::memchr(text, p.m_collect_quote, static_cast<size_t>(length));
    }

    // A further piece of the construct being collected.
    static void continue_collecting(XMLParser& p, const char* chunk, int length) {
        p.settle_run();
        p.buf_append(chunk, length);
        XMLParser::eCollect kind = p.m_collect;
        bool whole = kind == XMLParser::COLLECT_LITERAL ? closes_literal(p, chunk, length)
                                                        : is_whole(p, kind, p.m_collect_start);
        if (!whole) return;
        p.m_collect = XMLParser::COLLECT_NONE;
        if (kind == XMLParser::COLLECT_COMMENT) {
            use_pending_position(p);
            deliver_comment(p);
        }
        if (kind == XMLParser::COLLECT_XMLDECL) deliver_xmldecl(p);
    }

    // A chunk in the DOCTYPE declaration that opens a quoted literal: part of
    // the declaration's text, collected whole before anything is classified.
    static void begin_literal(XMLParser& p, const char* chunk, int length, char quote) {
        p.m_collect_quote = quote;
        if (closes_literal(p, chunk + 1, length - 1)) {
            append_chunk(p, chunk, length);
            return;
        }
        p.settle_run();
        p.buf_append(chunk, length);
        p.m_collect = XMLParser::COLLECT_LITERAL;
    }

    // The pending text holds a whole comment: deliver it without its markers
    // (its position already noted).
    static void deliver_comment(XMLParser& p) {
        p.buf_trim(lex_comment_begin);
        p.buf_trim(lex_comment_end);
        deliver_comment_text(p);
    }

    // The pending text is a comment's text, its markers removed: deliver it.
    static void deliver_comment_text(XMLParser& p) {
        p.buf_normalize();
        p.handle_comment(p.m_user_data, p.m_buf);
        clear(p);
        p.m_state = XMLParser::STATE_NEUTRAL;
    }

    // The pending text holds a whole XML declaration: deliver its tokens.
    static void deliver_xmldecl(XMLParser& p) {
        p.buf_attributes();
        use_pending_position(p);
        p.handle_xmldecl(p.m_user_data, p.m_attribs);
        clear(p);
    }

    // An XML declaration outside a CDATA section starts a new pending text.
    static void begin_xmldecl(XMLParser& p, const char* chunk, int length) {
        p.settle_run();  // what the declaration replaces is copied first, as ever
        p.buf_init(chunk, length);
        note_pending_position(p, chunk, 0);
        if (collect_unless_whole(p, XMLParser::COLLECT_XMLDECL, 0)) deliver_xmldecl(p);
    }

    // A comment outside the DOCTYPE and CDATA sections. One that arrives whole
    // is delivered during the engine's event for it, whose position is the
    // comment's; a comment collected over several chunks keeps its own.
    static void begin_comment(XMLParser& p, const char* chunk, int length) {
        p.settle_run();
        if (is_whole_own_comment(chunk, length)) {
            p.buf_init(chunk + kCommentBeginBytes, length - kCommentBeginBytes - kCommentEndBytes);
            leave_position_to_engine(p);
            deliver_comment_text(p);
            return;
        }
        p.buf_init(chunk, length);
        if (!collect_unless_whole(p, XMLParser::COLLECT_COMMENT, 0)) {
            note_pending_position(p, chunk, 0);
            return;
        }
        leave_position_to_engine(p);
        deliver_comment(p);
    }

    // Whether the chunk, which begins with the comment opener, is the whole
    // comment while both comment markers are the library's own. The marker
    // removal then has a fixed result: the opener is the chunk's first four
    // bytes, and the first "-->" after it is the chunk's last three, since a
    // comment cannot hold "--" (the engine rejects one that does) and a chunk
    // holds no NUL byte for the removal to stop at.
    static bool is_whole_own_comment(const char* chunk, int length) {
        using namespace dvexpxml::detail;
        if (!own_comment_markers()) return false;
        return length >= kCommentBeginBytes + kCommentEndBytes &&
               std::memcmp(chunk + length - kCommentEndBytes, kCommentEnd, kCommentEndBytes) == 0;
    }
    static const int kCommentBeginBytes = sizeof dvexpxml::detail::kCommentBegin - 1;
    static const int kCommentEndBytes = sizeof dvexpxml::detail::kCommentEnd - 1;

    // A construct that starts a new pending text of its own at the engine's
    // current chunk (comment, CDATA section, DOCTYPE declaration).
    static void begin_pending(XMLParser& p, const char* text, int length) {
        p.settle_run();
        p.buf_init(text, length);
        note_pending_position(p, text, 0);
    }

    // A tag met while a CDATA section is open: its rendering joins the section's text.
    static void append_rendering(XMLParser& p, XMLString& rendered) {
        p.buf_append(rendered.c_str(), rendered.length());
    }

    // Appends a processing instruction as written, "<?target data?>".
    static void append_pi(XMLParser& p, const char* target, const char* data) {
        p.buf_append(lex_pi_begin, static_cast<int>(std::strlen(lex_pi_begin)));
        p.buf_append(target, static_cast<int>(std::strlen(target)));
        p.buf_append(lex_sp, static_cast<int>(std::strlen(lex_sp)));
        p.buf_append(data, static_cast<int>(std::strlen(data)));
        p.buf_append(lex_pi_end, static_cast<int>(std::strlen(lex_pi_end)));
    }

    // Every chunk that does more than lengthen the held run: classified by
    // the marker it begins with, then by the state.
    static void classify_chunk(XMLParser& p, const char* chunk, int length);

    // A text chunk outside any open construct: it starts character data
    // unless nothing is left of it after the leading trim.
    static void begin_text(XMLParser& p, const char* chunk, int length) {
        p.settle_run();
        int left = p.buf_init_trim_leading(chunk, length);
        if (left == 0) return;
        p.m_state = XMLParser::STATE_CHAR;
        note_pending_position(p, chunk, length - left);
    }
};

using R = XMLEventRoutines;

void XMLParser::handle_default_s(void* self, const char* chunk, int length) {
    XMLParser& p = R::parser(self);
    if (R::continues_run(p, chunk) && R::only_lengthens_run(p, chunk, length)) {
        p.m_run_len += length;
        return;
    }
    if (R::is_dropped_whitespace(p, chunk, length)) {
        R::clear(p);
        return;
    }
    R::classify_chunk(p, chunk, length);
}

// Kept out of line, so that the commonest chunks, which only lengthen the
// held run or are dropped whitespace, do not pay for setting up its work.
DVEXPXML_NOINLINE void XMLEventRoutines::classify_chunk(XMLParser& p, const char* chunk,
                                                                int length) {
    using P = XMLParser;
    void* self = &p;
    if (!continues_run(p, chunk)) p.settle_run();
    if (p.m_collect != P::COLLECT_NONE) {
        continue_collecting(p, chunk, length);
        return;
    }
    char quote = 0;
    bool in_doctype = p.m_state == P::STATE_DOCTYPE || p.m_state == P::STATE_DOCSECT;
    bool marker = may_begin_with_marker(chunk, length);
    if (in_doctype && begins_with_quote(chunk, length, quote)) {
        begin_literal(p, chunk, length, quote);
    } else if (marker && begins_with(chunk, length, lex_cdata_begin)) {
        P::handle_cdata_section_s(self, chunk, length);
    } else if (marker && begins_with(chunk, length, lex_comment_begin)) {
        P::handle_comment_s(self, chunk, length);
    } else if (marker && begins_with(chunk, length, lex_doctype_begin)) {
        P::handle_doctype_s(self, chunk, length);
    } else if (marker && begins_with(chunk, length, lex_xmldecl_begin)) {
        P::handle_xmldecl_s(self, chunk, length);
    } else {
        switch (p.m_state) {
            case P::STATE_NEUTRAL:
            case P::STATE_START:
                begin_text(p, chunk, length);
                break;
            case P::STATE_CHAR:
                append_chunk(p, chunk, length);
                break;
            case P::STATE_CDATA:
                P::handle_cdata_section_s(self, chunk, length);
                break;
            case P::STATE_DOCTYPE:
            case P::STATE_DOCSECT:
                P::handle_doctype_s(self, chunk, length);
                break;
        }
    }
}

void XMLParser::handle_cdata_section_s(void* self, const char* chunk, int length) {
    XMLParser& p = R::parser(self);
    switch (p.m_state) {
        case STATE_CHAR:
            p.emit_cd();
            [[fallthrough]];
        case STATE_NEUTRAL:
        case STATE_START: {
            int opener = static_cast<int>(std::strlen(lex_cdata_begin));
            if (opener > length) opener = length;
            R::begin_pending(p, chunk + opener, length - opener);
            p.m_state = STATE_CDATA;
            break;
        }
        case STATE_CDATA:
            if (!holds_cdata_end(chunk, length)) {
                R::append_chunk(p, chunk, length);
                break;
            }
            p.settle_run();
            p.buf_trim_trailing();
            p.buf_normalize();
            R::use_pending_position(p);
            p.handle_cdata_section(p.m_user_data, p.m_buf);
            R::clear(p);
            p.m_state = STATE_NEUTRAL;
            break;
        case STATE_DOCTYPE:
        case STATE_DOCSECT:
            break;
    }
}

void XMLParser::handle_comment_s(void* self, const char* chunk, int length) {
    XMLParser& p = R::parser(self);
    switch (p.m_state) {
        case STATE_CDATA:
            // Content of the section, whatever it looks like; never collected,
            // since collecting would swallow the section's end.
            R::append_chunk(p, chunk, length);
            break;
        case STATE_DOCTYPE:
        case STATE_DOCSECT: {
            p.settle_run();
            int start = p.m_buf_len;
            p.buf_append(chunk, length);
            R::collect_unless_whole(p, COLLECT_SUBSET, start);
            break;
        }
        default:
            p.emit_cd();
            R::begin_comment(p, chunk, length);
            break;
    }
}

void XMLParser::handle_doctype_s(void* self, const char* chunk, int length) {
    XMLParser& p = R::parser(self);
    switch (p.m_state) {
        case STATE_CHAR:
            p.emit_cd();
            [[fallthrough]];
        case STATE_NEUTRAL:
        case STATE_START:
            R::begin_pending(p, chunk, length);
            p.m_state = STATE_DOCTYPE;
            break;
        case STATE_CDATA:
            R::append_chunk(p, chunk, length);
            break;
        case STATE_DOCTYPE:
            R::append_chunk(p, chunk, length);
            if (begins_with(chunk, length, lex_open_square)) {
                p.m_state = STATE_DOCSECT;
            } else if (begins_with(chunk, length, lex_close_angle)) {
                p.settle_run();
                p.buf_normalize();
                R::use_pending_position(p);
                p.handle_doctype(p.m_user_data, p.m_buf);
                R::clear(p);
                p.m_state = STATE_NEUTRAL;
            }
            break;
        case STATE_DOCSECT:
            // A ">" here closes a markup declaration, not the DOCTYPE.
            R::append_chunk(p, chunk, length);
            if (begins_with(chunk, length, lex_close_square)) p.m_state = STATE_DOCTYPE;
            break;
    }
}

void XMLParser::handle_xmldecl_s(void* self, const char* chunk, int length) {
    XMLParser& p = R::parser(self);
    switch (p.m_state) {
        case STATE_CDATA:
            R::append_chunk(p, chunk, length);
            break;
        case STATE_CHAR:
            // Flushed, but the state stays CHAR.
            p.emit_cd();
            R::begin_xmldecl(p, chunk, length);
            break;
        default:
            // In the DOCTYPE states this replaces the declaration text so far.
            R::begin_xmldecl(p, chunk, length);
            break;
    }
}

void XMLParser::handle_start_element_s(void* self, const char* name, const char** attribs) {
    XMLParser& p = R::parser(self);
    p.settle_run();
    if (p.m_state == STATE_CHAR) {
        p.emit_cd();
    } else if (p.m_state == STATE_CDATA) {
        XMLString rendered(kTagRenderBytes);
        rendered.fmtstart(name, attribs);
        R::append_rendering(p, rendered);
    }
    p.m_state = STATE_START;
    R::note_start_tag_position(p);
    p.handle_start_element(p.m_user_data, name, attribs);
}

void XMLParser::handle_end_element_s(void* self, const char* name) {
    XMLParser& p = R::parser(self);
    p.settle_run();
    if (p.m_state == STATE_CHAR) {
        p.emit_cd();
    } else if (p.m_state == STATE_CDATA) {
        XMLString rendered(kTagRenderBytes);
        rendered.fmtend(name);
        R::append_rendering(p, rendered);
    }
    // The end of an empty-element tag comes with no bytes of its own: it
    // belongs to the tag, which began where the start event did.
    if (p.m_track_positions && XML_GetCurrentByteCount(p.m_parser) != 0)
        R::leave_position_to_engine(p);
    p.handle_end_element(p.m_user_data, name);
    p.m_state = STATE_NEUTRAL;
}

void XMLParser::handle_processing_instruction_s(void* self, const char* target, const char* data) {
    XMLParser& p = R::parser(self);
    p.settle_run();
    switch (p.m_state) {
        case STATE_CHAR:
            p.emit_cd();
            R::clear(p);
            p.m_state = STATE_NEUTRAL;
            [[fallthrough]];
        case STATE_NEUTRAL:
        case STATE_START:
            R::leave_position_to_engine(p);
            p.handle_processing_instruction(p.m_user_data, target, data);
            break;
        case STATE_CDATA:
        case STATE_DOCTYPE:
        case STATE_DOCSECT:
            R::append_pi(p, target, data);
            break;
    }
}

void XMLParser::emit_cd() {
    settle_run();
    buf_normalize();
    if (buf_trim_trailing() != 0) {
        R::use_pending_position(*this);
        handle_character_data(m_user_data, m_buf);
    }
    m_buf_len = 0;
}

void XMLParser::settle_run() {
    if (m_run_len == 0) return;
    int length = m_run_len;
    m_run_len = 0;
    buf_append_engine_text(m_run_text, length);
}
