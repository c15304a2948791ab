// SPDX-License-Identifier: MIT
// The XML-declaration scanner: splits the pending text in place into its
// pseudo-attribute names and values, one lookup in the byte table
// (xml_bytes.h) per byte.
#include <dvexpxml/xml_parser.h>

#include <cstring>

#include "xml_block.h"
#include "xml_bytes.h"

using dvexpxml::detail::token_class;

namespace {

// Scanner states; rows of m_attrib_lex.
enum eScan {
    SCAN_NEUTRAL = 0,      // between tokens
    SCAN_NAME = 1,         // inside a name
    SCAN_EQUAL = 2,        // after '=', waiting for the opening quote
    SCAN_APOS_VALUE = 3,   // inside a value opened by '\''
    SCAN_QUOTE_VALUE = 4,  // inside a value opened by '"'
    SCAN_ERROR = 5         // malformed text seen
};

const int kClasses = 6;

bool in_value(int state) { return state == SCAN_APOS_VALUE || state == SCAN_QUOTE_VALUE; }

}  // namespace

const int XMLParser::m_attrib_lex[36] = {
    // WHITE CHAR EQUAL APOS QUOTE END
    0, 1, 2, 5, 5, 0,  // SCAN_NEUTRAL
    0, 1, 2, 5, 5, 0,  // SCAN_NAME
    2, 5, 5, 3, 4, 0,  // SCAN_EQUAL
    3, 3, 3, 0, 3, 0,  // SCAN_APOS_VALUE
    4, 4, 4, 4, 0, 0,  // SCAN_QUOTE_VALUE
    0, 0, 0, 0, 0, 0,  // SCAN_ERROR
};

void XMLParser::buf_attrib_init() {
    // An array lost at construction (null, capacity 0) is obtained here with
    // its one entry for the terminator; a refusal ends the process.
    if (m_attrib_size == 0) {
        m_attribs = dvexpxml::detail::ensure_room(m_attribs, m_attrib_size, 0);
    }
    m_attrib_count = 0;
    m_attribs[0] = nullptr;
}

XMLParser::eTokenAttrib XMLParser::buf_next_token(unsigned& position) {
    if (position >= static_cast<unsigned>(m_buf_len)) return TOKEN_END;
    return token_class(m_buf[position]);
}

void XMLParser::buf_attrib_append(unsigned start, unsigned end) {
    // Room for the new token and the null entry after it.
    m_attribs = dvexpxml::detail::ensure_room(m_attribs, m_attrib_size, m_attrib_count + 1);
    m_attribs[m_attrib_count] = m_buf + start;
    ++m_attrib_count;
    m_attribs[m_attrib_count] = nullptr;
    m_buf[end] = '\0';
}

int XMLParser::buf_attributes() {
    buf_attrib_init();
    // The head ("<?xml") is skipped unexamined, whatever it holds.
    unsigned position = static_cast<unsigned>(std::strlen(lex_xmldecl_begin));
    eTokenAttrib token = buf_next_token(position);
    if (token == TOKEN_END) return 0;

    const unsigned end = static_cast<unsigned>(m_buf_len);
    int state = SCAN_NEUTRAL;
    unsigned token_start = 0;
    for (;;) {
        const int next = m_attrib_lex[state * kClasses + token];
        // Malformed text ends the scan; the tokens found so far stand.
        if (next == SCAN_ERROR) break;
        if (state == SCAN_NEUTRAL && next == SCAN_NAME) {
            token_start = position;
        } else if (state == SCAN_NAME && (next == SCAN_NEUTRAL || next == SCAN_EQUAL)) {
            buf_attrib_append(token_start, position);
        } else if (state == SCAN_EQUAL && in_value(next)) {
            token_start = position + 1;
        } else if (in_value(state) && next == SCAN_NEUTRAL) {
            buf_attrib_append(token_start, position);
        }
        state = next;
        ++position;
        // A name or value still open at the end yields no token.
        if (position >= end) break;
        token = token_class(m_buf[position]);
    }
    return static_cast<int>(m_attrib_count);
}
