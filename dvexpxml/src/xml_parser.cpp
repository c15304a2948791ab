// XMLParser: the object, its engine binding and the thin engine pass-throughs.
#include <dvexpxml/xml_parser.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "input_transcoder.h"
#include "xml_block.h"
#include "xml_parser_internals.h"

namespace {

const unsigned kInitialTextBytes = 2048;
const unsigned kInitialTokenEntries = 11;

const char* const kStateNames[] = {"NEUTRAL", "START",   "CHAR",     "CDATA",
                                   "DOCTYPE", "DOCSECT", "--ERROR--"};
const unsigned kErrorStateName = 6;

// The private state, as at construction; out of memory ends the process.
XMLParserInternals* make_internals(const char* encoding) {
    XMLParserInternals* internals = new (std::nothrow) XMLParserInternals(encoding);
    if (internals == nullptr) dvexpxml::detail::out_of_memory();
    return internals;
}

}  // namespace

XMLParser::XMLParser(const char* encoding, int keep_white, int defer)
    : m_preserve_white(keep_white),
      m_defer_handlers(defer),
      m_line_end(1),
      m_parser(XML_ParserCreate(encoding)),
      m_user_data(nullptr),
      m_state(STATE_NEUTRAL),
      m_internals(make_internals(encoding)) {
    init_constructor();
}

XMLParser::XMLParser(int keep_white, int defer) : XMLParser(nullptr, keep_white, defer) {}

XMLParser::~XMLParser() {
    XML_ParserFree(m_parser);
    std::free(m_buf);
    std::free(m_attribs);
    std::free(m_scratch);
    delete m_internals;
}

void XMLParser::init_constructor() {
    // Without an engine nothing can work; treat it like every other
    // out-of-memory path.
    if (m_parser == nullptr) dvexpxml::detail::out_of_memory();

    using dvexpxml::detail::obtain_zeroed;
    m_buf = static_cast<char*>(obtain_zeroed(kInitialTextBytes, 1, m_buf_size));
    m_buf_len = 0;
    m_attribs = static_cast<const char**>(
        obtain_zeroed(kInitialTokenEntries, sizeof(const char*), m_attrib_size));
    m_attrib_count = 0;
    m_scratch = static_cast<char*>(obtain_zeroed(kInitialTextBytes, 1, m_scratch_size));

    XML_SetUserData(m_parser, this);
    // Not a lexical callback: it lets expat read the encodings it lacks
    // through iconv, and is called only when a document needs one.
    XML_SetUnknownEncodingHandler(m_parser, dvexpxml::detail::InputTranscoder::unknown_encoding,
                                  &m_internals->transcoder);
#ifdef DVEXPXML_ENGINE_HAS_REPARSE_DEFERRAL
    // The parser defers input itself (DeferredInput), the same way on every
    // engine; the engine's own deferral would make which call delivers which
    // event depend on the engine linked.
    XML_SetReparseDeferralEnabled(m_parser, XML_FALSE);
#endif
    if (m_defer_handlers == 0) init_handlers();
}

void XMLParser::init_handlers() {
    XML_SetElementHandler(m_parser, handle_start_element_s, handle_end_element_s);
    XML_SetProcessingInstructionHandler(m_parser, handle_processing_instruction_s);
    // The plain default handler leaves entity references unexpanded; with no
    // character-data handler, all text reaches handle_default_s raw.
    XML_SetDefaultHandler(m_parser, handle_default_s);
}

int XMLParser::parse(const char* piece, int length, int is_final) {
    if (m_internals->transcoder.engaged()) return parse_transcoded(piece, length, is_final);
    return parse_input(piece, length, is_final);
}

int XMLParser::parse_transcoded(const char* piece, int length, int is_final) {
    dvexpxml::detail::InputTranscoder& transcoder = m_internals->transcoder;
    if (transcoder.deciding()) {
        // No byte reaches the engine before the input's encoding is settled.
        if (!transcoder.decide(piece, length, is_final != 0)) return 1;
        // expat then ignores the declared name (its declaration event still
        // shows the name as written).
        if (transcoder.converts()) XML_SetEncoding(m_parser, "UTF-8");
        if (transcoder.head_length() > 0) {
            const int last = is_final && length == 0;
            int accepted = feed_settled(transcoder.head(), transcoder.head_length(), last);
            transcoder.forget_head();
            if (!accepted || length == 0) return accepted;
        }
    }
    return feed_settled(piece, length, is_final);
}

int XMLParser::feed_settled(const char* data, int length, int is_final) {
    dvexpxml::detail::InputTranscoder& transcoder = m_internals->transcoder;
    if (!transcoder.converts() || length < 0 || (data == nullptr && length != 0)) {
        return parse_input(data, length, is_final);
    }
    do {
        const auto converted = transcoder.convert(data, length, is_final != 0);
        if (!parse_input(converted.data, converted.length, is_final && length == 0)) return 0;
    } while (length > 0);
    return 1;
}

int XMLParser::parse_input(const char* piece, int length, int is_final) {
    dvexpxml::detail::DeferredInput& deferred = m_internals->deferred;
    // An engine that failed keeps failing: nothing is kept back from it then.
    const long long engine_index = XML_GetErrorCode(m_parser) == XML_ERROR_NONE
                                       ? static_cast<long long>(XML_GetCurrentByteIndex(m_parser))
                                       : -1;
    if (deferred.keeps(piece, length, is_final != 0, engine_index)) return 1;
    m_internals->in_parse = true;
    int accepted = deferred.empty() ? feed_engine(piece, length, is_final)
                                    : feed_deferred(piece, length, is_final);
    m_internals->in_parse = false;
    return accepted;
}

int XMLParser::feed_deferred(const char* piece, int length, int is_final) {
    dvexpxml::detail::DeferredInput& deferred = m_internals->deferred;
    // The piece joins the kept bytes, so the engine reads the unfinished
    // token once more, not twice; one that cannot join follows them.
    const bool joined = deferred.joins(length);
    if (joined) deferred.append(piece, length);
    int accepted = feed_engine(deferred.data(), deferred.length(), joined && is_final);
    deferred.clear();
    if (accepted && !joined) accepted = feed_engine(piece, length, is_final);
    return accepted;
}

namespace {

// Room for the carried bytes and the first bytes of the next piece.
const int kJoinedBytes = 8;

// How many bytes at the end of a non-final piece to carry into the next one,
// to be fed with it. The engine's answers would otherwise depend on where the
// pieces end, which the owner must not see:
//  - a document's lone first byte: the engine settles the encoding on it
//    (a UTF-16LE document without a byte order mark opening with "\n\0" is
//    read as UTF-8 and fails on the NUL);
//  - a carriage return within the last three bytes (its LF, or the rest of
//    a UTF-16 line end, may open the next piece): after the root element the
//    engine counts such a CR and the LF after it as two line ends.
int bytes_to_carry(const char* data, int length, bool engine_fed) {
    if (!engine_fed && length == 1) return 1;
    for (int back = 1; back <= 3 && back <= length; ++back) {
        if (data[length - back] == '\r') return back;
    }
    return 0;
}

// Hands the last `length` (> 0) kept bytes to the engine as XML_Parse does
// once the engine holds input (copied into its input buffer, then parsed),
// and gives the kept block back in between: every kept byte is then in the
// engine's buffer or carried, and a long token's block would otherwise sit
// beside the engine's copy of it while the engine parses the token.
XML_Status parse_releasing(XML_Parser engine, const char* data, int length, int is_final,
                           dvexpxml::detail::DeferredInput& deferred) {
    void* room = XML_GetBuffer(engine, length);
    if (room == nullptr) return XML_STATUS_ERROR;
    std::memcpy(room, data, static_cast<std::size_t>(length));
    deferred.clear();
    return XML_ParseBuffer(engine, length, is_final);
}

}  // namespace

int XMLParser::feed_engine(const char* piece, int length, int is_final) {
    // The carried bytes go first, with as much of this piece as fills a small
    // block (whose own end may carry bytes again).
    while (m_internals->carry_len > 0 && length >= 0) {
        char joined[kJoinedBytes];
        const int carried = m_internals->carry_len;
        const int taken = length < kJoinedBytes - carried ? length : kJoinedBytes - carried;
        std::memcpy(joined, m_internals->carry, static_cast<std::size_t>(carried));
        if (taken > 0) std::memcpy(joined + carried, piece, static_cast<std::size_t>(taken));
        m_internals->carry_len = 0;
        piece += taken;
        length -= taken;
        const int last = is_final && length == 0;
        if (!feed_carrying(joined, carried + taken, last)) return 0;
        if (length == 0) return 1;
    }
    return feed_carrying(piece, length, is_final);
}

int XMLParser::feed_carrying(const char* data, int length, int is_final) {
    int carry = is_final || length <= 0 ? 0 : bytes_to_carry(data, length, m_internals->engine_fed);
    const int fed = length - carry;
    if (carry > 0) {
        std::memcpy(m_internals->carry, data + fed, static_cast<std::size_t>(carry));
        m_internals->carry_len = carry;
        if (fed == 0) return 1;
    }
    dvexpxml::detail::DeferredInput& deferred = m_internals->deferred;
    XML_Status status = fed > 0 && deferred.ends_at(data + length)
                            ? parse_releasing(m_parser, data, fed, is_final, deferred)
                            : XML_Parse(m_parser, data, fed, is_final);
    if (fed > 0) m_internals->engine_fed = true;
    // The engine may move or reuse its buffer in its next call.
    settle_run();
    return status == XML_STATUS_OK ? 1 : 0;
}

XML_Error XMLParser::get_error_code() { return XML_GetErrorCode(m_parser); }

const char* XMLParser::error_string(int code) {
    return XML_ErrorString(static_cast<XML_Error>(code));
}

int XMLParser::get_current_line_number() {
    return static_cast<int>(XML_GetCurrentLineNumber(m_parser));
}

int XMLParser::get_current_column_number() {
    return m_internals->mark.mend(m_parser, get_current_line_number(),
                                  static_cast<int>(XML_GetCurrentColumnNumber(m_parser)));
}

void XMLParser::set_user_data(void* user_data) { m_user_data = user_data; }

void XMLParser::start_root() { handle_start_root(m_user_data); }

void XMLParser::end_root() { handle_end_root(m_user_data); }

int XMLParser::preserve_white() { return m_preserve_white; }

const char* XMLParser::state_name(eStateXML state) {
    unsigned index = static_cast<unsigned>(state);
    return kStateNames[index > kErrorStateName ? kErrorStateName : index];
}

void XMLParser::open_scope() {}

void XMLParser::close_scope() {}

void XMLParser::track_positions() {
    m_internals->positions.track();
    m_internals->spans.track();
}

int XMLParser::event_line() const { return m_internals->positions.event_line(m_parser); }

int XMLParser::event_column() const {
    const dvexpxml::detail::EventPositions& positions = m_internals->positions;
    return m_internals->mark.mend(m_parser, positions.event_line(m_parser),
                                  positions.event_column(m_parser));
}

long long XMLParser::event_begin() const { return m_internals->spans.event().begin; }

long long XMLParser::event_end() const { return m_internals->spans.event().end; }

void XMLParser::handle_character_data_s(void*, const char*, int) {}

// Default handlers: derived classes override what they need.
void XMLParser::handle_start_element(void*, const char*, const char**) {}
void XMLParser::handle_end_element(void*, const char*) {}
void XMLParser::handle_character_data(void*, const char*) {}
void XMLParser::handle_cdata_section(void*, const char*) {}
void XMLParser::handle_doctype(void*, const char*) {}
void XMLParser::handle_comment(void*, const char*) {}
void XMLParser::handle_xmldecl(void*, const char**) {}
void XMLParser::handle_processing_instruction(void*, const char*, const char*) {}
void XMLParser::handle_default(void*, const char*) {}
void XMLParser::handle_start_root(void*) {}
void XMLParser::handle_end_root(void*) {}
