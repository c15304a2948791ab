// SPDX-License-Identifier: MIT
// A document read whole before it is parsed: what --fallback=text needs, to
// print the bytes of a document that turns out malformed.
#ifndef XMLEVENTS_WHOLE_DOCUMENT_H
#define XMLEVENTS_WHOLE_DOCUMENT_H

#include <cstddef>
#include <string>

class XMLParser;

// Appends what is left of `fd` to `bytes`; returns 0 or the errno value of a failed read.
int read_whole(int fd, std::string& bytes);

// Feeds `bytes` to `parser` in pieces of `piece_size` bytes, the last one
// final; false at the first parse error.
bool parse_in_pieces(XMLParser& parser, const std::string& bytes, std::size_t piece_size);

#endif  // XMLEVENTS_WHOLE_DOCUMENT_H
