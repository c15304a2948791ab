// SPDX-License-Identifier: MIT
// The three-way merge of one text both sides changed, line by line.
#ifndef XMLEVMERGE_TEXT_LINES_H
#define XMLEVMERGE_TEXT_LINES_H

#include <optional>
#include <string>
#include <string_view>

// Merges the lines of `ours` and `theirs` that changed from `base`, as git
// merges a file: changes to one line, or to lines next to each other, on both
// sides conflict unless alike. Nothing on such a conflict. Line ends stay
// with their lines, so a text's CR LF lines keep them.
std::optional<std::string> merge_text_lines(std::string_view base, std::string_view ours,
                                            std::string_view theirs);

#endif  // XMLEVMERGE_TEXT_LINES_H
