// SPDX-License-Identifier: MIT
// One xmlevmerge run: read the three files, merge, write the result and the
// report, and tell the exit status.
#ifndef XMLEVMERGE_MERGE_RUN_H
#define XMLEVMERGE_MERGE_RUN_H

#include <cstdio>

#include "merge_command_line.h"

// Exit status of a run that could not merge.
const int kMergeTrouble = 255;

// Runs the merge `line` asks for; messages go to `errors`. Returns the exit
// status: the number of conflicts (at most 127), or kMergeTrouble.
int run_merge(const MergeCommandLine& line, std::FILE* errors);

#endif  // XMLEVMERGE_MERGE_RUN_H
