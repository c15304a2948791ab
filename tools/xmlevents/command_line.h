// SPDX-License-Identifier: MIT
// The xmlevents command line: options, files, and the help text.
#ifndef XMLEVENTS_COMMAND_LINE_H
#define XMLEVENTS_COMMAND_LINE_H

#include <dvexpxml_tools/event_options.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the command line asks for.
struct CommandLine {
    // The one thing a run does.
    enum class Action {
        run,             // print the events of the files
        help,            // print the help text
        version,         // print the version line
        list_encodings,  // print the encoding names read
        usage_error      // report `error` and exit 2
    };

    // Piece size fed to the parser when none is given.
    static const std::size_t kDefaultChunkSize = 65536;

    Action action = Action::run;                 // what to do
    std::string error;                           // usage_error: what was wrong
    bool keep_whitespace = false;                // -w
    std::optional<std::string> encoding;         // -e NAME; none: detect
    std::size_t chunk_size = kDefaultChunkSize;  // -c N
    EventWriterOptions writer;                   // --format, --positions, --spans
    bool check_spans = false;                    // --check-spans: check, print no events
    bool fallback_text = false;                  // --fallback=text: a malformed file as it is
    std::vector<std::string> files;              // in order; empty: standard input
};

// Reads argv[1..argc-1]. Options may follow files; "--" ends the options;
// "-" is standard input. A usage error stops at the first wrong argument;
// otherwise --help wins over --version, both over --list-encodings, and all
// three over running.
CommandLine parse_command_line(int argc, const char* const* argv);

// The --help text: usage, options, exit status.
const char* help_text();

#endif  // XMLEVENTS_COMMAND_LINE_H
