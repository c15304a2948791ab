// SPDX-License-Identifier: MIT
// The xmlevmerge command line: options in git merge-file's conventions, the
// three files, the help text.
#ifndef XMLEVMERGE_MERGE_COMMAND_LINE_H
#define XMLEVMERGE_MERGE_COMMAND_LINE_H

#include <cstddef>
#include <string>
#include <vector>

// How conflicts are written.
enum class ConflictStyle {
    merge,  // ours and theirs (the default)
    diff3,  // ours, base and theirs
    zdiff3  // as diff3, lines common to both sides moved out of the conflict
};

// Elements told apart by one of their attributes (--key=ELEMENT@ATTRIBUTE).
struct ElementKey {
    std::string element;    // the element's name
    std::string attribute;  // the attribute that tells two of them apart
};

// What the merge settles and how, apart from where the files are.
struct MergeOptions {
    ConflictStyle style = ConflictStyle::merge;  // --diff3, --zdiff3
    std::size_t marker_size = 7;                 // --marker-size=N
    std::vector<std::string> unordered;          // --unordered=ELEMENT, in order
    std::vector<ElementKey> keys;                // --key, in order
    std::string labels[3];                       // ours, base, theirs in the markers
};

// What the command line asks for.
struct MergeCommandLine {
    // The one thing a run does.
    enum class Action {
        run,         // merge the files
        help,        // print the help text
        version,     // print the version line
        usage_error  // report `error` and exit 255
    };

    Action action = Action::run;     // what to do
    std::string error;               // usage_error: what was wrong
    MergeOptions merge;              // how to merge and write conflicts
    bool to_stdout = false;          // -p: the result to standard output, OURS untouched
    bool quiet = false;              // -q: no warning about conflicts
    bool jsonl = false;              // --format=jsonl: the report on standard error
    std::string report_file;         // --report=FILE: the report there instead
    std::string ours, base, theirs;  // the three files
};

// Reads argv[1..argc-1]: OURS BASE THEIRS and the options. --help wins over
// --version, both over running.
MergeCommandLine parse_merge_command_line(int argc, const char* const* argv);

// The --help text: usage, options, exit status.
const char* merge_help_text();

#endif  // XMLEVMERGE_MERGE_COMMAND_LINE_H
