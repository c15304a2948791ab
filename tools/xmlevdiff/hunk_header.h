// SPDX-License-Identifier: MIT
// The parts of a standard unified hunk header, "@@ -A,B +C,D @@ CONTEXT",
// shared by the event diff and the line diff of the text fallback.
#ifndef XMLEVDIFF_HUNK_HEADER_H
#define XMLEVDIFF_HUNK_HEADER_H

#include <dvexpxml_tools/output_buffer.h>

#include <cstddef>
#include <string>

// Longest element path written in a hunk header, in bytes; a longer one is
// shortened in the middle.
constexpr std::size_t kMaxHeaderPathBytes = 160;

// Writes the range of lines [begin, end) (counted from 0) as diff -u does:
// "B+1,N", "B+1" for one line, and "B,0" for none (the line it follows).
void write_hunk_range(OutputBuffer& out, std::size_t begin, std::size_t end);

// `path` when it has at most `limit` bytes; else its first and last steps
// with "/..." between, cut at step boundaries where they allow it and never
// inside a UTF-8 sequence, at most `limit` bytes in all.
std::string shortened_path(const std::string& path, std::size_t limit = kMaxHeaderPathBytes);

#endif  // XMLEVDIFF_HUNK_HEADER_H
