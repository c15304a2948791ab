// SPDX-License-Identifier: MIT
// The line diff of two files' bytes, for a side that cannot be compared by
// its events (not well-formed, not XML, conflict markers of a merge): the
// unified diff diff -u and git print, or "Binary files A and B differ" for
// binary content.
#ifndef XMLEVDIFF_TEXT_FALLBACK_H
#define XMLEVDIFF_TEXT_FALLBACK_H

#include <dvexpxml_tools/output_buffer.h>

#include <cstddef>
#include <string>

// Whether `bytes` are binary as git judges: a NUL among the first 8000 bytes.
bool looks_binary(const std::string& bytes);

// Whether `bytes` hold the lines a conflicted merge leaves: one beginning
// "<<<<<<<", then "=======", then ">>>>>>>".
bool has_conflict_markers(const std::string& bytes);

// What the line diff compares and how it is written.
struct TextDiffInput {
    std::string old_name, new_name;    // as the "---" and "+++" lines name them
    std::string old_binary_name;       // FILE1 as "Binary files A and B differ" names it
    std::string new_binary_name;       // the same for FILE2
    std::string old_bytes, new_bytes;  // the two contents
    std::size_t context = 3;           // lines of context around each change
    bool color = false;                // terminal colours as git's
    bool minimal = false;              // never cut the search short
};

// Writes the differences of the two contents; false when they are equal
// (nothing written).
bool write_text_diff(OutputBuffer& out, const TextDiffInput& input);

#endif  // XMLEVDIFF_TEXT_FALLBACK_H
