// SPDX-License-Identifier: MIT
// Runs the built xmlevents program as a child process, the way a user's shell
// would, and collects what it printed and how it ended.
#ifndef XMLEVENTS_TESTS_TOOL_PROCESS_H
#define XMLEVENTS_TESTS_TOOL_PROCESS_H

#include <functional>
#include <string>
#include <vector>

#include "dvexpxml_test/scratch_dir.h"

// The tool's tests keep their documents in scratch directories.
using dvexpxml_test::ScratchDir;

// How one run of the program ended.
struct ToolRun {
    int status = -1;       // exit status; 128 + signal number when killed
    std::string out;       // standard output (empty when it went elsewhere)
    std::string err;       // standard error
    long max_rss_kib = 0;  // peak resident set size of the child
};

// What the child gets as standard input and standard output.
struct ToolIo {
    std::string stdin_bytes;  // standard input, read from a file
    std::string stdout_path;  // empty: captured into ToolRun::out
    // When set, standard input is a pipe fed block by block: each call fills
    // its argument and returns false once there is nothing more.
    std::function<bool(std::string&)> stdin_stream;
};

// The lines of `text`, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

// Runs xmlevents with `args` in the directory `cwd`.
ToolRun run_xmlevents(const std::string& cwd, const std::vector<std::string>& args,
                      const ToolIo& io = ToolIo());

#endif  // XMLEVENTS_TESTS_TOOL_PROCESS_H
