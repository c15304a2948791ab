// SPDX-License-Identifier: MIT
// xmlevdiff: compares two XML documents event by event.
#include <dvexpxml/version.h>
#include <dvexpxml_tools/output_buffer.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "diff_command_line.h"
#include "diff_run.h"
#include "git_pager.h"

namespace {

// Exit status of a run that failed.
const int kExitTrouble = 2;

// Turns the state of stdout into an exit status. The flush forces buffered text out, so that a
// full disk shows up here and not after main has returned, and ferror catches a write that failed
// earlier. It serves the actions that print through stdio; compare() checks its own buffer.
int stdout_status() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "xmlevdiff: standard output: %s\n", std::strerror(errno));
    return kExitTrouble;
}

int compare(const DiffCommandLine& line) {
    FileSink sink(stdout);
    OutputBuffer out(sink);
    // Output into git's pager counts as a terminal too, since isatty sees only a pipe there.
    bool terminal =
        ::isatty(STDOUT_FILENO) == 1 || git_pager_in_use(std::getenv("GIT_PAGER_IN_USE"));
    int status = run_comparison(line, out, stderr, terminal);
    // The flush has to come before error() is read, or a failure in writing the last buffered
    // bytes would go unnoticed. A failed write replaces the status of the comparison.
    out.flush();
    if (out.error() != 0) {
        std::fprintf(stderr, "xmlevdiff: standard output: %s\n", std::strerror(out.error()));
        return kExitTrouble;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    DiffCommandLine line = parse_diff_command_line(argc, argv);
    // Each action but run returns from inside the switch, so only a comparison gets past it.
    switch (line.action) {
        case DiffCommandLine::Action::help:
            std::fputs(diff_help_text(), stdout);
            return stdout_status();
        case DiffCommandLine::Action::version: {
            char version[LIBDVEXPXML_VERID_BUFFER_SIZE];
            std::fputs(libdvexpxml_sprintf_verid(version), stdout);
            return stdout_status();
        }
        case DiffCommandLine::Action::unmerged:
            // What git itself prints for such a path.
            std::printf("* Unmerged path %s\n", line.git.old_side.path.c_str());
            return stdout_status();
        case DiffCommandLine::Action::usage_error:
            std::fprintf(stderr, "xmlevdiff: %s\nTry 'xmlevdiff --help' for more information.\n",
                         line.error.c_str());
            return kExitTrouble;
        case DiffCommandLine::Action::run:
            break;
    }
    try {
        return compare(line);
    } catch (const std::bad_alloc&) {
        std::fputs("xmlevdiff: out of memory\n", stderr);
        return 1;
    }
}
