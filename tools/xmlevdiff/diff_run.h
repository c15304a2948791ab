// SPDX-License-Identifier: MIT
// One comparison as the command line asks for it, apart from main() so that
// tests run it in the process.
#ifndef XMLEVDIFF_DIFF_RUN_H
#define XMLEVDIFF_DIFF_RUN_H

#include <dvexpxml_tools/output_buffer.h>

#include <cstdio>

#include "diff_command_line.h"

// Reads both files, writes the differences to `out` and problems to
// `errors`; `terminal` tells --color=auto that `out` is a terminal. Returns
// the exit status: 0 same, 1 different (0 from git), 2 trouble. Running
// out of memory throws std::bad_alloc.
int run_comparison(const DiffCommandLine& line, OutputBuffer& out, std::FILE* errors,
                   bool terminal);

#endif  // XMLEVDIFF_DIFF_RUN_H
