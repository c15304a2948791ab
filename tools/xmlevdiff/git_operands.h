// SPDX-License-Identifier: MIT
// The operands git gives an external diff program (diff.<driver>.command,
// GIT_EXTERNAL_DIFF):
//
//   PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE
//   PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE NEW-PATH [HEADER]
//
// The second form comes for a renamed or copied file: NEW-PATH is its new
// name and HEADER the lines git would print after "diff --git" ("similarity
// index", "rename from", "rename to", "index"). A side that does not exist
// is "/dev/null" with hex and mode ".".
#ifndef XMLEVDIFF_GIT_OPERANDS_H
#define XMLEVDIFF_GIT_OPERANDS_H

#include <string>
#include <vector>

// One side of the file pair git compares.
struct GitSide {
    std::string path;  // the path in the repository (NEW-PATH for a renamed file's new side)
    std::string file;  // where git put its content; "/dev/null" when absent
    std::string hex;   // its object name; all zeros for a file not hashed yet, "." when absent
    std::string mode;  // its mode, "100644"; "." when absent

    // Whether the file exists on this side.
    bool exists() const { return mode != "."; }
};

// The file pair and what git says of it.
struct GitFilePair {
    GitSide old_side;    // the preimage
    GitSide new_side;    // the postimage
    std::string header;  // the lines after "diff --git" git gave (renames, copies), or empty
};

// Whether `operands` are one of git's forms; fills `pair` when they are.
bool read_git_operands(const std::vector<std::string>& operands, GitFilePair& pair);

#endif  // XMLEVDIFF_GIT_OPERANDS_H
