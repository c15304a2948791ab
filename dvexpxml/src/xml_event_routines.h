// SPDX-License-Identifier: MIT
// XMLEventRoutines: the markup state machine's routines, typed on the parser.
//
// The engine callbacks (the `_s` members of XMLParser) are one-line adapters
// into these routines. xml_dispatch.cpp classifies the raw chunks and keeps
// the fast paths in front of that; xml_constructs.cpp collects and delivers
// each construct. The class is XMLParser's friend, so the routines reach its
// protected and private members without adding exported members to it.
#ifndef DVEXPXML_XML_EVENT_ROUTINES_H
#define DVEXPXML_XML_EVENT_ROUTINES_H

#include <dvexpxml/xml_parser.h>

#include "xml_parser_internals.h"

namespace dvexpxml::detail {

// Whether the chunk's first bytes are the lexeme (read at each use).
inline bool begins_with(const char* chunk, int length, const char* lexeme) {
    for (int i = 0; lexeme[i] != '\0'; ++i) {
        if (i >= length || chunk[i] != lexeme[i]) return false;
    }
    return true;
}

// Whether the chunk opens a quoted literal; the quote is stored in `quote`.
inline bool begins_with_quote(const char* chunk, int length, char& quote) {
    if (length < 1 || (chunk[0] != '"' && chunk[0] != '\'')) return false;
    quote = chunk[0];
    return true;
}

}  // namespace dvexpxml::detail

class XMLEventRoutines {
public:
    static XMLParser& parser(void* self) { return *static_cast<XMLParser*>(self); }
    static XMLParserInternals& in(XMLParser& p) { return *p.m_internals; }
    static const XMLParserInternals& in(const XMLParser& p) { return *p.m_internals; }

    // --- Dispatch (xml_dispatch.cpp).
    // Any raw chunk: the fast paths, then classify_chunk.
    static void default_chunk(XMLParser& p, const char* chunk, int length);

    // --- Constructs (xml_constructs.cpp), one routine per engine callback.
    static void cdata_chunk(XMLParser& p, const char* chunk, int length);
    static void comment_chunk(XMLParser& p, const char* chunk, int length);
    static void doctype_chunk(XMLParser& p, const char* chunk, int length);
    static void xmldecl_chunk(XMLParser& p, const char* chunk, int length);
    static void start_tag(XMLParser& p, const char* name, const char** attribs);
    static void end_tag(XMLParser& p, const char* name);
    static void processing_instruction(XMLParser& p, const char* target, const char* data);
    // A text chunk outside any open construct.
    static void text_chunk(XMLParser& p, const char* chunk, int length);
    // A chunk in the DOCTYPE declaration that opens a quoted literal.
    static void literal_chunk(XMLParser& p, const char* chunk, int length, char quote);
    // A further piece of the construct being collected.
    static void collected_chunk(XMLParser& p, const char* chunk, int length);
    // Lengthens the pending text by the chunk.
    static void append_chunk(XMLParser& p, const char* chunk, int length);
    // Empties the pending text.
    static void clear(XMLParser& p) {
        p.m_buf_len = 0;
        if (p.m_buf) p.m_buf[0] = '\0';
    }

private:
    // Dispatch.
    static bool only_lengthens_run(const XMLParser& p, const char* chunk, int length);
    static bool is_dropped_whitespace(const XMLParser& p, const char* chunk, int length);
    static void classify_chunk(XMLParser& p, const char* chunk, int length);

    // Constructs.
    static void tracked_start_tag(XMLParser& p, const char* name, const char** attribs);
    static void tracked_end_tag(XMLParser& p, const char* name);
    static bool flush_text(XMLParser& p);
    template <typename Render>
    static void flush_or_render(XMLParser& p, Render render);
    static bool in_input_buffer(XMLParser& p, const char* chunk, int length);
    static void begin_pending(XMLParser& p, const char* text, int length);
    using TextHandler = void (XMLParser::*)(void* user_data, const char* text);
    static void deliver_pending(XMLParser& p, TextHandler handler);
    static bool collect_unless_whole(XMLParser& p, dvexpxml::detail::eCollect kind, int start);
    static bool is_whole(XMLParser& p, dvexpxml::detail::eCollect kind, int start);
    static bool closes_literal(XMLParser& p, const char* text, int length);
    static void begin_comment(XMLParser& p, const char* chunk, int length);
    static bool is_whole_own_comment(const char* chunk, int length);
    static void deliver_comment(XMLParser& p);
    static void deliver_comment_text(XMLParser& p);
    static void begin_xmldecl(XMLParser& p, const char* chunk, int length);
    static void deliver_xmldecl(XMLParser& p);
    static void append_pi(XMLParser& p, const char* target, const char* data);
};

#endif  // DVEXPXML_XML_EVENT_ROUTINES_H
