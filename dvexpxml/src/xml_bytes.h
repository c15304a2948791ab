// SPDX-License-Identifier: MIT
// The classes of the 256 byte values, in one table for the whole library:
// the state machine's line walk and whitespace fast path, the trims, the
// XML-declaration scanner and the formatter's visible codes all read it.
//
// The whitespace class is the library's own set "\r\n\t " (kDefaultWhiteset,
// what lex_xml_whiteset points to until an owner points it elsewhere); code
// that honours another set asks the set itself. A NUL byte and the bytes
// 0x80..0xFF are of no class: ordinary characters everywhere.
#ifndef DVEXPXML_XML_BYTES_H
#define DVEXPXML_XML_BYTES_H

#include <dvexpxml/xml_parser.h>

namespace dvexpxml::detail {

// What the table holds for a byte: its scanner class in the low bits, and flags.
const unsigned kTokenClassMask = 7;  // the XMLParser::eTokenAttrib of the byte
const unsigned kByteWhite = 8;       // TAB, LF, CR, SPACE
const unsigned kByteLineEnd = 16;    // LF, CR

struct ByteTable {
    unsigned char of[256];

    constexpr ByteTable() : of() {
        for (auto& entry : of) entry = XMLParser::TOKEN_CHAR;
        const unsigned white = XMLParser::TOKEN_WHITE | kByteWhite;
        set('\t', white);
        set(' ', white);
        set('\n', white | kByteLineEnd);
        set('\r', white | kByteLineEnd);
        set('=', XMLParser::TOKEN_EQUAL);
        set('\'', XMLParser::TOKEN_APOS);
        set('"', XMLParser::TOKEN_QUOTE);
    }

    // Indexed by the byte's unsigned value.
    constexpr void set(char c, unsigned entry) {
        of[static_cast<unsigned char>(c)] = static_cast<unsigned char>(entry);
    }
};

inline constexpr ByteTable kByteTable;

inline unsigned byte_entry(char c) { return kByteTable.of[static_cast<unsigned char>(c)]; }

// Whether `c` is one of the four bytes of the library's own whitespace set.
inline bool is_own_white(char c) { return (byte_entry(c) & kByteWhite) != 0; }

// Whether `c` ends a line (LF, or CR alone or before LF).
inline bool is_line_end(char c) { return (byte_entry(c) & kByteLineEnd) != 0; }

// The XML-declaration scanner's class of `c` (never TOKEN_END).
inline XMLParser::eTokenAttrib token_class(char c) {
    return static_cast<XMLParser::eTokenAttrib>(byte_entry(c) & kTokenClassMask);
}

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_BYTES_H
