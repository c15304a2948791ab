// SPDX-License-Identifier: MIT
// Writes the merge result: every settled piece's bytes, every conflict in
// git's form (markers at line starts, each side as that side wrote it).
#ifndef XMLEVMERGE_RESULT_WRITER_H
#define XMLEVMERGE_RESULT_WRITER_H

#include <cstddef>
#include <string>
#include <vector>

#include "merge_command_line.h"
#include "merge_plan.h"

// Appends the result to `out`; returns the number of conflicts written.
std::size_t write_result(const std::vector<MergePiece>& pieces, const MergeInputs& inputs,
                         const MergeOptions& options, std::string& out);

#endif  // XMLEVMERGE_RESULT_WRITER_H
