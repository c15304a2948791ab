// SPDX-License-Identifier: MIT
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

#include "decoded_input.h"
#include "deferred_input.h"
#include "encoding_settler.h"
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
    explicit XMLParserInternals(const char* encoding) : settler(encoding) {}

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
    // Set while the engine parses: only then is its input buffer known to hold still.
    bool in_parse = false;

    // The input's route to the engine, stage by stage (see xml_input.cpp).
    // 1. The encoding, settled before any byte goes on.
    dvexpxml::detail::EncodingSettler settler;
    // 2. Its decoder into UTF-8, for an encoding the engine does not read.
    dvexpxml::detail::DecodedInput decoded;
    // 3. The carried bytes: the last bytes of the previous piece, passed on
    // with the next one (see carry_line_ends). Not to be confused with the
    // held run, nor with the bytes of a character the decoder holds.
    char carry[3] = {0, 0, 0};
    int carry_len = 0;
    // Whether any byte has passed the carry stage yet.
    bool carried_any = false;
    // 4. Pieces kept back while the engine holds a long unfinished token.
    dvexpxml::detail::DeferredInput deferred;
    // 5. The engine: whether it has been called.
    bool engine_called = false;

    // The most bytes handed to the engine in one call: a larger piece goes
    // in parts, since the engine's buffer cannot grow past 2^30 bytes (it
    // holds a part, an unfinished token and 1 KiB of context). A test build
    // sets a small part to prove that parts change nothing.
#ifdef DVEXPXML_ENGINE_PART_BYTES
    static const int kEnginePartBytes = DVEXPXML_ENGINE_PART_BYTES;
#else
    static const int kEnginePartBytes = 1 << 28;
#endif
};

#endif  // DVEXPXML_XML_PARSER_INTERNALS_H
