// SPDX-License-Identifier: MIT
// XMLParser: one XML document read through expat as a stream of lexical events.
//
// Calling order for an owner (a class derived from XMLParser):
//   1. Construct it: XMLParser(encoding, keep_white, defer) or
//      XMLParser(keep_white, defer). A null encoding lets expat detect it.
//   2. If `defer` was nonzero, call init_handlers() before the first parse();
//      without it expat only checks the document and no handler is called.
//   3. Optionally set_user_data(p): every handler receives p first (null by
//      default). It may be changed between parse() calls. Optionally
//      track_positions(), for event_line(), event_column(), event_begin()
//      and event_end(), or track_spans(), for event_begin() and event_end()
//      alone (cheaper: no lines are counted).
//   4. parse(piece, length, 0) for every piece in order, then
//      parse(last_piece, length, 1); the last piece may be empty. Stop at the
//      first call that returns 0: the document is then abandoned.
//   5. After a 0 result: get_error_code(), error_string(get_error_code()),
//      get_current_line_number() and get_current_column_number().
//   6. start_root() and end_root() may be called at any time; they only call
//      handle_start_root / handle_end_root and change nothing else.
//   7. Delete the object. One object serves one document; text still pending
//      at the end (whitespace after the root with keep-whitespace) is dropped.
//
// Events arrive synchronously inside parse(), on the caller's thread, in
// document order. Texts handed to handlers are NUL-terminated UTF-8 and are
// valid only during the call: copy what you keep. Character data is delivered
// with line ends normalised to LF and references left as written; unless
// keep-whitespace is set, whitespace-only text is dropped and text is trimmed.
// After track_positions(), event_line() and event_column() tell during a
// handler where the construct being delivered began, and event_begin() and
// event_end() which bytes of the input it stands for; after track_spans()
// only the latter two report, with the same values. A handler must never
// call parse() on, or delete, the parser calling it.
//
// Byte spans. event_begin() and event_end() count the bytes as the owner fed
// them to parse() (a UTF-16 or Shift_JIS document's own bytes, not UTF-8's),
// from the document's first byte, a byte-order mark included: the first
// byte the event stands for, and the byte after its last one. A start tag
// spans "<" to ">", the start of an empty-element tag the whole tag, and its
// end event is empty, at the tag's end; an end tag, a comment, a CDATA
// section, a processing instruction, the XML declaration and the DOCTYPE
// declaration (its internal subset included) span their first byte to their
// last; character data spans the whole run it was collected from, references
// as written and the whitespace a trim took off included, from the end of
// the event before it to the construct after it. The spans follow one
// another in document order without overlapping. The bytes in no span are:
// a byte-order mark, whitespace that delivers no event (whitespace-only text
// without keep-whitespace), and whitespace after the root element that no
// event follows. With keep-whitespace, the spans and those runs laid end to
// end give back the document byte for byte.
//
// Columns count characters from 0; on the first line of a document that
// begins with a byte-order mark they count from the character after it, so a
// document and its copy with a mark give the same positions and errors.
//
// Running out of memory while a buffer grows ends the process with status 1.
#ifndef DVEXPXML_XML_PARSER_H
#define DVEXPXML_XML_PARSER_H

#include <dvexpxml/export.h>
#include <expat.h>

// The parser's private state (defined inside the library).
struct XMLParserInternals;

class DVEXPXML_API XMLParser {
public:
    // State of the markup state machine; m_state holds it.
    enum eStateXML {
        STATE_NEUTRAL = 0,  // between constructs; the state at construction
        STATE_START = 1,    // the last event was a start tag
        STATE_CHAR = 2,     // character data is being collected
        STATE_CDATA = 3,    // a CDATA section is open
        STATE_DOCTYPE = 4,  // a DOCTYPE declaration is open, outside its subset
        STATE_DOCSECT = 5   // inside the DOCTYPE's internal subset ("[" ... "]")
    };

    // Character classes of the XML-declaration scanner (buf_next_token).
    enum eTokenAttrib {
        TOKEN_WHITE = 0,  // TAB, LF, CR, SPACE
        TOKEN_CHAR = 1,   // any other byte, NUL and 0x80..0xFF included
        TOKEN_EQUAL = 2,  // '='
        TOKEN_APOS = 3,   // '\''
        TOKEN_QUOTE = 4,  // '"'
        TOKEN_END = 5     // position at or past the end of the pending text
    };

    // Creates the engine for `encoding` (null: detect from the document); a
    // name expat lacks, here or declared, is read through iconv when expat can.
    // keep_white nonzero keeps whitespace; defer nonzero skips init_handlers().
    XMLParser(const char* encoding, int keep_white, int defer);
    // Same as above with a null encoding.
    XMLParser(int keep_white, int defer);
    // Frees the engine and the three buffers; pending text is discarded.
    virtual ~XMLParser();

    // Not copyable: the object owns its engine and buffers alone.
    XMLParser(const XMLParser&) = delete;
    // Not assignable: the object owns its engine and buffers alone.
    XMLParser& operator=(const XMLParser&) = delete;

    // Feeds one piece of the document; is_final nonzero for the last one.
    // Returns 1 when accepted, 0 on a parse error. Events arrive during the
    // call, except when the piece ends inside a long unfinished token (a
    // comment, a tag, a processing instruction, a DOCTYPE literal): the pieces
    // after it may then wait until they at least match the token's bytes so
    // far, so that a long token costs linear time at any piece size, and
    // their events and errors arrive in a later call, at the latest in the
    // final one. A document's lone first byte and a carriage return among a
    // piece's last three bytes also wait for the next piece. Events, texts,
    // positions and errors never depend on where the pieces end.
    int parse(const char* piece, int length, int is_final);
    // The engine's error code of the last failure.
    XML_Error get_error_code();
    // The engine's message for `code`; null where it has none (0 included).
    const char* error_string(int code);
    // Line of the current or failing event, counted from 1.
    int get_current_line_number();
    // Column of the current or failing event, counted from 0 (after a
    // byte-order mark on the first line).
    int get_current_column_number();

    // Sets the value handed first to every handler called afterwards.
    void set_user_data(void* user_data);
    // Calls handle_start_root(user data); changes nothing else.
    void start_root();
    // Calls handle_end_root(user data); changes nothing else.
    void end_root();
    // Registers the engine callbacks; call it once before parse() if deferred.
    void init_handlers();
    // The keep-whitespace flag given at construction.
    int preserve_white();
    // "NEUTRAL", "START", "CHAR", "CDATA", "DOCTYPE", "DOCSECT"; "--ERROR--" otherwise.
    static const char* state_name(eStateXML state);
    // Does nothing; kept for derived classes that mark scopes.
    void open_scope();
    // Does nothing; kept for derived classes that mark scopes.
    void close_scope();

    // Makes event_line(), event_column(), event_begin() and event_end() report
    // positions; call before the first parse(). Off by default: noting where
    // every text began costs time.
    void track_positions();
    // Makes event_begin() and event_end() report, as track_positions() does,
    // without event_line() and event_column() (they stay 0), so no lines are
    // counted; call before the first parse().
    void track_spans();
    // Line (from 1) where the construct being delivered began; valid during a
    // handler; 0 without track_positions().
    int event_line() const;
    // Column (from 0) where the construct being delivered began; valid during a
    // handler; 0 without track_positions().
    int event_column() const;
    // Offset in the input of the first byte the event being delivered stands
    // for (see "Byte spans" above); valid during a handler; 0 without
    // track_positions() or track_spans().
    long long event_begin() const;
    // Offset in the input of the byte after the last one the event being
    // delivered stands for; equal to event_begin() for the end of an
    // empty-element tag; valid during a handler; 0 without track_positions()
    // or track_spans().
    long long event_end() const;

    // Engine-style character-data callback; never registered, does nothing.
    static void handle_character_data_s(void* self, const char* text, int length);

    // --- Virtual handlers, called with the user data first; all do nothing by default.

    // A start tag (also of an empty-element tag); attribs: name, value, ..., null.
    virtual void handle_start_element(void* user_data, const char* name, const char** attribs);
    // An end tag (also of an empty-element tag).
    virtual void handle_end_element(void* user_data, const char* name);
    // A run of character data: never empty, references as written.
    virtual void handle_character_data(void* user_data, const char* text);
    // A CDATA section's content, without "<![CDATA[" and "]]>"; may be empty.
    virtual void handle_cdata_section(void* user_data, const char* text);
    // A DOCTYPE declaration's whole text, internal subset included.
    virtual void handle_doctype(void* user_data, const char* text);
    // A comment's text without "<!--" and "-->", not trimmed.
    virtual void handle_comment(void* user_data, const char* text);
    // An XML declaration as tokens: name, value, ..., null-terminated.
    virtual void handle_xmldecl(void* user_data, const char** tokens);
    // A processing instruction: target and data (possibly empty).
    virtual void handle_processing_instruction(void* user_data, const char* target,
                                               const char* data);
    // Never called by the library; free for derived classes.
    virtual void handle_default(void* user_data, const char* text);
    // Called only through start_root().
    virtual void handle_start_root(void* user_data);
    // Called only through end_root().
    virtual void handle_end_root(void* user_data);

protected:
    // --- Construction shared by both constructors: blocks, engine binding, callbacks.
    void init_constructor();

    // --- Engine callbacks and the routines behind the default one; `self` is the XMLParser.
    // A start tag: flushes pending text (in CDATA: appends the tag as text); handle_start_element.
    static void handle_start_element_s(void* self, const char* name, const char** attribs);
    // An end tag: as a start tag, then handle_end_element; the state becomes NEUTRAL.
    static void handle_end_element_s(void* self, const char* name);
    // A processing instruction: handle_processing_instruction; in CDATA or DOCTYPE, text.
    static void handle_processing_instruction_s(void* self, const char* target, const char* data);
    // Every other raw chunk: classified by its opening marker, then by m_state.
    static void handle_default_s(void* self, const char* chunk, int length);
    // A chunk of a CDATA section: opens, collects or ends it (handle_cdata_section).
    static void handle_cdata_section_s(void* self, const char* chunk, int length);
    // A comment chunk: handle_comment, or part of the DOCTYPE text inside it.
    static void handle_comment_s(void* self, const char* chunk, int length);
    // A chunk of the DOCTYPE declaration: collected until its closing ">" (handle_doctype).
    static void handle_doctype_s(void* self, const char* chunk, int length);
    // An XML declaration chunk: split into tokens for handle_xmldecl.
    static void handle_xmldecl_s(void* self, const char* chunk, int length);
    // Flushes pending character data to handle_character_data.
    void emit_cd();

    // --- Pending-text buffer.
    // Grows `block` to exactly needed + 1 elements when it has fewer; exits(1) on failure.
    static void* buf_ensure_room(void* block, unsigned& capacity, unsigned element_size,
                                 unsigned needed);
    // Replaces the pending text with `length` bytes of `text`.
    void buf_init(const char* text, int length);
    // Appends `length` bytes of `text`; a block short of room at least doubles.
    void buf_append(const char* text, int length);
    // Removes leading whitespace (not with keep-whitespace); returns the length left.
    int buf_trim_leading();
    // Removes trailing whitespace (not with keep-whitespace); returns the length left.
    int buf_trim_trailing();
    // Removes the first occurrence of `marker`; 1 if removed, 0 if absent.
    int buf_trim(const char* marker);
    // Rewrites CR LF and lone CR as LF, records m_line_end; 1 if a CR was met.
    int buf_normalize();
    // Finds `pattern` in the first `length` bytes of `text`, searched in m_scratch.
    char* tcsnstr(const char* text, const char* pattern, int length);

    // --- Detectors.
    // 1 for CR, LF, TAB or SPACE.
    static int is_whitespace(char c);
    // 1 when the first `length` bytes hold "<![CDATA[".
    int is_cdata_begin(const char* text, int length);
    // 1 when the first `length` bytes hold "<!--".
    int is_comment_begin(const char* text, int length);
    // 1 when the first `length` bytes hold "<!DOCTYPE".
    int is_doctype_begin(const char* text, int length);
    // 1 when the first `length` bytes hold "<?xml".
    int is_xmldecl_begin(const char* text, int length);
    // 1 when `text` begins with "<" not followed by "!".
    int is_element_begin(const char* text);
    // 1 when `text` begins with "</".
    int is_element_end(const char* text);

    // --- XML-declaration scanner.
    // Splits the pending text from its sixth byte on into m_attribs; returns the count.
    int buf_attributes();
    // Class of the byte at `position`, TOKEN_END at or past m_buf_len.
    eTokenAttrib buf_next_token(unsigned& position);
    // Appends the token m_buf[start, end) and writes NUL at m_buf[end].
    void buf_attrib_append(unsigned start, unsigned end);
    // Empties the token list.
    void buf_attrib_init();

    // Scanner transition table: 6 states x 6 classes, next state at state * 6 + class.
    static const int m_attrib_lex[36];

    // --- Fields.
    int m_preserve_white;         // keep-whitespace flag
    int m_defer_handlers;         // nonzero: the constructor skipped init_handlers()
    int m_line_end;               // last CR met: 1 none yet (LF), 0 CR LF, 2 lone CR
    XML_Parser m_parser;          // the engine, owned
    void* m_user_data;            // first argument of every handler; not owned
    eStateXML m_state;            // state of the markup state machine
    char* m_buf;                  // pending text, NUL-terminated
    int m_buf_len;                // its length, terminator not counted
    unsigned int m_buf_size;      // capacity of m_buf in bytes
    const char** m_attribs;       // XML-declaration tokens, null-terminated
    unsigned int m_attrib_count;  // number of tokens in m_attribs
    unsigned int m_attrib_size;   // capacity of m_attribs in entries
    char* m_scratch;              // NUL-terminated copy searched by tcsnstr
    unsigned int m_scratch_size;  // capacity of m_scratch in bytes

private:
    // The state machine's routines (xml_dispatch.cpp, xml_constructs.cpp).
    friend class XMLEventRoutines;

    // Everything else the parser keeps (positions, the held run, the bytes
    // carried into the next piece, ...), owned; its layout is the library's
    // own, so it can change without changing this class's.
    XMLParserInternals* m_internals;

    // The stages of the input's route to the engine (xml_input.cpp), in the
    // order the bytes pass them; each calls only the next.
    // Settles the encoding, then passes the collected head and the piece on.
    DVEXPXML_LOCAL int settle_encoding(const char* piece, int length, int is_final);
    // Decodes input of an encoding the engine does not read into UTF-8.
    DVEXPXML_LOCAL int decode(const char* data, int length, int is_final);
    // Carries a piece's last bytes on when they may be the start of a line end.
    DVEXPXML_LOCAL int carry_line_ends(const char* data, int length, int is_final);
    // Passes on `data` but for the bytes it carries into the next piece.
    DVEXPXML_LOCAL int carry_tail(const char* data, int length, int is_final);
    // Keeps pieces back while the engine holds a long unfinished token.
    DVEXPXML_LOCAL int defer(const char* data, int length, int is_final);
    // Hands bytes to the engine, in parts it can take.
    DVEXPXML_LOCAL int feed_engine(const char* data, int length, int is_final);

    // Copies the bytes of the held run to the end of m_buf.
    DVEXPXML_LOCAL void settle_run();
    // buf_append for text from the engine, which never holds a NUL byte.
    DVEXPXML_LOCAL void buf_append_engine_text(const char* text, int length);
    // buf_init then buf_trim_leading, for text from the engine, without
    // copying the bytes the trim drops.
    DVEXPXML_LOCAL int buf_init_trim_leading(const char* text, int length);
};

// Marker strings searched for or written by the parser, shared by every
// object. A program may point one elsewhere only before any parse(), from one
// thread; while an object parses they must not change. The library relies on
// its own texts where a pointer still holds one.
extern DVEXPXML_API const char* lex_xml_whiteset;   // "\r\n\t "
extern DVEXPXML_API const char* lex_cdata_begin;    // "<![CDATA["
extern DVEXPXML_API const char* lex_cdata_end;      // "]]>"
extern DVEXPXML_API const char* lex_comment_begin;  // "<!--"
extern DVEXPXML_API const char* lex_comment_end;    // "-->"
extern DVEXPXML_API const char* lex_doctype_begin;  // "<!DOCTYPE"
extern DVEXPXML_API const char* lex_xmldecl_begin;  // "<?xml"
extern DVEXPXML_API const char* lex_pi_begin;       // "<?"
extern DVEXPXML_API const char* lex_pi_end;         // "?>"
extern DVEXPXML_API const char* lex_open_square;    // "["
extern DVEXPXML_API const char* lex_close_square;   // "]"
extern DVEXPXML_API const char* lex_close_angle;    // ">"
extern DVEXPXML_API const char* lex_sp;             // " "
extern DVEXPXML_API const char* lex_lf;             // "\n"
extern DVEXPXML_API const char* lex_cr;             // "\r"

#endif  // DVEXPXML_XML_PARSER_H
