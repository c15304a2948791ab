// SPDX-License-Identifier: MIT
// Tables of encodings that expat does not know itself, asked of the system's
// iconv.
//
// The tables are those of expat's model of an encoding: every ASCII
// character that XML needs is one byte with its ASCII value and every other
// character is a sequence whose length its first byte fixes, described by a
// 256-entry map (byte -> character, or minus the length of the sequence it
// opens, or -1) and a function that converts one sequence.
// build_iconv_encoding builds both for a name iconv knows, by asking iconv
// about every byte and every two-byte sequence. The parser decodes through
// them itself (IconvTableDecoder) and registers no handler with expat;
// fill_iconv_encoding, the same tables as expat's unknown-encoding handler,
// is there for the benchmarks' bare-expat baseline.
#ifndef DVEXPXML_XML_ENCODING_H
#define DVEXPXML_XML_ENCODING_H

#include <expat.h>

namespace dvexpxml::detail {

// One encoding's map and sequence tables, with the descriptor its longer
// sequences need.
struct IconvEncoding;

// Builds the encoding `name` for expat: fills the 256-entry `map` (byte ->
// character, -n for a byte that opens an n-byte sequence, -1 for no character)
// and returns the state convert_sequence needs, to be freed with
// release_encoding; null when expat cannot read `name` through iconv (the
// names and encodings fill_iconv_encoding refuses).
IconvEncoding* build_iconv_encoding(const char* name, int* map);

// The character of the sequence at `sequence`, whose length the map gives
// by its first byte; -1 when the encoding has no character expat can take
// for it (none, one above U+FFFE, or two characters).
int XMLCALL convert_sequence(void* encoding, const char* sequence);

// The characters of the two-byte sequences by first byte * 256 + second byte,
// as convert_sequence gives them, for an encoding with sequences; a value
// below -1 marks a longer sequence, which only convert_sequence converts.
const int* two_byte_characters(const IconvEncoding* encoding);

// Frees what build_iconv_encoding returned.
void XMLCALL release_encoding(void* encoding);

// expat's unknown-encoding handler. Fills `info` for `name` and returns
// XML_STATUS_OK, or returns XML_STATUS_ERROR (expat then reports "unknown
// encoding") when iconv does not know the name or the encoding breaks expat's
// rule: stateful ones (ISO-2022-*, UTF-7), UTF-16 and UTF-32 forms, EBCDIC,
// and those whose sequence length the first byte does not fix (GB18030).
// `info->data` is a block of this call's own, released by expat through
// `info->release` with its parser, so no two parsers share any state.
int XMLCALL fill_iconv_encoding(void* handler_data, const XML_Char* name, XML_Encoding* info);

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_ENCODING_H
