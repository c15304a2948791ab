// SPDX-License-Identifier: MIT
// What the first bytes of a document tell of its encoding beyond what the
// engine detects itself (XML 1.0, Appendix F): UTF-32 in either byte order,
// with or without a byte-order mark, and EBCDIC, whose declaration opens
// with 4C 6F A7 94 ("<?xm").
#ifndef DVEXPXML_XML_AUTODETECT_H
#define DVEXPXML_XML_AUTODETECT_H

#include <cstddef>

namespace dvexpxml::detail {

enum class InputFamily {
    undecided,  // fewer than four bytes so far, which could open UTF-32 or EBCDIC
    other,      // ASCII, UTF-8, UTF-16 or anything else: the engine's to detect
    utf32be,
    utf32le,
    ebcdic,
};

// The family of the document that begins with `bytes` [0, length);
// `complete` when no more bytes will follow them.
InputFamily detect_input_family(const unsigned char* bytes, std::size_t length, bool complete);

// The ASCII character of an EBCDIC byte that every EBCDIC Latin code page
// writes alike (letters, digits, blanks and the marks of a declaration:
// < ? > = " ' - . _ :), or 0 for any other byte. Enough to read a
// declaration's encoding name before the code page is known.
char ebcdic_invariant_ascii(unsigned char byte);

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_AUTODETECT_H
