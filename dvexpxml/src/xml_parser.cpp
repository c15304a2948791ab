// SPDX-License-Identifier: MIT
// XMLParser: the object, its engine binding and the thin engine pass-throughs.
#include <dvexpxml/xml_parser.h>

#include <cstdlib>
#include <cstring>
#include <new>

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
    // No unknown-encoding handler: every encoding the engine lacks is decoded
    // before it (xml_input.cpp), and a name no decoder reads stays unknown.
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

void XMLParser::track_spans() { m_internals->spans.track(); }

int XMLParser::event_line() const { return m_internals->positions.event_line(m_parser); }

int XMLParser::event_column() const {
    const dvexpxml::detail::EventPositions& positions = m_internals->positions;
    const int column = positions.event_column(m_parser);
    // The line is asked of the engine only when the mark may matter.
    if (m_internals->mark.surely_unmarked()) return column;
    return m_internals->mark.mend(m_parser, positions.event_line(m_parser), column);
}

long long XMLParser::event_begin() const { return m_internals->spans.begin(); }

long long XMLParser::event_end() const { return m_internals->spans.end(); }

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
