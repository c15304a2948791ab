// XMLParserInternals: the parser's state that its interface does not name.
//
// XMLParser is exported and derived from in other binaries, so its layout
// is part of the library's binary interface (checked by the abi. test). Its
// one private data member points to this type instead, allocated by the
// constructor: what lives here can change without moving sizeof(XMLParser)
// or the offsets of an owner's members.
//
// To add a member: declare it below with its default value (or set it in
// XMLParser::init_constructor(), or from the constructor's arguments) and a
// one-line comment, and reach it as
// m_internals->name in the parser, or in(p).name in XMLEventRoutines. Types
// of its own go to a header of their own here in src/, as the held run and
// the positions do. Nothing in include/ changes, nor the ABI baseline.
#ifndef DVEXPXML_XML_PARSER_INTERNALS_H
#define DVEXPXML_XML_PARSER_INTERNALS_H

#include "deferred_input.h"
#include "input_transcoder.h"
#include "xml_event_position.h"
#include "xml_event_span.h"
#include "xml_held_run.h"
#include "xml_mark_column.h"

namespace dvexpxml::detail {

// A construct that expat hands over in several pieces (it does so for a long
// token of a converted encoding) and that is collected whole before it counts.
enum eCollect {
    COLLECT_NONE = 0,  // no construct is being collected
    COLLECT_COMMENT,   // a comment, delivered by handle_comment once whole
    COLLECT_SUBSET,    // a comment inside the DOCTYPE, part of its text
    COLLECT_LITERAL,   // a quoted literal inside the DOCTYPE, part of its text
    COLLECT_XMLDECL    // an XML declaration, split once whole
};

// The construct being collected, where it begins in m_buf, and a literal's quote.
struct Collection {
    eCollect kind = COLLECT_NONE;
    int start = 0;
    char quote = 0;

    // Whether a construct is being collected.
    bool active() const { return kind != COLLECT_NONE; }
};

}  // namespace dvexpxml::detail

struct XMLParserInternals {
    // `encoding`: the name given to the parser's constructor, or null.
    explicit XMLParserInternals(const char* encoding) : transcoder(encoding) {}

    // Where the construct being delivered, and the one pending, began.
    dvexpxml::detail::EventPositions positions;
    // Where the event being delivered lies in the input, and the pending one began.
    dvexpxml::detail::EventSpans spans;
    // Whether the document began with a byte-order mark, for the first line's columns.
    dvexpxml::detail::MarkColumn mark;
    // The construct being collected over several chunks, if any.
    dvexpxml::detail::Collection collect;
    // The pending text's latest bytes, still in the engine's input buffer.
    dvexpxml::detail::HeldRun run;
    // Set while parse() runs: only then is the engine's input buffer known to hold still.
    bool in_parse = false;
    // The carried bytes: the last bytes of the previous piece, fed with the
    // next one (see feed_engine). Not to be confused with the held run.
    char carry[3] = {0, 0, 0};
    int carry_len = 0;
    // Whether any byte has reached the engine yet.
    bool engine_fed = false;
    // Pieces kept back while the engine holds a long unfinished token.
    dvexpxml::detail::DeferredInput deferred;
    // Multibyte input converted to UTF-8 before the engine reads it.
    dvexpxml::detail::InputTranscoder transcoder;
};

#endif  // DVEXPXML_XML_PARSER_INTERNALS_H
