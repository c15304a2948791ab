// SPDX-License-Identifier: MIT
// A whole file read into memory, for the tools that need its bytes rather
// than its events (the text fallbacks, git's object names, the merge), and
// those bytes fed to a parser.
#ifndef DVEXPXML_TOOLS_FILE_BYTES_H
#define DVEXPXML_TOOLS_FILE_BYTES_H

#include <cstddef>
#include <string>
#include <string_view>

class XMLParser;

// Appends the bytes of `path` to `bytes`; returns 0, or the errno value of
// the failed open or read.
int read_file_bytes(const std::string& path, std::string& bytes);

// Appends what is left of the open `fd` to `bytes`; returns 0 or an errno value.
int read_fd_bytes(int fd, std::string& bytes);

// Feeds `bytes` to `parser` in pieces of `piece_size` bytes, the last one
// final (one final empty piece for no bytes); false at the first parse error.
bool parse_in_pieces(XMLParser& parser, std::string_view bytes, std::size_t piece_size);

#endif  // DVEXPXML_TOOLS_FILE_BYTES_H
