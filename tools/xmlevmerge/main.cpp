// SPDX-License-Identifier: MIT
// xmlevmerge: merges two XML documents' changes from a common base, event by event.
#include <dvexpxml/version.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "merge_command_line.h"
#include "merge_run.h"

namespace {

// Flushes before judging, since text still in stdio's buffer has not yet met a full disk or a
// closed pipe. The ferror test catches a write that failed earlier, which a later successful flush
// would not report.
int stdout_status() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "xmlevmerge: standard output: %s\n", std::strerror(errno));
    return kMergeTrouble;
}

}  // namespace

// Help and version text count as done only once stdout_status() has seen them written, so its
// result is their exit status. Only the run case leaves the switch and goes on to the merge.
int main(int argc, char** argv) {
    MergeCommandLine line = parse_merge_command_line(argc, argv);
    switch (line.action) {
        case MergeCommandLine::Action::help:
            std::fputs(merge_help_text(), stdout);
            return stdout_status();
        case MergeCommandLine::Action::version: {
            char version[LIBDVEXPXML_VERID_BUFFER_SIZE];
            std::fputs(libdvexpxml_sprintf_verid(version), stdout);
            return stdout_status();
        }
        case MergeCommandLine::Action::usage_error:
            std::fprintf(stderr, "xmlevmerge: %s\nTry 'xmlevmerge --help' for more information.\n",
                         line.error.c_str());
            return kMergeTrouble;
        case MergeCommandLine::Action::run:
            break;
    }
    try {
        return run_merge(line, stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("xmlevmerge: out of memory\n", stderr);
        return 1;
    }
}
