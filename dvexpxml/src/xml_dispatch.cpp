// SPDX-License-Identifier: MIT
// The markup state machine, first half: a raw chunk's classification and
// the fast paths in front of it. The constructs are xml_constructs.cpp's.
//
// expat is bound with its element, processing-instruction and default
// callbacks only, so everything that is neither a tag nor a processing
// instruction reaches handle_default_s as a raw chunk: character data and
// references, comments, CDATA sections with their markers, the XML declaration
// and the DOCTYPE declaration token by token. A chunk is classified by the
// marker it begins with (markers only ever open a chunk) and then by m_state.
//
// For an encoding that expat converts, a token longer than its conversion
// buffer arrives in several chunks, and a continuation chunk may begin with
// anything. Comments, DOCTYPE literals and the XML declaration are therefore
// collected whole (the internals' collection) before any later chunk is
// classified, so every encoding gives the same events.
//
// The commonest chunks by far only lengthen the held run (xml_held_run.h) or
// are dropped whitespace: they are told apart before everything else.
#include "compiler.h"
#include "xml_bytes.h"
#include "xml_event_routines.h"
#include "xml_markers.h"

using R = XMLEventRoutines;
using dvexpxml::detail::begins_with;
using dvexpxml::detail::begins_with_quote;

namespace {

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

// Whether a chunk met in a CDATA section surely does not hold the section's
// closing marker, told from its first byte.
bool surely_not_cdata_end(const char* chunk, int length) {
    return dvexpxml::detail::own_cdata_markers() &&
           (length <= 0 || chunk[0] != dvexpxml::detail::kCdataEnd[0]);
}

}  // namespace

void XMLParser::handle_default_s(void* self, const char* chunk, int length) {
    R::default_chunk(R::parser(self), chunk, length);
}

inline void XMLEventRoutines::default_chunk(XMLParser& p, const char* chunk, int length) {
    dvexpxml::detail::HeldRun& run = in(p).run;
    if (run.continues(chunk) && only_lengthens_run(p, chunk, length)) {
        run.lengthen(length);
        return;
    }
    // (A held run is never the document's first chunk.)
    in(p).mark.see_callback(p.m_parser);
    if (is_dropped_whitespace(p, chunk, length)) {
        clear(p);
        return;
    }
    classify_chunk(p, chunk, length);
}

// Whether the classification below would do no more with the chunk than
// append it to the pending text: one more piece of character data, of a
// CDATA section that it does not close, or of the DOCTYPE declaration that
// neither opens a literal or a marker nor moves the state.
inline bool XMLEventRoutines::only_lengthens_run(const XMLParser& p, const char* chunk,
                                                 int length) {
    if (in(p).collect.active()) return false;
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

// Whether the chunk is whitespace that would start no text: met outside any
// construct, trimmed away whole (the library's own whitespace set), and
// opening no marker. Handling it leaves an empty pending text, which needs
// no growth when the block has room for the chunk, and changes nothing else.
// Indentation between tags is the commonest such chunk.
inline bool XMLEventRoutines::is_dropped_whitespace(const XMLParser& p, const char* chunk,
                                                    int length) {
    if (p.m_state != XMLParser::STATE_NEUTRAL && p.m_state != XMLParser::STATE_START) return false;
    if (p.m_preserve_white || in(p).collect.active() || !in(p).run.empty()) return false;
    if (length < 0 || p.m_buf_size <= static_cast<unsigned>(length)) return false;
    if (!dvexpxml::detail::own_whiteset()) return false;
    for (int i = 0; i < length; ++i) {
        if (!dvexpxml::detail::is_own_white(chunk[i])) return false;
    }
    return !may_begin_with_marker(chunk, length);
}

// Every chunk that does more than lengthen the held run: classified by the
// marker it begins with, then by the state. Kept out of line, so that the
// commonest chunks do not pay for setting up its work.
DVEXPXML_NOINLINE void XMLEventRoutines::classify_chunk(XMLParser& p, const char* chunk,
                                                        int length) {
    using P = XMLParser;
    if (!in(p).run.continues(chunk)) p.settle_run();
    if (in(p).collect.active()) {
        collected_chunk(p, chunk, length);
        return;
    }
    char quote = 0;
    bool in_doctype = p.m_state == P::STATE_DOCTYPE || p.m_state == P::STATE_DOCSECT;
    bool marker = may_begin_with_marker(chunk, length);
    if (in_doctype && begins_with_quote(chunk, length, quote)) {
        literal_chunk(p, chunk, length, quote);
    } else if (marker && begins_with(chunk, length, lex_cdata_begin)) {
        cdata_chunk(p, chunk, length);
    } else if (marker && begins_with(chunk, length, lex_comment_begin)) {
        comment_chunk(p, chunk, length);
    } else if (marker && begins_with(chunk, length, lex_doctype_begin)) {
        doctype_chunk(p, chunk, length);
    } else if (marker && begins_with(chunk, length, lex_xmldecl_begin)) {
        xmldecl_chunk(p, chunk, length);
    } else {
        switch (p.m_state) {
            case P::STATE_NEUTRAL:
            case P::STATE_START:
                text_chunk(p, chunk, length);
                break;
            case P::STATE_CHAR:
                append_chunk(p, chunk, length);
                break;
            case P::STATE_CDATA:
                cdata_chunk(p, chunk, length);
                break;
            case P::STATE_DOCTYPE:
            case P::STATE_DOCSECT:
                doctype_chunk(p, chunk, length);
                break;
        }
    }
}
