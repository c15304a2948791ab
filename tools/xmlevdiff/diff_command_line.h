// SPDX-License-Identifier: MIT
// The xmlevdiff command line: options, the two files, the help text.
#ifndef XMLEVDIFF_DIFF_COMMAND_LINE_H
#define XMLEVDIFF_DIFF_COMMAND_LINE_H

#include <dvexpxml_tools/element_path.h>
#include <dvexpxml_tools/stream_reader.h>

#include <cstddef>
#include <string>
#include <vector>

#include "changed_lines.h"
#include "git_operands.h"

// When to colour the output.
enum class ColorWhen { automatic, always, never };

// What the command line asks for.
struct DiffCommandLine {
    // The one thing a run does.
    enum class Action {
        run,         // compare the files
        help,        // print the help text
        version,     // print the version line
        unmerged,    // from git, a path with a merge conflict: say so, exit 0
        usage_error  // report `error` and exit 2
    };

    Action action = Action::run;             // what to do
    std::string error;                       // usage_error: what was wrong
    ReadOptions read;                        // -w, -e, --ignore, --ignore-attribute-order
    std::size_t context = 3;                 // -U N
    ColorWhen color = ColorWhen::automatic;  // --color
    bool brief = false;                      // -q
    bool jsonl = false;                      // --format=jsonl
    bool minimal = false;                    // --minimal
    std::vector<PathKey> keys;               // --key, in order
    std::vector<std::string> unordered;      // --ignore-order, in order
    WordDiff word_diff = WordDiff::none;     // --word-diff
    std::string old_file, new_file;          // the files compared ("-": standard input)
    std::string old_name, new_name;          // how the output names them
    std::string old_encoding, new_encoding;  // --encoding1, --encoding2: one side's -e
    bool fallback_text = false;              // --fallback=text: a malformed side as text
    bool from_git = false;                   // called as git's external diff
    GitFilePair git;                         // from_git: the pair as git gave it
};

// Reads argv[1..argc-1]. Two operands are FILE1 and FILE2; seven are git's
// external-diff arguments (path old-file old-hex old-mode new-file new-hex
// new-mode), nine those of a renamed or copied file (new-path and git's
// header lines follow). One operand, with git's GIT_DIFF_PATH_COUNTER set,
// is a path git has unmerged. --help wins over --version, both over running.
DiffCommandLine parse_diff_command_line(int argc, const char* const* argv);

// The --help text: usage, options, exit status.
const char* diff_help_text();

#endif  // XMLEVDIFF_DIFF_COMMAND_LINE_H
