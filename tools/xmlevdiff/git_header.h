// SPDX-License-Identifier: MIT
// The lines git prints before a file's diff, which xmlevdiff prints itself
// when git runs it as the external diff (git then prints none):
//
//   diff --git a/OLD-PATH b/NEW-PATH
//   new file mode M | deleted file mode M | old mode M  + new mode M
//   similarity index N%, rename from/to, copy from/to (as git gave them)
//   index OLD..NEW[ MODE]
//
// so that pagers and viewers that parse git's diffs read this one too.
#ifndef XMLEVDIFF_GIT_HEADER_H
#define XMLEVDIFF_GIT_HEADER_H

#include <dvexpxml_tools/output_buffer.h>

#include <string>

#include "git_operands.h"

// `name` as git writes a path in a diff: as it is, or between double quotes
// with C escapes when it holds a control character, a quote, a backslash or
// a byte above 0x7F (git's default core.quotePath).
std::string git_quoted(const std::string& name);

// `name` as git writes it in a "---" or "+++" line: quoted, and followed by
// a tab when it holds a space (so that the line's end is not taken for part
// of the name).
std::string git_file_line_name(const std::string& name);

// Whether git would show this pair even with equal contents: it was added,
// deleted, renamed, copied or its mode changed.
bool has_git_metadata(const GitFilePair& pair);

// Writes the header of `pair`; `bold` colours it as git colours meta lines.
void write_git_header(OutputBuffer& out, const GitFilePair& pair, bool bold);

#endif  // XMLEVDIFF_GIT_HEADER_H
